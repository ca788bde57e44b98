#!/bin/sh
# Cuts an H.264 + AAC mp4 into an HLS stream in DIR: DIR/film.m3u8, a complete (VOD) playlist,
# and its segments DIR/film000.ts …, copied, not re-encoded, so a segment starts at one of the
# clip's key frames (every 2 s in the demo clip). TIMES (default 1) plays the clip that many
# times in a row, for a film long enough to pause, seek and resume in.
# usage: make-stream.sh CLIP.mp4 DIR [TIMES]
set -eu
times="${3:-1}"
exec ffmpeg -hide_banner -loglevel error -nostdin -y -stream_loop "$((times - 1))" -i "$1" \
    -c copy -f hls -hls_time 2 -hls_playlist_type vod -hls_segment_filename "$2/film%03d.ts" \
    "$2/film.m3u8"
