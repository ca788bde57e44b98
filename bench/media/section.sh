# The video script's section of bench/run.sh, sourced by it: what a page without video pays for
# the script, and the idle CPU after such pages.
media_bench_section() {
    local build=$1 rounds=$2 idle_seconds=$3
    echo "== video script: a page without video, and the quiet after it"
    if [ ! -x "$build/bench/media/bench_page_video" ]; then
        echo "not built: bench_page_video"
        return
    fi
    run "${screen[@]}" "$build/bench/media/bench_page_video" --rounds "$rounds" \
        --idle-seconds "$idle_seconds"
}
