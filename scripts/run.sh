#!/usr/bin/env bash
# Builds the release preset (the library, the program, its font files and the
# tools: no tests, no benchmarks) and shows the test sheet in a window; press
# Enter in this console to close it. Without a display, renders the sheet to a
# PNG instead. The build is what `cmake --install build/release` installs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh sheet
echo "Configuring build/release ..."
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
bin=$PWD/build/release/bin

cd "$bin"  # the font files are beside the program
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display here: rendering the sheet to a PNG instead."
  ./testsheet-png -o "$bin/sheet.png"
  echo "$bin/sheet.png"
  exit 0
fi
exec ./testsheet
