// The descriptor's content and its life between the module's first init and last deinit.
#include "ZendravelClapDescriptor.h"

#include "ZendravelIdentity.h"

namespace {

constexpr const char* sFeatures[] = {"audio-effect", "equalizer", nullptr};

// The hosts call init and deinit one at a time and never during another call into the module.
int sInitCount = 0;
std::shared_ptr<clap_plugin_descriptor> sDescriptor;

} // namespace

void RetainZendravelClapDescriptor()
{
  if (sInitCount == 0)
  {
    auto descriptor = std::make_shared<clap_plugin_descriptor>();
    descriptor->clap_version = CLAP_VERSION;
    descriptor->id = kZendravelClapId;
    descriptor->name = kZendravelName;
    descriptor->vendor = kZendravelVendor;
    descriptor->url = kZendravelVendorUrl;
    descriptor->manual_url = descriptor->url;
    descriptor->support_url = kZendravelSupportUrl;
    descriptor->version = kZendravelVersionText;
    descriptor->description = "Tape-rate EQ with linked parametric bells and FFT analyzer";
    descriptor->features = sFeatures;
    sDescriptor = std::move(descriptor);
  }
  ++sInitCount;
}

void ReleaseZendravelClapDescriptor()
{
  if (sInitCount == 0)
    return;
  if (--sInitCount == 0)
    sDescriptor.reset();
}

std::shared_ptr<const clap_plugin_descriptor> ZendravelClapDescriptor()
{
  return sDescriptor;
}
