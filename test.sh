#!/usr/bin/env bash
# Install what is missing, build with AddressSanitizer and UndefinedBehaviorSanitizer,
# and run the whole test suite against real peers on loopback; then the threaded parts'
# tests under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" build-asan Sanitize -DQUAXEL_SANITIZE=ON
# The project must also configure with GCC, Debian's own compiler (configured, not built:
# seconds, so that a clang-only step in the build files cannot slip in unnoticed).
if ! log=$(cmake -S "$root" -B "$root/build-gcc" -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo 2>&1); then
  printf '%s\n' "$log"
  echo "The GCC tree does not configure." >&2
  exit 1
fi
jobs=$(nproc)
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" "$@"
# The threaded parts' tests again, under ThreadSanitizer: a tree of their own that builds
# only them and what they need (the "threads" label, tests/CMakeLists.txt).
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Sanitize -DQUAXEL_SANITIZE_THREAD=ON >/dev/null
cmake --build "$root/build-tsan" --target quaxel_thread_tests
ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -L threads "$@"
