#!/usr/bin/env bash
# Tries the Debian package as a new user would: builds it (scripts/package.sh) for a demo server
# on the given port, installs it with apt, validates the installed desktop entry and metainfo,
# starts /usr/bin/tessik as a fresh ordinary user under Xvfb against tessik-demo-server, opens a
# film page and finds it in that user's own library, then removes the package and checks that
# nothing of it is left. Runs as root (through sudo otherwise) and takes a few minutes, so it is
# not part of scripts/test.sh: run it after changing debian/, packaging/, cmake/Install.cmake or
# where the library lives, and before a release.
#
#   scripts/test-package.sh [--port N] [--no-build]
#
# --no-build takes the .deb already in dist/, which must have been built for the same port
# (scripts/package.sh --content-server http://127.0.0.1:N).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi

port=8765
build=yes
while [ $# -gt 0 ]; do
    case "$1" in
    --port) port=${2:?--port needs a number}; shift 2 ;;
    --no-build) build=no; shift ;;
    *) echo "usage: scripts/test-package.sh [--port N] [--no-build]" >&2; exit 2 ;;
    esac
done

app_id=io.github.tessik.Tessik
film_row="长河落日|http://127.0.0.1:$port/site/detail1/1.html"
# Where the first film card of the demo site's home page lies in the main window.
card_x=135
card_y=185

fail() { echo "test-package: FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }
listening() { ss -Hltn "sport = :$port" | grep -q .; }

listening && fail "port $port is in use; pass --port with a free one"
if dpkg-query -W -f='${Status}' tessik 2>/dev/null | grep -q "install ok installed"; then
    fail "tessik is installed already; remove it first (apt-get remove tessik)"
fi
for tool in Xvfb xdotool xhost import sqlite3 desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || missing_tool=1
done
if [ -n "${missing_tool:-}" ]; then
    scripts/install-deps.sh
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        desktop-file-utils appstream x11-xserver-utils
fi

if [ "$build" = yes ]; then
    step "building the package"
    scripts/package.sh --content-server "http://127.0.0.1:$port"
fi
deb=$(ls -t dist/tessik_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no dist/tessik_*.deb; run without --no-build"

work=$(mktemp -d /tmp/tessik-package-test.XXXXXX)
user=tessik-try-$$
installed=no
xvfb_pid=
demo_pid=
program_pid=
end_user_processes() {
    local pids
    for _ in $(seq 50); do
        pids=$(pgrep -u "$user" || true)
        [ -z "$pids" ] && return 0
        sleep 0.2
    done
    # What the program left running after it ended: processes of this run's own user.
    for pid in $pids; do kill -KILL "$pid" 2>/dev/null || true; done
}
clean_up() {
    set +e
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    if id "$user" >/dev/null 2>&1; then
        end_user_processes
        userdel -r "$user" 2>/dev/null
    fi
    [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    if [ "$installed" = yes ]; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tessik >/dev/null
    fi
    rm -rf "$work"
}
trap clean_up EXIT

step "installing $deb with apt"
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb"
[ -x /usr/bin/tessik ] && [ -x /usr/bin/tessik-demo-server ] || fail "the programs are not in /usr/bin"
dpkg -L tessik > "$work/files"

step "validators on the installed files"
desktop_file=/usr/share/applications/$app_id.desktop
metainfo=/usr/share/metainfo/$app_id.metainfo.xml
report=$(desktop-file-validate "$desktop_file" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $report"
if grep -qE '^(E|W): ' <<<"$report"; then fail "appstreamcli: $report"; fi
echo "$report" | tail -n 1

step "an ordinary user: $user"
useradd -m -s /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)

Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=:$(cat "$work/display")
DISPLAY=$display xhost "+SI:localuser:$user" >/dev/null

tessik-demo-server --port "$port" > "$work/demo.log" 2>&1 &
demo_pid=$!
for _ in $(seq 100); do listening && break; sleep 0.1; done
listening || fail "tessik-demo-server does not listen on $port"
for _ in $(seq 50); do grep -q '^Frame player:' "$work/demo.log" && break; sleep 0.1; done
# It says so when it cannot find its frame player's files in /usr/share/tessik-demo.
if grep -q 'missing' "$work/demo.log"; then fail "tessik-demo-server: $(cat "$work/demo.log")"; fi
grep '^Frame player:' "$work/demo.log" || fail "tessik-demo-server serves no frame player"

step "starting /usr/bin/tessik as $user on $display"
# Nothing off loopback is reachable here: any other address goes to a dead local port.
runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin \
    LANG=C.UTF-8 DISPLAY="$display" QTWEBENGINE_CHROMIUM_FLAGS=--proxy-server=127.0.0.1:9 \
    tessik > "$work/tessik.log" 2>&1 &
for _ in $(seq 200); do
    program_pid=$(pgrep -u "$user" -x tessik || true)
    [ -n "$program_pid" ] && break
    sleep 0.1
done
[ -n "$program_pid" ] || fail "tessik did not start: $(cat "$work/tessik.log")"
window=
for _ in $(seq 120); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Tessik$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || fail "no Tessik window came up: $(cat "$work/tessik.log")"
eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
echo "main window at $X,$Y, ${WIDTH}x$HEIGHT"

step "opening a film page"
library=$home/.local/share/tessik/sddc.cee
rows() {
    runuser -u "$user" -- sqlite3 -readonly "$library" \
        "select 电影名称 || '|' || url from 历史记录" 2>/dev/null || true
}
# Clicks until the home page has loaded under the pointer and the film page it leads to is
# recorded; every click lands on the same card of the home page.
for _ in $(seq 30); do
    grep -qxF "$film_row" <<<"$(rows)" && break
    DISPLAY=$display xdotool mousemove $((X + card_x)) $((Y + card_y)) click 1
    sleep 3
done
recorded=$(rows)
grep -qxF "$film_row" <<<"$recorded" \
    || fail "the film page is not in $library: '$recorded' (is $deb built for port $port?)"
echo "recorded in $library: $film_row"
[ "$(stat -c %U "$library")" = "$user" ] || fail "$library does not belong to $user"

step "adding the film to the favourites from the program's menu"
favourites() {
    runuser -u "$user" -- sqlite3 -readonly "$library" \
        "select 电影名称 || '|' || url from 我的收藏" 2>/dev/null || true
}
# A right-click on the page opens the program's menu at the pointer; its first item adds.
for _ in $(seq 5); do
    grep -qxF "$film_row" <<<"$(favourites)" && break
    DISPLAY=$display xdotool mousemove $((X + 550)) $((Y + 400)) click 3
    sleep 1
    DISPLAY=$display xdotool mousemove $((X + 600)) $((Y + 411)) click 1
    sleep 2
done
kept=$(favourites)
grep -qxF "$film_row" <<<"$kept" || fail "the favourite is not in $library: '$kept'"
echo "kept in the favourites: $film_row"
DISPLAY=$display import -window root "$work/screen.png" && cp "$work/screen.png" dist/test-package.png

step "the web engine's sandbox"
# Renderers are forked from the sandboxed zygote and keep its command line; they show as the
# web engine's processes that run under a seccomp filter.
sandboxed=0
for pid in $(pgrep -u "$user" -f QtWebEngineProcess || true); do
    args=$(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null || true)
    case "$args" in *--no-sandbox*) fail "a web engine process runs without its sandbox: $args" ;; esac
    if grep -q '^Seccomp:[[:space:]]*2' "/proc/$pid/status" 2>/dev/null; then
        sandboxed=$((sandboxed + 1))
    fi
done
[ "$sandboxed" -gt 0 ] || fail "no web engine process runs under the seccomp sandbox"
echo "$sandboxed web engine process(es) under the seccomp sandbox"

step "ending the program"
kill "$program_pid"
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
program_pid=
end_user_processes
report=$(dpkg --verify tessik) || true
[ -z "$report" ] || fail "installed files were changed: $report"

step "removing the package"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tessik
installed=no
left=()
while IFS= read -r path; do
    [ "$path" = /. ] && continue
    [ -e "$path" ] || [ -L "$path" ] || continue
    # Folders shared with other packages stay, such as /usr/share/icons/hicolor.
    [ -d "$path" ] && [ ! -L "$path" ] && [ -n "$(dpkg -S "$path" 2>/dev/null)" ] && continue
    left+=("$path")
done < "$work/files"
[ ${#left[@]} -eq 0 ] || fail "left behind after the removal: ${left[*]}"
[ ! -e /usr/lib/tessik ] || fail "/usr/lib/tessik is still there"
[ -f "$library" ] || fail "the removal took the user's library with it"
echo "nothing of the package is left; the user's library stays"
echo "test-package: passed (screenshot: dist/test-package.png)"
