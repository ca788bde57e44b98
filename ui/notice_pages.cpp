#include "ui/notice_pages.h"

using namespace Qt::StringLiterals;

namespace {
// Enough to recognise a site; a page may be given an address of megabytes.
constexpr qsizetype kShownAddressLength = 300;

QString ShownAddress(const QUrl& address)
{
    // As the engine asked for it: percent-escapes and punycode show what was really asked for.
    QString text = address.toString(QUrl::FullyEncoded);
    if (text.size() > kShownAddressLength)
        text = text.left(kShownAddressLength) + u'…';
    return text.toHtmlEscaped();
}

QString RetryButton(const QUrl& address)
{
    return uR"(<a id="retry" href=")"_s + address.toString(QUrl::FullyEncoded).toHtmlEscaped()
        + uR"(">重试</a>)"_s;
}

// title and body are our own texts; extra is markup of ours.
QString Notice(const QString& title, const QString& body, const QString& extra)
{
    return uR"(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>)"_s
        + title + uR"(</title>
<style>
html, body { height: 100%; margin: 0; }
body { display: flex; flex-direction: column; align-items: center; justify-content: center;
  background: #16181d; color: #e8e8e8; font: 15px "WenQuanYi Zen Hei", "Noto Sans CJK SC", sans-serif; }
h1 { font-size: 20px; font-weight: normal; margin: 0 0 8px; }
p { margin: 0 0 20px; color: #9a9a9a; }
p#address { max-width: 80%; color: #c8c8c8; font-size: 13px; text-align: center;
  word-break: break-all; }
a#retry { padding: 7px 26px; border-radius: 3px; background: #2b7bd6; color: #fff;
  text-decoration: none; }
a#retry:hover { background: #3d8de8; }
</style></head>
<body><h1>)"_s
        + title + u"</h1><p>"_s + body + u"</p>"_s + extra + u"</body></html>\n"_s;
}
}

QString PageStoppedNotice(const QUrl& lastAddress)
{
    return Notice(u"页面意外停止了"_s, u"这个页面连续两次停止了运行。"_s, RetryButton(lastAddress));
}

QString SiteUnreachableNotice(const QUrl& address)
{
    return Notice(u"无法连接到网站"_s, u"网站暂时无法访问，请检查网络连接，或稍后重试。"_s,
        uR"(<p id="address">)"_s + ShownAddress(address) + u"</p>"_s + RetryButton(address));
}

QString UntrustedCertificateNotice(const QUrl& address)
{
    return Notice(u"网站的安全证书不受信任"_s,
        u"这个网站出示的安全证书不受信任，可能有人冒充该网站。为了您的安全，没有打开它。"_s,
        uR"(<p id="address">)"_s + ShownAddress(address) + u"</p>"_s);
}
