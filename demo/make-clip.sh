#!/bin/sh
# Makes media/clip.mp4 (4 s, 320x180, H.264 baseline + AAC): a test picture and a 440 Hz tone.
cd "$(dirname "$0")" && ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=320x180:rate=25:duration=4 -f lavfi -i sine=frequency=440:duration=4:sample_rate=44100 -c:v libx264 -profile:v baseline -level 3.0 -pix_fmt yuv420p -crf 30 -g 50 -c:a aac -b:a 48k -ac 1 -movflags +faststart -map_metadata -1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -shortest media/clip.mp4
