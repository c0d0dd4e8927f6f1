#!/usr/bin/env bash
# Installs the Debian packages the project needs, if any are missing.
# As root it runs apt-get itself; otherwise it prints the one line to run.
#   scripts/setup.sh          everything: every build, its tests and benchmarks
#   scripts/setup.sh sheet    the program, the library and its fonts (scripts/run.sh)
#   scripts/setup.sh windows  those cross-built for Windows (the windows preset)
#   scripts/setup.sh web      those built as web pages (the web preset, scripts/web.sh)
set -euo pipefail
what=${1:-all}

# The library, its programs and fonts, built for this machine (the cross
# builds make their font compiler with it too).
sheet=(cmake make g++ pkg-config libstb-dev libx11-dev libxext-dev hershey-fonts-data)
windows=("${sheet[@]}" g++-mingw-w64-x86-64-posix)
web=("${sheet[@]}" emscripten node-acorn python3)
case "$what" in
  sheet) packages=("${sheet[@]}") ;;
  windows) packages=("${windows[@]}") ;;
  web) packages=("${web[@]}") ;;
  all)
    packages=(
      "${windows[@]}" "${web[@]}"
      libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev
      libsdl2-gfx-dev  # the shapes benchmark only: the reference it is measured against
      libxtst-dev  # the key latency benchmark: keys sent as a keyboard sends them
      xvfb xauth x11-utils x11-apps xdotool
      clang libclang-rt-dev
      googletest wine wine64 openbox
      chromium python3-websocket  # the web pages' tests
    )
    ;;
  *)
    echo "usage: scripts/setup.sh [sheet|windows|web|all]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
# Each once, in the order first named.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')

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
