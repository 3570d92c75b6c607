#!/usr/bin/env bash
# Runs a command while a storm of datagrams hits the program under test. For use under
# with_camsim.sh, whose log tells the program's port:
#
#   tests/lab/with_storm.sh SENDER SECONDS -- CMD ARGS...
#
# Runs CMD; as soon as camsim's log shows the first search, SENDER (lab_storm_sender) floods the
# address and port that search came from, from the cameras namespace, for SECONDS. When the storm
# is over, its figures go to $STORM_REPORT (written whole, so a reader sees it complete or not at
# all):
#
#   sent=N seconds=S rate=R dropped=D
#
# D: UDP datagrams the pc namespace dropped for a full receive queue during the storm, which shows
# that the program could not keep up. Exit status: CMD's; 1 when the storm cannot start.
set -euo pipefail

if [ -z "${LAB_PC_NS:-}" ] || [ -z "${CAMSIM_LOG:-}" ]; then
  echo "with_storm.sh: run me under tests/lab/lab.sh and with_camsim.sh" >&2
  exit 1
fi
if [ $# -lt 4 ] || [ "$3" != "--" ]; then
  echo "usage: with_storm.sh SENDER SECONDS -- CMD ARGS..." >&2
  exit 2
fi
sender="$1"
seconds="$2"
shift 3

export STORM_REPORT="$LAB_DIR/storm-report"
rm -f "$STORM_REPORT"

# The pc namespace's count of datagrams dropped for a full receive queue.
receive_buffer_errors() {
  # shellcheck disable=SC2016  # awk's own fields
  ip netns exec "$LAB_PC_NS" awk '
    $1 == "Udp:" && !seen { for (i = 2; i <= NF; i++) column[$i] = i; seen = 1; next }
    $1 == "Udp:" { print $column["RcvbufErrors"] }' /proc/net/snmp
}

storm() {
  local line="" port before after figures
  # Wine's start-up in a fresh prefix can take a minute before the first search.
  for _ in $(seq 18000); do
    line=$(grep -m 1 -E '^recv search port from [0-9.]+:[0-9]+' "$CAMSIM_LOG" || true)
    [ -n "$line" ] && break
    sleep 0.01
  done
  [[ "$line" =~ from\ ([0-9.]+):([0-9]+) ]] || { echo "with_storm.sh: no search came" >&2; return 1; }
  port="${BASH_REMATCH[2]}"
  before=$(receive_buffer_errors)
  figures=$(lab_cam "$sender" "$LAB_PC_ADDR" "$port" "$seconds")
  after=$(receive_buffer_errors)
  echo "$figures dropped=$((after - before))" >"$STORM_REPORT.tmp"
  mv "$STORM_REPORT.tmp" "$STORM_REPORT"
  echo "with_storm.sh: $(cat "$STORM_REPORT")" >&2
}

storm &
storm_pid=$!
# shellcheck disable=SC2317  # reached through the trap below
stop_storm() {
  kill -TERM "$storm_pid" 2>/dev/null || true
  wait "$storm_pid" 2>/dev/null || true
}
trap stop_storm EXIT

set +e
"$@"
status=$?
set -e
exit "$status"
