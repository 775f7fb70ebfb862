// Saving and loading the parameter block through host streams.
#include "ClapTestHost.h"

#include <gtest/gtest.h>

using namespace clap_test;

namespace {

// The values a fresh plug-in saves, twelve of them in the 96-byte block, so each value takes 8
// bytes.
const std::vector<double> kDefaults = {1.0, 120.0, 0.0, 1.0, 0.0, 2500.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0};
// In range and on their steps, so they come back unchanged.
const std::vector<double> kStored = {0.5, 440.0, -6.5, 2.0, 1.0, 8000.0, 3.25, 0.7, 0.0, 0.0, 0.0, 1.0};

class ClapState : public ::testing::Test
{
protected:
  // Checks the save's result against expected and returns whatever the stream collected, so a
  // failed save still shows how far it got.
  std::vector<uint8_t> Save(OutputStream& out, bool expected = true)
  {
    EXPECT_EQ(state.save(plugin.Get(), &out.stream), expected);
    return out.data;
  }
  std::vector<uint8_t> Save()
  {
    OutputStream out;
    return Save(out);
  }
  bool Load(InputStream& in) { return state.load(plugin.Get(), &in.stream); }
  bool Load(const std::vector<uint8_t>& bytes)
  {
    InputStream in(bytes);
    return Load(in);
  }
  // Saves and decodes the block back into twelve values, so tests compare values rather than
  // bytes.
  std::vector<double> Saved() { return ParamBlockValues(Save()); }

  ModuleInit init;
  TestHost host;
  // Members are built in declaration order: the module is initialised before the plug-in is
  // created, and the plug-in must exist before state is taken from it. Destruction runs in
  // reverse, so the plug-in is gone before deinit.
  Plugin plugin{host.Host()};
  const clap_plugin_state& state = plugin.State();
};

} // namespace

TEST_F(ClapState, FreshPluginSavesItsDefaultsIn96Bytes)
{
  const auto bytes = Save();
  ASSERT_EQ(bytes.size(), 96u);
  EXPECT_EQ(bytes, ParamBlockBytes(kDefaults));
}

// A host may take fewer bytes per write; the save goes on until all are written.
TEST_F(ClapState, SaveWritesInALoop)
{
  for (size_t perWrite : {1u, 7u, 95u})
  {
    OutputStream out;
    out.maxPerWrite = perWrite;
    EXPECT_EQ(Save(out), ParamBlockBytes(kDefaults)) << perWrite;
    // The call count is 96 divided by perWrite, rounded up: 7 bytes per write gives (96 + 6) / 7 =
    // 14 calls, thirteen of 7 bytes and one of 5.
    EXPECT_EQ(out.calls, int((96 + perWrite - 1) / perWrite));
  }
}

TEST_F(ClapState, SaveFailsAtTheFirstWriteThatTakesNothing)
{
  // A write that answers zero counts as a failure just as a negative one does. Failing at call 3
  // with 10 bytes per write means 30 bytes were already taken.
  for (int64_t failValue : {int64_t(0), int64_t(-1), int64_t(-100)})
    for (int failAt : {0, 3})
    {
      OutputStream out;
      out.maxPerWrite = 10;
      out.failAtCall = failAt;
      out.failValue = failValue;
      Save(out, false);
      EXPECT_EQ(out.calls, failAt + 1) << "no write after the failing one";
    }
}

TEST_F(ClapState, RoundTrip)
{
  ASSERT_TRUE(Load(ParamBlockBytes(kStored)));
  EXPECT_EQ(Save(), ParamBlockBytes(kStored));
  EXPECT_EQ(plugin.Value(11), 1.0);
  // The stored -6.5 for index 2 comes back formatted with two decimals and its unit.
  EXPECT_EQ(plugin.Text(2, plugin.Value(2)), "-6.50 dB");
}

TEST_F(ClapState, ReadsTheHostsPiecesAndIgnoresBytesBeyondTheBlock)
{
  auto withFlag = ParamBlockBytes(kStored);
  withFlag.insert(withFlag.end(), {1, 0, 0, 0}); // the 100-byte layout with its bypass flag
  // One byte per read, a size that splits the 8-byte values, exactly the block, and more than the
  // stream holds.
  for (size_t perRead : {1u, 5u, 96u, 1000u})
  {
    // Resetting to the defaults first means each round proves that the load changed the values.
    ASSERT_TRUE(Load(ParamBlockBytes(kDefaults)));
    InputStream in(withFlag);
    in.maxPerRead = perRead;
    EXPECT_TRUE(Load(in)) << perRead;
    EXPECT_EQ(Saved(), kStored) << perRead;
  }
}

TEST_F(ClapState, LoadedValuesAreClampedAndSteppedValuesRounded)
{
  // Unstepped values are clamped, as for index 0 (10 → 4) and index 1 (5 → 20), and 123.456 stays
  // as it is. Stepped values are clamped and rounded to the step, with halves going up: index 4
  // turns 0.4 into 0, 0.5 into 1, 1.7 into 1 and -0.5 into 0.
  const struct
  {
    int index;
    double stored;
    double loaded;
  } cases[] = {
    {0, 10.0, 4.0}, {1, 5.0, 20.0}, {1, 123.456, 123.456}, {3, 0.0, 0.1}, {4, 0.4, 0.0},
    {4, 0.5, 1.0},  {4, 1.7, 1.0},  {4, -0.5, 0.0},        {11, 0.49, 0.0},
  };
  for (const auto& c : cases)
  {
    auto values = kDefaults;
    values[c.index] = c.stored;
    ASSERT_TRUE(Load(ParamBlockBytes(values)));
    EXPECT_EQ(Saved()[c.index], c.loaded) << "index " << c.index << " stored " << c.stored;
  }
}

TEST_F(ClapState, ShortStatesApplyTheCompleteValuesAndFail)
{
  ASSERT_TRUE(Load(ParamBlockBytes(kStored)));
  for (size_t size : {40u, 44u})
  {
    ASSERT_TRUE(Load(ParamBlockBytes(kStored)));
    auto bytes = ParamBlockBytes(kDefaults);
    bytes.resize(size);
    EXPECT_FALSE(Load(bytes)) << size;
    std::vector<double> expected = kDefaults;
    std::copy(kStored.begin() + 5, kStored.end(), expected.begin() + 5);
    EXPECT_EQ(Saved(), expected) << "the first five values from the state, the rest as they were";
  }
  EXPECT_FALSE(Load(std::vector<uint8_t>{}));
  // A block one byte short of 96 is refused as well.
  EXPECT_FALSE(Load(std::vector<uint8_t>(95, 0)));
}

TEST_F(ClapState, AReadErrorChangesNothing)
{
  ASSERT_TRUE(Load(ParamBlockBytes(kStored)));
  for (size_t perRead : {8u, 256u})
  {
    InputStream in(ParamBlockBytes(kDefaults));
    in.maxPerRead = perRead;
    // The stream answers -1 only when nothing is left, so this error arrives after all 96 bytes
    // have been delivered.
    in.endValue = -1;
    EXPECT_FALSE(Load(in));
    EXPECT_EQ(Saved(), kStored) << "even the values read before the error stay unapplied";
  }
}

TEST_F(ClapState, MissingStreamsAreRefused)
{
  EXPECT_FALSE(state.save(plugin.Get(), nullptr));
  EXPECT_FALSE(state.load(plugin.Get(), nullptr));
  // Stream records with neither a context nor a function.
  const clap_ostream noWrite{nullptr, nullptr};
  const clap_istream noRead{nullptr, nullptr};
  EXPECT_FALSE(state.save(plugin.Get(), &noWrite));
  EXPECT_FALSE(state.load(plugin.Get(), &noRead));
}
