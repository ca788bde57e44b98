#!/usr/bin/env bash
# Installs what is missing, builds Tessik and runs every test (GUI tests under Xvfb); then builds
# the tests that need no web engine, with the libraries under them, with AddressSanitizer and
# UBSan, and runs them again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# In CI a warning fails the build; said on the command line, since a build directory configured
# before keeps its cached choice.
werror=()
case "${CI:-}" in
    "" | 0 | false | FALSE | no | off | OFF) ;;
    *) werror=(-DTESSIK_WERROR=ON) ;;
esac
cmake -S . -B build ${TESSIK_CMAKE_ARGS:-} "${werror[@]}"
cmake --build build -j"$(nproc)"
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---proxy-server=127.0.0.1:9}"
# A failing test does not keep the sanitizer run from reporting too; the script fails at the end.
status=0
# -noreset: an X server that resets when its last client leaves refuses whoever connects then.
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600 || status=$?

cmake -S . -B build-asan -DENABLE_ASAN=ON ${TESSIK_CMAKE_ARGS:-} "${werror[@]}"
cmake --build build-asan -j"$(nproc)" --target tessik_sanitize_tests
ctest --test-dir build-asan -L sanitize --output-on-failure -j"$(nproc)" --timeout 600 || status=$?
exit "$status"
