#!/usr/bin/env bash
# Builds the web pages (the test sheet and the examples, WebAssembly) and
# serves them on this machine: open http://127.0.0.1:8000/ in a browser.
#   scripts/web.sh [PORT]      Ctrl+C stops the server
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
scripts/setup.sh web
# Configured once; after that the build itself notices what changed.
if [[ ! -f build/web/CMakeCache.txt ]]; then
  echo "Configuring build/web ..."
  cmake --preset web >/dev/null
fi
cmake --build --preset web -j"$(nproc)"
echo "Serving build/web/bin at http://127.0.0.1:$port/ (Ctrl+C stops it)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web/bin "$port"
