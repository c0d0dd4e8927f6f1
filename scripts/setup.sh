#!/usr/bin/env bash
# Installs the Debian packages the project needs, if any are missing.
# As root it runs apt-get itself; otherwise it prints the one line to run.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libstb-dev libsdl2-dev libx11-dev libxext-dev
  libsdl2-gfx-dev  # the shapes benchmark only: the reference it is measured against
  libxtst-dev  # the key latency benchmark: keys sent as a keyboard sends them
  hershey-fonts-data
  xvfb xauth x11-utils x11-apps xdotool python3
  clang libclang-rt-dev
  g++-mingw-w64-x86-64-posix googletest wine wine64 openbox
  emscripten node-acorn chromium python3-websocket  # the web pages and their tests
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing Debian packages. Run:"
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi
