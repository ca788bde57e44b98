#!/usr/bin/env bash
# Tries the built program as an ordinary user under the compositors of the two big Linux
# desktops, each headless with Xwayland: GNOME's mutter and KDE Plasma's KWin. In each session it
# checks that the main window stands at 50,50 with its size, that a side panel docks at its right
# edge, stays out of the taskbar and follows a drag of the title strip, that a page's fullscreen
# video fills the screen and comes back on Esc, that a second start and MPRIS Raise bring the
# window to the front over another program's, and that with no X display at all the program runs
# as a Wayland client and says so once. Runs as root (through sudo otherwise: it makes a
# throwaway user) and takes about a minute per compositor, so it is not part of scripts/test.sh:
# run it after changing how windows are placed, raised or made fullscreen.
#
#   scripts/test-desktops.sh [--build DIR] [--shots DIR] [mutter] [kwin]
#
# --build: a build tree of scripts/test.sh or scripts/run.sh (default build/); --shots: a folder
# for screenshots of the X screen at each step; the compositors default to both. The fixture site is served on the build's content-server port, which must be
# free.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi

build=build
compositors=()
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=${2:?--build needs a directory}; shift 2 ;;
    --shots) shots=${2:?--shots needs a directory}; shift 2 ;;
    mutter | kwin) compositors+=("$1"); shift ;;
    *) echo "usage: scripts/test-desktops.sh [--build DIR] [mutter] [kwin]" >&2; exit 2 ;;
    esac
done
[ ${#compositors[@]} -gt 0 ] || compositors=(mutter kwin)
build=$(cd "$build" && pwd)
shots=${shots:+$(mkdir -p "$shots" && cd "$shots" && pwd)}

fail() {
    echo "test-desktops: FAILED ($compositor): $*" >&2
    for log in "${work:-/nonexistent}"/*.log; do
        [ -f "$log" ] && { echo "-- $log:" >&2; tail -n 15 "$log" >&2; }
    done
    exit 1
}
step() { echo "== $compositor: $*"; }
# A picture of one window (Xwayland shows no root window to take whole).
shot() {
    [ -n "${shots:-}" ] || return 0
    x import -window "$2" "$work/shots/shot.png" 2>/dev/null \
        && cp "$work/shots/shot.png" "$shots/$compositor-$1.png" || true
}

for tool in mutter kwin_wayland Xwayland xdotool xprop xwininfo xmessage gdbus dbus-daemon; do
    command -v "$tool" >/dev/null || missing_tool=1
done
if [ -n "${missing_tool:-}" ]; then
    scripts/install-deps.sh
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        mutter kwin-wayland x11-utils libglib2.0-bin
fi
[ -x "$build/tessik" ] || fail "no $build/tessik: build first (scripts/test.sh or scripts/run.sh)"
compositor=setup
content_server=$(sed -n 's/^TESSIK_CONTENT_SERVER:STRING=//p' "$build/CMakeCache.txt")
port=${content_server##*:}
ss -Hltn "sport = :$port" | grep -q . && fail "port $port (the build's content server) is in use"

# The screen every compositor shows, and where the program's windows belong on it.
screen_w=1600
screen_h=900
main_geometry="50,50 1000x585"
panel_geometry="1050,50 120x585"

work=$(mktemp -d /tmp/tessik-desktops.XXXXXX)
chmod 755 "$work"
user=tessik-desk-$$
useradd -m "$user"
install -d -o "$user" "$work/shots"
pids=()
clean_up() {
    set +e
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    pkill -KILL -u "$user" 2>/dev/null
    sleep 0.5
    userdel -r "$user" 2>/dev/null
    rm -rf "$work"
}
trap clean_up EXIT

# The content server and the site in one: the site address leads to a page whose video fills
# the pane and asks for fullscreen when clicked.
site=$work/site
mkdir -p "$site/vistor" "$site/site"
printf 'http://127.0.0.1:%s/site/' "$port" >"$site/vistor/wangzhi.txt"
printf 'desktop check@@http://127.0.0.1:%s/site/' "$port" >"$site/vistor/gonggao.txt"
printf 'desktop check' >"$site/vistor/bangzhutishi.txt"
cp demo/media/clip.mp4 "$site/site/clip.mp4"
cat >"$site/site/index.html" <<'EOF'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>desktop check</title>
<style>html, body { margin: 0; height: 100%; background: #222; } video { width: 100%; height: 100%; }</style>
</head><body><video id="film" src="clip.mp4" autoplay muted loop playsinline></video>
<script>document.body.onclick = () => document.getElementById("film").requestFullscreen();</script>
</body></html>
EOF
python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port" >"$work/site.log" 2>&1 &
pids+=($!)

runtime=$work/runtime
home_of_user=$(getent passwd "$user" | cut -d: -f6)
as_user() {
    runuser -u "$user" -- env -i HOME="$home_of_user" USER="$user" PATH=/usr/bin:/bin \
        XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus" \
        QTWEBENGINE_CHROMIUM_FLAGS=--proxy-server=127.0.0.1:9 "$@"
}
# X tools run as the session's user on its X display (KWin's Xwayland lets in only that user).
x() {
    if [ -n "$x_authority" ]; then
        as_user DISPLAY="$x_display" XAUTHORITY="$x_authority" "$@"
    else
        as_user DISPLAY="$x_display" "$@"
    fi
}

# The program's shown X windows.
windows_of() { x xdotool search --all --onlyvisible --pid "$1" --class . 2>/dev/null || true; }
geometry_of() {
    x xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x "," y " " w "x" h}'
}
# The first window of the program whose size is that of the geometry given, or nothing.
window_sized() {
    local pid=$1 size=${2#* } w
    for w in $(windows_of "$pid"); do
        [ "$(geometry_of "$w" | cut -d' ' -f2)" = "$size" ] && { echo "$w"; return; }
    done
}
has_window() {
    if [ -n "$2" ]; then
        [ -n "$(window_sized "$@")" ] && echo yes
    fi
}
active_window() { x xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # //p'; }
# Waits up to 30 s for a command to print what is expected.
expect() {
    local expected=$1 seen=
    shift
    for _ in $(seq 150); do
        seen=$("$@" || true)
        [ "$seen" = "$expected" ] && return 0
        sleep 0.2
    done
    echo "expected '$expected', saw '$seen' from: $*" >&2
    return 1
}
same_window() { [ $((16#${1#0x})) -eq "$2" ]; }
is_active() { local a; a=$(active_window); [ -n "$a" ] && same_window "$a" "$1" && echo yes; }

xmessage_shown() { [ -n "$(x xdotool search --onlyvisible --class Xmessage 2>/dev/null)" ] && echo yes; }
answers() { x xprop -root >/dev/null 2>&1 && echo yes; }

start_session() {
    rm -rf "$runtime"
    install -d -m 700 -o "$user" "$runtime"
    as_user dbus-daemon --session --nofork --address="unix:path=$runtime/bus" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -S "$runtime/bus" ] && break; sleep 0.1; done
    wayland_socket=tessik-$compositor
    case "$compositor" in
    mutter)
        as_user mutter --wayland --headless --virtual-monitor "${screen_w}x${screen_h}" \
            --wayland-display="$wayland_socket" >"$work/mutter.log" 2>&1 &
        pids+=($!)
        for _ in $(seq 100); do
            x_display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log")
            [ -n "$x_display" ] && break
            sleep 0.2
        done
        x_authority=$(ls "$runtime"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
        ;;
    kwin)
        # The installed binary carries a file capability that a container may refuse to run;
        # a copy without it runs (it must keep its name for its platform plugin to load).
        mkdir -p "$work/kwin"
        cp /usr/bin/kwin_wayland "$work/kwin/kwin_wayland"
        # KWin tells its X display only to the programs it starts.
        cat >"$work/kwin/tell-display" <<EOF
#!/bin/sh
printf '%s\n%s\n' "\$DISPLAY" "\$XAUTHORITY" >"$runtime/x-display"
exec sleep infinity
EOF
        chmod 755 "$work/kwin/tell-display"
        as_user "$work/kwin/kwin_wayland" --virtual --xwayland --socket "$wayland_socket" \
            --width "$screen_w" --height "$screen_h" "$work/kwin/tell-display" \
            >"$work/kwin.log" 2>&1 &
        pids+=($!)
        for _ in $(seq 100); do [ -s "$runtime/x-display" ] && break; sleep 0.2; done
        x_display=$(sed -n 1p "$runtime/x-display" 2>/dev/null)
        x_authority=$(sed -n 2p "$runtime/x-display" 2>/dev/null)
        ;;
    esac
    [ -n "$x_display" ] || fail "the compositor named no X display (see $work/$compositor.log)"
    expect yes answers \
        || fail "Xwayland at $x_display does not answer"
}

# The program's own process (under the runuser that started it), once it is there.
program_pid() {
    local pid
    for _ in $(seq 100); do
        pid=$(pgrep -o -u "$user" -x tessik || true)
        [ -n "$pid" ] && { echo "$pid"; return; }
        sleep 0.1
    done
}

start_program() {
    # A desktop session as a login manager leaves it: the user has chosen no platform.
    as_user XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$wayland_socket" "$@" \
        "$build/tessik" >>"$work/tessik-$compositor.log" 2>&1 &
}

check_session() {
    step "main window at its place"
    start_program DISPLAY="$x_display" ${x_authority:+XAUTHORITY="$x_authority"}
    starter=$!
    program=$(program_pid)
    [ -n "$program" ] || fail "the program did not start"
    expect yes has_window "$program" "$main_geometry" \
        || fail "no main window of $main_geometry"
    main=$(window_sized "$program" "$main_geometry")
    expect "$main_geometry" geometry_of "$main" || fail "main window misplaced"
    [ "$(x xdotool getwindowname "$main")" = Tessik ] || fail "main window not named Tessik"

    step "a panel docks at the right edge, out of the taskbar"
    x xdotool mousemove 528 64 click 1
    expect yes has_window "$program" "$panel_geometry" \
        || fail "no panel docked at $panel_geometry"
    panel=$(window_sized "$program" "$panel_geometry")
    shot main "$main"
    shot panel "$panel"
    x xprop -id "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR \
        || fail "the panel is in the taskbar: $(x xprop -id "$panel" _NET_WM_STATE)"

    step "the panel follows a drag of the title strip"
    x xdotool mousemove 690 64 mousedown 1
    for stop in "720 84" "760 114" "790 144"; do
        # shellcheck disable=SC2086
        x xdotool mousemove $stop
        sleep 0.1
    done
    x xdotool mouseup 1
    expect "150,130 1000x585" geometry_of "$main" || fail "the main window did not follow the drag"
    expect "1150,130 120x585" geometry_of "$panel" || fail "the panel did not follow the main window"

    step "a page's fullscreen video fills the screen and comes back"
    x xdotool mousemove 600 400 click 1
    expect yes has_window "$program" "0,0 ${screen_w}x${screen_h}" \
        || fail "no window fills the screen"
    fullscreen=$(window_sized "$program" "0,0 ${screen_w}x${screen_h}")
    shot fullscreen "$fullscreen"
    expect "0,0 ${screen_w}x${screen_h}" geometry_of "$fullscreen" || fail "fullscreen misplaced"
    x xdotool key Escape
    expect "" window_sized "$program" "0,0 ${screen_w}x${screen_h}" || fail "Esc left the screen filled"
    expect "150,130 1000x585" geometry_of "$main" || fail "the main window did not come back"

    step "a second start brings the window to the front"
    x xmessage -geometry +300+300 other program &
    other=$!
    # xmessage sets no _NET_WM_PID: found by its class.
    expect yes xmessage_shown || fail "xmessage did not show"
    other_window=$(x xdotool search --onlyvisible --class Xmessage | head -n 1)
    x xdotool windowactivate "$other_window" 2>/dev/null || true
    expect yes is_active "$other_window" || fail "the other program could not be brought to the front"
    start_program DISPLAY="$x_display" ${x_authority:+XAUTHORITY="$x_authority"}
    second=$!
    wait "$second" || fail "the second start ended with $?"
    expect yes is_active "$main" || fail "the second start did not raise the main window"

    step "MPRIS Raise brings it to the front"
    x xdotool windowactivate "$other_window" 2>/dev/null || true
    expect yes is_active "$other_window" || fail "the other program could not be brought to the front"
    as_user gdbus call --session --dest org.mpris.MediaPlayer2.tessik \
        --object-path /org/mpris/MediaPlayer2 --method org.mpris.MediaPlayer2.Raise >/dev/null \
        || fail "MPRIS Raise failed"
    expect yes is_active "$main" || fail "MPRIS Raise did not raise the main window"
    entry=$(as_user gdbus call --session --dest org.mpris.MediaPlayer2.tessik \
        --object-path /org/mpris/MediaPlayer2 --method org.freedesktop.DBus.Properties.Get \
        org.mpris.MediaPlayer2 DesktopEntry)
    [ "$entry" = "(<'io.github.tessik.Tessik'>,)" ] \
        || fail "MPRIS names the desktop entry $entry, not the installed one"
    kill "$other" 2>/dev/null || true

    step "the close label ends it"
    x xdotool mousemove 1135 143 click 1
    wait "$starter" || fail "the program ended with $?"

    step "with no X display it runs as a Wayland client and says so once"
    start_program
    starter=$!
    program=$(program_pid)
    [ -n "$program" ] || fail "the program did not start on Wayland"
    for _ in $(seq 300); do
        grep -q "running as a Wayland client" "$work/tessik-$compositor.log" && break
        sleep 0.2
    done
    [ "$(grep -c "running as a Wayland client" "$work/tessik-$compositor.log")" = 1 ] \
        || fail "it did not say once that it runs as a Wayland client"
    start_program
    wait $! || fail "a second start on Wayland ended with $?"
    kill -0 "$program" 2>/dev/null || fail "the Wayland client ended"
    kill "$program"
    wait "$starter" 2>/dev/null || true
}

stop_session() {
    pkill -u "$user" 2>/dev/null || true
    for _ in $(seq 50); do pgrep -u "$user" >/dev/null || break; sleep 0.2; done
    pkill -KILL -u "$user" 2>/dev/null || true
}

for compositor in "${compositors[@]}"; do
    x_display=
    start_session
    check_session
    stop_session
    echo "== $compositor: passed"
done
echo "test-desktops: passed under ${compositors[*]}"
