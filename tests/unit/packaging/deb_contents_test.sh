#!/usr/bin/env bash
# deb_contents_test.sh CPACK BUILD_DIR PATH...: makes the Debian package with CPack from the
# build's install rules, into a folder of its own, and checks that it holds each PATH (as
# dpkg-deb lists them, ./usr/...).
set -euo pipefail
cpack=$1
build=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
deb=$(find "$work" -maxdepth 1 -name '*.deb' -print -quit)
[ -n "$deb" ] || { echo "FAIL: no .deb in $work"; exit 1; }
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
status=0
for path in "$@"; do
  if ! grep -qx -- "$path" <<<"$contents"; then
    echo "FAIL: $(basename "$deb") does not hold $path"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "ok: $(basename "$deb") holds $*"
exit "$status"
