#!/bin/sh
# Makes the pre-roll advertisement (7 s, 320x180, H.264 baseline + AAC): a plain orange picture
# and an 880 Hz tone, unlike the film in both, so a test or a viewer tells them apart.
# usage: make-preroll.sh OUT.mp4
set -eu
exec ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -i color=c=0xd9681e:size=320x180:rate=25:duration=7 \
    -f lavfi -i sine=frequency=880:duration=7:sample_rate=44100 \
    -c:v libx264 -profile:v baseline -level 3.0 -pix_fmt yuv420p -crf 30 -g 50 \
    -c:a aac -b:a 48k -ac 1 -movflags +faststart -map_metadata -1 -shortest "$1"
