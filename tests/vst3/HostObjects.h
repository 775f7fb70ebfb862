// The host's side of the VST3 interface for the test host: streams, parameter changes, host application, edit recorder.
#pragma once

#include "vst3/IBStream.h"
#include "vst3/IEditController.h"
#include "vst3/IHostApplication.h"
#include "vst3/IParameterChanges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// Host objects live on the test's stack: counting references is enough, nothing deletes itself.
template <typename Interface>
class HostObject : public Interface
{
public:
  // Only FUnknown and the one interface are answered, each with a reference; any other id gives
  // null and kNoInterface.
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override
  {
    if (vst3::IidEqual(iid, vst3::FUnknown::iid) || vst3::IidEqual(iid, Interface::iid))
    {
      addRef();
      *obj = static_cast<Interface*>(this);
      return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  // Counts only, never deletes: refs starts at 1 for the test's own hold, so a caller that
  // balances its calls leaves it at 1.
  vst3::uint32 addRef() override { return static_cast<vst3::uint32>(++refs); }
  vst3::uint32 release() override { return static_cast<vst3::uint32>(--refs); }

  int refs = 1;
};

// A stream over a byte vector. Reads can be made to deliver few bytes at a time, to report failure
// from a byte position on, or to report failure at the end of the data.
class MemoryStream final : public HostObject<vst3::IBStream>
{
public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}

  // Reads min(request, remaining bytes, maxReadSize), a negative request counting as 0: with 10
  // bytes, pos 8, a request of 4 and maxReadSize 3, it reads 2.
  vst3::tresult read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override
  {
    ++reads;
    const size_t available = pos < data.size() ? data.size() - pos : 0;
    const size_t count = std::min({static_cast<size_t>(std::max(numBytes, 0)), available, maxReadSize});
    // The count is reported even when the call then fails, though nothing is copied and pos does
    // not move.
    if (numBytesRead)
      *numBytesRead = static_cast<vst3::int32>(count);
    // Fails when the read would end past failReadsFrom: with failReadsFrom 5 and pos 3, a count of
    // 2 passes and a count of 3 fails. failAtEnd fails only reads that get no bytes, at the end or
    // for a zero request.
    if (pos + count > failReadsFrom || (count == 0 && failAtEnd))
      return vst3::kResultFalse;
    if (count > 0)
      std::memcpy(buffer, data.data() + pos, count);
    pos += count;
    return vst3::kResultOk;
  }
  vst3::tresult write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override
  {
    ++writes;
    // Like a full disk: the bytes up to failWritesFrom are taken, then the call fails.
    const size_t wanted = std::min(static_cast<size_t>(std::max(numBytes, 0)), maxWriteSize);
    // With pos 6, failWritesFrom 8 and 4 bytes wanted, 2 are taken; with pos already past
    // failWritesFrom, none.
    const size_t count = pos + wanted > failWritesFrom ? std::max(failWritesFrom, pos) - pos : wanted;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // After a seek past the end, the gap is zero-filled by resize.
    if (pos + count > data.size())
      data.resize(pos + count);
    if (count > 0)
      std::memcpy(data.data() + pos, bytes, count);
    pos += count;
    if (numBytesWritten)
      *numBytesWritten = static_cast<vst3::int32>(count);
    // A short write keeps its bytes and moves pos, yet answers kResultFalse.
    return count == wanted ? vst3::kResultOk : vst3::kResultFalse;
  }
  vst3::tresult seek(vst3::int64 offset, vst3::int32 mode, vst3::int64* result) override
  {
    // Any mode other than set or current counts from the end. Seeking past the end is allowed:
    // reads there find no bytes.
    const vst3::int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<vst3::int64>(pos)
                                                                         : static_cast<vst3::int64>(data.size());
    // A negative target is refused and pos is left where it was.
    if (base + offset < 0)
      return vst3::kResultFalse;
    pos = static_cast<size_t>(base + offset);
    if (result)
      *result = static_cast<vst3::int64>(pos);
    return vst3::kResultOk;
  }
  vst3::tresult tell(vst3::int64* result) override
  {
    if (result)
      *result = static_cast<vst3::int64>(pos);
    return vst3::kResultOk;
  }

  std::vector<uint8_t> data;
  size_t pos = 0;
  size_t maxReadSize = std::numeric_limits<size_t>::max();
  size_t failReadsFrom = std::numeric_limits<size_t>::max();
  size_t maxWriteSize = std::numeric_limits<size_t>::max();
  size_t failWritesFrom = std::numeric_limits<size_t>::max();
  bool failAtEnd = false;
  int reads = 0;
  int writes = 0;
};

class ParamValueQueue final : public HostObject<vst3::IParamValueQueue>
{
public:
  ParamValueQueue(vst3::ParamID id, std::vector<double> values) : id(id), values(std::move(values)) {}

  vst3::ParamID getParameterId() override { return id; }
  vst3::int32 getPointCount() override { return static_cast<vst3::int32>(values.size()); }
  vst3::tresult getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override
  {
    // With failReads set every point fails while getPointCount still reports all the values.
    if (failReads || index < 0 || index >= getPointCount())
      return vst3::kResultFalse;
    // A point's sample offset is its index, so the points fall on offsets 0, 1, 2 and so on.
    sampleOffset = index;
    value = values[index];
    return vst3::kResultOk;
  }
  // The queue cannot grow: points are refused.
  vst3::tresult addPoint(vst3::int32, vst3::ParamValue, vst3::int32&) override { return vst3::kResultFalse; }

  vst3::ParamID id;
  std::vector<double> values;
  bool failReads = false;
};

class ParameterChanges final : public HostObject<vst3::IParameterChanges>
{
public:
  ParamValueQueue& Add(vst3::ParamID id, std::vector<double> values)
  {
    // The returned reference holds only until the next Add, which may reallocate queues.
    queues.emplace_back(id, std::move(values));
    return queues.back();
  }

  vst3::int32 getParameterCount() override { return static_cast<vst3::int32>(queues.size()); }
  vst3::IParamValueQueue* getParameterData(vst3::int32 index) override
  {
    // Out-of-range indices, negative ones included, give null.
    return index >= 0 && index < getParameterCount() ? &queues[index] : nullptr;
  }
  vst3::IParamValueQueue* addParameterData(const vst3::ParamID&, vst3::int32&) override { return nullptr; }

  std::vector<ParamValueQueue> queues;
};

class HostApplication final : public HostObject<vst3::IHostApplication>
{
public:
  vst3::tresult getName(vst3::String128 name) override
  {
    // Copies the name with a terminating zero into the caller's 128-unit buffer.
    const std::u16string text = u"zendravel test host";
    std::copy(text.begin(), text.end(), name);
    name[text.size()] = 0;
    return vst3::kResultOk;
  }
  // Every request is refused, with obj set to null.
  vst3::tresult createInstance(vst3::TUID, vst3::TUID, void** obj) override
  {
    *obj = nullptr;
    return vst3::kResultFalse;
  }
};

// Records the edits that the plug-in reports, in order.
class EditRecorder final : public HostObject<vst3::IComponentHandler>
{
public:
  struct Edit
  {
    char kind; // 'b' begin, 'p' perform, 'e' end
    vst3::ParamID id;
    double value;
    bool operator==(const Edit&) const = default;
  };

  // Begin and end carry value 0.0, so whole edits compare with the defaulted ==.
  vst3::tresult beginEdit(vst3::ParamID id) override { return Record({'b', id, 0.0}); }
  vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue value) override { return Record({'p', id, value}); }
  vst3::tresult endEdit(vst3::ParamID id) override { return Record({'e', id, 0.0}); }
  // Accepted and not recorded.
  vst3::tresult restartComponent(vst3::int32) override { return vst3::kResultOk; }

  std::vector<Edit> edits;
  // What the host does from inside each edit call, after recording it: close the editor, say.
  std::function<void(const Edit&)> duringEdit;

private:
  vst3::tresult Record(const Edit& edit)
  {
    // Recorded before the callback, so duringEdit already finds the edit in edits; the answer is
    // kResultOk whatever the callback does.
    edits.push_back(edit);
    if (duringEdit)
      duringEdit(edit);
    return vst3::kResultOk;
  }
};
