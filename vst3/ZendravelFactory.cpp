// The module's factory: vendor information, the effect's class entry, and the function that creates the effect.
#include "CPluginFactory.h"
#include "FUID.h"
#include "IAudioProcessor.h"
#include "ModuleExports.h"
#include "ZendravelIdentity.h"
#include "zendravel.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>

namespace {

// Zeroes the whole field first, then copies at most N characters, so shorter text leaves zero
// bytes behind it and longer text is cut to the field's size.
template <size_t N>
constexpr void CopyField(char (&field)[N], std::string_view text)
{
  std::fill(field, field + N, '\0');
  std::copy_n(text.data(), std::min(text.size(), N), field);
}

constexpr vst3::FactoryInfoRecord MakeFactoryInfo()
{
  vst3::FactoryInfoRecord info{};
  CopyField(info.vendor, kZendravelVendor);
  CopyField(info.url, kZendravelVendorUrl);
  CopyField(info.email, kZendravelVendorEmail);
  info.flags = vst3::PFactoryInfo::kUnicode;
  return info;
}

// Built at compile time, since MakeFactoryInfo and CopyField are constexpr.
constexpr vst3::FactoryInfoRecord sFactoryInfo = MakeFactoryInfo();

void FillClassInfo(vst3::ClassInfoRecord& info, const vst3::FUID& classId)
{
  // The class ID is rebuilt as a byte array from the FUID's four 32-bit words before being copied
  // into the record.
  const vst3::Iid bytes =
    vst3::MakeIid(classId.GetIdWord1(), classId.GetIdWord2(), classId.GetIdWord3(), classId.GetIdWord4());
  std::memcpy(info.cid, bytes.data(), bytes.size());
  CopyField(info.category, vst3::kVstAudioEffectClass);
  CopyField(info.name, kZendravelName);
  info.classFlags = vst3::kSimpleModeSupported;
  CopyField(info.subCategories, "Fx|EQ");
  CopyField(info.version, kZendravelVersionText);
  CopyField(info.sdkVersion, "VST 3.8.0");
}

// Called by the factory for each instance a host asks for; the context is not used.
vst3::FUnknown* CreatePluginInstance(void*)
{
  // A function-local static lock serialises instance creation when a host asks from several
  // threads.
  static std::mutex sCreateLock;
  const std::lock_guard<std::mutex> lock(sCreateLock);
  try
  {
    zendravel* plug = new zendravel(iplug::InstanceInfo{});
    // The cast picks the IAudioProcessor base, which is then returned as an FUnknown pointer.
    return static_cast<vst3::IAudioProcessor*>(plug);
  }
  catch (...)
  {
    // The new-expression has freed the storage; the host receives no instance.
    return nullptr;
  }
}

} // namespace

vst3::IPluginFactory* GetPluginFactory()
{
  // Later calls hand back the existing factory with one more reference for the new caller.
  if (vst3::sPluginFactory)
  {
    vst3::sPluginFactory->AddReference();
    return vst3::sPluginFactory;
  }
  auto* factory = new (std::nothrow) vst3::CPluginFactory(sFactoryInfo);
  if (!factory)
    return nullptr;
  vst3::sPluginFactory = factory;

  static vst3::ClassInfoRecord sClassInfo = {{}, vst3::PClassInfo::kManyInstances, {}, {}, 0, {}, {}, {}, {}};
  // The lambda runs once, on the first pass through this line, so every later call reuses the
  // already filled record.
  static const bool sClassInfoFilled = [] {
    const vst3::FUID classId(0xF2AEE70D, 0x00DE4F4E, static_cast<vst3::uint32>(kZendravelVendorCode),
                             static_cast<vst3::uint32>(kZendravelUniqueCode));
    FillClassInfo(sClassInfo, classId);
    return true;
  }();
  (void)sClassInfoFilled;

  // The null context reaches CreatePluginInstance, which ignores it.
  factory->AddClassEntry(&sClassInfo, CreatePluginInstance, nullptr);
  return factory;
}
