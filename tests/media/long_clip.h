#pragma once
// A film of a few minutes for the demo site, made with ffmpeg when a test starts, so the
// repository keeps only its 4-s clip.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// An H.264 + AAC mp4 of the given length at path (small and quick to make: 160 × 90, 10 frames a
// second); empty with a reason on failure.
inline QByteArray MakeLongClip(const QString& path, int seconds, QString& reason)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        reason = QStringLiteral("ffmpeg is needed (scripts/install-deps.sh)");
        return {};
    }
    const QString length = QString::number(seconds);
    QProcess encoder;
    encoder.start(ffmpeg,
        { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("testsrc2=size=160x90:rate=10:duration=") + length,
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=22050:duration=") + length,
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-profile:v"),
            QStringLiteral("baseline"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-crf"),
            QStringLiteral("35"), QStringLiteral("-g"), QStringLiteral("50"),
            QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
            QStringLiteral("24k"), QStringLiteral("-ac"), QStringLiteral("1"),
            QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-shortest"),
            path });
    if (!encoder.waitForFinished(120000) || encoder.exitCode() != 0) {
        reason = QStringLiteral("ffmpeg failed: ")
            + QString::fromLocal8Bit(encoder.readAllStandardError());
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
