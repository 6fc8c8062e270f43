#!/usr/bin/env bash
# Installs the missing Debian packages of packages.txt: the program's list, and with
# --tests the tests' and checks' list too.
# Usage: scripts/install-packages.sh [--tests]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
with_tests=0
if [ "${1:-}" = --tests ]; then
  with_tests=1
fi

mapfile -t wanted < <(awk -v all="$with_tests" '
  /^# Tests and checks$/ { if (!all) exit }
  /^[[:space:]]*(#|$)/ { next }
  { print $1 }' "$root/packages.txt")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
