#!/usr/bin/env bash
# Builds the Debian package in a release build and checks it with lintian; fails on any lintian
# error (warnings are shown, not fatal).
#
#   scripts/check-package.sh [BUILD_DIR]     (default build/package)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/package}"
for tool in cmake cpack lintian; do
  command -v "$tool" >/dev/null || { echo "check-package: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/*.deb)
echo "check-package: $deb"
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -E 'man1|doc/' || true

set +e
lintian --tag-display-limit 0 "$deb" | tee "$build/lintian.txt"
set -e
if grep -q '^E: ' "$build/lintian.txt"; then
  echo "check-package: lintian reports errors" >&2
  exit 1
fi
echo "check-package: no lintian errors"
