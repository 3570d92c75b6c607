#!/bin/sh
# wine-run.sh PROGRAM [ARG...]: runs a Windows program of this build under Wine, the way CTest and
# test discovery do (it is the build's CMAKE_CROSSCOMPILING_EMULATOR).
#
# The Wine prefix is the build's own, "wineprefix" beside CMakeCache.txt above the program, unless
# WINEPREFIX is set. It is created on first use (once, under a lock, as tests run in parallel), and
# a wineserver kept for 60 s after its last client saves each run Wine's start-up. Wine's own
# chatter is off unless WINEDEBUG is set.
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

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# Starts a server unless one runs for this prefix already (then it just says so).
wineserver -p60 >/dev/null 2>&1 || true

exec wine "$program" "$@"
