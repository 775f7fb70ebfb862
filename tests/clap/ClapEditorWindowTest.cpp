// The editor through the gui extension in a real X11 window under a private Xvfb, driven by the
// test host's run loop: opening, hiding and showing, sizes the host sets, the corner handle's
// scale across a close, a click on a toggle reaching the host, clicks of another X client that
// arrive while the editor is busy, the idle hook's repaint, hosts that watch no descriptor or
// refuse the idle timer, and hosts that answer the editor's calls from inside them.
// Skips when no Xvfb is installed.
#include "ClapTestHost.h"
#include "HostWindowTest.h"
#include "OtherXClient.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <thread>

using namespace clap_test;
using namespace test_support;

namespace {

class ClapEditorWindow : public HostWindowTest
{
protected:
  static HostOptions Options()
  {
    HostOptions options;
    options.timerSupport = true;
    options.posixFdSupport = true;
    options.gui = true;
    return options;
  }

  void SetUp() override
  {
    HostWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    plugin = std::make_unique<Plugin>(host.Host());
    gui = &plugin->Gui();
    ASSERT_TRUE(gui->create(plugin->Get(), CLAP_WINDOW_API_X11, false));
  }

  void TearDown() override
  {
    plugin.reset();
    HostWindowTest::TearDown();
  }

  bool SetParent()
  {
    const clap_window window{CLAP_WINDOW_API_X11, {.x11 = mParent}};
    return gui->set_parent(plugin->Get(), &window);
  }

  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 3000)
  {
    return host.runLoop.RunUntil(plugin->Get(), done, timeoutMs);
  }

  std::pair<uint32_t, uint32_t> ReportedSize()
  {
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(gui->get_size(plugin->Get(), &w, &h));
    return {w, h};
  }

  bool PaintedAtScale(double scale)
  {
    const int corner = static_cast<int>(5 * scale);
    return RunUntil([&] { return Pixel(corner, corner) == kPanel; });
  }

  void Click(double x, double y)
  {
    MoveTo(x, y);
    Button(true);
    Button(false);
  }

  // The host's events and the pending editor gestures, exchanged in one flush.
  std::vector<OutputEvents::Event> Flush(InputEvents* in = nullptr)
  {
    OutputEvents out;
    plugin->Params().flush(plugin->Get(), in ? &in->list : nullptr, &out.list);
    return out.events;
  }

  // The gestures on the parameter that the host has seen end so far; it flushes whenever the
  // plug-in asked it to, as hosts do.
  int EndedGestures(int paramIdx)
  {
    if (host.flushRequests.load() != mFlushesSeen)
    {
      mFlushesSeen = host.flushRequests.load();
      for (const OutputEvents::Event& event : Flush())
        if (event.type == CLAP_EVENT_PARAM_GESTURE_END && event.paramId == static_cast<clap_id>(paramIdx))
          ++mEndedGestures;
    }
    return mEndedGestures;
  }

  // Runs a 1 kHz sine through enough blocks to fill one analysis block.
  void ProcessSine()
  {
    ASSERT_TRUE((*plugin)->activate(plugin->Get(), 48000.0, 1, 4096));
    ASSERT_TRUE((*plugin)->start_processing(plugin->Get()));
    std::vector<double> left(4096), right(4096), outL(4096), outR(4096);
    double* inputs[] = {left.data(), right.data()};
    double* outputs[] = {outL.data(), outR.data()};
    clap_audio_buffer in{}, out{};
    in.data64 = inputs;
    out.data64 = outputs;
    in.channel_count = out.channel_count = 2;
    int64_t frame = 0;
    for (int block = 0; block < 9; ++block)
    {
      for (size_t i = 0; i < left.size(); ++i, ++frame)
        left[i] = right[i] = 0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * frame / 48000.0);
      const clap_process process{frame, 4096, nullptr, &in, &out, 1, 1, nullptr, nullptr};
      ASSERT_EQ((*plugin)->process(plugin->Get(), &process), CLAP_PROCESS_CONTINUE);
    }
    (*plugin)->stop_processing(plugin->Get());
  }

  ModuleInit moduleInit;
  TestHost host{Options()};
  std::unique_ptr<Plugin> plugin;
  const clap_plugin_gui* gui = nullptr;

private:
  int mFlushesSeen = 0;
  int mEndedGestures = 0;
};

} // namespace

TEST_F(ClapEditorWindow, ParentShowHideAndDestroyRegisterAndReleaseTheRunLoopParts)
{
  RunLoop& loop = host.runLoop;
  ASSERT_EQ(loop.timers.size(), 1u) << "the idle timer, from init";
  const clap_id idle = loop.TimerWithPeriod(20);

  ASSERT_TRUE(SetParent());
  ASSERT_EQ(Children().size(), 1u);
  EXPECT_EQ(ChildSize(), std::make_pair(920, 560));
  EXPECT_EQ(ReportedSize(), std::make_pair(920u, 560u));
  ASSERT_EQ(loop.fds.size(), 1u);
  EXPECT_EQ(loop.fds.begin()->second, static_cast<clap_posix_fd_flags_t>(CLAP_POSIX_FD_READ));
  EXPECT_NE(loop.TimerWithPeriod(16), CLAP_INVALID_ID);
  EXPECT_EQ(loop.TimerWithPeriod(20), idle);
  EXPECT_TRUE(PaintedAtScale(1.0));
  EXPECT_EQ(PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.0), kPressedFace) << "the analyzer is on by default";
  EXPECT_TRUE(host.resizeRequests.empty());

  EXPECT_TRUE(gui->hide(plugin->Get()));
  EXPECT_EQ(Children().size(), 0u);
  EXPECT_TRUE(loop.fds.empty());
  EXPECT_EQ(loop.timers.size(), 1u);
  EXPECT_EQ(loop.TimerWithPeriod(20), idle);
  loop.Run(plugin->Get(), 60); // idle ticks while hidden

  const int fdRegistrations = loop.fdRegistrations;
  EXPECT_TRUE(gui->show(plugin->Get()));
  EXPECT_EQ(loop.fdRegistrations, fdRegistrations + 1) << "the new window's descriptor";
  EXPECT_EQ(loop.fds.size(), 1u);
  EXPECT_EQ(ChildSize(), std::make_pair(920, 560));
  EXPECT_TRUE(PaintedAtScale(1.0));
  EXPECT_TRUE(gui->show(plugin->Get()));
  EXPECT_EQ(loop.fdRegistrations, fdRegistrations + 1) << "shown already: nothing opens again";
  EXPECT_TRUE(host.resizeRequests.empty()) << "closed at 920 by 560, reopened the same";

  // A second parent replaces the window and its descriptor.
  ASSERT_TRUE(SetParent());
  EXPECT_EQ(loop.fds.size(), 1u);
  EXPECT_EQ(loop.timers.size(), 2u);
  EXPECT_TRUE(PaintedAtScale(1.0));

  gui->destroy(plugin->Get());
  EXPECT_EQ(Children().size(), 0u);
  EXPECT_TRUE(loop.fds.empty());
  EXPECT_EQ(loop.timers.size(), 1u);
  EXPECT_FALSE(gui->show(plugin->Get())) << "destroyed: the parent is forgotten";
}

TEST_F(ClapEditorWindow, DestroyingThePluginWithTheEditorOpenClosesItFirst)
{
  ASSERT_TRUE(SetParent());
  ASSERT_TRUE(PaintedAtScale(1.0));
  ASSERT_TRUE((*plugin)->activate(plugin->Get(), 48000.0, 1, 256));
  plugin.reset();
  EXPECT_EQ(Children().size(), 0u);
  EXPECT_TRUE(host.runLoop.fds.empty());
  EXPECT_TRUE(host.runLoop.timers.empty());
}

TEST_F(ClapEditorWindow, HandleDragScalesTheEditorWhichReopensAtThatScale)
{
  ASSERT_TRUE(SetParent());
  ASSERT_TRUE(PaintedAtScale(1.0));
  // From the handle in the corner, outwards by half the editor's size.
  MoveTo(kHandleX, kHandleY);
  Button(true);
  for (int step = 1; step <= 5; ++step)
    MoveTo(kHandleX * (1.0 + 0.1 * step), kHandleY * (1.0 + 0.1 * step));
  ASSERT_TRUE(RunUntil([&] { return ChildSize() == std::make_pair(1380, 840); }));
  Button(false);
  host.runLoop.Run(plugin->Get(), 50);
  ASSERT_FALSE(host.resizeRequests.empty());
  EXPECT_EQ(host.resizeRequests.back(), std::make_pair(1380u, 840u));
  EXPECT_EQ(ReportedSize(), std::make_pair(1380u, 840u));
  EXPECT_TRUE(PaintedAtScale(1.5));
  EXPECT_EQ(PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.5), kPressedFace);

  const size_t requests = host.resizeRequests.size();
  ASSERT_TRUE(gui->hide(plugin->Get()));
  ASSERT_TRUE(gui->show(plugin->Get()));
  EXPECT_EQ(ChildSize(), std::make_pair(1380, 840));
  EXPECT_EQ(ReportedSize(), std::make_pair(1380u, 840u));
  EXPECT_EQ(host.resizeRequests.size(), requests) << "the host has that size already";
  EXPECT_TRUE(PaintedAtScale(1.5));
  EXPECT_EQ(PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.5), kPressedFace);
}

TEST_F(ClapEditorWindow, AHostThatConfirmsTheRequestedSizeKeepsTheHandlesScale)
{
  ASSERT_TRUE(SetParent());
  ASSERT_TRUE(PaintedAtScale(1.0));
  MoveTo(kHandleX, kHandleY);
  Button(true);
  MoveTo(kHandleX * 1.5, kHandleY * 1.5);
  ASSERT_TRUE(RunUntil([&] { return ChildSize() == std::make_pair(1380, 840); }));
  Button(false);
  host.runLoop.Run(plugin->Get(), 50);
  ASSERT_FALSE(host.resizeRequests.empty());
  ASSERT_EQ(host.resizeRequests.back(), std::make_pair(1380u, 840u));

  // The host answers the request with set_size of that size: the editor stays at scale 1.5.
  EXPECT_TRUE(gui->set_size(plugin->Get(), 1380, 840));
  host.runLoop.Run(plugin->Get(), 100);
  EXPECT_EQ(ChildSize(), std::make_pair(1380, 840));
  EXPECT_EQ(PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.5), kPressedFace) << "repainted at scale 1";
  ASSERT_TRUE(gui->hide(plugin->Get()));
  ASSERT_TRUE(gui->show(plugin->Get()));
  EXPECT_EQ(ChildSize(), std::make_pair(1380, 840));
  EXPECT_TRUE(RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.5) == kPressedFace; }));
}

TEST_F(ClapEditorWindow, SizesTheHostSetsBecomeEditorUnitsAtScaleOneWithinTheLimits)
{
  ASSERT_TRUE(gui->set_size(plugin->Get(), 1000, 700)) << "no graphics context yet";
  ASSERT_TRUE(SetParent());
  EXPECT_EQ(ChildSize(), std::make_pair(920, 560)) << "the early size changed nothing";

  const struct
  {
    uint32_t w, h;
    int expectedW, expectedH;
  } cases[] = {{100, 100, 306, 186}, {1000, 700, 1000, 700}, {5000, 5000, 2760, 1680}, {920, 560, 920, 560}};
  for (const auto& c : cases)
  {
    EXPECT_TRUE(gui->set_size(plugin->Get(), c.w, c.h));
    EXPECT_EQ(ChildSize(), std::make_pair(c.expectedW, c.expectedH)) << c.w << "x" << c.h;
    // The host is not asked back, and the size answer is the window's.
    EXPECT_EQ(ReportedSize(), std::make_pair(uint32_t(c.expectedW), uint32_t(c.expectedH))) << c.w << "x" << c.h;
  }
  EXPECT_TRUE(host.resizeRequests.empty());
  EXPECT_TRUE(PaintedAtScale(1.0));
}

TEST_F(ClapEditorWindow, TheHostsScaleBecomesTheDisplayFactorAndDividesTheSizesItSets)
{
  ASSERT_TRUE(SetParent());
  ASSERT_TRUE(gui->set_scale(plugin->Get(), 2.0));
  EXPECT_EQ(ChildSize(), std::make_pair(1840, 1120));
  ASSERT_FALSE(host.resizeRequests.empty());
  EXPECT_EQ(host.resizeRequests.back(), std::make_pair(1840u, 1120u));
  EXPECT_EQ(ReportedSize(), std::make_pair(1840u, 1120u));
  EXPECT_TRUE(PaintedAtScale(2.0));
  EXPECT_EQ(PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 2.0), kPressedFace);

  // Factors no display has are refused and change nothing.
  for (const double factor : {1e9, 8.5, 1e300, 0.0, -2.0, double(INFINITY), -double(INFINITY), double(NAN)})
    EXPECT_FALSE(gui->set_scale(plugin->Get(), factor)) << factor;
  host.runLoop.Run(plugin->Get(), 50);
  EXPECT_EQ(ChildSize(), std::make_pair(1840, 1120));
  EXPECT_EQ(host.resizeRequests.size(), 1u);

  // Host pixels over the factor of 2, then held within the limits in editor units.
  EXPECT_TRUE(gui->set_size(plugin->Get(), 100, 100));
  EXPECT_EQ(ChildSize(), std::make_pair(612, 372));
  EXPECT_TRUE(gui->set_size(plugin->Get(), 2001, 1201));
  EXPECT_EQ(ChildSize(), std::make_pair(2000, 1200));
}

TEST_F(ClapEditorWindow, TheHostsScaleIsTheFactorOfEveryOpenWhetherGivenBeforeOrAfterTheParent)
{
  for (const bool beforeParent : {true, false})
  {
    SCOPED_TRACE(beforeParent ? "before set_parent" : "after set_parent");
    plugin = std::make_unique<Plugin>(host.Host());
    gui = &plugin->Gui();
    host.resizeRequests.clear();
    ASSERT_TRUE(gui->create(plugin->Get(), CLAP_WINDOW_API_X11, false));
    if (beforeParent)
    {
      // The documented order: set_scale, then get_size to size the host's window, then set_parent.
      ASSERT_TRUE(gui->set_scale(plugin->Get(), 2.0));
      EXPECT_EQ(ReportedSize(), std::make_pair(1840u, 1120u));
    }
    ASSERT_TRUE(SetParent());
    if (!beforeParent)
    {
      ASSERT_TRUE(gui->set_scale(plugin->Get(), 2.0));
    }
    const size_t requests = beforeParent ? 0 : 1;
    for (int open = 0; open < 2; ++open)
    {
      SCOPED_TRACE(open == 0 ? "first open" : "shown again");
      if (open == 1)
      {
        ASSERT_TRUE(gui->show(plugin->Get()));
      }
      EXPECT_EQ(ChildSize(), std::make_pair(1840, 1120));
      EXPECT_EQ(ReportedSize(), std::make_pair(1840u, 1120u));
      EXPECT_TRUE(RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 2.0) == kPressedFace; }));
      EXPECT_EQ(host.resizeRequests.size(), requests);
      ASSERT_TRUE(gui->hide(plugin->Get()));
    }
    gui->destroy(plugin->Get());
  }
}

TEST_F(ClapEditorWindow, ServerResourcesLeaveTheHostsScaleAloneAndOnlyANewXftDpiCountsWithoutIt)
{
  ASSERT_TRUE(SetParent());
  ASSERT_EQ(ChildSize(), std::make_pair(920, 560)) << "Xvfb sets no Xft.dpi";

  // Without the host's scale the server's Xft.dpi counts.
  SetServerResources({"Xft.dpi:\t192"});
  ASSERT_TRUE(RunUntil([&] { return ChildSize() == std::make_pair(1840, 1120); }));
  EXPECT_EQ(ReportedSize(), std::make_pair(1840u, 1120u));
  ASSERT_EQ(host.resizeRequests, (std::vector<std::pair<uint32_t, uint32_t>>{{1840, 1120}}));

  // The host's scale from now on: neither unrelated resources nor a new Xft.dpi change it.
  ASSERT_TRUE(gui->set_scale(plugin->Get(), 1.0));
  ASSERT_EQ(ChildSize(), std::make_pair(920, 560));
  const std::vector<std::vector<std::string>> rewrites = {
    {"Xft.dpi:\t192", "Xcursor.size:\t24"}, {"Xcursor.size:\t24"}, {"Xft.dpi:\t288"}, {"Xft.dpi:\t96"}};
  for (const auto& resources : rewrites)
  {
    SCOPED_TRACE(resources.back());
    SetServerResources(resources);
    host.runLoop.Run(plugin->Get(), 150);
    EXPECT_EQ(ChildSize(), std::make_pair(920, 560));
    EXPECT_EQ(ReportedSize(), std::make_pair(920u, 560u));
  }
  EXPECT_EQ(host.resizeRequests.size(), 2u);

  ASSERT_TRUE(gui->hide(plugin->Get()));
  ASSERT_TRUE(gui->show(plugin->Get()));
  EXPECT_EQ(ChildSize(), std::make_pair(920, 560)) << "the host's scale outlasts the close";
}

TEST_F(ClapEditorWindow, AClickOnAToggleReachesTheHostAsAGestureAndHostValuesReachTheToggle)
{
  ASSERT_TRUE(SetParent());
  ASSERT_TRUE(PaintedAtScale(1.0));
  ASSERT_EQ(plugin->Value(kAnalyzerParamIdx), 1.0);

  Click(kAnalyzerToggleX, kAnalyzerToggleY);
  ASSERT_TRUE(RunUntil([&] { return host.flushRequests.load() > 0; }));
  const std::vector<OutputEvents::Event> events = Flush();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(events[1].type, CLAP_EVENT_PARAM_VALUE);
  EXPECT_EQ(events[1].value, 0.0);
  EXPECT_EQ(events[2].type, CLAP_EVENT_PARAM_GESTURE_END);
  for (const auto& event : events)
    EXPECT_EQ(event.paramId, static_cast<clap_id>(kAnalyzerParamIdx));
  EXPECT_EQ(plugin->Value(kAnalyzerParamIdx), 0.0);
  EXPECT_TRUE(RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.0) != kPressedFace; }));

  // The host turns it on again: the idle tick hands the value to the toggle.
  InputEvents on;
  on.AddParamValue(kAnalyzerParamIdx, 1.0);
  EXPECT_TRUE(Flush(&on).empty());
  EXPECT_TRUE(RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.0) == kPressedFace; }));

  // Closed and opened again: a new toggle, bound to the same parameter, shows the value set meanwhile.
  ASSERT_TRUE(gui->hide(plugin->Get()));
  InputEvents off;
  off.AddParamValue(kAnalyzerParamIdx, 0.0);
  Flush(&off);
  ASSERT_TRUE(gui->show(plugin->Get()));
  ASSERT_TRUE(PaintedAtScale(1.0));
  EXPECT_NE(PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.0), kPressedFace);
  const int flushes = host.flushRequests.load();
  Click(kAnalyzerToggleX, kAnalyzerToggleY);
  ASSERT_TRUE(RunUntil([&] { return host.flushRequests.load() > flushes; }));
  const std::vector<OutputEvents::Event> again = Flush();
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[1].value, 1.0);
}

// Every round trip of the editor to the server moves the events that have arrived into Xlib's
// queue, where the connection's descriptor no longer shows them to the host's run loop. Here another
// client holds the server, so that the editor's next round trip waits, and clicks the knob
// meanwhile: the press and the release must still reach the host.
TEST_F(ClapEditorWindow, AClickThatArrivesWhileTheEditorWaitsForTheServerReachesTheHost)
{
  ASSERT_TRUE(SetParent());
  ASSERT_TRUE(PaintedAtScale(1.0));
  OtherXClient other;
  ASSERT_TRUE(other.Connected());
  const int knobX = static_cast<int>(kPlayrateKnobX);
  const int knobY = static_cast<int>(kPlayrateKnobY);
  const struct
  {
    const char* roundTrip;
    // Without display ticks, a pointer movement sets the editor reading events.
    bool withoutDisplayTicks;
  } cases[] = {
    {"the end of reading a pointer movement", true},
    {"putting the analyzer, which every idle tick marks dirty, on screen at a display tick", false},
  };
  int clicks = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.roundTrip);
    // 20 pixels from the last click, so that the two make no double click.
    const int x = knobX + (clicks % 2 ? 10 : -10);
    if (c.withoutDisplayTicks)
    {
      host.runLoop.held.insert(host.runLoop.TimerWithPeriod(16));
      // Whatever waits already is read first; the second movement then sets the editor reading.
      other.MovePointer(x - 5, knobY);
      host.runLoop.Run(plugin->Get(), 50);
      other.MovePointer(x + 5, knobY);
    }
    // While held, the server leaves the editor's requests waiting: the click reaches the editor's
    // connection ahead of the answer the editor waits for.
    other.HoldServer();
    std::thread clicker([&] {
      // Long enough for the editor to begin waiting.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      other.Click(x, knobY);
      other.ReleaseServer();
    });
    ++clicks;
    const bool ended = RunUntil([&] { return EndedGestures(kPlayrateParamIdx) == clicks; }, 1500);
    clicker.join();
    EXPECT_TRUE(ended) << "the knob's gesture never ended towards the host";
    host.runLoop.held.clear();
  }
}

// Without a hold, at whatever moment of the editor's drawing the clicks arrive: each release
// reaches the host before the next click comes, while the analyzer is redrawn at every idle tick.
TEST_F(ClapEditorWindow, EveryClickOfAnotherClientWhileTheEditorDrawsReachesTheHost)
{
  ASSERT_TRUE(SetParent());
  ASSERT_TRUE(PaintedAtScale(1.0));
  ProcessSine();
  OtherXClient other;
  ASSERT_TRUE(other.Connected());
  constexpr int kClicks = 60;
  std::atomic<int> requested{0};
  std::thread clicker([&] {
    for (int i = 0; i < kClicks; ++i)
    {
      while (requested.load() <= i)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      // Spread over a display tick's 16 ms; 20 pixels apart, so that no two make a double click.
      std::this_thread::sleep_for(std::chrono::microseconds(16000 * i / kClicks));
      other.Click(static_cast<int>(kPlayrateKnobX) + (i % 2 ? 10 : -10), static_cast<int>(kPlayrateKnobY));
    }
  });
  int late = 0;
  for (int i = 1; i <= kClicks; ++i)
  {
    requested = i;
    if (!RunUntil([&] { return EndedGestures(kPlayrateParamIdx) >= i; }, 500))
      ++late;
  }
  clicker.join();
  EXPECT_EQ(late, 0) << "of " << kClicks << " releases, these had not reached the host after 0.5 s";
}

TEST_F(ClapEditorWindow, OnlyTheIdleTickBringsANewSpectrumToTheScreen)
{
  ASSERT_TRUE(SetParent());
  ASSERT_TRUE(PaintedAtScale(1.0));
  RunLoop& loop = host.runLoop;
  loop.held.insert(loop.TimerWithPeriod(20));
  // Display ticks paint what the last idle tick marked, before the new frame exists.
  loop.Run(plugin->Get(), 100);
  const std::vector<Rgb> before = Pixels(kAnalyzerDisplay);
  ProcessSine();
  loop.Run(plugin->Get(), 200);
  EXPECT_TRUE(Pixels(kAnalyzerDisplay) == before) << "display ticks alone repaint nothing";

  loop.held.clear();
  EXPECT_TRUE(RunUntil([&] { return Pixels(kAnalyzerDisplay) != before; }));
}

namespace {

class ClapEditorWindowWithoutTimerAtInit : public ClapEditorWindow
{
protected:
  ClapEditorWindowWithoutTimerAtInit() { host.runLoop.timerRefusals = 1; }
};

} // namespace

// An editor without the idle tick would stand with a frozen analyzer and curve: it does not
// open, the host's log says why, and it opens once the host gives the timer.
TEST_F(ClapEditorWindowWithoutTimerAtInit, WithoutTheIdleTimerTheEditorDoesNotOpen)
{
  host.runLoop.timerRefusals = 1;
  EXPECT_FALSE(SetParent());
  EXPECT_TRUE(Children().empty());
  EXPECT_TRUE(host.runLoop.timers.empty());
  EXPECT_TRUE(host.runLoop.fds.empty());
  ASSERT_EQ(host.logs.size(), 1u);
  EXPECT_EQ(host.logs[0].first, CLAP_LOG_ERROR);

  ASSERT_TRUE(gui->show(plugin->Get()));
  EXPECT_NE(host.runLoop.TimerWithPeriod(20), CLAP_INVALID_ID);
  EXPECT_TRUE(PaintedAtScale(1.0));
}

TEST_F(ClapEditorWindowWithoutTimerAtInit, TheIdleTimerStartsWithTheEditorAndStaysUntilDestroy)
{
  EXPECT_TRUE(host.runLoop.timers.empty());
  ASSERT_TRUE(SetParent());
  EXPECT_NE(host.runLoop.TimerWithPeriod(20), CLAP_INVALID_ID);
  EXPECT_NE(host.runLoop.TimerWithPeriod(16), CLAP_INVALID_ID);
  ASSERT_TRUE(gui->hide(plugin->Get()));
  EXPECT_NE(host.runLoop.TimerWithPeriod(20), CLAP_INVALID_ID);
  plugin.reset();
  EXPECT_TRUE(host.runLoop.timers.empty());
}

namespace {

class ClapEditorWindowWithoutDescriptorWatch : public ClapEditorWindow
{
protected:
  ClapEditorWindowWithoutDescriptorWatch() { host.options.posixFdSupport = false; }
};

// Hosts that answer the editor's calls from inside them: request_resize with set_size, and either
// call with closing the editor (hide, then destroy) or the whole plug-in.
class ClapEditorWindowReentered : public ClapEditorWindow
{
protected:
  // A new plug-in with its editor open and painted.
  void OpenNewPlugin()
  {
    plugin = std::make_unique<Plugin>(host.Host());
    gui = &plugin->Gui();
    ASSERT_TRUE(gui->create(plugin->Get(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(SetParent());
    ASSERT_TRUE(PaintedAtScale(1.0));
  }

  void DragHandle(double scale, int steps)
  {
    MoveTo(kHandleX, kHandleY);
    Button(true);
    for (int step = 1; step <= steps; ++step)
    {
      const double s = 1.0 + (scale - 1.0) * step / steps;
      MoveTo(kHandleX * s, kHandleY * s);
      // Each position is read on its own, as a hand's slower drag is.
      host.runLoop.Run(plugin->Get(), 30);
    }
  }

  void CloseEditor()
  {
    gui->hide(plugin->Get());
    gui->destroy(plugin->Get());
  }

  // Hidden and shown again: the editor comes back at that size, as its size answer, and scale.
  void ExpectReopenedAt(int width, int height, double scale)
  {
    ASSERT_TRUE(gui->hide(plugin->Get()));
    ASSERT_TRUE(gui->show(plugin->Get()));
    EXPECT_EQ(ChildSize(), std::make_pair(width, height));
    EXPECT_EQ(ReportedSize(), std::make_pair(uint32_t(width), uint32_t(height)));
    EXPECT_TRUE(RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, scale) == kPressedFace; }));
  }

  // The editor opens again in this plug-in, or in a new one after the old one's destroy, and a
  // click on the analyzer toggle reaches the host.
  void ExpectANewEditorWorks()
  {
    if (plugin->Get())
    {
      ASSERT_TRUE(gui->create(plugin->Get(), CLAP_WINDOW_API_X11, false));
      ASSERT_TRUE(SetParent());
    }
    else
      OpenNewPlugin();
    ASSERT_EQ(Children().size(), 1u);
    const double scale = ChildSize().first / 920.0;
    ASSERT_TRUE(PaintedAtScale(scale));
    const int flushes = host.flushRequests.load();
    Click(kAnalyzerToggleX * scale, kAnalyzerToggleY * scale);
    ASSERT_TRUE(RunUntil([&] { return host.flushRequests.load() > flushes; }));
    const std::vector<OutputEvents::Event> events = Flush();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].paramId, static_cast<clap_id>(kAnalyzerParamIdx));
  }
};

} // namespace

// A host with timers alone still gets the whole editor: its events are read at each display tick.
TEST_F(ClapEditorWindowWithoutDescriptorWatch, ClicksAndTheAnalyzerWorkOnTimersAlone)
{
  ASSERT_TRUE(SetParent());
  EXPECT_TRUE(host.runLoop.fds.empty());
  ASSERT_TRUE(RunUntil([&] { return Pixel(kAnalyzerFaceX, kAnalyzerFaceY) == kPressedFace; }));
  const std::vector<Rgb> before = Pixels(kAnalyzerDisplay);
  ProcessSine();
  EXPECT_TRUE(RunUntil([&] { return Pixels(kAnalyzerDisplay) != before; })) << "the spectrum never showed";

  Click(kAnalyzerToggleX, kAnalyzerToggleY);
  EXPECT_TRUE(RunUntil([&] { return EndedGestures(kAnalyzerParamIdx) >= 1; })) << "the click never reached the host";
  EXPECT_TRUE(RunUntil([&] { return Pixel(kAnalyzerFaceX, kAnalyzerFaceY) != kPressedFace; }));
}

TEST_F(ClapEditorWindowReentered, ASizeSetInsideEachRequestKeepsTheZoomOfADragAndOfADoubleClick)
{
  host.duringResizeRequest = [&](uint32_t w, uint32_t h) { EXPECT_TRUE(gui->set_size(plugin->Get(), w, h)); };
  ASSERT_TRUE(SetParent());
  ASSERT_TRUE(PaintedAtScale(1.0));
  DragHandle(1.5, 6);
  const bool reached = RunUntil([&] { return ChildSize() == std::make_pair(1380, 840); }, 1000);
  Button(false);
  host.runLoop.Run(plugin->Get(), 50);
  ASSERT_TRUE(reached) << "the window ran away to " << ChildSize().first << "x" << ChildSize().second;
  for (const auto& [w, h] : host.resizeRequests)
    EXPECT_LE(w, 1380u) << "asked for " << w << "x" << h;
  EXPECT_EQ(host.resizeRequests.back(), std::make_pair(1380u, 840u));
  EXPECT_EQ(ReportedSize(), std::make_pair(1380u, 840u));
  EXPECT_TRUE(PaintedAtScale(1.5));
  EXPECT_EQ(PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.5), kPressedFace) << "laid out at another scale";
  ExpectReopenedAt(1380, 840, 1.5);

  // A double click on the handle: back to scale 1.
  Click(kHandleX * 1.5, kHandleY * 1.5);
  Click(kHandleX * 1.5, kHandleY * 1.5);
  EXPECT_TRUE(RunUntil([&] { return ChildSize() == std::make_pair(920, 560); }));
  EXPECT_EQ(host.resizeRequests.back(), std::make_pair(920u, 560u));
  EXPECT_EQ(ReportedSize(), std::make_pair(920u, 560u));
  EXPECT_TRUE(RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.0) == kPressedFace; }));
}

// A host that answers the handle's request from inside it with set_size of another size, its own:
// the editor takes that size at scale 1, and the window, the drawing scale and the size answer
// agree, now and at the next open.
TEST_F(ClapEditorWindowReentered, AnotherSizeSetInsideTheRequestIsTheEditorsAtScaleOne)
{
  host.duringResizeRequest = [&](uint32_t, uint32_t) { EXPECT_TRUE(gui->set_size(plugin->Get(), 1000, 600)); };
  ASSERT_TRUE(SetParent());
  ASSERT_TRUE(PaintedAtScale(1.0));
  DragHandle(1.5, 1);
  Button(false);
  host.runLoop.Run(plugin->Get(), 50);
  host.duringResizeRequest = nullptr;
  ASSERT_FALSE(host.resizeRequests.empty());
  EXPECT_EQ(ChildSize(), std::make_pair(1000, 600));
  EXPECT_EQ(ReportedSize(), std::make_pair(1000u, 600u));
  EXPECT_TRUE(RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 1.0) == kPressedFace; }));
  ExpectReopenedAt(1000, 600, 1.0);
}

// The host changes its scale while it has still to answer the handle's request; it answers each
// request with set_size of the size asked for, inside the request or in order afterwards.
TEST_F(ClapEditorWindowReentered, AScaleChangeWhileARequestIsPendingKeepsTheZoom)
{
  for (const bool inside : {true, false})
  {
    SCOPED_TRACE(inside ? "answered inside each request" : "answered afterwards, in order");
    OpenNewPlugin();
    host.resizeRequests.clear();
    std::vector<std::pair<uint32_t, uint32_t>> unanswered;
    host.duringResizeRequest = [&](uint32_t w, uint32_t h) {
      if (inside)
        EXPECT_TRUE(gui->set_size(plugin->Get(), w, h));
      else
        unanswered.emplace_back(w, h);
    };
    DragHandle(1.5, 1);
    ASSERT_TRUE(RunUntil([&] { return ChildSize() == std::make_pair(1380, 840); }));
    Button(false);
    host.runLoop.Run(plugin->Get(), 50);
    ASSERT_TRUE(gui->set_scale(plugin->Get(), 2.0));
    for (const auto& [w, h] : unanswered)
      EXPECT_TRUE(gui->set_size(plugin->Get(), w, h));
    host.duringResizeRequest = nullptr;

    EXPECT_EQ(host.resizeRequests.back(), std::make_pair(2760u, 1680u));
    EXPECT_EQ(ChildSize(), std::make_pair(2760, 1680));
    EXPECT_EQ(ReportedSize(), std::make_pair(2760u, 1680u));
    EXPECT_TRUE(RunUntil([&] { return PixelAt(kAnalyzerFaceX, kAnalyzerFaceY, 3.0) == kPressedFace; }));
    ExpectReopenedAt(2760, 1680, 3.0);
  }
}

namespace {

// What the host does once it has closed the editor from inside the plug-in's call.
enum class AfterClose
{
  Reopen,
  DestroyAfter,
  DestroyInside
};

struct CloseInside
{
  // The call: request_flush during a knob drag, or request_resize during a handle drag.
  bool flush;
  AfterClose then;
};

class ClapEditorClosedInside : public ClapEditorWindowReentered, public ::testing::WithParamInterface<CloseInside>
{
};

std::string CloseInsideName(const ::testing::TestParamInfo<CloseInside>& info)
{
  const char* then[] = {"ThenReopen", "ThenDestroy", "AndDestroyInside"};
  return std::string(info.param.flush ? "FlushRequestOfAKnobDrag" : "ResizeRequestOfAHandleDrag") +
         then[static_cast<int>(info.param.then)];
}

// Named in test listings by the case, not by the bytes of the parameter.
void PrintTo(const CloseInside& c, std::ostream* os)
{
  *os << CloseInsideName({c, 0});
}

} // namespace

// The host closes the editor (hide, then destroy) from inside a call the editor makes while it
// handles the pointer: the resize request of a handle drag, or the flush request of a knob drag
// (the host flushes the gesture's events first, as hosts that answer at once do). Then, or also
// from inside, it destroys the plug-in. Nothing of the editor is touched afterwards
// (AddressSanitizer watches), every registration is gone, a gesture cut short ends towards the
// host, and a new editor works.
TEST_P(ClapEditorClosedInside, LeavesNothingBehindAndANewEditorWorks)
{
  const CloseInside c = GetParam();
  OpenNewPlugin();
  std::vector<OutputEvents::Event> flushed;
  int closes = 0;
  const auto close = [&] {
    host.duringResizeRequest = nullptr;
    host.duringFlushRequest = nullptr;
    CloseEditor();
    ++closes;
    if (c.then == AfterClose::DestroyInside)
      plugin->Destroy();
  };
  host.duringResizeRequest = [&](uint32_t, uint32_t) {
    if (!c.flush)
      close();
  };
  // Closed at the flush that brings the drag's first value.
  host.duringFlushRequest = [&] {
    const std::vector<OutputEvents::Event> events = Flush();
    flushed.insert(flushed.end(), events.begin(), events.end());
    if (std::any_of(events.begin(), events.end(), [](const auto& e) { return e.type == CLAP_EVENT_PARAM_VALUE; }))
      close();
  };
  if (c.flush)
  {
    MoveTo(kPlayrateKnobX, kPlayrateKnobY);
    Button(true);
    for (int step = 1; step <= 3; ++step)
    {
      MoveTo(kPlayrateKnobX, kPlayrateKnobY - 10 * step);
      host.runLoop.Run(plugin->Get(), 30);
    }
  }
  else
    DragHandle(1.5, 3);
  Button(false);
  host.runLoop.Run(plugin->Get(), 50);
  ASSERT_EQ(closes, 1);
  EXPECT_TRUE(Children().empty());
  EXPECT_TRUE(host.runLoop.fds.empty());
  if (c.flush)
  {
    ASSERT_EQ(flushed.size(), 2u);
    EXPECT_EQ(flushed[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(flushed[1].type, CLAP_EVENT_PARAM_VALUE);
  }
  if (c.then == AfterClose::Reopen)
  {
    EXPECT_EQ(host.runLoop.timers.size(), 1u) << "the idle timer alone";
    if (c.flush)
    {
      const std::vector<OutputEvents::Event> events = Flush();
      EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                              [](const auto& e) { return e.type == CLAP_EVENT_PARAM_GESTURE_END; }))
        << "the gesture cut short by the close ends towards the host";
    }
  }
  else
  {
    if (c.then == AfterClose::DestroyAfter)
      plugin->Destroy();
    EXPECT_TRUE(host.runLoop.timers.empty());
  }
  ExpectANewEditorWorks();
}

INSTANTIATE_TEST_SUITE_P(
  EveryCallAndAfter, ClapEditorClosedInside,
  ::testing::ValuesIn(std::vector<CloseInside>{{false, AfterClose::Reopen},
                                               {false, AfterClose::DestroyAfter},
                                               {false, AfterClose::DestroyInside},
                                               {true, AfterClose::Reopen},
                                               {true, AfterClose::DestroyAfter},
                                               {true, AfterClose::DestroyInside}}),
  CloseInsideName);
