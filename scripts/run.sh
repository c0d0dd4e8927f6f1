#!/usr/bin/env bash
# Builds the program and its font files (nothing else: no tests, no
# benchmarks) and shows the test sheet in a window; press Enter in this
# console to close it. Without a display, renders the sheet to a PNG instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
echo "Configuring build/release ..."
cmake --preset release >/dev/null
targets=(testsheet stroked_fonts)
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  targets=(testsheet-png stroked_fonts)
fi
cmake --build --preset release -j"$(nproc)" --target "${targets[@]}"
bin=$PWD/build/release/bin

cd "$bin"  # the font files are beside the program
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display here: rendering the sheet to a PNG instead."
  ./testsheet-png -o "$bin/sheet.png"
  echo "$bin/sheet.png"
  exit 0
fi
exec ./testsheet
