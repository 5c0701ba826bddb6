#!/usr/bin/env bash
# Configures and builds both targets: build/linux (native) and build/win32 (MinGW cross).
# Usage: scripts/build.sh [linux|win32|all]
set -euo pipefail
cd "$(dirname "$0")/.."
which="${1:-all}"
jobs="$(nproc 2>/dev/null || echo 2)"

if [ "$which" = linux ] || [ "$which" = all ]; then
  cmake -S . -B build/linux -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/linux -j "$jobs"
fi
if [ "$which" = win32 ] || [ "$which" = all ]; then
  cmake -S . -B build/win32 -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DTESSARON_BENCH=OFF >/dev/null
  cmake --build build/win32 -j "$jobs"
fi
