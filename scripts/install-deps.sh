#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Tessik need, and any more
# packages named as arguments.
set -euo pipefail
packages=(
    cmake g++ pkg-config make
    qt6-base-dev qt6-webengine-dev qt6-webengine-dev-tools libqt6opengl6-dev libgl-dev
    libcurl4-openssl-dev libsqlite3-dev sqlite3 libcpp-httplib-dev
    fonts-wqy-zenhei fonts-noto-cjk
    libxcb1-dev xvfb xauth xdotool x11-utils openbox imagemagick
    clang-format
    qt6-wayland weston xwayland
    qt6-webchannel-dev dbus-daemon playerctl ffmpeg
    at-spi2-core python3-pyatspi
    "$@"
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The demo player's stream library comes from the npm registry (demo/player/package-lock.json).
# Asked for by command, not by package: a Node.js from elsewhere that brings its own npm will do.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
