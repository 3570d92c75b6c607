#!/bin/sh
# window_at_dpi.sh EMULATOR PROGRAM DPI OUT_DIR
# Runs the window check under Wine at DPI (Wine's LogPixels; 192 is 200 %), in a Wine prefix of
# its own beside OUT_DIR so that the build's prefix stays at 96, on an X server large enough
# for the window at that size. The pictures are left in OUT_DIR.
set -eu
emulator=$1
program=$2
dpi=$3
out=$4

mkdir -p "$out"
out=$(cd "$out" && pwd)
WINEPREFIX="$out/wineprefix"
export WINEPREFIX
stop() { wineserver -k 2>/dev/null || true; }
trap stop EXIT

# The emulator makes the prefix at its first use; the DPI is read when Wine's processes start,
# so the server goes down after the setting and comes up again with the program.
"$emulator" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

xvfb-run -a -s "-screen 0 1920x1200x24" "$emulator" "$program" "Z:$out" --expect-dpi "$dpi"
