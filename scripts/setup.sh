#!/usr/bin/env bash
# Installs the program's missing Debian packages, then configures and builds the program
# and its plug-ins (run.sh, and release builds).
# Usage: scripts/setup.sh <build-dir> <build-type> [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$1; build_type=$2; shift 2

"$root/scripts/install-packages.sh"
cmake -S "$root" -B "$root/$build_dir" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE="$build_type" "$@"
cmake --build "$root/$build_dir"
