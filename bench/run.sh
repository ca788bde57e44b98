#!/usr/bin/env bash
# Builds the benchmarks and the program they measure, then runs them under Xvfb.
# Usage: bench/run.sh [bench_startup options], e.g. --pairs 10. BUILD_DIR picks the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" ${TESSIK_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target bench_startup bench_bare_view tessik tessik_data -j"$(nproc)"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/bench_startup" "$@"
