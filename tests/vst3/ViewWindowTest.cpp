// The editor view in a real X11 window of the test host under a private Xvfb: opening and closing
// through the host's run loop, scaling with the corner handle, clicks through XTest reaching the host
// as edits (one of them while the editor waits for the server), the idle timer, the routes by which
// hosts hand over their run loop, the window's pixels, and a host that closes the view from inside
// the editor's calls. Skips when no Xvfb can be started.
#include "EffectInstance.h"
#include "HostFrame.h"
#include "HostWindowTest.h"
#include "OtherXClient.h"
#include "SeparateRunLoop.h"
#include "vst3/IPlugView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace test_support;

constexpr vst3::ParamID kAnalyzerId = kAnalyzerParamIdx;
constexpr vst3::ParamID kBand1GainId = 2;

// How a host hands the editor its run loop. The loop is a HostFrame in every case.
enum class Route
{
  // The frame is the run loop, as the test host's frame always was.
  Frame,
  // The frame hands out a separate run-loop object that answers no queries, as Ardour's does.
  SeparateObject,
  // The same object, refusing the descriptor: the editor must read its events at each tick.
  SeparateObjectWithoutDescriptors,
  // The frame answers no IRunLoop; the context of initialize does.
  Context,
  // Neither the frame nor the context has a run loop.
  Nowhere,
  // The separate object refuses timers.
  SeparateObjectWithoutTimers,
};

const char* Name(Route route)
{
  switch (route)
  {
    case Route::Frame: return "the frame as the run loop";
    case Route::SeparateObject: return "a separate run-loop object";
    case Route::SeparateObjectWithoutDescriptors: return "a separate run-loop object that watches no descriptor";
    case Route::Context: return "the run loop of the context only";
    case Route::Nowhere: return "no run loop";
    case Route::SeparateObjectWithoutTimers: return "a separate run-loop object that gives no timers";
  }
  return "";
}

// A frame that answers only for itself, and resizes by calling onSize, as hosts do.
class BareFrame final : public HostObject<vst3::IPlugFrame>
{
public:
  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override
  {
    return view && newSize ? view->onSize(newSize) : vst3::kInvalidArgument;
  }
};

// An effect in a host that offers its run loop by the route; the host's context is a host
// application without a run loop unless the route is the context.
struct RoutedHost
{
  explicit RoutedHost(Route route)
    : route(route)
    , effect(route == Route::Context ? loop.Unknown() : nullptr)
  {
    if (route == Route::SeparateObject || route == Route::SeparateObjectWithoutDescriptors ||
        route == Route::SeparateObjectWithoutTimers)
    {
      separate.emplace(loop);
      separate->takesDescriptors = route != Route::SeparateObjectWithoutDescriptors;
      separate->takesTimers = route != Route::SeparateObjectWithoutTimers;
    }
  }

  vst3::IPlugFrame* Frame()
  {
    return route == Route::Context || route == Route::Nowhere ? static_cast<vst3::IPlugFrame*>(&bareFrame) : &loop;
  }

  Route route;
  HostFrame loop;
  std::optional<SeparateRunLoop> separate;
  BareFrame bareFrame;
  EffectInstance effect;
};

// The highest rows of the analyzer display that hold a pixel of the spectrum's green and of the
// curve's amber (blended into the background at their edges); the display's height for none.
struct Trace
{
  int spectrumTop;
  int curveTop;
};

class ViewWindow : public HostWindowTest
{
protected:
  vst3::IPlugView* MakeView(EffectInstance& effect, vst3::IPlugFrame* frame)
  {
    vst3::IPlugView* view = effect.controller->createView("editor");
    if (view)
      view->setFrame(frame);
    return view;
  }

  vst3::tresult Attach(vst3::IPlugView* view)
  {
    return view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(mParent)), "X11EmbedWindowID");
  }

  // The view's content scale interface; the test releases it.
  static vst3::IPlugViewContentScaleSupport* ScaleOf(vst3::IPlugView* view)
  {
    vst3::IPlugViewContentScaleSupport* scale = nullptr;
    view->queryInterface(vst3::IPlugViewContentScaleSupport::iid.data(), reinterpret_cast<void**>(&scale));
    return scale;
  }

  static std::pair<int, int> SizeOf(const vst3::ViewRect& rect)
  {
    return {rect.right - rect.left, rect.bottom - rect.top};
  }

  static std::pair<int, int> ReportedSize(vst3::IPlugView* view)
  {
    vst3::ViewRect size{};
    view->getSize(&size);
    return SizeOf(size);
  }

  // An attached view whose edits the host records; null when it could not be opened.
  vst3::IPlugView* OpenRecordedView(EffectInstance& effect, EditRecorder& recorder, HostFrame& frame)
  {
    if (effect.controller->setComponentHandler(&recorder) != vst3::kResultOk)
      return nullptr;
    vst3::IPlugView* view = MakeView(effect, &frame);
    return view && Attach(view) == vst3::kResultOk ? view : nullptr;
  }

  // A drag of the corner handle to 1.5 times the size, released once the frame heard the request.
  void DragHandleToOneAndAHalf(HostFrame& frame)
  {
    MoveTo(kHandleX, kHandleY);
    Button(true);
    frame.RunFor(100);
    MoveTo(kHandleX * 1.5, kHandleY * 1.5);
    ASSERT_TRUE(frame.RunUntil([&] { return !frame.resizeRequests.empty(); }));
    Button(false);
  }

  void CloseRecordedView(EffectInstance& effect, vst3::IPlugView* view)
  {
    view->removed();
    view->setFrame(nullptr);
    view->release();
    effect.controller->setComponentHandler(nullptr);
  }

  Trace ReadTrace()
  {
    const std::vector<Rgb> pixels = Pixels(kAnalyzerDisplay);
    Trace trace{kAnalyzerDisplay.h, kAnalyzerDisplay.h};
    for (size_t i = 0; i < pixels.size(); ++i)
    {
      const Rgb& p = pixels[i];
      const int row = static_cast<int>(i / kAnalyzerDisplay.w);
      if (p.g > 100 && p.b > p.r + 40)
        trace.spectrumTop = std::min(trace.spectrumTop, row);
      if (p.r > 120 && p.r > p.b + 80)
        trace.curveTop = std::min(trace.curveTop, row);
    }
    return trace;
  }

  // Runs the host's loop until done, for at most that many display ticks (or rounds of the loop,
  // where a round takes longer than a tick).
  static bool WithinDisplayTicks(HostFrame& frame, int ticks, const std::function<bool()>& done)
  {
    for (int tick = 0; tick < ticks; ++tick)
      if (frame.RunUntil(done, 16))
        return true;
    return done();
  }
};

} // namespace

TEST_F(ViewWindow, ReopensAtTheScaleOfTheCornerHandleWithNewControls)
{
  EffectInstance effect;
  HostFrame frame;
  vst3::IPlugView* view = MakeView(effect, &frame);
  ASSERT_NE(view, nullptr);

  ASSERT_EQ(Attach(view), vst3::kResultOk);
  ASSERT_EQ(Children().size(), 1u);
  EXPECT_EQ(ChildSize(), std::make_pair(920, 560));
  // The editor's connection and its 16 ms display tick, and the idle timer: this host's
  // context offers no run loop, so the idle timer runs on the frame's.
  EXPECT_EQ(frame.watches.size(), 1u);
  EXPECT_EQ(frame.TimerIntervals(), (std::vector<vst3::TimerInterval>{16, 20}));
  ASSERT_TRUE(frame.RunUntil([&] { return Pixel(5, 5) == kPanel; }));
  EXPECT_TRUE(frame.resizeRequests.empty());

  // Drag the handle until the editor is 1.5 times as large: the scale is the pointer's
  // position over the press position.
  MoveTo(kHandleX, kHandleY);
  Button(true);
  frame.RunFor(100);
  MoveTo(kHandleX * 1.5, kHandleY * 1.5);
  ASSERT_TRUE(frame.RunUntil([&] { return ChildSize() == std::make_pair(1380, 840); }));
  Button(false);
  frame.RunFor(100);
  ASSERT_EQ(frame.resizeRequests.size(), 1u);
  EXPECT_EQ(frame.resizeRequests[0].left, 0);
  EXPECT_EQ(frame.resizeRequests[0].top, 0);
  EXPECT_EQ(frame.resizeRequests[0].right, 1380);
  EXPECT_EQ(frame.resizeRequests[0].bottom, 840);
  vst3::ViewRect size{};
  ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
  EXPECT_EQ(size.right, 1380);
  EXPECT_EQ(size.bottom, 840);

  // Removal unregisters everything before the window and its connection go.
  ASSERT_EQ(view->removed(), vst3::kResultOk);
  EXPECT_TRUE(Children().empty());
  EXPECT_TRUE(frame.watches.empty());
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_EQ(frame.closedWhenUnregistered, 0);

  // Attached again: the saved scale comes back, which the host was told of already.
  ASSERT_EQ(Attach(view), vst3::kResultOk);
  EXPECT_EQ(ChildSize(), std::make_pair(1380, 840));
  EXPECT_EQ(frame.resizeRequests.size(), 1u);
  EXPECT_EQ(frame.watches.size(), 1u);
  EXPECT_EQ(frame.TimerIntervals(), (std::vector<vst3::TimerInterval>{16, 20}));
  ASSERT_TRUE(frame.RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.5) == kPressedFace; }));
  // The new controls take the pointer at the scaled places.
  MoveTo(kAnalyzerToggleX * 1.5, kAnalyzerToggleY * 1.5);
  Button(true);
  Button(false);
  EXPECT_TRUE(frame.RunUntil([&] { return effect.controller->getParamNormalized(kAnalyzerId) == 0.0; }));
  EXPECT_TRUE(frame.RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.5) != kPressedFace; }));

  ASSERT_EQ(view->removed(), vst3::kResultOk);
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
  EXPECT_EQ(frame.refs, 1);
}

TEST_F(ViewWindow, AClickOnAToggleReachesTheHostAsOneEditAndRepaintsIt)
{
  EffectInstance effect;
  EditRecorder recorder;
  HostFrame frame;
  vst3::IPlugView* view = OpenRecordedView(effect, recorder, frame);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(frame.RunUntil([&] { return Pixel(kAnalyzerFaceX, kAnalyzerFaceY) == kPressedFace; }));
  EXPECT_EQ(Pixel(5, 5), kPanel);

  MoveTo(kAnalyzerToggleX, kAnalyzerToggleY);
  Button(true);
  Button(false);
  ASSERT_TRUE(frame.RunUntil([&] { return recorder.edits.size() >= 3; }));
  const std::vector<EditRecorder::Edit> expected = {{'b', kAnalyzerId, 0.0}, {'p', kAnalyzerId, 0.0}, {'e', kAnalyzerId, 0.0}};
  EXPECT_EQ(recorder.edits, expected);
  EXPECT_EQ(effect.controller->getParamNormalized(kAnalyzerId), 0.0);
  EXPECT_TRUE(frame.RunUntil([&] { return Pixel(kAnalyzerFaceX, kAnalyzerFaceY) != kPressedFace; }));
  // The saved state carries the new value.
  double stored = 1.0;
  const std::vector<uint8_t> state = effect.SaveState();
  std::memcpy(&stored, state.data() + 8 * kAnalyzerId, 8);
  EXPECT_EQ(stored, 0.0);
  CloseRecordedView(effect, view);
}

// Another X client holds the server, so that the display tick's round trip waits, and clicks the
// knob meanwhile: the click lands in Xlib's queue, where the connection's descriptor does not show
// it to the host's run loop, and must still reach the host as one gesture.
TEST_F(ViewWindow, AClickThatArrivesWhileTheEditorWaitsForTheServerReachesTheHost)
{
  EffectInstance effect;
  EditRecorder recorder;
  HostFrame frame;
  vst3::IPlugView* view = OpenRecordedView(effect, recorder, frame);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(frame.RunUntil([&] { return Pixel(5, 5) == kPanel; }));
  OtherXClient other;
  ASSERT_TRUE(other.Connected());

  other.HoldServer();
  std::thread clicker([&] {
    // Long enough for the editor to begin waiting: the idle timer marks the analyzer dirty every 20 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    other.Click(static_cast<int>(kPlayrateKnobX), static_cast<int>(kPlayrateKnobY));
    other.ReleaseServer();
  });
  const bool ended = frame.RunUntil([&] { return !recorder.edits.empty() && recorder.edits.back().kind == 'e'; }, 1500);
  clicker.join();
  EXPECT_TRUE(ended) << "the knob's gesture never ended towards the host";
  const vst3::ParamID playrate = kPlayrateParamIdx;
  EXPECT_EQ(recorder.edits, (std::vector<EditRecorder::Edit>{{'b', playrate, 0.0}, {'e', playrate, 0.0}}));
  CloseRecordedView(effect, view);
}

TEST_F(ViewWindow, TheIdleTimerRedrawsTheAnalyzerAndShowsValuesTheHostSetWhileProcessing)
{
  // A context that offers a run loop: the idle timer runs there from initialisation on, and
  // the frame's run loop carries only the editor's connection and display tick.
  HostFrame context;
  EffectInstance effect(context.Unknown());
  EXPECT_EQ(context.TimerIntervals(), std::vector<vst3::TimerInterval>{20});
  constexpr int kBlock = 4096;
  effect.Start(vst3::kStereo, 48000.0, kBlock, vst3::kSample32);
  HostFrame frame;
  vst3::IPlugView* view = MakeView(effect, &frame);
  ASSERT_EQ(Attach(view), vst3::kResultOk);
  EXPECT_EQ(frame.TimerIntervals(), std::vector<vst3::TimerInterval>{16});
  ASSERT_TRUE(frame.RunUntil([&] { return Pixel(kAnalyzerFaceX, kAnalyzerFaceY) == kPressedFace; }));
  const std::vector<Rgb> empty = Pixels(kAnalyzerDisplay);
  // Both loops of the host, for a while each.
  const auto runBoth = [&](auto done) {
    return frame.RunUntil([&] {
      context.RunFor(25);
      return done();
    });
  };

  // One capture block of a 1 kHz tone: a spectrum is published, and the display shows it only
  // after the idle hook has asked it to redraw.
  Channels<float> in(2, std::vector<float>(kBlock)), out(2, std::vector<float>(kBlock));
  for (int block = 0; block < 32768 / kBlock; ++block)
  {
    for (int i = 0; i < kBlock; ++i)
      in[0][i] = in[1][i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * (block * kBlock + i) / 48000.0));
    ASSERT_EQ(effect.Process(in, out, kBlock), vst3::kResultOk);
  }
  frame.RunFor(200);
  EXPECT_EQ(Pixels(kAnalyzerDisplay), empty);
  EXPECT_TRUE(runBoth([&] { return Pixels(kAnalyzerDisplay) != empty; }));

  // Automation reaches the editor's controls only through the idle tick as well.
  ParameterChanges changes;
  changes.Add(kAnalyzerId, {0.0});
  ASSERT_EQ(effect.Flush(&changes), vst3::kResultOk);
  frame.RunFor(200);
  EXPECT_EQ(Pixel(kAnalyzerFaceX, kAnalyzerFaceY), kPressedFace);
  EXPECT_TRUE(runBoth([&] { return Pixel(kAnalyzerFaceX, kAnalyzerFaceY) != kPressedFace; }));

  view->removed();
  view->setFrame(nullptr);
  view->release();
  EXPECT_EQ(context.TimerIntervals(), std::vector<vst3::TimerInterval>{20});
}

// Every route by which hosts hand over their run loop drives the whole editor: noise on the audio
// path shows a spectrum, a band's gain that the host sets moves the curve, within a few display
// ticks, and a click reaches the host.
TEST_F(ViewWindow, TheAnalyzerTheCurveAndClicksWorkOnEveryRouteToTheRunLoop)
{
  constexpr int kFewTicks = 10;
  for (const Route route : {Route::Frame, Route::SeparateObject, Route::SeparateObjectWithoutDescriptors,
                            Route::Context})
  {
    SCOPED_TRACE(Name(route));
    RoutedHost host(route);
    EffectInstance& effect = host.effect;
    HostFrame& loop = host.loop;
    EditRecorder recorder;
    ASSERT_EQ(effect.controller->setComponentHandler(&recorder), vst3::kResultOk);
    constexpr int kBlock = 4096;
    effect.Start(vst3::kStereo, 48000.0, kBlock, vst3::kSample32);
    vst3::IPlugView* view = MakeView(effect, host.Frame());
    ASSERT_EQ(Attach(view), vst3::kResultOk);
    ASSERT_TRUE(loop.RunUntil([&] { return Pixel(kAnalyzerFaceX, kAnalyzerFaceY) == kPressedFace; }));
    const Trace silent = ReadTrace();
    ASSERT_LT(silent.curveTop, kAnalyzerDisplay.h) << "the flat curve is drawn at the first tick";

    // One capture block of noise at about -6 dBFS.
    std::mt19937 random(16);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    Channels<float> in(2, std::vector<float>(kBlock)), out(2, std::vector<float>(kBlock));
    for (int block = 0; block < 32768 / kBlock; ++block)
    {
      for (int i = 0; i < kBlock; ++i)
        in[0][i] = in[1][i] = noise(random);
      ASSERT_EQ(effect.Process(in, out, kBlock), vst3::kResultOk);
    }
    EXPECT_TRUE(WithinDisplayTicks(loop, kFewTicks, [&] { return ReadTrace().spectrumTop < silent.spectrumTop - 40; }))
      << "the spectrum stayed at the bottom";

    // The host sets band 1 to +24 dB as it does for its own control: on the controller and on
    // the audio path. No audio follows, so the spectrum stays as it is and only the curve moves.
    const Trace shown = ReadTrace();
    ASSERT_EQ(effect.controller->setParamNormalized(kBand1GainId, 1.0), vst3::kResultOk);
    ParameterChanges changes;
    changes.Add(kBand1GainId, {1.0});
    ASSERT_EQ(effect.Flush(&changes), vst3::kResultOk);
    EXPECT_TRUE(WithinDisplayTicks(loop, kFewTicks, [&] { return ReadTrace().curveTop < shown.curveTop - 40; }))
      << "the curve stayed where it was";

    MoveTo(kAnalyzerToggleX, kAnalyzerToggleY);
    Button(true);
    Button(false);
    EXPECT_TRUE(loop.RunUntil([&] { return recorder.edits.size() >= 3; })) << "the click never reached the host";

    view->removed();
    view->setFrame(nullptr);
    EXPECT_EQ(view->release(), 0u);
    // Only the idle timer on the context's run loop stays, until the effect is terminated.
    EXPECT_EQ(loop.timers.size(), route == Route::Context ? 1u : 0u);
    EXPECT_TRUE(loop.watches.empty());
    effect.controller->setComponentHandler(nullptr);
  }
}

// Where no run loop takes the editor's timers, nothing would ever paint it or move the analyzer:
// the host hears that the view cannot open, and the reason goes to standard error.
TEST_F(ViewWindow, AnEditorThatNoRunLoopDrivesDoesNotOpen)
{
  for (const Route route : {Route::Nowhere, Route::SeparateObjectWithoutTimers})
  {
    SCOPED_TRACE(Name(route));
    RoutedHost host(route);
    vst3::IPlugView* view = MakeView(host.effect, host.Frame());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Attach(view), vst3::kResultFalse);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("IRunLoop"), std::string::npos);
    EXPECT_TRUE(Children().empty());
    EXPECT_TRUE(host.loop.timers.empty());
    EXPECT_TRUE(host.loop.watches.empty());
    view->setFrame(nullptr);
    EXPECT_EQ(view->release(), 0u);
  }
}

TEST_F(ViewWindow, TheHostsContentScaleBecomesTheDisplayFactor)
{
  EffectInstance effect;
  HostFrame frame;
  vst3::IPlugView* view = MakeView(effect, &frame);
  vst3::IPlugViewContentScaleSupport* scale = nullptr;
  view->queryInterface(vst3::IPlugViewContentScaleSupport::iid.data(), reinterpret_cast<void**>(&scale));
  ASSERT_NE(scale, nullptr);
  ASSERT_EQ(Attach(view), vst3::kResultOk);
  ASSERT_TRUE(frame.RunUntil([&] { return Pixel(5, 5) == kPanel; }));

  EXPECT_EQ(scale->setContentScaleFactor(2.f), vst3::kResultTrue);
  ASSERT_EQ(frame.resizeRequests.size(), 1u);
  EXPECT_EQ(frame.resizeRequests[0].right, 1840);
  EXPECT_EQ(frame.resizeRequests[0].bottom, 1120);
  // The display ticks keep the host's factor, and the editor paints at it.
  EXPECT_TRUE(frame.RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 2.0) == kPressedFace; }));
  EXPECT_EQ(ChildSize(), std::make_pair(1840, 1120));

  // Factors no display has change nothing.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (float factor : {1e9f, 8.5f, 0.f, -2.f, kInf, -kInf, std::numeric_limits<float>::quiet_NaN()})
    EXPECT_EQ(scale->setContentScaleFactor(factor), vst3::kResultFalse) << factor;
  frame.RunFor(50);
  EXPECT_EQ(ChildSize(), std::make_pair(1840, 1120));
  EXPECT_EQ(frame.resizeRequests.size(), 1u);

  scale->release();
  view->removed();
  view->setFrame(nullptr);
  view->release();
}

TEST_F(ViewWindow, OneViewAtATimeAndAViewReleasedWhileOpenClosesTheEditor)
{
  EffectInstance effect;
  // Without a frame: no run loop holds the view, so the host's release is its last.
  vst3::IPlugView* view = effect.controller->createView("editor");
  ASSERT_EQ(Attach(view), vst3::kResultOk);
  ASSERT_EQ(Children().size(), 1u);
  // A second view cannot open while the first holds the editor.
  vst3::IPlugView* second = effect.controller->createView("editor");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Attach(second), vst3::kResultFalse);
  EXPECT_EQ(Children().size(), 1u);

  EXPECT_EQ(view->release(), 0u);
  EXPECT_TRUE(Children().empty());
  // The editor is free for the other view now.
  ASSERT_EQ(Attach(second), vst3::kResultOk);
  EXPECT_EQ(Children().size(), 1u);
  EXPECT_EQ(second->removed(), vst3::kResultOk);
  EXPECT_TRUE(Children().empty());
  EXPECT_EQ(second->release(), 0u);
}

TEST_F(ViewWindow, TheHostsContentScaleIsTheFactorOfEveryOpenWhetherGivenBeforeOrAfterAttaching)
{
  for (const bool beforeAttaching : {true, false})
  {
    SCOPED_TRACE(beforeAttaching ? "before attaching" : "after attaching");
    EffectInstance effect;
    HostFrame frame;
    vst3::IPlugView* view = MakeView(effect, &frame);
    vst3::IPlugViewContentScaleSupport* scale = ScaleOf(view);
    ASSERT_NE(scale, nullptr);
    if (beforeAttaching)
    {
      ASSERT_EQ(scale->setContentScaleFactor(2.f), vst3::kResultTrue);
      // The host sizes its frame from the size query before it attaches.
      EXPECT_EQ(ReportedSize(view), std::make_pair(1840, 1120));
    }
    ASSERT_EQ(Attach(view), vst3::kResultOk);
    if (!beforeAttaching)
    {
      ASSERT_EQ(scale->setContentScaleFactor(2.f), vst3::kResultTrue);
    }
    const size_t requests = beforeAttaching ? 0 : 1;
    for (int open = 0; open < 2; ++open)
    {
      SCOPED_TRACE(open == 0 ? "first open" : "reopened");
      if (open == 1)
      {
        ASSERT_EQ(Attach(view), vst3::kResultOk);
      }
      EXPECT_EQ(ChildSize(), std::make_pair(1840, 1120));
      EXPECT_EQ(ReportedSize(view), std::make_pair(1840, 1120));
      EXPECT_TRUE(frame.RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 2.0) == kPressedFace; }));
      EXPECT_EQ(frame.resizeRequests.size(), requests);
      ASSERT_EQ(view->removed(), vst3::kResultOk);
    }
    scale->release();
    view->setFrame(nullptr);
    view->release();
  }
}

TEST_F(ViewWindow, ServerResourcesLeaveTheHostsFactorAloneAndOnlyANewXftDpiCountsWithoutIt)
{
  EffectInstance effect;
  HostFrame frame;
  vst3::IPlugView* view = MakeView(effect, &frame);
  vst3::IPlugViewContentScaleSupport* scale = ScaleOf(view);
  ASSERT_NE(scale, nullptr);
  ASSERT_EQ(Attach(view), vst3::kResultOk);
  ASSERT_EQ(ChildSize(), std::make_pair(920, 560)) << "Xvfb sets no Xft.dpi";

  // Without the host's factor the server's Xft.dpi counts.
  SetServerResources({"Xft.dpi:\t192"});
  ASSERT_TRUE(frame.RunUntil([&] { return ChildSize() == std::make_pair(1840, 1120); }));
  EXPECT_EQ(ReportedSize(view), std::make_pair(1840, 1120));
  ASSERT_EQ(frame.resizeRequests.size(), 1u);

  // The host's factor from now on: neither unrelated resources nor a new Xft.dpi change it.
  ASSERT_EQ(scale->setContentScaleFactor(1.f), vst3::kResultTrue);
  ASSERT_EQ(ChildSize(), std::make_pair(920, 560));
  ASSERT_EQ(frame.resizeRequests.size(), 2u);
  const std::vector<std::vector<std::string>> rewrites = {
    {"Xft.dpi:\t192", "Xcursor.size:\t24"}, {"Xcursor.size:\t24"}, {"Xft.dpi:\t288"}, {"Xft.dpi:\t96"}};
  for (const auto& resources : rewrites)
  {
    SCOPED_TRACE(resources.back());
    SetServerResources(resources);
    frame.RunFor(150);
    EXPECT_EQ(ChildSize(), std::make_pair(920, 560));
    EXPECT_EQ(ReportedSize(view), std::make_pair(920, 560));
  }
  EXPECT_EQ(frame.resizeRequests.size(), 2u);

  ASSERT_EQ(view->removed(), vst3::kResultOk);
  ASSERT_EQ(Attach(view), vst3::kResultOk);
  EXPECT_EQ(ChildSize(), std::make_pair(920, 560)) << "the host's factor outlasts the close";
  view->removed();
  scale->release();
  view->setFrame(nullptr);
  view->release();
}

TEST_F(ViewWindow, TheWindowTakesTheSizeItAskedForWhenTheHostCallsOnSize)
{
  for (const HostFrame::Sizing sizing : {HostFrame::Sizing::Inside, HostFrame::Sizing::Later})
  {
    const bool later = sizing == HostFrame::Sizing::Later;
    SCOPED_TRACE(later ? "onSize from the run loop" : "onSize inside resizeView");
    EffectInstance effect;
    HostFrame frame;
    frame.sizing = sizing;
    vst3::IPlugView* view = MakeView(effect, &frame);
    vst3::IPlugViewContentScaleSupport* scale = ScaleOf(view);
    ASSERT_EQ(Attach(view), vst3::kResultOk);
    ASSERT_TRUE(frame.RunUntil([&] { return Pixel(5, 5) == kPanel; }));

    // The handle's scale of 1.5, then the host's factor of 2 on top.
    DragHandleToOneAndAHalf(frame);
    ASSERT_TRUE(frame.RunUntil([&] { return ChildSize() == std::make_pair(1380, 840); }));
    ASSERT_EQ(scale->setContentScaleFactor(2.f), vst3::kResultTrue);
    // Until the host calls onSize the window and the size answer keep the old size.
    EXPECT_EQ(ChildSize(), later ? std::make_pair(1380, 840) : std::make_pair(2760, 1680));
    EXPECT_EQ(ReportedSize(view), ChildSize());
    ASSERT_TRUE(frame.RunUntil([&] { return ChildSize() == std::make_pair(2760, 1680); }));
    EXPECT_EQ(ReportedSize(view), std::make_pair(2760, 1680));

    ASSERT_EQ(frame.resizeRequests.size(), 2u);
    EXPECT_EQ(SizeOf(frame.resizeRequests[0]), std::make_pair(1380, 840));
    EXPECT_EQ(SizeOf(frame.resizeRequests[1]), std::make_pair(2760, 1680));
    // While the host handled a request, the view still answered the size it had.
    ASSERT_EQ(frame.sizesDuringRequests.size(), 2u);
    EXPECT_EQ(SizeOf(frame.sizesDuringRequests[0]), std::make_pair(920, 560));
    EXPECT_EQ(SizeOf(frame.sizesDuringRequests[1]), std::make_pair(1380, 840));
    EXPECT_EQ(frame.onSizeAnswers, (std::vector<vst3::tresult>{vst3::kResultTrue, vst3::kResultTrue}));

    // A size the host picks on its own is refused; the size the window has is no change.
    vst3::ViewRect picked{0, 0, 1000, 600};
    EXPECT_EQ(view->onSize(&picked), vst3::kResultFalse);
    vst3::ViewRect same{0, 0, 2760, 1680};
    EXPECT_EQ(view->onSize(&same), vst3::kResultTrue);
    frame.RunFor(50);
    EXPECT_EQ(ChildSize(), std::make_pair(2760, 1680));
    EXPECT_EQ(ReportedSize(view), std::make_pair(2760, 1680));

    view->removed();
    scale->release();
    view->setFrame(nullptr);
    view->release();
  }
}

// The host answers the handle's resizeView from inside it with onSize of the size asked for, or
// of another size, which the view refuses: either way the window, the drawing scale and the size
// answer agree at the handle's scale, which the next open keeps.
TEST_F(ViewWindow, AnAnswerInsideResizeViewLeavesWindowScaleAndSizeAgreeing)
{
  for (const bool asked : {true, false})
  {
    SCOPED_TRACE(asked ? "onSize of the size asked for" : "onSize of another size");
    EffectInstance effect;
    HostFrame frame;
    frame.sizing = HostFrame::Sizing::Never;
    frame.duringResize = [&](vst3::IPlugView* view) {
      vst3::ViewRect size = asked ? frame.resizeRequests.back() : vst3::ViewRect{0, 0, 1000, 600};
      frame.onSizeAnswers.push_back(view->onSize(&size));
    };
    vst3::IPlugView* view = MakeView(effect, &frame);
    ASSERT_EQ(Attach(view), vst3::kResultOk);
    ASSERT_TRUE(frame.RunUntil([&] { return Pixel(5, 5) == kPanel; }));
    DragHandleToOneAndAHalf(frame);
    frame.RunFor(100);
    EXPECT_EQ(frame.onSizeAnswers, std::vector<vst3::tresult>{asked ? vst3::kResultTrue : vst3::kResultFalse});
    EXPECT_EQ(ChildSize(), std::make_pair(1380, 840));
    EXPECT_EQ(ReportedSize(view), std::make_pair(1380, 840));
    EXPECT_TRUE(frame.RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.5) == kPressedFace; }));

    ASSERT_EQ(view->removed(), vst3::kResultOk);
    ASSERT_EQ(Attach(view), vst3::kResultOk);
    EXPECT_EQ(ChildSize(), std::make_pair(1380, 840));
    EXPECT_EQ(ReportedSize(view), std::make_pair(1380, 840));
    EXPECT_TRUE(frame.RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.5) == kPressedFace; }));
    view->removed();
    view->setFrame(nullptr);
    view->release();
  }
}

namespace {

// What the host does once it has closed the view from inside the editor's call.
enum class AfterClose
{
  Reopen,
  TerminateAfter,
  TerminateInside
};

struct CloseInside
{
  // The edit call that closes ('b' begin, 'p' perform, 'e' end), or 0 for the frame's resizeView.
  char edit;
  AfterClose then;
};

class ViewClosedInside : public ViewWindow, public ::testing::WithParamInterface<CloseInside>
{
};

std::string CloseInsideName(const ::testing::TestParamInfo<CloseInside>& info)
{
  const char* then[] = {"ThenReopen", "ThenTerminate", "AndTerminateInside"};
  const char* call = info.param.edit == 'b'   ? "BeginEditAtAKnobsPress"
                     : info.param.edit == 'p' ? "PerformEditOfAKnobDrag"
                     : info.param.edit == 'e' ? "EndEditAtAKnobsRelease"
                                              : "ResizeViewOfAHandleDrag";
  return std::string(call) + then[static_cast<int>(info.param.then)];
}

// Named in test listings by the case, not by the bytes of the parameter.
void PrintTo(const CloseInside& c, std::ostream* os)
{
  *os << CloseInsideName({c, 0});
}

} // namespace

// The host closes the view from inside a call the editor makes while it handles the pointer: the
// frame's resizeView during a handle drag, or an edit call of a knob drag. It removes the view,
// takes its frame and releases it, as hosts close a view; then, or also from inside, it
// terminates and releases the effect. Nothing of the view or the editor is touched afterwards
// (AddressSanitizer watches), every registration is gone, a gesture cut short ends towards the
// host, and a new view works.
TEST_P(ViewClosedInside, LeavesNothingBehindAndANewViewWorks)
{
  const CloseInside c = GetParam();
  auto effect = std::make_unique<EffectInstance>();
  EditRecorder recorder;
  HostFrame frame;
  vst3::IPlugView* view = OpenRecordedView(*effect, recorder, frame);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(frame.RunUntil([&] { return Pixel(5, 5) == kPanel; }));
  int closes = 0;
  const auto close = [&] {
    frame.duringResize = nullptr;
    recorder.duringEdit = nullptr;
    view->removed();
    view->setFrame(nullptr);
    view->release();
    view = nullptr;
    ++closes;
    if (c.then == AfterClose::TerminateInside)
      effect.reset();
  };
  frame.duringResize = [&](vst3::IPlugView*) {
    if (!c.edit)
      close();
  };
  recorder.duringEdit = [&](const EditRecorder::Edit& edit) {
    if (edit.kind == c.edit)
      close();
  };
  const double x = c.edit ? kPlayrateKnobX : kHandleX;
  const double y = c.edit ? kPlayrateKnobY : kHandleY;
  MoveTo(x, y);
  Button(true);
  for (int step = 1; step <= 3; ++step)
  {
    // The knob turns upwards; the handle goes outwards.
    if (c.edit)
      MoveTo(x, y - 10.0 * step);
    else
      MoveTo(x * (1.0 + 0.1 * step), y * (1.0 + 0.1 * step));
    frame.RunFor(30);
  }
  Button(false);
  frame.RunFor(50);
  ASSERT_EQ(closes, 1);
  EXPECT_TRUE(Children().empty());
  EXPECT_TRUE(frame.watches.empty());
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_EQ(frame.refs, 1) << "the view let the frame go";
  if (c.then == AfterClose::Reopen && c.edit && c.edit != 'e')
  {
    ASSERT_FALSE(recorder.edits.empty());
    EXPECT_EQ(recorder.edits.back().kind, 'e') << "the gesture cut short by the close ends towards the host";
  }
  if (c.then == AfterClose::TerminateAfter)
    effect.reset();

  if (!effect)
    effect = std::make_unique<EffectInstance>();
  recorder.edits.clear();
  view = OpenRecordedView(*effect, recorder, frame);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(Children().size(), 1u);
  ASSERT_TRUE(frame.RunUntil([&] { return Pixel(5, 5) == kPanel; }));
  const double scale = ChildSize().first / 920.0;
  MoveTo(kAnalyzerToggleX * scale, kAnalyzerToggleY * scale);
  Button(true);
  Button(false);
  EXPECT_TRUE(frame.RunUntil([&] { return recorder.edits.size() >= 3; }));
  CloseRecordedView(*effect, view);
}

INSTANTIATE_TEST_SUITE_P(EveryCallAndAfter, ViewClosedInside,
                         ::testing::ValuesIn(std::vector<CloseInside>{{0, AfterClose::Reopen},
                                                                      {0, AfterClose::TerminateAfter},
                                                                      {0, AfterClose::TerminateInside},
                                                                      {'b', AfterClose::Reopen},
                                                                      {'b', AfterClose::TerminateInside},
                                                                      {'p', AfterClose::Reopen},
                                                                      {'p', AfterClose::TerminateAfter},
                                                                      {'p', AfterClose::TerminateInside},
                                                                      {'e', AfterClose::Reopen},
                                                                      {'e', AfterClose::TerminateInside}}),
                         CloseInsideName);
