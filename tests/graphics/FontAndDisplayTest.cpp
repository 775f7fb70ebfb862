// System fonts through fontconfig with their metric-compatible stand-ins, and the display
// factor taken from the X server's Xft.dpi.
#include "IFontCache.h"
#include "IGraphicsLinux.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace iplug;

TEST(DisplayFactor, WholeNumberPartOfDpiOver96AndOneWhenUnset)
{
  struct Case
  {
    double dpi;
    float factor;
  };
  // The cases show the factor as the whole part of dpi / 96, capped at 16, and 1 for zero,
  // negative or NaN dpi: 191.9 / 96 is about 1.999, giving 1, while 1e9 stops at 16.
  for (const Case c : {Case{0.0, 1.f}, Case{-10.0, 1.f}, Case{NAN, 1.f}, Case{72.0, 1.f}, Case{96.0, 1.f},
                       Case{144.0, 1.f}, Case{191.9, 1.f}, Case{192.0, 2.f}, Case{288.0, 3.f}, Case{1e9, 16.f}})
    EXPECT_EQ(IGraphicsLinux::DisplayFactorFromDpi(c.dpi), c.factor) << c.dpi;
}

TEST(SystemFonts, ArialResolvesToItselfOrItsMetricCompatibleStandIn)
{
  const std::string family = IFontCache::ResolveFamily("Arial", kFontStyleNormal);
  // An empty family means neither name resolved on this machine, so the test skips rather than
  // fails.
  if (family.empty())
    GTEST_SKIP() << "neither Arial nor Liberation Sans is installed";
  EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << family;
}

TEST(SystemFonts, AFamilyThatFontconfigOnlySubstitutesIsRefused)
{
  // A name that would only be matched by substitution resolves to "", as do an empty name and a
  // null pointer.
  EXPECT_EQ(IFontCache::ResolveFamily("No Such Font Family 1234", kFontStyleNormal), "");
  EXPECT_EQ(IFontCache::ResolveFamily("", kFontStyleNormal), "");
  EXPECT_EQ(IFontCache::ResolveFamily(nullptr, kFontStyleNormal), "");
  // Loading under an unresolvable family fails and leaves nothing registered under the identifier.
  EXPECT_FALSE(IFontCache::Instance().Load("Unresolvable-Id", "No Such Font Family 1234", kFontStyleNormal));
  EXPECT_EQ(IFontCache::Instance().Find("Unresolvable-Id"), nullptr);
}

TEST(SystemFonts, AnIdentifierKeepsTheFontItWasFirstLoadedWith)
{
  if (IFontCache::ResolveFamily("Arial", kFontStyleNormal).empty())
    GTEST_SKIP() << "neither Arial nor Liberation Sans is installed";
  ASSERT_TRUE(IFontCache::Instance().Load("Cache-Probe", "Arial", kFontStyleNormal));
  cairo_font_face_t* face = IFontCache::Instance().Find("Cache-Probe");
  ASSERT_NE(face, nullptr);
  // A second load under the same identifier still reports success, yet Find returns the face from
  // the first load.
  EXPECT_TRUE(IFontCache::Instance().Load("Cache-Probe", "Arial", kFontStyleBold));
  EXPECT_EQ(IFontCache::Instance().Find("Cache-Probe"), face);
}
