// The plug-in's identity and parameters, and the parameter block that is its saved state.
#pragma once

#include "IGEditorDelegate.h"
#include "IParam.h"
#include "PluginConfigRecord.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace iplug {

class IPluginBase : public IGEditorDelegate
{
public:
  explicit IPluginBase(const PluginConfigRecord& config);

  int NParams() const override { return static_cast<int>(mParams.size()); }
  // The parameter of that index, or null when there is none.
  IParam* GetParam(int paramIdx) override;
  const IParam* GetParam(int paramIdx) const;
  // The current plain value of a parameter: one atomic load.
  double ParamValue(int paramIdx) const { return mParams[paramIdx]->Value(); }

  int NPresets() const { return mPresetCount; }
  const std::string& PluginName() const { return mPluginName; }
  const std::string& ProductName() const { return mProductName; }
  const std::string& VendorName() const { return mVendorName; }
  int32_t VendorVersion() const { return mVendorVersion; }
  int32_t UniqueCode() const { return mUniqueCode; }
  int32_t VendorCode() const { return mVendorCode; }
  bool StateChunks() const { return mStateChunks; }
  const std::string& BundleId() const { return mBundleId; }
  const std::string& AppGroupId() const { return mAppGroupId; }

  // Appends every parameter's plain value as a little-endian double, in index order.
  bool SerializeParams(std::vector<uint8_t>& chunk) const;
  // Applies values from startPos on, in index order, through SnapAndClamp; answers the position
  // after the last value applied, or -1 when the data ran out before the last parameter.
  int UnserializeParams(std::span<const uint8_t> chunk, int startPos);

  static constexpr size_t kMaxNameLength = 128;

private:
  std::vector<std::unique_ptr<IParam>> mParams;
  int mPresetCount;
  std::string mPluginName;
  std::string mProductName;
  std::string mVendorName;
  int32_t mVendorVersion;
  int32_t mUniqueCode;
  int32_t mVendorCode;
  bool mStateChunks;
  std::string mBundleId;
  std::string mAppGroupId;
};

} // namespace iplug
