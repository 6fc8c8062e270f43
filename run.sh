#!/usr/bin/env bash
# Install what is missing, build, stage the program folder and start Quaxel.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" build RelWithDebInfo
exec "$root/build/stage/quaxel" "$@"
