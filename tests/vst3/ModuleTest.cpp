// The module as a host first meets it: bundle layout, exports, entry counts, factory and class records, creation.
#include "EffectInstance.h"
#include "LoadedModule.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

// The 16 bytes of the class id: the four words 0xF2AEE70D, 0x00DE4F4E, 'hlmw' and 'zdrv', each with
// its most significant byte first, as identifiers are laid out outside Windows.
constexpr std::array<uint8_t, 16> kClassIdBytes = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                                   'h',  'l',  'm',  'w',  'z',  'd',  'r',  'v'};

// Copies the record's raw bytes; since callers first fill records with 0xCC, any byte the module
// leaves unwritten shows up in the comparison.
template <typename Record>
std::vector<uint8_t> Bytes(const Record& record)
{
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  return std::vector<uint8_t>(p, p + sizeof(Record));
}

void PutText(std::vector<uint8_t>& bytes, size_t offset, const std::string& text)
{
  // Writes no terminator: the vector is zero-filled, and offset plus length must stay inside it.
  std::copy(text.begin(), text.end(), bytes.begin() + offset);
}

void PutInt32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
  // Least significant byte first, as x86_64 lays out a 32-bit field: 2 becomes 02 00 00 00.
  for (int i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The extended class record, byte for byte, from the table of its fields.
std::vector<uint8_t> ExpectedClassInfo()
{
  // The offsets mark the fields: id 0, cardinality 16, category 20, name 52, flags 116,
  // subcategories 120, vendor 248, version 312, sdk version 376, ending at 440; vendor stays all
  // zero.
  std::vector<uint8_t> bytes(440, 0);
  std::copy(kClassIdBytes.begin(), kClassIdBytes.end(), bytes.begin());
  PutInt32(bytes, 16, 0x7FFFFFFF);
  PutText(bytes, 20, "Audio Module Class");
  PutText(bytes, 52, "zendravel");
  PutInt32(bytes, 116, 2);
  PutText(bytes, 120, "Fx|EQ");
  PutText(bytes, 312, "0.1.0");
  PutText(bytes, 376, "VST 3.8.0");
  return bytes;
}

std::vector<uint8_t> ReadClassInfo2()
{
  vst3::IPluginFactory* factory = Module().getPluginFactory();
  vst3::IPluginFactory2* factory2 = nullptr;
  // The two releases below balance the reference from getPluginFactory and the one from
  // queryInterface.
  EXPECT_EQ(factory->queryInterface(vst3::IPluginFactory2::iid.data(), reinterpret_cast<void**>(&factory2)),
            vst3::kResultOk);
  vst3::PClassInfo2 info;
  std::memset(&info, 0xCC, sizeof(info));
  EXPECT_EQ(factory2->getClassInfo2(0, &info), vst3::kResultOk);
  factory2->release();
  factory->release();
  return Bytes(info);
}

std::set<std::string> ExportedSymbols(const std::string& path)
{
  std::set<std::string> names;
  // nm lists the defined dynamic symbols; the path is single-quoted for the shell.
  const std::string command = "nm -D --defined-only '" + path + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char line[512];
  // A failed popen leaves the pointer null and the set empty.
  while (pipe && fgets(line, sizeof(line), pipe.get()))
  {
    std::string text(line);
    text.erase(text.find_last_not_of("\r\n") + 1);
    // The name is the last space-separated word; a line with no space is taken whole, since npos +
    // 1 is 0.
    names.insert(text.substr(text.find_last_of(' ') + 1));
  }
  return names;
}

} // namespace

TEST(Module, LivesInALinuxBundleAndExportsOnlyItsEntryPoints)
{
  const std::string path = BuiltModulePath();
  const std::string tail = "zendravel.vst3/Contents/x86_64-linux/zendravel.so";
  // Checked first so the substr below cannot start before the path's beginning.
  ASSERT_GE(path.size(), tail.size());
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
  // The whole set is compared, so any extra export fails as much as a missing one.
  EXPECT_EQ(ExportedSymbols(path),
            (std::set<std::string>{"ExitDll", "GetPluginFactory", "InitDll", "ModuleEntry", "ModuleExit"}));
}

TEST(Module, InitAndExitCountTheirCalls)
{
  LoadedModule& module = Module();
  // Loading called ModuleEntry once: bring the count back to zero first.
  EXPECT_TRUE(module.moduleExit());
  // From zero the calls count up to 2 and back down to 0; the third exitDll, at zero, answers
  // false.
  EXPECT_TRUE(module.initDll());
  EXPECT_TRUE(module.initDll());
  EXPECT_TRUE(module.exitDll());
  EXPECT_TRUE(module.exitDll());
  EXPECT_FALSE(module.exitDll());
  EXPECT_TRUE(module.initDll());
  EXPECT_TRUE(module.initDll());
}

TEST(Module, FactoryInformationNamesTheVendorAndUnicodeClasses)
{
  vst3::IPluginFactory* factory = Module().getPluginFactory();
  vst3::PFactoryInfo info;
  std::memset(&info, 0xCC, sizeof(info));
  ASSERT_EQ(factory->getFactoryInfo(&info), vst3::kResultOk);
  factory->release();
  const std::vector<uint8_t> bytes = Bytes(info);
  // Each text is followed by zeros up to the field's width.
  for (auto [offset, width] : {std::pair<size_t, size_t>{0, 64}, {64, 256}, {320, 128}})
  {
    const auto begin = bytes.begin() + offset;
    const auto zero = std::find(begin, begin + width, 0);
    ASSERT_NE(zero, begin + width) << offset;
    EXPECT_TRUE(std::all_of(zero, begin + width, [](uint8_t b) { return b == 0; })) << offset;
  }
  EXPECT_STREQ(info.vendor, "holmwetter");
  // The site the CLAP descriptor names too, on the domain reserved for examples.
  EXPECT_STREQ(info.url, "https://holmwetter.example/zendravel");
  EXPECT_STREQ(info.email, "info@holmwetter.example");
  EXPECT_EQ(info.flags, 16);
}

TEST(Module, ClassRecordsAreByteForByteTheEffectsEntry)
{
  vst3::IPluginFactory* factory = Module().getPluginFactory();
  EXPECT_EQ(factory->countClasses(), 1);
  const std::vector<uint8_t> expected = ExpectedClassInfo();
  EXPECT_EQ(ReadClassInfo2(), expected);

  vst3::PClassInfo basic;
  std::memset(&basic, 0xCC, sizeof(basic));
  ASSERT_EQ(factory->getClassInfo(0, &basic), vst3::kResultOk);
  // The basic record is the extended one's first 116 bytes, up to its flags.
  EXPECT_EQ(Bytes(basic), std::vector<uint8_t>(expected.begin(), expected.begin() + 116));
  // Index 1 is past the single class; -1 is refused too.
  EXPECT_EQ(factory->getClassInfo(1, &basic), vst3::kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo(-1, &basic), vst3::kInvalidArgument);

  vst3::IPluginFactory3* factory3 = nullptr;
  ASSERT_EQ(factory->queryInterface(vst3::IPluginFactory3::iid.data(), reinterpret_cast<void**>(&factory3)),
            vst3::kResultOk);
  vst3::PClassInfoW wide;
  std::memset(&wide, 0xCC, sizeof(wide));
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), vst3::kResultOk);
  // Compared field by field, since the name, vendor, version and sdk version are UTF-16 here.
  EXPECT_EQ(0, std::memcmp(wide.cid, kClassIdBytes.data(), 16));
  EXPECT_EQ(wide.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(wide.category, "Audio Module Class");
  EXPECT_EQ(std::u16string(wide.name), u"zendravel");
  EXPECT_EQ(wide.classFlags, 2u);
  EXPECT_STREQ(wide.subCategories, "Fx|EQ");
  // An empty vendor, as the extended record's all-zero vendor bytes.
  EXPECT_EQ(std::u16string(wide.vendor), u"");
  EXPECT_EQ(std::u16string(wide.version), u"0.1.0");
  EXPECT_EQ(std::u16string(wide.sdkVersion), u"VST 3.8.0");
  EXPECT_EQ(factory3->getClassInfoUnicode(1, &wide), vst3::kInvalidArgument);
  factory3->release();
  factory->release();
}

TEST(Module, FactoryIsSharedWhileHeldAndRebuiltAfterItsLastRelease)
{
  LoadedModule& module = Module();
  vst3::IPluginFactory* first = module.getPluginFactory();
  vst3::IPluginFactory* second = module.getPluginFactory();
  // Both calls get the same object, so its count covers both.
  EXPECT_EQ(first, second);
  // Two references from the two calls, a third from addRef.
  EXPECT_EQ(first->addRef(), 3u);
  EXPECT_EQ(first->release(), 2u);
  EXPECT_EQ(second->release(), 1u);
  EXPECT_EQ(first->release(), 0u);

  // After the count reached 0 the next call gives a fresh factory, counted 1, as addRef answering
  // 2 shows.
  vst3::IPluginFactory* rebuilt = module.getPluginFactory();
  EXPECT_EQ(rebuilt->addRef(), 2u);
  rebuilt->release();
  // ReadClassInfo2 takes and drops its own reference, so the last release here brings the count to
  // 0.
  EXPECT_EQ(rebuilt->countClasses(), 1);
  EXPECT_EQ(ReadClassInfo2(), ExpectedClassInfo());
  EXPECT_EQ(rebuilt->release(), 0u);
}

TEST(Module, FactoryAnswersNoInterfaceForAnUnknownClassOrInterface)
{
  vst3::IPluginFactory* factory = Module().getPluginFactory();
  const vst3::Iid cid = EffectClassId();
  vst3::Iid otherClass = cid;
  // Flipping the low bit of the last byte gives a class id the module does not register.
  otherClass[15] ^= 1;

  struct Case
  {
    const char* cid;
    const char* iid;
    vst3::tresult result;
  };
  const Case cases[] = {
    {otherClass.data(), vst3::IComponent::iid.data(), vst3::kNoInterface},
    {nullptr, vst3::IComponent::iid.data(), vst3::kNoInterface},
    {cid.data(), vst3::IPluginFactory::iid.data(), vst3::kNoInterface},
    {cid.data(), nullptr, vst3::kNoInterface},
    {cid.data(), vst3::FUnknown::iid.data(), vst3::kResultOk},
    {cid.data(), vst3::IAudioProcessor::iid.data(), vst3::kResultOk},
    {cid.data(), vst3::IEditController::iid.data(), vst3::kResultOk},
  };
  for (const Case& c : cases)
  {
    // obj starts non-null so a failing call is seen to write null into it.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(c.cid, c.iid, &obj), c.result);
    if (c.result == vst3::kResultOk)
    {
      ASSERT_NE(obj, nullptr);
      // The host holds the only reference.
      EXPECT_EQ(static_cast<vst3::FUnknown*>(obj)->release(), 0u);
    }
    else
      EXPECT_EQ(obj, nullptr);
  }
  factory->release();
}

TEST(Module, EffectOffersItsInterfacesWithOneIdentity)
{
  EffectInstance effect;
  void* unknownFromProcessor = nullptr;
  void* unknownFromController = nullptr;
  ASSERT_EQ(effect.processor->queryInterface(vst3::FUnknown::iid.data(), &unknownFromProcessor), vst3::kResultOk);
  ASSERT_EQ(effect.controller->queryInterface(vst3::FUnknown::iid.data(), &unknownFromController), vst3::kResultOk);
  // Both interfaces answer the same FUnknown, so the host sees one object.
  EXPECT_EQ(unknownFromProcessor, unknownFromController);
  static_cast<vst3::FUnknown*>(unknownFromProcessor)->release();
  static_cast<vst3::FUnknown*>(unknownFromController)->release();

  for (const vst3::Iid& iid : {vst3::IProcessContextRequirements::iid, vst3::IMidiMapping::iid})
  {
    void* obj = nullptr;
    ASSERT_EQ(effect.component->queryInterface(iid.data(), &obj), vst3::kResultOk);
    static_cast<vst3::FUnknown*>(obj)->release();
  }
  // The factory and stream ids and one made-up id are each refused, with null written.
  for (const vst3::Iid& iid : {vst3::IPluginFactory::iid, vst3::IBStream::iid, vst3::MakeIid(1, 2, 3, 4)})
  {
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(effect.component->queryInterface(iid.data(), &obj), vst3::kNoInterface);
    EXPECT_EQ(obj, nullptr);
  }
}

TEST(Module, TwoThreadsCreatingAtOnceEachGetTheirOwnEffects)
{
  constexpr int kPerThread = 8;
  vst3::IPluginFactory* factory = Module().getPluginFactory();
  const vst3::Iid cid = EffectClassId();
  // Zero-filled, so a creation that fails leaves null for the check below; the calls' answers are
  // not checked.
  std::array<std::array<void*, kPerThread>, 2> made{};
  auto create = [&](int thread) {
    for (void*& obj : made[thread])
      factory->createInstance(cid.data(), vst3::IAudioProcessor::iid.data(), &obj);
  };
  std::thread a(create, 0), b(create, 1);
  a.join();
  b.join();
  std::set<void*> distinct;
  for (auto& list : made)
    for (void* obj : list)
    {
      ASSERT_NE(obj, nullptr);
      distinct.insert(obj);
    }
  // Sixteen distinct objects: no creation returned one already handed to the other thread.
  EXPECT_EQ(distinct.size(), 2u * kPerThread);
  for (void* obj : distinct)
    static_cast<vst3::FUnknown*>(obj)->release();
  factory->release();
}
