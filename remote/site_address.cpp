#include "remote/site_address.h"

#include "remote/announcements.h"
#include "remote/download.h"
#include "remote/gbk.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/window_loader.h"

using namespace Qt::StringLiterals;

static QString g_siteAddress;

// Only the ASCII blanks a text file may carry around its one line.
static QString WithoutSurroundingBlanks(const QString& text)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    qsizetype begin = 0, end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString SiteAddress() { return g_siteAddress; }
void SetSiteAddress(const QString& address) { g_siteAddress = address; }

void FetchSiteAddress()
{
    const QByteArray bytes = DownloadBytes(ContentServerBase() + u"/vistor/wangzhi.txt"_s);
    // A line break the file ends with would otherwise end every address built on the site's.
    g_siteAddress = WithoutSurroundingBlanks(DecodeGbk(bytes));
    if (Form* window = MainWindow()) {
        if (auto* pane = window->Get<BrowserPane>(u"主WEB窗口"_s))
            pane->SetAddress(g_siteAddress);
    }
}
