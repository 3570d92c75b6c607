#!/usr/bin/env bash
# Runs a command while tessaly-camsim serves in the lab's cameras namespace. For use under
# lab.sh, whose environment it needs:
#
#   tests/lab/lab.sh -- tests/lab/with_camsim.sh CAMSIM [CAMSIM OPTIONS...] -- CMD ARGS...
#
# Starts CAMSIM in the cameras namespace on the lab's veth end (--interface $LAB_CAM_IF, logging
# with --verbose, state in $LAB_DIR/camsim-state.json unless --state is among the options), waits
# for its ready line, then runs CMD (use lab_pc inside it to reach the pc namespace) with
#
#   CAMSIM_STATE          the state file camsim rewrites after every change
#   CAMSIM_SEARCH_PORT    the ports camsim listens on
#   CAMSIM_SETTINGS_PORT
#   CAMSIM_LOG            its log: every datagram received and sent
#
# and stops camsim afterwards. When CMD fails, the log is printed. Exit status: CMD's; 1 when
# camsim does not come up.
set -euo pipefail

if [ -z "${LAB_CAM_NS:-}" ] || [ -z "${LAB_CAM_IF:-}" ] || [ -z "${LAB_DIR:-}" ]; then
  echo "with_camsim.sh: run me under tests/lab/lab.sh" >&2
  exit 1
fi
[ $# -ge 3 ] || { echo "usage: with_camsim.sh CAMSIM [OPTIONS...] -- CMD ARGS..." >&2; exit 2; }

camsim="$1"
shift
camsim_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  camsim_args+=("$1")
  shift
done
[ $# -ge 2 ] || { echo "with_camsim.sh: missing -- CMD" >&2; exit 2; }
shift

state=""
for ((i = 0; i + 1 < ${#camsim_args[@]}; i++)); do
  [ "${camsim_args[i]}" = "--state" ] && state="${camsim_args[i + 1]}"
done
if [ -z "$state" ]; then
  state="$LAB_DIR/camsim-state.json"
  camsim_args+=(--state "$state")
fi

out="$LAB_DIR/camsim.out"
log="$LAB_DIR/camsim.log"
# Made here, not by the background job's redirection, so reading them below never races it.
: >"$out"
: >"$log"
lab_cam "$camsim" --interface "$LAB_CAM_IF" --verbose "${camsim_args[@]}" >"$out" 2>"$log" &
camsim_pid=$!

# shellcheck disable=SC2317  # reached through the trap below
stop_camsim() {
  kill -TERM "$camsim_pid" 2>/dev/null || true
  wait "$camsim_pid" 2>/dev/null || true
}
trap stop_camsim EXIT

ready=""
for _ in $(seq 300); do
  ready=$(head -n 1 "$out")
  [ -n "$ready" ] && break
  if ! kill -0 "$camsim_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [[ ! "$ready" =~ ^camsim\ ready\ search=([0-9]+)\ settings=([0-9]+)$ ]]; then
  echo "with_camsim.sh: camsim did not come up; its output:" >&2
  cat "$out" "$log" >&2
  exit 1
fi

export CAMSIM_SEARCH_PORT="${BASH_REMATCH[1]}" CAMSIM_SETTINGS_PORT="${BASH_REMATCH[2]}"
export CAMSIM_STATE="$state" CAMSIM_LOG="$log"

set +e
"$@"
status=$?
set -e
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  echo "--- camsim log ---" >&2
  cat "$log" >&2
fi
exit "$status"
