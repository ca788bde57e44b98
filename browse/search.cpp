#include "browse/search.h"

#include "browse/panes.h"
#include "remote/gbk.h"
#include "remote/site_address.h"
#include "ui/browser_pane.h"
#include "ui/edit_box.h"
#include "ui/form.h"
#include "ui/window_loader.h"

using namespace Qt::StringLiterals;

static EditBox* SearchBox()
{
    Form* window = MainWindow();
    return window ? window->Get<EditBox>(u"搜索框"_s) : nullptr;
}

QString SearchAddress(const QString& siteAddress, const QString& word)
{
    // Unreserved characters stay; every other byte, space and "%&#+" included, is escaped.
    const QByteArray encoded = EncodeGbk(word).toPercentEncoding();
    return siteAddress + u"search.asp?searchword="_s + QString::fromLatin1(encoded);
}

static void RunSearch()
{
    EditBox* box = SearchBox();
    Form* window = MainWindow();
    if (!box || !window)
        return;
    if (auto* pane = window->Get<BrowserPane>(u"主WEB窗口"_s))
        pane->SetAddress(SearchAddress(SiteAddress(), box->text()));
    ShowMainPane();
}

void OnSearchBoxMouseDown()
{
    if (EditBox* box = SearchBox()) {
        box->clear();
        box->SetTextColour(QColor(0, 0, 0));
    }
}

void OnSearchBoxLostFocus()
{
    if (EditBox* box = SearchBox()) {
        box->setText(QString::fromUtf16(kSearchPlaceholder));
        box->SetTextColour(QColor(128, 128, 128));
    }
}

void OnSearchBoxKeyDown(int keyCode)
{
    if (keyCode == 13)
        RunSearch();
}

void OnSearchButtonMouseDown() { RunSearch(); }
