#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh          release build, warnings as errors, then the Windows
#                            build: its unit and end-to-end tests under Wine,
#                            then the web pages in headless chromium
#   scripts/test.sh asan     AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh tsan     ThreadSanitizer
#   scripts/test.sh clang    built with clang, warnings as errors; every test
#                            but the end-to-end ones (the GCC build runs those)
#   scripts/test.sh windows  the Windows build alone
#   scripts/test.sh web      the web pages alone
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-ci}
scripts/setup.sh

# run_preset PRESET [CTEST ARGUMENTS...]
run_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$(nproc)"
  ctest --preset "$1" -j"$(nproc)" "${@:2}"
}

if [[ "$preset" == clang ]]; then
  run_preset clang -LE e2e
  exit 0
fi
run_preset "$preset"
if [[ "$preset" == ci ]]; then
  run_preset windows
  run_preset web
fi
