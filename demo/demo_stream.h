#pragma once
// The frame player's files: the film as an HLS stream, the pre-roll and the stream library,
// made at build time (demo/CMakeLists.txt) and read by the demo server when it starts.

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <string>

// An HLS stream held in memory: the playlist and the segments it names.
struct DemoStream {
    std::string playlist; // served as film.m3u8
    std::map<std::string, std::string> segments; // by file name, "film000.ts"
};

struct DemoPlayerFiles {
    QString folder; // where they were found; empty when nowhere
    std::string hlsJs; // hls.min.js
    std::string preroll; // preroll.mp4
    std::shared_ptr<const DemoStream> stream; // nullptr when missing
};

// The folder of the player's files: share/tessik-demo beside an installed server, or the build
// tree's; empty when neither has them. Any thread.
QString DemoPlayerFolder();
// The player's files from that folder. Any thread; reads files, a few MB.
DemoPlayerFiles ReadDemoPlayerFiles();

// The stream in folder: film.m3u8 and the segments it names, which must be plain file names in
// that folder; nullptr when the playlist or a segment is missing. Any thread; reads files.
std::shared_ptr<const DemoStream> ReadDemoStream(const QString& folder);

// Cuts clip (an H.264 + AAC mp4) into a stream with make-stream.sh from the player's files;
// nullptr with a reason on failure. Any thread; blocks until ffmpeg ends, at most 2 minutes.
std::shared_ptr<const DemoStream> MakeDemoStream(const QByteArray& clip, QString& reason);
