#include "remote/download.h"

#include "runtime/runtime_settings.h"

#include <QUrl>

#include <algorithm>
#include <memory>

#include <curl/curl.h>

namespace {

bool CurlReady()
{
    // Once per process, thread-safe by the function-local static. Never cleaned up: a worker may
    // still be inside a transfer when the program exits, and nothing at exit may wait for it.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

struct Sink {
    QByteArray body;
    qint64 maxBytes = 0;
};

size_t WriteBody(char* data, size_t size, size_t count, void* userData)
{
    auto* sink = static_cast<Sink*>(userData);
    const size_t bytes = size * count;
    // Servers that send no Content-Length are only caught here.
    if (sink->maxBytes >= 0 && sink->body.size() + qint64(bytes) > sink->maxBytes)
        return 0; // anything but `bytes` aborts the transfer
    sink->body.append(data, qsizetype(bytes));
    return bytes;
}

bool IsHttpScheme(const QString& address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The bytes handed to curl: printable ASCII as given, so percent-escapes (GBK ones included)
// reach the server untouched; other characters percent-encoded as UTF-8, as a browser does.
QByteArray WireAddress(const QString& address)
{
    if (address.isEmpty() || address != address.trimmed() || !IsHttpScheme(address))
        return {};
    const bool plainAscii = std::all_of(address.begin(), address.end(),
        [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
    if (plainAscii)
        return address.toLatin1();
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    return url.toEncoded();
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

} // namespace

DownloadResult Download(const QString& address, const DownloadLimits& limits)
{
    const QByteArray wire = WireAddress(address);
    if (wire.isEmpty() || !CurlReady())
        return {};
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        return {};
    CURL* curl = handle.get();

    Sink sink;
    sink.maxBytes = limits.maxBytes;
    // Curl enforces only seconds for the low-speed check: a server trickling bytes is dropped
    // after this long, or by the total time-out, whichever comes first.
    const long lowSpeedSeconds = std::clamp(limits.totalTimeoutMs / 2000, 1L, 10L);

    curl_easy_setopt(curl, CURLOPT_URL, wire.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, limits.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, limits.totalTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 64L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    if (limits.maxBytes >= 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""); // whatever curl can decode
    const QByteArray userAgent = "Tessik/" + CurrentRuntimeSettings().version.toUtf8();
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

    if (curl_easy_perform(curl) != CURLE_OK)
        return {};
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return {};

    DownloadResult result;
    char* contentType = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        result.contentType = QByteArray(contentType);
    result.body = std::move(sink.body);
    result.ok = true;
    return result;
}

QByteArray DownloadBytes(const QString& address, const DownloadLimits& limits)
{
    return Download(address, limits).body;
}
