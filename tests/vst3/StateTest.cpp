// The component state through the host's streams: its 100 bytes, round trips, short data and failing streams.
#include "EffectInstance.h"
#include "zendravel.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr vst3::ParamID kBypassId = 0x10000;
// The plain defaults of the twelve engine parameters, in the order a state stores them before the
// four-byte bypass flag.
constexpr std::array<double, 12> kDefaults = {1.0, 120.0, 0.0, 1.0, 0.0, 2500.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0};

// Raw doubles in the machine's byte order, 8 bytes each: twelve values make the 96-byte parameter
// block.
std::vector<uint8_t> Block(const std::vector<double>& values)
{
  std::vector<uint8_t> bytes(8 * values.size());
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// Four bytes of flag after the block: 96 + 4 = 100 bytes for a full state.
std::vector<uint8_t> WithFlag(std::vector<uint8_t> bytes, int32_t flag)
{
  const auto* p = reinterpret_cast<const uint8_t*>(&flag);
  bytes.insert(bytes.end(), p, p + 4);
  return bytes;
}

// The first 96 bytes read back as twelve doubles, the flag left out; state must hold at least 96
// bytes.
std::vector<double> Values(const std::vector<uint8_t>& state)
{
  std::vector<double> values(12);
  std::memcpy(values.data(), state.data(), 96);
  return values;
}

// A complete parameter block of in-range values other than the defaults.
std::vector<double> OtherValues()
{
  return {0.5, 440.0, -6.5, 2.5, 1.0, 8000.0, 3.25, 0.7, 1.0, 0.0, 0.0, 1.0};
}

} // namespace

TEST(State, AFreshEffectSavesTheDefaultsAndAClearedBypassFlag)
{
  EffectInstance effect;
  MemoryStream stream;
  ASSERT_EQ(effect.component->getState(&stream), vst3::kResultOk);
  EXPECT_EQ(stream.data, WithFlag(Block({kDefaults.begin(), kDefaults.end()}), 0));
  // Two writes: the parameter block, then the flag.
  EXPECT_EQ(stream.writes, 2);
  EXPECT_EQ(effect.component->getState(nullptr), vst3::kResultFalse);
}

TEST(State, ASaveReportsAStreamThatTakesFewerBytesOrFails)
{
  const std::vector<uint8_t> expected = WithFlag(Block({kDefaults.begin(), kDefaults.end()}), 0);
  // The largest size_t as a limit means no cap on write size, or no failure.
  const size_t all = std::numeric_limits<size_t>::max();
  const struct
  {
    const char* what;
    size_t maxWriteSize;
    size_t failWritesFrom;
    vst3::tresult result;
  } cases[] = {
    {"in pieces of 7 bytes", 7, all, vst3::kResultOk},
    {"failing within the parameter block", all, 40, vst3::kResultFalse},
    {"failing at the flag", all, 97, vst3::kResultFalse},
  };
  // A stream taking at most 7 bytes per write still receives the whole state, so the save must
  // keep writing until all is taken; a failure in either part fails the save.
  for (const auto& c : cases)
  {
    EffectInstance effect;
    MemoryStream stream;
    stream.maxWriteSize = c.maxWriteSize;
    stream.failWritesFrom = c.failWritesFrom;
    EXPECT_EQ(effect.component->getState(&stream), c.result) << c.what;
    if (c.result == vst3::kResultOk)
    {
      EXPECT_EQ(stream.data, expected) << c.what;
    }
  }
}

TEST(State, ABypassedEffectSavesFlagOne)
{
  EffectInstance effect;
  effect.Start(vst3::kStereo, 48000.0, 64, vst3::kSample32);
  ParameterChanges on;
  on.Add(kBypassId, {1.0});
  EXPECT_EQ(effect.Flush(&on), vst3::kResultOk);
  const std::vector<uint8_t> state = effect.SaveState();
  ASSERT_EQ(state.size(), 100u);
  // Bytes 96 to 99 hold the flag, 1 for bypassed.
  EXPECT_EQ(std::vector<uint8_t>(state.begin() + 96, state.end()), (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST(State, ALoadedStateSavesBackTheSameBytesAndReachesTheController)
{
  const std::vector<uint8_t> saved = WithFlag(Block(OtherValues()), 1);
  EffectInstance effect;
  MemoryStream stream(saved);
  ASSERT_EQ(effect.component->setState(&stream), vst3::kResultOk);
  EXPECT_EQ(effect.SaveState(), WithFlag(Block(OtherValues()), 0)); // the processing bypass waits for the host
  // The controller shows the loaded flag as bypass on at once.
  EXPECT_EQ(effect.controller->getParamNormalized(kBypassId), 1.0);
  // Each value goes back to plain through the controller, so DOUBLE_EQ allows for the rounding of
  // that round trip.
  for (int i = 0; i < 12; ++i)
    EXPECT_DOUBLE_EQ(effect.controller->normalizedParamToPlain(i, effect.controller->getParamNormalized(i)),
                     OtherValues()[i])
      << i;
}

TEST(State, LoadsClampAndRoundTheStoredValues)
{
  struct Row
  {
    int index;
    double stored;
    double loaded;
  };
  // kPlayrate 10 clamps to 4 and kB1Freq 5 clamps to 20; kB2Freq keeps its fraction; toggles round
  // at one half (0.4 and 0.49 to 0, 0.5 to 1) and clamp (1.7 to 1, -0.5 to 0).
  const Row rows[] = {
    {kPlayrate, 10.0, 4.0},        {kB1Freq, 5.0, 20.0},  {kB2Freq, 123.456, 123.456}, {kB1Invert, 0.4, 0.0},
    {kB2Invert, 0.5, 1.0},         {kEqFollowPlayrate, 1.7, 1.0}, {kAnalyzer, -0.5, 0.0}, {kRtaScale, 0.49, 0.0},
  };
  // The parameters not in the table keep OtherValues and must load unchanged.
  std::vector<double> stored = OtherValues();
  std::vector<double> expected = stored;
  for (const Row& row : rows)
  {
    stored[row.index] = row.stored;
    expected[row.index] = row.loaded;
  }
  EffectInstance effect;
  MemoryStream stream(WithFlag(Block(stored), 0));
  ASSERT_EQ(effect.component->setState(&stream), vst3::kResultOk);
  EXPECT_EQ(Values(effect.SaveState()), expected);
}

TEST(State, ShortDataAndFailingStreams)
{
  const std::vector<uint8_t> full = WithFlag(Block(OtherValues()), 5);
  struct Case
  {
    const char* what;
    std::vector<uint8_t> data;
    size_t maxReadSize;
    size_t failReadsFrom;
    bool failAtEnd;
    vst3::tresult result;
    int valuesApplied;
    double controllerBypass; // -1: the controller is not updated
  };
  const size_t all = std::numeric_limits<size_t>::max();
  // With 16-byte reads and failure from byte 60, reads end at 16, 32 and 48, and the next one
  // fails, so 6 values count; with no cap the single 96-byte read crosses 60 and none count;
  // failing from 97 lets all 96 bytes in but not the flag. 40 or 44 bytes give five whole doubles.
  // A missing flag loads as 0 unless the stream then reports failure.
  const Case cases[] = {
    {"complete, flag 5", full, all, all, false, vst3::kResultOk, 12, 1.0},
    {"complete, in reads of 7 bytes", full, 7, all, false, vst3::kResultOk, 12, 1.0},
    {"flag 0", WithFlag(Block(OtherValues()), 0), all, all, false, vst3::kResultOk, 12, 0.0},
    {"trailing bytes ignored", [&] { auto d = full; d.resize(300, 0xAB); return d; }(), all, all, false,
     vst3::kResultOk, 12, 1.0},
    {"parameter block only", Block(OtherValues()), all, all, false, vst3::kResultOk, 12, 0.0},
    {"parameter block only, failing at its end", Block(OtherValues()), all, all, true, vst3::kResultFalse, 12, -1},
    {"flag unreadable", full, 16, 97, false, vst3::kResultFalse, 12, -1},
    {"40 bytes", std::vector<uint8_t>(full.begin(), full.begin() + 40), all, all, false, vst3::kResultFalse, 5, -1},
    {"44 bytes", std::vector<uint8_t>(full.begin(), full.begin() + 44), all, all, false, vst3::kResultFalse, 5, -1},
    {"empty", {}, all, all, false, vst3::kResultFalse, 0, -1},
    {"a read fails after 48 bytes", full, 16, 60, false, vst3::kResultFalse, 6, -1},
    {"the first read fails", full, all, 60, false, vst3::kResultFalse, 0, -1},
  };
  for (const Case& c : cases)
  {
    EffectInstance effect;
    MemoryStream stream(c.data);
    stream.maxReadSize = c.maxReadSize;
    stream.failReadsFrom = c.failReadsFrom;
    stream.failAtEnd = c.failAtEnd;
    EXPECT_EQ(effect.component->setState(&stream), c.result) << c.what;
    // Saving back shows which values the processor took.
    const std::vector<double> values = Values(effect.SaveState());
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(values[i], i < c.valuesApplied ? OtherValues()[i] : kDefaults[i]) << c.what << ", parameter " << i;
    // A failed load leaves the controller untouched, with its kB1Gain at the normalized default of
    // 0.5.
    if (c.controllerBypass >= 0)
    {
      EXPECT_EQ(effect.controller->getParamNormalized(kBypassId), c.controllerBypass) << c.what;
      // Normalized as (plain + 24) / 48; a plain -6.5 gives 17.5 / 48 ≈ 0.3646.
      EXPECT_EQ(effect.controller->getParamNormalized(kB1Gain), (OtherValues()[kB1Gain] + 24.0) / 48.0) << c.what;
    }
    else
      EXPECT_EQ(effect.controller->getParamNormalized(kB1Gain), 0.5) << c.what;
  }
  // A null stream is refused.
  EffectInstance effect;
  EXPECT_EQ(effect.component->setState(nullptr), vst3::kResultFalse);
}
