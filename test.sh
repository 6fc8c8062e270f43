#!/usr/bin/env bash
# Install what is missing (the program's packages and the tests'), check the sources'
# format, build with AddressSanitizer and UndefinedBehaviorSanitizer, build the program
# and its plug-ins with GCC, and run the whole test suite against real peers on loopback,
# then the threaded parts' tests under ThreadSanitizer. Warnings are errors in every build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/install-packages.sh" --tests
# Before any build: a format slip fails in seconds.
"$root/scripts/check-sources.sh"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Sanitize -DQUAXEL_SANITIZE=ON -DQUAXEL_WERROR=ON -DQUAXEL_BUILD_TESTS=ON
cmake --build "$root/build-asan"
# Debian's own compiler builds what users run (not the tests), so that neither a
# clang-only step in the build files nor code that only clang accepts slips in; without
# optimisation or debug information, the quickest build that shows it.
cmake -S "$root" -B "$root/build-gcc" -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_BUILD_TYPE= -DQUAXEL_WERROR=ON >/dev/null
cmake --build "$root/build-gcc" --target quaxel quaxel_stage
jobs=$(nproc)
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" "$@"
# The threaded parts' tests again, under ThreadSanitizer: a tree of their own that builds
# only them and what they need (the "threads" label, tests/CMakeLists.txt).
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Sanitize -DQUAXEL_SANITIZE_THREAD=ON -DQUAXEL_WERROR=ON -DQUAXEL_BUILD_TESTS=ON >/dev/null
cmake --build "$root/build-tsan" --target quaxel_thread_tests
ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -L threads "$@"
