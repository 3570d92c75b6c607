#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a plain debug build and one
# under AddressSanitizer + UndefinedBehaviorSanitizer, both with warnings as errors.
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
