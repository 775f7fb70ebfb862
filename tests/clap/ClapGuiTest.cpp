// The gui extension without a window: which hosts and window systems the editor is offered for,
// the size answers, the calls that need an open editor, and the idle timer on the host's run loop.
#include "ClapTestHost.h"

#include <gtest/gtest.h>

using namespace clap_test;

namespace {

HostOptions WithRunLoop()
{
  HostOptions options;
  options.timerSupport = true;
  options.posixFdSupport = true;
  options.gui = true;
  return options;
}

uint32_t AnyWindowId()
{
  return 0x400001;
}

class ClapGui : public ::testing::Test
{
protected:
  explicit ClapGui(HostOptions options = WithRunLoop()) : host(options), plugin(host.Host()), gui(plugin.Gui()) {}

  ModuleInit init;
  TestHost host;
  Plugin plugin;
  const clap_plugin_gui& gui;
};

} // namespace

TEST_F(ClapGui, OffersTheGuiAndTheRunLoopCallbacks)
{
  for (const char* id : {CLAP_EXT_GUI, CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_POSIX_FD_SUPPORT})
    EXPECT_NE(plugin->get_extension(plugin.Get(), id), nullptr) << id;
  const auto& timers = plugin.Ext<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
  const auto& fds = plugin.Ext<clap_plugin_posix_fd_support>(CLAP_EXT_POSIX_FD_SUPPORT);
  // Ids and descriptors the plug-in never registered are passed over.
  timers.on_timer(plugin.Get(), 12345);
  timers.on_timer(plugin.Get(), CLAP_INVALID_ID);
  fds.on_fd(plugin.Get(), -1, CLAP_POSIX_FD_READ);
  fds.on_fd(plugin.Get(), 0, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR);
}

TEST_F(ClapGui, OnlyEmbeddedX11IsSupportedAndOnlyThatCanBeCreated)
{
  const struct
  {
    const char* api;
    bool floating;
    bool supported;
  } cases[] = {
    {CLAP_WINDOW_API_X11, false, true},      {CLAP_WINDOW_API_X11, true, false},
    {CLAP_WINDOW_API_WIN32, false, false},   {CLAP_WINDOW_API_COCOA, false, false},
    {CLAP_WINDOW_API_WAYLAND, false, false}, {CLAP_WINDOW_API_WAYLAND, true, false},
    {"X11", false, false},                   {"x11 ", false, false},
    {"", false, false},                      {nullptr, false, false},
    {nullptr, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.api ? c.api : "(null)") + (c.floating ? " floating" : " embedded"));
    EXPECT_EQ(gui.is_api_supported(plugin.Get(), c.api, c.floating), c.supported);
    EXPECT_EQ(gui.create(plugin.Get(), c.api, c.floating), c.supported);
    gui.destroy(plugin.Get());
  }
  const char* api = "untouched";
  bool floating = true;
  EXPECT_FALSE(gui.get_preferred_api(plugin.Get(), &api, &floating));
  EXPECT_STREQ(api, "untouched");
}

// A scanner decides from is_api_supported whether the plug-in has an editor, with a host that
// offers no extensions at all; the host that later opens the editor offers the run loop.
TEST(ClapGuiHosts, AScannerWithoutExtensionsLearnsOfTheEditor)
{
  ModuleInit init;
  TestHost scanner(HostOptions{.log = false, .threadCheck = false, .params = false, .latency = false, .tail = false});
  Plugin plugin(scanner.Host());
  EXPECT_TRUE(plugin.Gui().is_api_supported(plugin.Get(), CLAP_WINDOW_API_X11, false));
  EXPECT_FALSE(plugin.Gui().is_api_supported(plugin.Get(), CLAP_WINDOW_API_X11, true));
  const char* api = "untouched";
  bool floating = true;
  EXPECT_FALSE(plugin.Gui().get_preferred_api(plugin.Get(), &api, &floating));
  EXPECT_FALSE(plugin.Gui().create(plugin.Get(), CLAP_WINDOW_API_X11, false)) << "no run loop to drive it";
}

// Descriptor watching is optional (the editor then reads its events at each display tick), timers
// are not: without them nothing would repaint the editor, and the host's log says so.
TEST(ClapGuiHosts, WithoutTimersTheEditorCannotBeDriven)
{
  const struct
  {
    const char* name;
    bool timers;
    bool fds;
    bool incomplete;
  } cases[] = {{"no timer-support", false, true, false},
               {"neither", false, false, false},
               {"both without unregister", true, true, true}};
  ModuleInit init;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    HostOptions options = WithRunLoop();
    options.timerSupport = c.timers;
    options.posixFdSupport = c.fds;
    options.incompleteRunLoop = c.incomplete;
    TestHost host(options);
    Plugin plugin(host.Host());
    EXPECT_TRUE(plugin.Gui().is_api_supported(plugin.Get(), CLAP_WINDOW_API_X11, false)) << "the window API alone";
    EXPECT_FALSE(plugin.Gui().create(plugin.Get(), CLAP_WINDOW_API_X11, false));
    ASSERT_EQ(host.logs.size(), 1u);
    EXPECT_NE(host.logs[0].second.find("clap.timer-support"), std::string::npos) << host.logs[0].second;
    const clap_window window{CLAP_WINDOW_API_X11, {.x11 = AnyWindowId()}};
    EXPECT_FALSE(plugin.Gui().set_parent(plugin.Get(), &window));
    EXPECT_TRUE(host.runLoop.fds.empty());
    // Never a timer that could not be taken back.
    EXPECT_TRUE(host.runLoop.timers.empty());
  }
}

TEST_F(ClapGui, SizeAnswersBeforeAnyWindow)
{
  ASSERT_TRUE(gui.create(plugin.Get(), CLAP_WINDOW_API_X11, false));
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(gui.get_size(plugin.Get(), &width, &height));
  EXPECT_EQ(width, 920u);
  EXPECT_EQ(height, 560u);
  EXPECT_FALSE(gui.get_size(plugin.Get(), nullptr, &height));
  EXPECT_FALSE(gui.can_resize(plugin.Get()));
  clap_gui_resize_hints hints{};
  EXPECT_FALSE(gui.get_resize_hints(plugin.Get(), &hints));

  // No graphics context yet: the host's size changes nothing.
  EXPECT_TRUE(gui.set_size(plugin.Get(), 100, 100));
  ASSERT_TRUE(gui.get_size(plugin.Get(), &width, &height));
  EXPECT_EQ(width, 920u);
  EXPECT_EQ(height, 560u);
  // Its scale comes before set_parent: the editor will open at that factor, and the size
  // answer is the window's size then.
  EXPECT_TRUE(gui.set_scale(plugin.Get(), 2.0));
  EXPECT_FALSE(gui.set_scale(plugin.Get(), 0.0));
  ASSERT_TRUE(gui.get_size(plugin.Get(), &width, &height));
  EXPECT_EQ(width, 1840u);
  EXPECT_EQ(height, 1120u);

  const clap_window window{CLAP_WINDOW_API_X11, {.x11 = AnyWindowId()}};
  EXPECT_FALSE(gui.set_transient(plugin.Get(), &window));
  gui.suggest_title(plugin.Get(), "title");
  gui.suggest_title(plugin.Get(), nullptr);
}

TEST_F(ClapGui, AdjustSizeHoldsTheSizeWithinTheEditorsLimits)
{
  const struct
  {
    uint32_t w, h, expectedW, expectedH;
  } cases[] = {
    {100, 100, 306, 186},       {2000, 100, 2000, 186},       {3000, 2000, 2760, 1680},
    {920, 560, 920, 560},       {306, 1680, 306, 1680},       {305, 1681, 306, 1680},
    {0, 0, 306, 186},           {UINT32_MAX, UINT32_MAX, 2760, 1680},
    {0x80000000u, 5, 2760, 186},
  };
  for (const auto& c : cases)
  {
    uint32_t w = c.w, h = c.h;
    EXPECT_TRUE(gui.adjust_size(plugin.Get(), &w, &h));
    EXPECT_EQ(w, c.expectedW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.expectedH) << c.w << "x" << c.h;
  }
  uint32_t w = 1;
  EXPECT_FALSE(gui.adjust_size(plugin.Get(), &w, nullptr));
  EXPECT_EQ(w, 1u);
}

TEST_F(ClapGui, OpeningNeedsACreatedGuiAnX11ParentAndAWindowToShowIn)
{
  const clap_window x11{CLAP_WINDOW_API_X11, {.x11 = AnyWindowId()}};
  EXPECT_FALSE(gui.set_parent(plugin.Get(), &x11)) << "before create";
  EXPECT_FALSE(gui.show(plugin.Get()));
  EXPECT_FALSE(gui.set_scale(plugin.Get(), 2.0)) << "before create";
  ASSERT_TRUE(gui.create(plugin.Get(), CLAP_WINDOW_API_X11, false));
  EXPECT_FALSE(gui.show(plugin.Get())) << "no parent to show in yet";
  const clap_window win32{CLAP_WINDOW_API_WIN32, {.x11 = AnyWindowId()}};
  EXPECT_FALSE(gui.set_parent(plugin.Get(), &win32));
  const clap_window noApi{nullptr, {.x11 = AnyWindowId()}};
  EXPECT_FALSE(gui.set_parent(plugin.Get(), &noApi));
  const clap_window noWindow{CLAP_WINDOW_API_X11, {.x11 = 0}};
  EXPECT_FALSE(gui.set_parent(plugin.Get(), &noWindow));
  EXPECT_FALSE(gui.set_parent(plugin.Get(), nullptr));
  EXPECT_TRUE(gui.hide(plugin.Get()));
  EXPECT_TRUE(host.runLoop.fds.empty());
  EXPECT_EQ(host.runLoop.timers.size(), 1u) << "only the idle timer";
  gui.destroy(plugin.Get());
  gui.destroy(plugin.Get());
}

TEST(ClapGuiIdleTimer, RunsFromInitUntilDestroy)
{
  ModuleInit init;
  TestHost host(WithRunLoop());
  const clap_plugin* plugin = Factory().create_plugin(&Factory(), host.Host(), kPluginId);
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(host.runLoop.timers.empty()) << "nothing is asked of the host before init";
  ASSERT_TRUE(plugin->init(plugin));
  ASSERT_EQ(host.runLoop.timers.size(), 1u);
  const clap_id idle = host.runLoop.TimerWithPeriod(20);
  ASSERT_NE(idle, CLAP_INVALID_ID);
  // Ticks with the editor closed reach no control, and harm nothing.
  host.runLoop.Run(plugin, 100);
  plugin->destroy(plugin);
  EXPECT_TRUE(host.runLoop.timers.empty());
}

TEST(ClapGuiIdleTimer, AHostWithoutTimersIsAskedForNone)
{
  ModuleInit init;
  HostOptions options = WithRunLoop();
  options.timerSupport = false;
  TestHost host(options);
  {
    Plugin plugin(host.Host());
    EXPECT_EQ(host.runLoop.timerRegistrations, 0);
  }
  EXPECT_TRUE(host.runLoop.timers.empty());
}
