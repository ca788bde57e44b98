#!/usr/bin/env bash
# Formats every tracked C++ file with the tree's .clang-format; with --check changes nothing
# and fails when a file is not formatted (what CI runs).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
if [ "${1:-}" = "--check" ]; then
    mode=(--dry-run --Werror)
elif [ $# -gt 0 ]; then
    echo "usage: $0 [--check]" >&2
    exit 2
fi
command -v clang-format >/dev/null || scripts/install-deps.sh
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0
clang-format "${mode[@]}" -- "${files[@]}"
