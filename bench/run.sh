#!/usr/bin/env bash
# Installs what is missing (with chromium, the film's baseline), builds the benchmarks and the
# program they measure, runs them all (the windowed ones under Xvfb) and ends with one table: each
# figure beside its baseline, the ratio and its goal.
# Usage: bench/run.sh [--rounds N] [--quick]
#   --rounds N  interleaved runs of each program (default 5); --quick: 2 rounds, 5-s CPU stretches
#               and 10 s of film instead of 60
# Environment: BUILD_DIR (default build-bench), BENCH_PORT (the loopback port compiled in as the
# content server, default 8781, kept apart from the demo server's), TESSIK_CMAKE_ARGS,
# BENCH_STARTUP_ARGS, BENCH_UI_STALL_ARGS and BENCH_FILM_ARGS (more options for bench_startup,
# bench_ui_stall and bench_film, e.g. --engine-flags '...' or --tessik-env NAME=VALUE, for trying a
# remedy on the program only; both bench_startup and bench_film take --variant
# LABEL:NAME=VALUE,... to run it beside tessik in each round, with what each variant saves).
# Benchmarks print figures; none of this fails on a timing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
port=${BENCH_PORT:-8781}
rounds=5
cpu_seconds=10
film_seconds=60
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds=$2; shift 2 ;;
        --quick) rounds=2; cpu_seconds=5; film_seconds=10; shift ;;
        *) echo "usage: bench/run.sh [--rounds N] [--quick]" >&2; exit 2 ;;
    esac
done

# What the build needs, and the film's baseline, chromium --app.
scripts/install-deps.sh chromium
# shellcheck disable=SC2086
cmake -S . -B "$build" -DTESSIK_CONTENT_SERVER="http://127.0.0.1:$port" ${TESSIK_CMAKE_ARGS:-} >/dev/null
targets=(tessik tessik_data bench_bare_view bench_startup bench_film bench_ui_stall bench_hook_lookup bench_page_video
    bench_history_recording bench_history_panel bench_web_accessibility bench_tab_revisit)
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)" >"$build/bench-build.log" 2>&1 \
    || { tail -40 "$build/bench-build.log"; exit 1; }

log="$build/bench-results.txt"
: >"$log"
# Shows a benchmark's output as it comes, without the summary lines meant for the table.
run() {
    "$@" 2>/dev/null | tee -a "$log" | grep --line-buffered -v '^@summary' || true
}
screen=(xvfb-run -a -s "-screen 0 1280x800x24 -noreset")

echo "== HookList.Find at 10 and 10 000 records"
QT_QPA_PLATFORM=offscreen run "$build/bench/bench_hook_lookup"
echo
echo "== history panel at 10^2 to 10^6 rows (open, heap, recorded film, double-click, deletes)"
QT_QPA_PLATFORM=offscreen run "$build/bench/library/bench_history_panel"
echo
echo "== recording a film page at 10^2, 10^4, 10^5 and 10^6 history rows (the library's own benchmark)"
# --quick stops at 10^5 rows: the 10^6-row files take a while to make.
recording_args=()
[ "$rounds" -le 2 ] && recording_args=(--max-rows 100000)
run "$build/bench/library/bench_history_recording" --rounds "$rounds" "${recording_args[@]}"
echo
echo "== UI-thread stalls, in-process (real main window against bare web views)"
# shellcheck disable=SC2086
run "${screen[@]}" "$build/bench/bench_ui_stall" --rounds "$rounds" ${BENCH_UI_STALL_ARGS:-}
echo
echo "== start-up, memory and idle CPU, from outside"
# shellcheck disable=SC2086
run "${screen[@]}" "$build/bench/bench_startup" --rounds "$rounds" --cpu-seconds "$cpu_seconds" \
    ${BENCH_STARTUP_ARGS:-}
echo
echo "== the news and TV tabs revisited under each rule for hidden pages (in-process)"
run "${screen[@]}" "$build/bench/browse/bench_tab_revisit" --rounds "$rounds"
echo
echo "== a film playing: tessik, chromium --app and the floor, 960×540 and 1920×1080 clips"
# shellcheck disable=SC2086
run "${screen[@]}" "$build/bench/bench_film" --rounds "$rounds" --cpu-seconds "$film_seconds" \
    ${BENCH_FILM_ARGS:-}

echo
echo "== pages shown to a screen reader: loads with the engine's accessibility on and off"
run "${screen[@]}" "$build/bench/shell/bench_web_accessibility" --rounds "$rounds"

echo
# shellcheck source=bench/media/section.sh
. bench/media/section.sh
media_bench_section "$build" "$rounds" "$cpu_seconds"

echo
echo "== summary (medians; ratio = tessik / baseline)"
{
    printf 'figure\tbaseline\ttessik\tratio\tgoal\tmet?\n'
    grep '^@summary' "$log" | cut -f2-
} | column -t -s $'\t'
echo "(all output also in $log)"
