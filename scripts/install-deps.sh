#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need; with the argument "demo", also
# what the demo uses to press Find and take a screenshot when there is no display; with "bench",
# what scripts/bench.sh builds with.
# Runs apt-get only for what is missing, so a second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  dpkg-dev file
  libgtest-dev libgmock-dev
  qt6-base-dev libqt6test6 libgl-dev
  nlohmann-json3-dev libcli11-dev
  g++-mingw-w64-i686-posix wine wine32:i386 googletest fonts-wine nsis
  iproute2 util-linux procps
  nftables jq python3 lintian
  xvfb xauth fonts-liberation fonts-dejavu-core
  clang-14 libfuzzer-14-dev
)
if [ "${1:-}" = "demo" ]; then
  packages+=(xdotool imagemagick)
fi
if [ "${1:-}" = "bench" ]; then
  packages+=(libbenchmark-dev valgrind)
fi

# wine32 is an i386 package: the architecture must be known to dpkg before it can be installed.
need_i386=
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ -z "$need_i386" ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "error: installing packages needs root; run as root or install sudo" >&2
  exit 1
fi
if [ -n "$need_i386" ]; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
