// Cost of repainting the editor without a window, as a fraction of one 60 Hz frame (16.7 ms):
// the whole editor at scale 1 and 2, and the analyzer display alone as each idle tick asks.
#include "IGraphics.h"
#include "zendravel.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Runs the repaint once per iteration and reports its mean time over one frame's: 1.0 would
// take the whole frame.
template <typename Repaint>
void MeasureAgainstFrame(benchmark::State& state, Repaint repaint)
{
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    repaint();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.counters["frame_fraction"] = elapsed.count() / static_cast<double>(state.iterations()) / kFrameSeconds;
}

void OpenAtScale(zendravel& plug, float scale)
{
  plug.OpenEditorWindow(0);
  plug.ResizeEditor(plug.GetUI()->GraphicsWidth(), plug.GetUI()->GraphicsHeight(), scale, false);
  plug.GetUI()->RenderToImage();
}

void BM_FullEditorRepaint(benchmark::State& state)
{
  zendravel plug({});
  OpenAtScale(plug, static_cast<float>(state.range(0)));
  MeasureAgainstFrame(state, [&plug] { plug.GetUI()->RenderToImage(); });
  plug.CloseEditorWindow();
}
BENCHMARK(BM_FullEditorRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_AnalyzerTickRepaint(benchmark::State& state)
{
  zendravel plug({});
  OpenAtScale(plug, static_cast<float>(state.range(0)));
  MeasureAgainstFrame(state, [&plug] {
    plug.OnIdleTick();
    plug.EditorDisplayTick();
  });
  plug.CloseEditorWindow();
}
BENCHMARK(BM_AnalyzerTickRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
