#!/usr/bin/env bash
# Installs what is missing, builds Tessik and runs every test (GUI tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build ${TESSIK_CMAKE_ARGS:-}
cmake --build build -j"$(nproc)"
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---proxy-server=127.0.0.1:9}"
xvfb-run -a -s "-screen 0 1280x800x24" ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
