#!/usr/bin/env bash
# Installs what is missing, builds Tessik, starts the bundled demo content server and video
# site on 127.0.0.1, and runs the program against them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build ${TESSIK_CMAKE_ARGS:-}
cmake --build build -j"$(nproc)"
build/demo/tessik-demo-server --port 8765 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
build/tessik
