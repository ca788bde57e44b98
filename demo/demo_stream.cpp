/*
 * Finds the player's files on disk and loads HLS streams into memory, where they no longer depend
 * on their folder. Built-in and custom streams share one reader, ReadDemoStream, which returns a
 * complete stream or null. For a custom clip, MakeDemoStream writes it to a temporary folder, has
 * a shell script cut it there, and reads the result back before the folder disappears.
 */
#include "demo_stream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr char kPlaylistName[] = "film.m3u8";
constexpr int kCutTimeoutMs = 120000;

// An empty file and one that cannot be opened both give an empty string; only ok tells them apart.
std::string ReadWhole(const QString& path, bool* ok = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? file.readAll().toStdString() : std::string();
}

QStringList CandidateFolders()
{
    QStringList folders;
    // applicationDirPath needs an application object, so without one only the build folder is
    // tried.
    if (QCoreApplication::instance())
        folders << QDir(QCoreApplication::applicationDirPath())
                       .filePath(QStringLiteral(TESSIK_DEMO_INSTALLED_ASSETS));
    folders << QStringLiteral(TESSIK_DEMO_BUILD_ASSETS);
    return folders;
}

// A segment's name as the playlist gives it: a file name of letters, digits, '_', '-' and '.'.
bool IsPlainFileName(const std::string& name)
{
    // With no slash allowed and no leading dot, a name cannot lead out of the stream's folder:
    // "film001.ts" passes, "../a.ts" does not.
    if (name.empty() || name.size() > 64 || name.front() == '.')
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                || c == '-' || c == '.'))
            return false;
    return true;
}

} // namespace

QString DemoPlayerFolder()
{
    for (const QString& folder : CandidateFolders())
        if (QFile::exists(QDir(folder).filePath(QStringLiteral("hls.min.js"))))
            return QDir::cleanPath(folder);
    return {};
}

// Only a missing folder ends the reading early. Without a usable stream the other files are still
// returned, with stream null.
DemoPlayerFiles ReadDemoPlayerFiles()
{
    DemoPlayerFiles files;
    files.folder = DemoPlayerFolder();
    if (files.folder.isEmpty())
        return files;
    const QDir folder(files.folder);
    files.hlsJs = ReadWhole(folder.filePath(QStringLiteral("hls.min.js")));
    files.preroll = ReadWhole(folder.filePath(QStringLiteral("preroll.mp4")));
    files.stream = ReadDemoStream(folder.filePath(QStringLiteral("stream")));
    return files;
}

std::shared_ptr<const DemoStream> ReadDemoStream(const QString& folder)
{
    auto stream = std::make_shared<DemoStream>();
    bool ok = false;
    stream->playlist = ReadWhole(QDir(folder).filePath(QLatin1String(kPlaylistName)), &ok);
    if (!ok)
        return nullptr;
    std::size_t start = 0;
    while (start < stream->playlist.size()) {
        std::size_t end = stream->playlist.find('\n', start);
        // A last line without a newline ends at the end of the text; start then passes the size
        // and the loop stops.
        if (end == std::string::npos)
            end = stream->playlist.size();
        std::string line = stream->playlist.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        if (!IsPlainFileName(line))
            return nullptr;
        stream->segments[line]
            = ReadWhole(QDir(folder).filePath(QString::fromStdString(line)), &ok);
        if (!ok)
            return nullptr;
    }
    return stream->segments.empty() ? nullptr : stream;
}

std::shared_ptr<const DemoStream> MakeDemoStream(const QByteArray& clip, QString& reason)
{
    const QString folder = DemoPlayerFolder();
    const QString recipe = QDir(folder).filePath(QStringLiteral("make-stream.sh"));
    // QDir takes an empty path as the current directory, so the folder is tested before the
    // recipe's existence counts.
    if (folder.isEmpty() || !QFile::exists(recipe)) {
        reason = QStringLiteral("the demo player's files are missing (build the project)");
        return nullptr;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        reason = QStringLiteral("ffmpeg is needed to cut a clip into a stream");
        return nullptr;
    }
    QTemporaryDir work;
    QFile input(work.filePath(QStringLiteral("clip.mp4")));
    if (!work.isValid() || !input.open(QIODevice::WriteOnly) || input.write(clip) != clip.size()) {
        reason = QStringLiteral("cannot write the clip to a temporary folder");
        return nullptr;
    }
    // Closing flushes buffered bytes, so the script sees the whole clip.
    input.close();
    QProcess cutter;
    cutter.start(QStringLiteral("/bin/sh"), { recipe, input.fileName(), work.path() });
    // The wait also returns false when the shell could not be started, not just after the
    // two-minute limit.
    if (!cutter.waitForFinished(kCutTimeoutMs) || cutter.exitStatus() != QProcess::NormalExit
        || cutter.exitCode() != 0) {
        cutter.kill();
        // Waits for the killed shell to end before its error output is read and the folder
        // removed.
        cutter.waitForFinished();
        reason = QStringLiteral("ffmpeg failed: ")
            + QString::fromLocal8Bit(cutter.readAllStandardError()).trimmed();
        return nullptr;
    }
    auto stream = ReadDemoStream(work.path());
    if (!stream)
        reason = QStringLiteral("ffmpeg made no stream of the clip");
    return stream;
}
