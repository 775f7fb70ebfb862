// A test fixture with a host's top-level window on a private Xvfb: pointer input through XTest
// and pixels read back from the screen. Tests skip when no Xvfb can be started.
#pragma once

#include "XvfbDisplay.h"
#include "ZendravelEditorPoints.h"

// Xlib's macros (None, Bool, Status) would break gtest's templates: gtest comes first.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <utility>
#include <vector>

namespace test_support {

class HostWindowTest : public ::testing::Test
{
protected:
  static constexpr int kScreenW = 2048;
  static constexpr int kScreenH = 1536;

  // One server for the whole suite.
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // The host's window fills the screen at the root's origin, so that root and editor pixels coincide.
  void SetUp() override;
  void TearDown() override;

  // The host window's child windows: the editor's while it is open.
  std::vector<Window> Children();
  // The size of the one child window, 0 by 0 when there is not exactly one.
  std::pair<int, int> ChildSize();
  Rgb Pixel(int x, int y);
  // The pixels of an area, row by row; empty when it cannot be read.
  std::vector<Rgb> Pixels(const Rect& area);
  // The pixel at a point in editor units of an editor shown at that scale.
  Rgb PixelAt(double x, double y, double scale) { return Pixel(static_cast<int>(x * scale), static_cast<int>(y * scale)); }
  void MoveTo(double x, double y);
  void Button(bool press);
  // Rewrites the server's resources (the root window's RESOURCE_MANAGER) as a settings daemon
  // does, one "name:\tvalue" line each; none deletes them. TearDown deletes them.
  void SetServerResources(const std::vector<std::string>& lines);

  Display* mDisplay = nullptr;
  Window mParent = 0;
};

} // namespace test_support
