// Parameters, identity and the parameter block.
#include "IPluginBase.h"

#include "BoundedText.h"

#include <algorithm>
#include <bit>

namespace iplug {

namespace {

// Every name goes through BoundedText with kMaxNameLength, so each stored identity string is
// formed the same way.
std::string CopyName(const char* name)
{
  return BoundedText(name, IPluginBase::kMaxNameLength);
}

} // namespace

// A negative preset or parameter count acts as zero: the preset count is clamped, and the loop
// below adds no parameters. A null bundle or app group id is stored as an empty string.
IPluginBase::IPluginBase(const PluginConfigRecord& config)
  : IGEditorDelegate(config)
  , mPresetCount(std::max(config.presetCount, 0))
  , mPluginName(CopyName(config.pluginName))
  , mProductName(CopyName(config.productName))
  , mVendorName(CopyName(config.vendorName))
  , mVendorVersion(config.vendorVersion)
  , mUniqueCode(config.uniqueCode)
  , mVendorCode(config.vendorCode)
  , mStateChunks(config.stateChunks)
  , mBundleId(config.bundleId ? config.bundleId : "")
  , mAppGroupId(config.appGroupId ? config.appGroupId : "")
{
  mParams.reserve(std::max(config.paramCount, 0));
  for (int i = 0; i < config.paramCount; ++i)
    mParams.push_back(std::make_unique<IParam>());
}

IParam* IPluginBase::GetParam(int paramIdx)
{
  // Any index outside 0..NParams()-1 gives null, for example -1 or NParams() itself.
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[paramIdx].get() : nullptr;
}

const IParam* IPluginBase::GetParam(int paramIdx) const
{
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[paramIdx].get() : nullptr;
}

bool IPluginBase::SerializeParams(std::vector<uint8_t>& chunk) const
{
  for (const auto& param : mParams)
  {
    // Each value takes 8 bytes, lowest byte first, on any host. For example, 1.0 has the bits
    // 0x3FF0000000000000 and is written as 00 00 00 00 00 00 F0 3F.
    const uint64_t bits = std::bit_cast<uint64_t>(param->Value());
    for (int byte = 0; byte < 8; ++byte)
      chunk.push_back(static_cast<uint8_t>(bits >> (8 * byte)));
  }
  // The chunk is appended to and never cleared, so the answer is about the whole chunk and not
  // only these parameters.
  return !chunk.empty();
}

int IPluginBase::UnserializeParams(std::span<const uint8_t> chunk, int startPos)
{
  if (startPos < 0)
    return -1;
  size_t pos = static_cast<size_t>(startPos);
  for (const auto& param : mParams)
  {
    // Each value is checked before it is read. For example, three parameters read from startPos 4
    // need a chunk of at least 28 bytes.
    if (pos + 8 > chunk.size())
      return -1;
    uint64_t bits = 0;
    for (int byte = 0; byte < 8; ++byte)
      bits |= static_cast<uint64_t>(chunk[pos + byte]) << (8 * byte);
    param->Set(std::bit_cast<double>(bits));
    pos += 8;
  }
  // The answer is where the caller's next field starts, just past the parameter block.
  return static_cast<int>(pos);
}

} // namespace iplug
