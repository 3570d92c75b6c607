#!/usr/bin/env bash
# Checks lab.sh itself: what CMD sees, that CMD's status comes back, and that nothing is left
# behind -- after success, after a failing CMD and after SIGTERM. Exits 77 without root, as
# lab.sh does.
set -uo pipefail

lab="$(cd "$(dirname "$0")" && pwd)/lab.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/lab-selftest.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Namespaces named in $work/names must be gone, with their /etc/netns folders.
expect_gone() {
  local ns names
  [ -s "$work/names" ] || { fail "$1: the lab never ran"; return; }
  read -ra names <"$work/names"
  for ns in "${names[@]}"; do
    [ -e "/run/netns/$ns" ] && fail "$1: namespace $ns is still there"
    [ -e "/etc/netns/$ns" ] && fail "$1: /etc/netns/$ns is still there"
  done
  rm -f "$work/names"
}

# 1. A failing CMD: its status comes back and the lab is gone, processes inside it too.
"$lab" --pc-resolv /dev/null -- bash -c '
  echo "$LAB_PC_NS $LAB_CAM_NS" >"'"$work"'/names"
  lab_cam sleep 300 &
  sleep 0.2
  exit 3'
status=$?
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 3 ] || fail "failing CMD: status $status, expected 3"
expect_gone "failing CMD"

# 2. What CMD sees: both sides up and joined, routes as asked, its own resolv.conf.
printf 'nameserver 192.0.2.53\n' >"$work/resolv"
check_lab() {
  local default_route="$1"
  if [ "${#LAB_PC_IF}" -gt 15 ] || [ "${#LAB_CAM_IF}" -gt 15 ]; then
    echo "interface name too long"
    return 1
  fi
  lab_pc ip -4 -o addr show dev "$LAB_PC_IF" | grep -q "$LAB_PC_ADDR/$LAB_PREFIX" || { echo "pc address"; return 1; }
  lab_cam ip -4 -o addr show dev "$LAB_CAM_IF" | grep -q "$LAB_CAM_ADDR/$LAB_PREFIX" || { echo "cameras address"; return 1; }
  lab_pc ip -o link show lo | grep -q ',UP' || { echo "pc loopback down"; return 1; }
  lab_cam ip -o link show lo | grep -q ',UP' || { echo "cameras loopback down"; return 1; }
  lab_cam ip route show default | grep -q "dev $LAB_CAM_IF" || { echo "cameras default route"; return 1; }
  if [ "$default_route" = yes ]; then
    lab_pc ip route show default | grep -q "dev $LAB_PC_IF" || { echo "pc default route missing"; return 1; }
  else
    [ -z "$(lab_pc ip route show default)" ] || { echo "pc has a default route"; return 1; }
  fi
  ip link show "$LAB_PC_IF" >/dev/null 2>&1 && { echo "veth visible in the machine's namespace"; return 1; }
  lab_pc cat /etc/resolv.conf | grep -q 192.0.2.53 || { echo "pc resolv.conf"; return 1; }
  return 0
}
export -f check_lab
"$lab" --pc-resolv "$work/resolv" -- bash -c 'echo "$LAB_PC_NS $LAB_CAM_NS" >"'"$work"'/names"; check_lab yes' ||
  fail "lab with a default route"
expect_gone "lab with a default route"
"$lab" --no-default-route --pc-resolv "$work/resolv" -- bash -c 'echo "$LAB_PC_NS $LAB_CAM_NS" >"'"$work"'/names"; check_lab no' ||
  fail "lab without a default route"
expect_gone "lab without a default route"

# 3. SIGTERM while CMD runs: the script ends with 143 and takes everything down.
"$lab" -- bash -c 'echo "$LAB_PC_NS $LAB_CAM_NS" >"'"$work"'/names"; lab_cam sleep 300 & lab_pc sleep 300 & sleep 300' &
lab_pid=$!
for _ in $(seq 100); do [ -s "$work/names" ] && break; sleep 0.1; done
sleep 0.3
kill -TERM "$lab_pid"
wait "$lab_pid"
status=$?
[ "$status" -eq 143 ] || fail "SIGTERM: status $status, expected 143"
expect_gone "SIGTERM"

# 4. Bad use is refused before anything is built.
"$lab" --pc-resolv "$work/missing" -- true 2>/dev/null
[ $? -eq 2 ] || fail "a missing resolv file is not refused"
"$lab" 2>/dev/null
[ $? -eq 2 ] || fail "a missing CMD is not refused"

[ "$failures" -eq 0 ] && echo "lab.sh: all checks passed"
[ "$failures" -eq 0 ]
