#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a plain debug build and one
# under AddressSanitizer + UndefinedBehaviorSanitizer, both with warnings as errors; then the
# build without the window, and the 32-bit Windows build with its tests under Wine.
# Tests that need network namespaces (label "lab") need root; elsewhere they skip.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
for preset in ci ci-asan; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

# --- Fuzzing: a few seconds of each libFuzzer target (clang-14, ASan + UBSan; build/fuzz).
# scripts/fuzz.sh --long is the long run whose figures docs/reliability.md keeps.
echo "=== fuzz (short) ==="
scripts/fuzz.sh --short

# The layers without the window, as a build without Qt has them.
echo "=== nogui ==="
cmake --preset nogui >/dev/null
cmake --build --preset nogui -j "$jobs"
ctest --preset nogui -j "$jobs"

# 32-bit Windows with mingw-w64; the tests run under Wine in the build's own Wine prefix, whose
# server is stopped afterwards whatever the outcome.
echo "=== windows ==="
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
stop_wine() { WINEPREFIX="$PWD/build/windows/wineprefix" wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
ctest --preset windows -j "$jobs"
