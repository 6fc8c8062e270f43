#!/usr/bin/env bash
# Install what is missing, build with AddressSanitizer and UndefinedBehaviorSanitizer,
# and run the whole test suite against real peers on loopback. Warnings are errors here.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" build-asan Sanitize -DQUAXEL_SANITIZE=ON -DQUAXEL_WERROR=ON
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
