#pragma once
// Blocking HTTP(S) downloads of an address to bytes, bounded in time and size.

#include <QByteArray>
#include <QString>

struct DownloadLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 20000;
    qint64 maxBytes = 4 * 1024 * 1024;
};

struct DownloadResult {
    QByteArray body;
    QByteArray contentType;
    bool ok = false;
};

// Film pages may be large.
inline constexpr qint64 kPageMaxBytes = 32 * 1024 * 1024;

// GETs an http/https address, following up to 5 redirects; a non-2xx answer, a time-out or a body
// over the limit is a failure with an empty body. Any thread (the UI thread only at start-up);
// blocks on the network for at most the limits' total time-out.
DownloadResult Download(const QString& address, const DownloadLimits& limits = {});

// Download, body only: empty bytes on any failure. Any thread; blocks like Download.
QByteArray DownloadBytes(const QString& address, const DownloadLimits& limits = {});
