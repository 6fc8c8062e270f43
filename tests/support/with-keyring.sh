#!/usr/bin/env bash
# Runs a command against a real Secret Service: a private D-Bus session bus with a
# gnome-keyring whose login keyring lives in a temporary folder, unlocked with a
# throwaway password; the bus, the daemon and the folder go away when the command
# ends. The command keeps the caller's environment, with DBUS_SESSION_BUS_ADDRESS
# naming the private bus and QUAXEL_TEST_KEYRING=1 telling that it runs here.
#   tests/support/with-keyring.sh <program> [args...]
# With CTest: quaxel_add_qtest(<name> ... WRAPPER ${CMAKE_SOURCE_DIR}/tests/support/with-keyring.sh)
set -u
keyrings=$(mktemp -d "${TMPDIR:-/tmp}/quaxel-keyring.XXXXXX")
trap 'rm -rf "$keyrings"' EXIT
# The keyrings' folder is set for the bus too, so a daemon it might start on demand
# never opens the user's own keyrings.
QUAXEL_OUTER_DATA_HOME=${XDG_DATA_HOME-} QUAXEL_OUTER_DATA_HOME_SET=${XDG_DATA_HOME+1} \
XDG_DATA_HOME="$keyrings" dbus-run-session -- sh -c '
  printf "quaxel-test-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
    tries=$((tries + 1))
    [ "$tries" -lt 50 ] || { echo "with-keyring: the Secret Service did not start" >&2; exit 1; }
    sleep 0.1
  done
  if [ -n "$QUAXEL_OUTER_DATA_HOME_SET" ]; then export XDG_DATA_HOME="$QUAXEL_OUTER_DATA_HOME"; else unset XDG_DATA_HOME; fi
  unset QUAXEL_OUTER_DATA_HOME QUAXEL_OUTER_DATA_HOME_SET
  export QUAXEL_TEST_KEYRING=1
  exec "$@"
' with-keyring "$@"
