#!/usr/bin/env bash
# Runs one test program with a private config, cache and runtime folder, removed afterwards.
#   run-isolated.sh <program> [args...]
#   run-isolated.sh --fuzz <fuzzer> <runs> <corpus-dir> [libFuzzer options...]
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quaxel-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run" \
  QUAXEL_TEST_SCRATCH="$scratch"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
# The program speaks Russian in every test; the English tests choose "English" themselves.
mkdir -p "$XDG_CONFIG_HOME/Zelvane-group"
printf '[Languages]\nLanguage=Russian\n' >"$XDG_CONFIG_HOME/Zelvane-group/Quaxel.conf"
if [ "${1:-}" = "--fuzz" ]; then
  fuzzer=$2 runs=$3 corpus=$4
  shift 4
  mkdir -p "$scratch/new"
  "$fuzzer" -runs="$runs" -max_total_time=120 "$@" "$scratch/new" "$corpus"
  exit $?
fi
"$@"
