#!/usr/bin/env bash
# Configures and builds both targets: build/linux (native) and build/win32 (MinGW cross);
# `sanitize` builds the Linux tests again in build/sanitize with address and
# undefined-behaviour checks (every fault stops the test that meets it); `fuzz` builds
# the libFuzzer targets of fuzz/ with clang in build/fuzz (nothing when clang is missing).
# Usage: scripts/build.sh [linux|win32|all|sanitize|fuzz]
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
if [ "$which" = sanitize ]; then
  # float-cast-overflow is not part of GCC's "undefined": a double beyond an int is a fault too.
  flags="-O0 -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer"
  cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE= -DTESSARON_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
        -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
  cmake --build build/sanitize -j "$jobs"
fi
if [ "$which" = fuzz ]; then
  if ! command -v clang++ >/dev/null; then
    echo "clang++ not found: no fuzz build" >&2
    exit 0
  fi
  # Every library is built with coverage for the fuzzer; only the fuzz targets link it.
  flags="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE= -DTESSARON_BENCH=OFF -DTESSARON_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build build/fuzz -j "$jobs" --target fuzz_all
fi
