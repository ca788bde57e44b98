#!/usr/bin/env bash
# Builds the Debian package of Tessik into dist/ and checks it with lintian. Installs what it
# needs with apt (through sudo when not root). The source tree is copied to build-package/ and
# built there, so the tree itself stays clean.
#
#   scripts/package.sh [--content-server http://host[:port]]
#
# The content server is the one the packaged program asks for the site address, announcements
# and tips; the default is the demo server the package ships (tessik-demo-server, port 8765).
set -euo pipefail
cd "$(dirname "$0")/.."

content_server=http://127.0.0.1:8765
while [ $# -gt 0 ]; do
    case "$1" in
    --content-server) content_server=${2:?--content-server needs an address}; shift 2 ;;
    --content-server=*) content_server=${1#*=}; shift ;;
    *) echo "usage: scripts/package.sh [--content-server http://host[:port]]" >&2; exit 2 ;;
    esac
done
case "$content_server" in
http://*|https://*) ;;
*) echo "package.sh: the content server must be an http:// or https:// address" >&2; exit 2 ;;
esac
content_server=${content_server%/}

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
tools=(debhelper dpkg-dev lintian desktop-file-utils appstream ninja-build)
missing=()
for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get build-dep -y -qq ./
fi

# The package's version is the program's: one place (CMakeLists.txt) sets it.
version=$(dpkg-parsechangelog -S Version)
program_version=$(sed -n 's/^project(Tessik VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ "$version" != "$program_version" ]; then
    echo "package.sh: debian/changelog says $version, CMakeLists.txt $program_version" >&2
    exit 1
fi

work=$PWD/build-package
source_dir=$work/tessik-$version
rm -rf "$work"
mkdir -p "$source_dir"
# What git knows of (committed or not yet), without builds or ignored files.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard \
        | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done \
        | tar --null -T - -cf - | tar -C "$source_dir" -xf -
else
    tar --exclude='./build*' --exclude=./dist -cf - . | tar -C "$source_dir" -xf -
fi

cmake_args=()
if command -v ccache >/dev/null; then
    # debhelper gives the build a HOME of its own: the cache is named outright.
    export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
    export CCACHE_BASEDIR=$work
    cmake_args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
(
    cd "$source_dir"
    TESSIK_CONTENT_SERVER="$content_server" TESSIK_CMAKE_ARGS="${cmake_args[*]}" \
        dpkg-buildpackage -b -us -uc
)

deb=$work/tessik_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
mkdir -p dist
rm -f dist/tessik_*.deb
cp "$deb" dist/
echo "== lintian"
lintian --fail-on error "dist/$(basename "$deb")"
echo "Built dist/$(basename "$deb") for the content server $content_server"
