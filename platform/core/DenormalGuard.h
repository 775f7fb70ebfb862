// Flushes denormals to zero for the lifetime of the guard and restores the caller's mode after.
#pragma once

#include <xmmintrin.h>

namespace iplug {

class DenormalGuard
{
public:
  DenormalGuard() : mSavedCsr(_mm_getcsr()) { _mm_setcsr(mSavedCsr | kFlushToZero | kDenormalsAreZero); }
  ~DenormalGuard() { _mm_setcsr(mSavedCsr); }
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;
  unsigned mSavedCsr;
};

} // namespace iplug
