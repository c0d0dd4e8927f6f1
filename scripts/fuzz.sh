#!/usr/bin/env bash
# Builds the fuzz targets and fuzzes the parsers of outside files, one after
# another: the stroked-font loader and renderer, the PNG reader, the BMP reader.
#   scripts/fuzz.sh [seconds]     each target this long (default 40)
# The corpora start from our own files (the fonts; images of every kind read,
# made by image_seeds) and grow in build/fuzz/corpus/; a crash leaves its
# input in build/fuzz/ and makes this script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-40}
scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
corpus=build/fuzz/corpus
mkdir -p "$corpus"/font "$corpus"/png "$corpus"/bmp
cp build/fuzz/bin/*.CHR "$corpus"/font/ 2>/dev/null || echo "no fonts built: fuzzing fonts from an empty corpus"
build/fuzz/bin/image_seeds "$corpus"/png "$corpus"/bmp

for target in font png bmp; do
  echo "== fuzzing $target for ${seconds} s"
  build/fuzz/bin/${target}_fuzz -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus/$target"
done
