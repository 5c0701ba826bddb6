#!/usr/bin/env bash
# Installs what the two builds and their tests need on a Debian machine. Does nothing when
# everything is already there, so every entry script can call it.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev libncurses-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  wine wine32 xvfb xauth tmux
  xdotool x11-apps netpbm
  openjdk-17-jdk-headless
  python3 python3-dbfread python3-dbf ccache
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# wine32 lives in the i386 architecture.
if ! dpkg -s wine32:i386 >/dev/null 2>&1; then missing+=(wine32:i386); fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
$SUDO dpkg --add-architecture i386
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
