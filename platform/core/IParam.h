// A host-visible parameter: its range, shape, texts and its value as an atomic double.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace iplug {

class IParam
{
public:
  enum EParamType { kTypeNone = 0, kTypeBool = 1, kTypeInt = 2, kTypeEnum = 3, kTypeDouble = 4 };
  enum EFlags { kFlagsNone = 0, kFlagCannotAutomate = 1, kFlagStepped = 2 };

  // Names, labels, groups and display texts keep at most this many characters.
  static constexpr size_t kMaxTextLength = 31;
  // A value text holds at most this many characters.
  static constexpr size_t kMaxValueTextLength = 32;

  // The mapping between the normalised 0..1 range and plain values. Neither direction clamps.
  struct Shape
  {
    virtual ~Shape() = default;
    virtual std::unique_ptr<Shape> Clone() const = 0;
    virtual double NormalizeValue(double plain, const IParam& param) const = 0;
    virtual double DenormalizeValue(double normalized, const IParam& param) const = 0;
  };

  struct ShapeLinear final : Shape
  {
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapeLinear>(*this); }
    double NormalizeValue(double plain, const IParam& param) const override;
    double DenormalizeValue(double normalized, const IParam& param) const override;
  };

  struct ShapePowCurve final : Shape
  {
    explicit ShapePowCurve(double shape) : mShape(shape) {}
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapePowCurve>(*this); }
    double NormalizeValue(double plain, const IParam& param) const override;
    double DenormalizeValue(double normalized, const IParam& param) const override;
    double mShape;
  };

  struct DisplayText
  {
    double value;
    std::string text;
  };

  IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  void DefineDoubleParam(const char* name, double defaultVal, double minVal, double maxVal, double step,
                         const char* label, int flags, const char* group, const Shape& shape);
  void DefineBoolParam(const char* name, bool defaultVal, const char* label, int flags, const char* group,
                       const char* offText, const char* onText);
  void DefineEnumParam(const char* name, int defaultVal, const std::vector<const char*>& texts, int flags,
                       const char* group);

  // The plain value: one atomic load.
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  // Stores SnapAndClamp(value) with one atomic exchange. A NaN leaves the value as it was.
  void Set(double value);
  // Stores the plain value of a normalised one. A NaN leaves the value as it was.
  void SetNormalized(double normalized) { Set(FromNormalized(normalized)); }

  double SnapAndClamp(double value) const;
  double NormalizeValue(double plain) const { return mShape->NormalizeValue(plain, *this); }
  double DenormalizeValue(double normalized) const { return mShape->DenormalizeValue(normalized, *this); }
  // The whole-parameter conversions: snapped, clamped, and 0..1 on the normalised side.
  double ToNormalized(double plain) const;
  double FromNormalized(double normalized) const { return SnapAndClamp(DenormalizeValue(normalized)); }
  double GetNormalized() const { return ToNormalized(Value()); }
  double GetDefaultNormalized() const { return ToNormalized(mDefault); }

  void FormatParamValue(double value, bool valueIsNormalised, std::string& out, bool useDisplayTexts) const;
  const char* ParamUnitText() const;
  double ParseParamText(std::string_view text) const;

  EParamType Type() const { return mType; }
  int Flags() const { return mFlags; }
  bool Stepped() const { return (mFlags & kFlagStepped) != 0; }
  bool CanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  double Min() const { return mMin; }
  double Max() const { return mMax; }
  double Range() const { return mMax - mMin; }
  double Step() const { return mStep; }
  double Default() const { return mDefault; }
  int DisplayPrecision() const { return mDisplayPrecision; }
  const std::string& Name() const { return mName; }
  const std::string& Label() const { return mLabel; }
  const std::string& Group() const { return mGroup; }
  const Shape& GetShape() const { return *mShape; }
  const std::vector<DisplayText>& DisplayTexts() const { return mDisplayTexts; }

private:
  void Define(EParamType type, const char* name, double defaultVal, double minVal, double maxVal, double step,
              const char* label, int flags, const char* group, const Shape& shape);
  void AddDisplayText(double value, const char* text);
  const DisplayText* FindDisplayText(double value) const;

  EParamType mType = kTypeNone;
  std::atomic<double> mValue{0.0};
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  int mFlags = kFlagsNone;
  std::string mName;
  std::string mLabel;
  std::string mGroup;
  std::unique_ptr<Shape> mShape;
  std::vector<DisplayText> mDisplayTexts;
};

} // namespace iplug
