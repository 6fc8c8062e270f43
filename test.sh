#!/usr/bin/env bash
# Install what is missing, build with AddressSanitizer and UndefinedBehaviorSanitizer,
# and run the whole test suite against real peers on loopback.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" build-asan Sanitize -DQUAXEL_SANITIZE=ON
jobs=$(nproc)
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" "$@"
