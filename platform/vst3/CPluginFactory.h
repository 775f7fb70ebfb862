// The module's plug-in factory: vendor information, the registered classes, and instance creation.
#pragma once

#include "IPluginFactory.h"
#include "RefCount.h"

#include <vector>

namespace vst3 {

class CPluginFactory final : public IPluginFactory3
{
public:
  // Makes a new instance of a class; answers null when it cannot. The context is the one registered.
  using CreateFunction = FUnknown* (*)(void* context);

  // Starts with one reference, for whoever asked for the factory.
  explicit CPluginFactory(const PFactoryInfo& info);
  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  // Adds a class; false (and nothing added) when the record or the function is missing or the list
  // cannot grow.
  bool AddClassEntry(const PClassInfo2* info, CreateFunction create, void* context);
  void AddReference() { addRef(); }

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult setHostContext(FUnknown* context) override;

private:
  struct ClassEntry
  {
    PClassInfo2 info;
    CreateFunction create;
    void* context;
  };

  // Destroyed by its last release only.
  ~CPluginFactory();
  const ClassEntry* Entry(int32 index) const;

  PFactoryInfo mFactoryInfo;
  std::vector<ClassEntry> mClasses;
  RefCount mRefCount;
};

// The module's current factory, null while none exists. The factory clears it when it is destroyed.
extern CPluginFactory* sPluginFactory;

} // namespace vst3
