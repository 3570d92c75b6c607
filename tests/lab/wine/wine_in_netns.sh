#!/usr/bin/env bash
# wine_in_netns.sh PROGRAM [ARG...]: runs a Windows program under Wine inside the network
# namespace this script is started in (under tests/lab/lab.sh: `lab_pc wine_in_netns.sh ...`).
#
# Wine makes its sockets in its wineserver, so the program broadcasts from the namespace the
# server runs in. This script therefore starts a server of its own, with a fresh Wine prefix in
# $LAB_DIR (or a temporary folder), inside this namespace, and refuses to run in the machine's own
# namespace, where a broadcast would leave the machine. The server and the prefix are removed on
# every way out. Exit status: the program's; 1 when refused or Wine cannot start.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: wine_in_netns.sh PROGRAM [ARG...]" >&2; exit 2; }
if [ "$(readlink /proc/self/ns/net)" = "$(readlink /proc/1/ns/net 2>/dev/null || true)" ]; then
  echo "wine_in_netns.sh: refusing to run in the machine's own network namespace" >&2
  exit 1
fi

prefix=$(mktemp -d "${LAB_DIR:-${TMPDIR:-/tmp}}/wineprefix.XXXXXX")
export WINEPREFIX=$prefix
# The server keeps its socket folder under TMPDIR and leaves it there when it ends; in the prefix
# it goes with the prefix.
mkdir "$prefix/tmp"
export TMPDIR=$prefix/tmp
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

cleanup() {
  local status=$?
  trap - EXIT INT TERM
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$prefix"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The server first, kept while the prefix is made and the program runs; the prefix's background
# programs are started here too, so they never hold the program's output open.
wineserver -p </dev/null >/dev/null 2>&1
if ! wineboot -i </dev/null >/dev/null 2>&1; then
  echo "wine_in_netns.sh: wineboot failed" >&2
  exit 1
fi
wine "$@"
