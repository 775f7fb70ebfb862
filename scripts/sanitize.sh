#!/usr/bin/env bash
# The sanitizer stage: every test under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# threaded tests under ThreadSanitizer; any report fails. Needs the packages scripts/build.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."

# build DIR C-COMPILER C++-COMPILER SANITIZERS: the project with its tests, without the benchmarks.
build() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENDRAVEL_WERROR=ON -DZENDRAVEL_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_COMPILER="$2" -DCMAKE_CXX_COMPILER="$3" -DZENDRAVEL_SANITIZE="$4"
  cmake --build "$1" --parallel "$(nproc)"
}

run_tests() {
  ctest --test-dir "$1" --output-on-failure --parallel "$(nproc)" --timeout 900 "${@:2}"
}

# Built with Clang, which makes this the project's Clang build as well. Each sanitizer ends the
# process at its first report with a non-zero status (UBSan's checks are built not to recover); the
# leak check names the allocating calls through the system libraries, as its suppressions need.
build build-asan clang clang++ address,undefined
ASAN_OPTIONS=halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:fast_unwind_on_malloc=0 \
LSAN_OPTIONS=suppressions=$PWD/scripts/leak-suppressions.txt \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_tests build-asan

# Built with GCC: Clang links its ThreadSanitizer run-time's operator new and delete into every
# executable, where they clash with the test allocators that replace them; GCC's run-time is a
# shared library over which the executable's own operators win.
build build-tsan gcc g++ thread
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/thread-suppressions.txt \
  run_tests build-tsan -L threads
