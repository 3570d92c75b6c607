#!/bin/sh
# planted_dll_test.sh EMULATOR PLANTED_DLL PROBE TESSALY_CLI TESSALY [XVFB]
# A file named like a system DLL, dropped beside a program or in the folder it is started from,
# must not be loaded by it. The planted DLL (planted_dll.cpp) leaves a marker file when it is
# loaded. Wine prefers its own built-in DLLs to files beside a program; WINEDLLOVERRIDES makes it
# prefer such files, as Windows does for every DLL that is not a KnownDLL. The probe's "legacy"
# run shows that this Wine then loads a planted DLL; the programs must still take IPHLPAPI and
# WS2_32 from the system folder, and the window OLEACC (the accessibility property service) too.
# Wine's loader trace (+loaddll) says which file each came from.
# The window program needs an X server (XVFB); it is stopped once it has loaded the IP Helper.
set -eu
emulator=$1 planted=$2 probe=$3 cli=$4 gui=$5 xvfb=${6:-}

work=$(mktemp -d "$PWD/planted.XXXXXX")
xvfb_pid=
gui_pid=
cleanup() {
  [ -z "$gui_pid" ] || kill "$gui_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$planted" "$work/IPHLPAPI.DLL"
cp "$planted" "$work/WS2_32.DLL"
cp "$planted" "$work/OLEACC.DLL"
cp "$probe" "$cli" "$gui" "$work/"
cd "$work"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;iphlpapi,ws2_32,oleacc=n,b"

markers() { (ls -- *.loaded 2>/dev/null || true) | tr '\n' ' '; }
status=0
# Nothing planted was loaded, and the run's loader trace shows IPHLPAPI from the system folder.
check() {
  what=$1 trace=$2
  if [ -n "$(markers)" ]; then
    echo "FAIL: $what loaded the planted $(markers)"
    status=1
  elif ! grep -i 'loaded.*iphlpapi' "$trace" | grep -qi 'system32'; then
    echo "FAIL: $what did not load the IP Helper from the system folder:"
    grep -i 'iphlpapi' "$trace" || echo "(no IP Helper in the loader trace)"
    status=1
  else
    echo "ok: $what: $(grep -i 'loaded.*iphlpapi' "$trace" | head -n 1)"
  fi
  rm -f -- *.loaded
}

WINEDEBUG=-all "$emulator" ./dll_probe.exe legacy
case " $(markers)" in
  *" IPHLPAPI.DLL.loaded"*) ;;
  *) echo "This Wine does not load an IPHLPAPI.DLL beside the program even when asked by name:"
     echo "nothing to show here."
     exit 77 ;;
esac
echo "control: a program that loads DLLs by name took the planted $(markers)"
rm -f -- *.loaded

WINEDEBUG=+loaddll "$emulator" ./dll_probe.exe program 2>probe.log
check "dll_probe (the programs' loaders)" probe.log

WINEDEBUG=+loaddll "$emulator" ./tessaly-cli.exe adapters >/dev/null 2>cli.log || true
check "tessaly-cli.exe adapters" cli.log

if [ -z "$xvfb" ]; then
  echo "No Xvfb: tessaly.exe left out"
  exit $status
fi
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
[ -s display ] || { echo "FAIL: Xvfb did not start"; exit 1; }
DISPLAY=:$(head -n 1 display) WINEDEBUG=+loaddll "$emulator" ./tessaly.exe >/dev/null 2>gui.log &
gui_pid=$!
# The window asks the IP Helper for the adapters before it shows itself.
for _ in $(seq 600); do
  grep -qi 'loaded.*iphlpapi' gui.log && break
  kill -0 "$gui_pid" 2>/dev/null || break
  sleep 0.1
done
sleep 1
kill "$gui_pid" 2>/dev/null || true
wait "$gui_pid" 2>/dev/null || true
gui_pid=
check "tessaly.exe" gui.log
# The window names its controls for screen readers as it is made, through OLEACC.
if ! grep -i 'loaded.*oleacc' gui.log | grep -qi 'system32'; then
  echo "FAIL: tessaly.exe did not load OLEACC from the system folder:"
  grep -i 'oleacc' gui.log || echo "(no OLEACC in the loader trace)"
  status=1
else
  echo "ok: tessaly.exe: $(grep -i 'loaded.*oleacc' gui.log | head -n 1)"
fi
exit $status
