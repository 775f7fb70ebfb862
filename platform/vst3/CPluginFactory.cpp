// The factory that hosts read the module's classes from and create instances through.
#include "CPluginFactory.h"

#include "Utf16String.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vst3 {

// The constructor does not set this pointer; the destructor clears it only when it still names
// that factory.
CPluginFactory* sPluginFactory = nullptr;

namespace {

// A text field that may fill its whole width without a terminating zero.
template <size_t N>
std::string_view FieldText(const char8 (&field)[N])
{
  // Without a zero inside the field the whole N characters are the text.
  return std::string_view(field, std::find(field, field + N, '\0') - field);
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : mFactoryInfo(info) {}

CPluginFactory::~CPluginFactory()
{
  if (sPluginFactory == this)
    sPluginFactory = nullptr;
}

// The record is copied, so the caller's may go away; a failed push_back leaves the list as it was
// and no exception reaches the caller.
bool CPluginFactory::AddClassEntry(const PClassInfo2* info, CreateFunction create, void* context)
{
  if (!info || !create)
    return false;
  try
  {
    mClasses.push_back({*info, create, context});
    return true;
  }
  catch (...)
  {
    return false;
  }
}

const CPluginFactory::ClassEntry* CPluginFactory::Entry(int32 index) const
{
  // A negative index or one past the end gives null, which the getClassInfo calls answer with
  // kInvalidArgument.
  return index >= 0 && static_cast<size_t>(index) < mClasses.size() ? &mClasses[index] : nullptr;
}

tresult CPluginFactory::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  // Each of the four factory identifiers answers the same IPluginFactory3 pointer, which serves
  // the earlier factory interfaces it extends; the reference is added before the pointer is handed
  // out.
  if (IidEqual(iid, FUnknown::iid) || IidEqual(iid, IPluginFactory::iid) || IidEqual(iid, IPluginFactory2::iid) ||
      IidEqual(iid, IPluginFactory3::iid))
  {
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 CPluginFactory::addRef()
{
  return mRefCount.Add();
}

uint32 CPluginFactory::release()
{
  // The count is kept in a local, so returning it after delete touches no member.
  const uint32 remaining = mRefCount.Drop();
  if (remaining == 0)
    delete this;
  return remaining;
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
  if (!info)
    return kInvalidArgument;
  *info = mFactoryInfo;
  return kResultOk;
}

int32 CPluginFactory::countClasses()
{
  return static_cast<int32>(mClasses.size());
}

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
  const ClassEntry* entry = Entry(index);
  if (!info || !entry)
    return kInvalidArgument;
  // The older record takes only the identifier, cardinality, category and name from the stored
  // PClassInfo2.
  std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
  info->cardinality = entry->info.cardinality;
  std::memcpy(info->category, entry->info.category, sizeof(info->category));
  std::memcpy(info->name, entry->info.name, sizeof(info->name));
  return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
  const ClassEntry* entry = Entry(index);
  if (!info || !entry)
    return kInvalidArgument;
  *info = entry->info;
  return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
  const ClassEntry* entry = Entry(index);
  if (!info || !entry)
    return kInvalidArgument;
  const PClassInfo2& ascii = entry->info;
  std::memcpy(info->cid, ascii.cid, sizeof(TUID));
  info->cardinality = ascii.cardinality;
  std::memcpy(info->category, ascii.category, sizeof(info->category));
  // The text fields are converted from UTF-8 to UTF-16 through FieldText, so a field filling its
  // whole width is still read only within its bounds; category and subCategories stay 8-bit and
  // are copied as they are.
  CopyUtf8ToUtf16(FieldText(ascii.name), info->name);
  info->classFlags = ascii.classFlags;
  std::memcpy(info->subCategories, ascii.subCategories, sizeof(info->subCategories));
  CopyUtf8ToUtf16(FieldText(ascii.vendor), info->vendor);
  CopyUtf8ToUtf16(FieldText(ascii.version), info->version);
  CopyUtf8ToUtf16(FieldText(ascii.sdkVersion), info->sdkVersion);
  return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
  // The output is cleared first so every failure below leaves the host a null pointer.
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  // Classes are matched on all 16 identifier bytes; a null identifier matches none and ends in
  // kNoInterface.
  const auto match = std::find_if(mClasses.begin(), mClasses.end(), [cid](const ClassEntry& entry) {
    return cid && std::memcmp(cid, entry.info.cid, sizeof(TUID)) == 0;
  });
  if (match == mClasses.end())
    return kNoInterface;
  // An exception from a create function becomes kInternalError instead of crossing into the host.
  try
  {
    FUnknown* instance = match->create(match->context);
    if (!instance)
      return kOutOfMemory;
    // The host's interface carries its own reference; dropping the creation reference leaves the
    // host as the only owner, or destroys the instance when the interface is not offered.
    const tresult result = instance->queryInterface(iid, obj);
    instance->release();
    if (result == kResultOk)
      return kResultOk;
    *obj = nullptr;
    return kNoInterface;
  }
  catch (...)
  {
    *obj = nullptr;
    return kInternalError;
  }
}

tresult CPluginFactory::setHostContext(FUnknown*)
{
  // Nothing of the host is needed before an instance exists.
  return kResultOk;
}

} // namespace vst3
