// The VST3 wrapper around a small probe plug-in: editor edits to the host, resets, failures kept inside, texts.
#include "CPluginFactory.h"
#include "HostObjects.h"
#include "IPlugVST3.h"
#include "IPlugView.h"
#include "IRunLoop.h"
#include "Utf16String.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace {

iplug::PluginConfigRecord ProbeConfig(bool hasEditor = false)
{
  iplug::PluginConfigRecord config;
  config.paramCount = 2;
  config.channelIo = "1-1 2-2";
  config.hasEditor = hasEditor;
  return config;
}

// Records its hooks and throws from them on request.
class Probe final : public iplug::IPlugVST3
{
public:
  // Both parameters the config announces are defined here; the tests below depend on Gain spanning
  // -10 to 10 and on Mute being a bool.
  explicit Probe(bool hasEditor = false) : IPlugVST3({}, ProbeConfig(hasEditor))
  {
    GetParam(0)->DefineDoubleParam("Gain", 0.0, -10.0, 10.0, 0.1, "dB", 0, "Level", iplug::IParam::ShapeLinear());
    GetParam(1)->DefineBoolParam("Mute", false, "", 0, "", "off", "on");
  }

  // Each hook counts its calls so the tests can tell whether the wrapper reached the engine. With
  // throwFromHooks set, rendering throws bad_alloc and reset throws runtime_error, giving two
  // kinds of exception to contain.
  void RenderBlock(double**, double**, int) override
  {
    ++renders;
    if (throwFromHooks)
      throw std::bad_alloc();
  }
  void PollAnalyzer() override { ++idleTicks; }
  void ResetEngine() override
  {
    ++resets;
    if (throwFromHooks)
      throw std::runtime_error("reset");
  }

  bool throwFromHooks = false;
  int resets = 0;
  int renders = 0;
  int idleTicks = 0;
};

// A run loop that keeps the one timer registered with it, holding a reference as hosts may.
class RunLoop final : public HostObject<vst3::IRunLoop>
{
public:
  vst3::tresult registerEventHandler(vst3::IEventHandler*, vst3::FileDescriptor) override { return vst3::kResultFalse; }
  vst3::tresult unregisterEventHandler(vst3::IEventHandler*) override { return vst3::kResultFalse; }
  // The run loop keeps the handler alive with its own reference until that handler is
  // unregistered. It stores only one timer, so a second registration would overwrite the first.
  vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) override
  {
    timer = handler;
    interval = milliseconds;
    timer->addRef();
    return vst3::kResultOk;
  }
  // A handler other than the stored one is refused and left untouched. Only the matching handler
  // drops the reference taken at registration.
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override
  {
    if (handler != timer)
      return vst3::kInvalidArgument;
    timer = nullptr;
    handler->release();
    return vst3::kResultOk;
  }

  vst3::ITimerHandler* timer = nullptr;
  vst3::TimerInterval interval = 0;
};

// Owns one reference to a probe and releases it at the end of the test.
struct ProbeRef
{
  // The probe is initialized without a host context. The destructor's terminate and release must
  // run in that order, because release may destroy the object.
  ProbeRef() : probe(new Probe) { probe->initialize(nullptr); }
  ~ProbeRef()
  {
    probe->terminate();
    probe->release();
  }
  Probe* operator->() const { return probe; }
  Probe* probe;
};

// 64-bit realtime processing at 48 kHz, with blocks of at most 64 frames.
vst3::ProcessSetup StereoSetup()
{
  return {vst3::kRealtime, vst3::kSample64, 64, 48000.0};
}

} // namespace

TEST(Wrapper, AnEditorGestureReachesTheHostAsBeginPerformEnd)
{
  ProbeRef plug;
  // Without a handler the gesture only sets the parameter.
  plug->SendParameterValueFromUI(0, 0.25);
  EXPECT_EQ(plug->GetParam(0)->Value(), -5.0);

  EditRecorder recorder;
  ASSERT_EQ(plug->setComponentHandler(&recorder), vst3::kResultOk);
  // One reference is the recorder's own and the other is taken by the plug-in while it holds the
  // handler.
  EXPECT_EQ(recorder.refs, 2);
  plug->BeginInformHostOfParamChangeFromUI(1);
  // Because Mute is a bool, 0.7 reaches the host and the parameter as 1.0, which is "on".
  plug->SendParameterValueFromUI(1, 0.7);
  plug->EndInformHostOfParamChangeFromUI(1);
  plug->BeginInformHostOfParamChangeFromUI(5); // names no parameter: nothing reaches the host
  const std::vector<EditRecorder::Edit> expected = {{'b', 1, 0.0}, {'p', 1, 1.0}, {'e', 1, 0.0}};
  EXPECT_EQ(recorder.edits, expected);
  EXPECT_EQ(plug->GetParam(1)->Value(), 1.0);
  EXPECT_EQ(plug->getParamNormalized(1), 1.0);

  // Clearing the handler hands back the plug-in's reference, so the count drops to 1.
  ASSERT_EQ(plug->setComponentHandler(nullptr), vst3::kResultOk);
  EXPECT_EQ(recorder.refs, 1);
}

TEST(Wrapper, SetUpAndSwitchingProcessingOffResetTheEngineAndSwitchingOnDoesNot)
{
  ProbeRef plug;
  vst3::ProcessSetup setup = StereoSetup();
  // Set-up resets the engine once and adopts the rate and block size. Turning processing on adds
  // no reset; turning it off adds one.
  ASSERT_EQ(plug->setupProcessing(setup), vst3::kResultOk);
  EXPECT_EQ(plug->resets, 1);
  EXPECT_EQ(plug->CurrentSampleRate(), 48000.0);
  EXPECT_EQ(plug->MaxBlockSize(), 64);
  plug->setProcessing(1);
  EXPECT_EQ(plug->resets, 1);
  plug->setProcessing(0);
  EXPECT_EQ(plug->resets, 2);
  // 5 is neither kSample32 nor kSample64, so set-up fails, and it fails before any reset.
  setup.symbolicSampleSize = 5;
  EXPECT_EQ(plug->setupProcessing(setup), vst3::kResultFalse);
  EXPECT_EQ(plug->resets, 2);
}

// One mono block, processed in place on samples in their own sample size.
template <typename T>
vst3::tresult ProcessInPlace(Probe& plug, std::vector<T>& samples)
{
  constexpr bool k64 = std::is_same_v<T, double>;
  // Input and output share one channel array, so anything the wrapper writes to the output
  // overwrites the input samples the test reads back.
  T* channels[1] = {samples.data()};
  vst3::AudioBusBuffers in{}, out{};
  in.numChannels = out.numChannels = 1;
  if constexpr (k64)
    in.channelBuffers64 = out.channelBuffers64 = channels;
  else
    in.channelBuffers32 = out.channelBuffers32 = channels;
  vst3::ProcessData data{};
  data.symbolicSampleSize = k64 ? vst3::kSample64 : vst3::kSample32;
  data.numSamples = static_cast<vst3::int32>(samples.size());
  data.numInputs = data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  return plug.process(data);
}

TEST(Wrapper, ABlockBeforeAnySetUpIsSilentAndNeverReachesTheEngine)
{
  ProbeRef plug;
  std::vector<double> samples(16, 0.5);
  // Before any set-up, the block is answered with success and zeroed output, and RenderBlock is
  // never called.
  EXPECT_EQ(ProcessInPlace(*plug.probe, samples), vst3::kResultOk);
  EXPECT_EQ(samples, std::vector<double>(16, 0.0));
  EXPECT_EQ(plug->renders, 0);

  vst3::ProcessSetup setup = StereoSetup();
  ASSERT_EQ(plug->setupProcessing(setup), vst3::kResultOk);
  EXPECT_EQ(ProcessInPlace(*plug.probe, samples), vst3::kResultOk);
  EXPECT_EQ(plug->renders, 1);
}

TEST(Wrapper, AnnouncedBlockSizesAreHeldBetweenOneFrameAndTheLargestPiece)
{
  ProbeRef plug;
  vst3::ProcessSetup setup = StereoSetup();
  const struct
  {
    vst3::int32 announced;
    int blockSize;
  } cases[] = {{0, 1}, {-5, 1}, {64, 64}, {16384, 16384}, {1 << 20, 16384}};
  for (const auto& c : cases)
  {
    setup.maxSamplesPerBlock = c.announced;
    ASSERT_EQ(plug->setupProcessing(setup), vst3::kResultOk) << c.announced;
    EXPECT_EQ(plug->MaxBlockSize(), c.blockSize) << c.announced;
  }

  // 32-bit blocks after a set-up that announced no frames still reach the engine, a frame at a time.
  setup.symbolicSampleSize = vst3::kSample32;
  setup.maxSamplesPerBlock = 0;
  ASSERT_EQ(plug->setupProcessing(setup), vst3::kResultOk);
  std::vector<float> samples(16, 0.5f);
  const int renders = plug->renders;
  EXPECT_EQ(ProcessInPlace(*plug.probe, samples), vst3::kResultOk);
  // With a block size of 1, the 16-frame block is split into 16 single-frame pieces, each one a
  // separate RenderBlock call.
  EXPECT_EQ(plug->renders - renders, 16);
}

TEST(Wrapper, ExceptionsFromThePlugInStayInsideAndAnswerFailure)
{
  ProbeRef plug;
  vst3::ProcessSetup setup = StereoSetup();
  ASSERT_EQ(plug->setupProcessing(setup), vst3::kResultOk);
  plug->throwFromHooks = true;
  std::vector<double> samples(16, 0.5);
  // The bad_alloc from RenderBlock is caught inside process, which answers kInternalError.
  // setProcessing(0) does the same when its reset throws.
  EXPECT_EQ(ProcessInPlace(*plug.probe, samples), vst3::kInternalError);
  EXPECT_EQ(plug->setProcessing(0), vst3::kInternalError);
  // A set-up whose reset failed leaves the engine out of the block calls until the next one succeeds.
  EXPECT_EQ(plug->setupProcessing(setup), vst3::kInternalError);
  const int renders = plug->renders;
  // The failed set-up turns processing back into the pre-set-up path: success is reported, but the
  // render count stays the same.
  EXPECT_EQ(ProcessInPlace(*plug.probe, samples), vst3::kResultOk);
  EXPECT_EQ(plug->renders, renders);
}

TEST(Wrapper, TheFactoryAnswersFailureWhenACreateFunctionFails)
{
  static const vst3::PFactoryInfo info = {"v", "", "", vst3::PFactoryInfo::kUnicode};
  vst3::PClassInfo2 nullClass{};
  nullClass.cid[0] = 1;
  vst3::PClassInfo2 throwingClass{};
  throwingClass.cid[0] = 2;

  auto* factory = new vst3::CPluginFactory(info);
  // A class entry is refused when either its info or its create function is null. Only the two
  // complete entries are counted.
  EXPECT_FALSE(factory->AddClassEntry(nullptr, [](void*) -> vst3::FUnknown* { return nullptr; }, nullptr));
  EXPECT_FALSE(factory->AddClassEntry(&nullClass, nullptr, nullptr));
  ASSERT_TRUE(factory->AddClassEntry(&nullClass, [](void*) -> vst3::FUnknown* { return nullptr; }, nullptr));
  ASSERT_TRUE(factory->AddClassEntry(&throwingClass, [](void*) -> vst3::FUnknown* { throw std::bad_alloc(); }, nullptr));
  EXPECT_EQ(factory->countClasses(), 2);

  // obj starts as a non-null marker so the test can show that each failing createInstance clears
  // it. A null result maps to kOutOfMemory and a thrown exception maps to kInternalError.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(nullClass.cid, vst3::FUnknown::iid.data(), &obj), vst3::kOutOfMemory);
  EXPECT_EQ(obj, nullptr);
  obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(throwingClass.cid, vst3::FUnknown::iid.data(), &obj), vst3::kInternalError);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->createInstance(nullClass.cid, vst3::FUnknown::iid.data(), nullptr), vst3::kInvalidArgument);
  // The factory was never handed out, so the reference from new is its last.
  EXPECT_EQ(factory->release(), 0u);
}

TEST(Utf16, CopiesAreCutAtWholeCharactersAndZeroFilled)
{
  struct Case
  {
    std::string utf8;
    size_t capacity;
    std::u16string expected;
  };
  const Case cases[] = {
    {"Bypass", 8, u"Bypass"},
    {"Bypass", 4, u"Byp"},
    {"\xC3\xA9t\xC3\xA9", 8, u"\u00E9t\u00E9"},
    {"a\xF0\x9F\x98\x80", 3, u"a"},             // the pair does not fit beside the zero
    {"a\xF0\x9F\x98\x80", 4, u"a\U0001F600"},
    {"\xFF" "x\xC3", 8, u"\uFFFDx\uFFFD"},      // malformed bytes and a cut-off sequence
  };
  for (const Case& c : cases)
  {
    char16_t dest[8];
    // Filling with '#' beforehand shows that units between the text and the capacity are zeroed,
    // while units past the capacity are never written.
    std::fill(std::begin(dest), std::end(dest), u'#');
    vst3::CopyUtf8ToUtf16(c.utf8, dest, c.capacity);
    EXPECT_EQ(std::u16string(dest), c.expected) << c.utf8;
    EXPECT_TRUE(std::all_of(dest + c.expected.size(), dest + c.capacity, [](char16_t u) { return u == 0; }));
    if (c.capacity < 8)
    {
      EXPECT_EQ(dest[c.capacity], u'#');
    }
  }
}

TEST(Utf16, HostTextsAreReadWithinTheirBound)
{
  // 0xDC00 is a low surrogate with no high surrogate before it, so it decodes as the replacement
  // character.
  const char16_t text[] = {u'2', u'5', 0xD83D, 0xDE00, 0xDC00, u'x', 0};
  EXPECT_EQ(vst3::Utf16ToUtf8(text, 64), "25\xF0\x9F\x98\x80\xEF\xBF\xBDx");
  // Bound 3 stops reading after the high surrogate 0xD83D, which then lacks its partner and is
  // replaced.
  EXPECT_EQ(vst3::Utf16ToUtf8(text, 3), "25\xEF\xBF\xBD"); // the pair is cut by the bound
  // A null text gives an empty string instead of being read.
  EXPECT_EQ(vst3::Utf16ToUtf8(nullptr, 8), "");
}

TEST(Wrapper, TheIdleTimerRunsOnTheRunLoopOfTheHostsContextUntilTerminate)
{
  RunLoop runLoop;
  auto* plug = new Probe;
  // Given a context that supplies a run loop, initialize registers a 20 ms idle timer on it. Each
  // onTimer call then polls the analyzer once.
  ASSERT_EQ(plug->initialize(&runLoop), vst3::kResultOk);
  ASSERT_NE(runLoop.timer, nullptr);
  EXPECT_EQ(runLoop.interval, 20u);
  EXPECT_EQ(runLoop.refs, 4); // held as the context, as its run loop, and by the registered timer
  runLoop.timer->onTimer();
  runLoop.timer->onTimer();
  EXPECT_EQ(plug->idleTicks, 2);

  // Terminate unregisters the timer, which drops the run loop's reference on it, and releases
  // every reference the plug-in held on the run loop.
  EXPECT_EQ(plug->terminate(), vst3::kResultOk);
  EXPECT_EQ(runLoop.timer, nullptr);
  EXPECT_EQ(runLoop.refs, 1);
  // The timer's reference was the object's: with it gone, the creation reference is the last.
  EXPECT_EQ(plug->release(), 0u);

  // A context without a run loop: no timer, nothing else changes.
  HostApplication host;
  ProbeRef other;
  // Terminating before any initialize still succeeds. The second initialize keeps one reference on
  // the host, which brings host.refs to 2, and ProbeRef's destructor terminates it again.
  EXPECT_EQ(other->terminate(), vst3::kResultOk);
  EXPECT_EQ(other->initialize(&host), vst3::kResultOk);
  EXPECT_EQ(host.refs, 2);
}

TEST(Wrapper, OnlyAPlugInWithAnEditorMakesAView)
{
  for (bool hasEditor : {false, true})
  {
    auto* plug = new Probe(hasEditor);
    plug->initialize(nullptr);
    // A view exists only when the config sets hasEditor. Its release returning 0 shows the caller
    // holds its only reference.
    vst3::IPlugView* view = plug->createView("editor");
    EXPECT_EQ(view != nullptr, hasEditor);
    if (view)
    {
      EXPECT_EQ(view->release(), 0u);
    }
    plug->terminate();
    EXPECT_EQ(plug->release(), 0u);
  }
}
