#!/usr/bin/env bash
# Checks of the sources that need no build: every C++ file as .clang-format states the
# style, and no two paths that differ only in letter case (a case-insensitive checkout
# would merge them).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

status=0
git ls-files -z '*.c' '*.cpp' '*.h' '*.hpp' | xargs -0 clang-format --dry-run -Werror || {
  echo "Format the files above with clang-format -i." >&2
  status=1
}

clashes=$(git ls-files | awk -F/ '{ path = ""; for (i = 1; i <= NF; ++i) { path = path (i > 1 ? "/" : "") $i; print path } }' \
  | sort -u | awk '{ key = tolower($0); if (key in seen) print seen[key] " and " $0; else seen[key] = $0 }')
if [ -n "$clashes" ]; then
  printf 'Paths that differ only in letter case: %s\n' "$clashes" >&2
  status=1
fi
exit $status
