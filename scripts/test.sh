#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh          release build, warnings as errors (the X11 window
#                            system), then the SDL2 window system's build: the
#                            library, a unit test and the end-to-end tests;
#                            then the Windows build: its unit and end-to-end
#                            tests under Wine, then the web pages in headless
#                            chromium
#   scripts/test.sh sdl2     the SDL2 window system's stage alone
#   scripts/test.sh asan     AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh tsan     ThreadSanitizer
#   scripts/test.sh clang    built with clang, warnings as errors; every test
#                            but the end-to-end ones (the GCC build runs those)
#   scripts/test.sh windows  the Windows build alone
#   scripts/test.sh web      the web pages alone
# Each builds in a preset of its own with the tests (ci, sdl2, clang, asan,
# tsan, windows-tests, web-tests), apart from the presets a user builds.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-ci}
case "$preset" in
  windows | web) preset=$preset-tests ;;
esac
scripts/setup.sh

# run_preset PRESET [CTEST ARGUMENTS...]
run_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$(nproc)"
  ctest --preset "$1" -j"$(nproc)" "${@:2}"
}

# The SDL2 window system: what its end-to-end tests run, and one unit test
# program, which links the library whole.
sdl2_stage() {
  cmake --preset sdl2 >/dev/null
  cmake --build --preset sdl2 -j"$(nproc)" --target testsheet testsheet-png detect_only \
    process_state map_dropper live_scenario input_probe colour_window graph-gallery input_test
  ctest --preset sdl2 -j"$(nproc)" -L e2e -E examples-played
  ctest --preset sdl2 -j"$(nproc)" -R '^(InputTest|KeyTranslation)\.'
}

if [[ "$preset" == sdl2 ]]; then
  sdl2_stage
  exit 0
fi
if [[ "$preset" == clang ]]; then
  run_preset clang -LE e2e
  exit 0
fi
run_preset "$preset"
if [[ "$preset" == ci ]]; then
  sdl2_stage
  run_preset windows-tests
  run_preset web-tests
fi
