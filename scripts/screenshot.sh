#!/usr/bin/env bash
# Renders the main window into PNG files for reviews: once on Qt's offscreen platform and once on
# a real X server (Xvfb), as it starts and with each camera page in front; and, where the Windows
# build is there (build/windows), the Windows window at 200 % under Wine, with its checks.
#
#   scripts/screenshot.sh [OUT_DIR]     (default: out/screenshots; PNGs are not committed)
#
# Builds only the screenshot tool, in build/screenshot unless BUILD_DIR says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-out/screenshots}
build=${BUILD_DIR:-build/screenshot}
mkdir -p "$out"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --target tessaly-window-screenshot
tool="$build/tests/gui/tessaly-window-screenshot"

QT_QPA_PLATFORM=offscreen "$tool" "$out/window-offscreen.png"
# At 200 %: twice the pixels, drawn at that resolution.
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 "$tool" "$out/window-scale2-offscreen.png" --scale 2 --verify
for page in 0 1 2 3 4; do
  QT_QPA_PLATFORM=offscreen "$tool" "$out/page$page-offscreen.png" --page "$page" --sample
done

if command -v xvfb-run >/dev/null; then
  # The picture is taken from the X server's screen, so it shows what a display shows.
  xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
    "$tool" "$out/window-xvfb.png" --screen
  xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
    "$tool" "$out/page3-xvfb.png" --screen --page 3 --sample
else
  echo "xvfb-run not found: no picture from a real X server" >&2
fi

# The Windows window at 192 DPI, each view; the same run as the test window_at_200_percent_win32.
windows_check=build/windows/tests/toolkit/win32/tessaly-window-dpi-check.exe
if [ -f "$windows_check" ] && command -v xvfb-run >/dev/null && command -v wine >/dev/null; then
  if ! sh tests/toolkit/win32/window_at_dpi.sh "$PWD/cmake/toolchains/wine-run.sh" \
      "$windows_check" 192 "$out/win32-200"; then
    echo "the Windows window at 200 % has faults (FAULT lines above)" >&2
  fi
  rm -rf "$out/win32-200/wineprefix" "$out/win32-200/wineprefix.lock"
else
  echo "no Windows build (cmake --preset windows): no pictures of the Windows window" >&2
fi
