#!/bin/sh
# wine-run.sh PROGRAM [ARG...]: runs a Windows program of this build under Wine, the way CTest and
# test discovery do (it is the build's CMAKE_CROSSCOMPILING_EMULATOR).
#
# The Wine prefix is the build's own, "wineprefix" beside CMakeCache.txt above the program, unless
# WINEPREFIX is set. A wineserver kept for 60 s after its last program saves each run Wine's
# start-up. Wine's own chatter is off unless WINEDEBUG is set.
set -eu
program=$1
shift

if [ -z "${WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$program")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" = / ] && dir=$(cd "$(dirname "$program")" && pwd)
  WINEPREFIX=$dir/wineprefix
fi
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# No desktop integration and no dialogs about missing Mono or Gecko in a test prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

# Under a lock, as tests run in parallel: create the prefix on first use, and start a server with
# Wine's own background programs unless one runs for this prefix already. Started here, their
# output goes nowhere; started by the test program, they would hold its output pipe open, and
# CTest would wait for them until the server ends.
mkdir -p "$WINEPREFIX"
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    wineserver -w 9>&-
  fi
  if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
    wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$WINEPREFIX.lock"

exec wine "$program" "$@"
