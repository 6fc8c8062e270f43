#!/usr/bin/env bash
# Installs the missing Debian packages of packages.txt: the program's list, and with
# --tests the tests' and checks' list too. Services that come with packages installed here
# (an SNMP agent, a trap daemon on UDP port 162, a system bus) are neither started by the
# installation nor left enabled at boot: the machine keeps running what it ran before.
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
installed_packages() {
  dpkg-query -W -f='${db:Status-Status} ${Package}\n' | awk '$1 == "installed" { print $2 }' | sort
}
before=$(mktemp)
trap 'rm -f "$before"' EXIT
installed_packages >"$before"

# Debian's way to keep maintainer scripts from starting services: a policy-rc.d that
# forbids every action. One that the machine already has stays as it is.
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod 755 "$policy"
  own_policy=1
  trap '"${sudo_cmd[@]}" rm -f "$policy"; rm -f "$before"' EXIT
fi
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
if [ $own_policy -eq 1 ]; then
  "${sudo_cmd[@]}" rm -f "$policy"
fi

# The packages installed just now (with what they pulled in) may have enabled their
# daemons at boot: turn those off, and stop any that runs all the same. A daemon's init
# script starts a program that keeps running (the scripts of the boot itself, such as
# sysctl settings or kernel modules, stay); its units carry the script's name.
mapfile -t added < <(installed_packages | comm -13 "$before" -)
daemons=()
system_units=()
user_units=()
for p in "${added[@]}"; do
  while read -r file; do
    case "$file" in
      /etc/init.d/*)
        if grep -q -E 'start-stop-daemon|start_daemon|^DAEMON=' "$file"; then
          daemons+=("${file##*/}")
        fi ;;
      */systemd/system/*.service | */systemd/system/*.socket | */systemd/system/*.timer)
        [ -L "$file" ] || system_units+=("${file##*/}") ;;
      */systemd/user/*.service | */systemd/user/*.socket | */systemd/user/*.timer)
        [ -L "$file" ] || user_units+=("${file##*/}") ;;
    esac
  done < <(dpkg-query -L "$p")
done
if [ ${#daemons[@]} -gt 0 ]; then
  echo "Leaving stopped and disabled at boot: ${daemons[*]}"
  units=()
  for unit in "${system_units[@]}"; do
    for script in "${daemons[@]}"; do
      [ "${unit%.*}" != "$script" ] || units+=("$unit")
    done
  done
  if [ -d /run/systemd/system ]; then
    # systemd answers for the scripts without units of their own too.
    for script in "${daemons[@]}"; do
      [[ " ${units[*]} " == *" $script.service "* ]] || units+=("$script.service")
    done
    "${sudo_cmd[@]}" systemctl disable --now --quiet "${units[@]}"
  else
    # No systemd at work (a container): its links are removed all the same, for a later boot.
    if [ ${#units[@]} -gt 0 ] && command -v systemctl >/dev/null; then
      "${sudo_cmd[@]}" systemctl disable --quiet "${units[@]}"
    fi
    for script in "${daemons[@]}"; do
      "${sudo_cmd[@]}" update-rc.d "$script" disable >/dev/null 2>&1
      if "${sudo_cmd[@]}" "/etc/init.d/$script" status >/dev/null 2>&1; then
        "${sudo_cmd[@]}" "/etc/init.d/$script" stop
      fi
    done
  fi
fi
# Session daemons (a keyring) start with a user's desktop session, not for the tests.
if [ ${#user_units[@]} -gt 0 ] && command -v systemctl >/dev/null; then
  echo "Left disabled in users' sessions: ${user_units[*]}"
  "${sudo_cmd[@]}" systemctl --global disable --quiet "${user_units[@]}"
fi
