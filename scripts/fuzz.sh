#!/usr/bin/env bash
# Builds the fuzz targets and fuzzes the stroked-font loader and renderer.
#   scripts/fuzz.sh [seconds]     (default 60)
# The corpus starts from our own fonts and grows in build/fuzz/corpus/font;
# a crash leaves its input in build/fuzz/ and makes this script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
corpus=build/fuzz/corpus/font
mkdir -p "$corpus"
cp build/fuzz/bin/*.CHR "$corpus"/ 2>/dev/null || echo "no fonts built: fuzzing from an empty corpus"
exec build/fuzz/bin/font_fuzz -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -max_len=16384 -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus"
