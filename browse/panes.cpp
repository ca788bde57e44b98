#include "browse/panes.h"

#include "remote/site_address.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/program_directory.h"
#include "ui/window_loader.h"

#include <QUrl>

#include <array>

using namespace Qt::StringLiterals;

namespace {
// The columns of the pane state table, written left to right. The TV pane's address column
// comes right after the TV pane.
enum class Column { Control, TvAddress };
struct StateColumn {
    const char16_t* control;
    Column kind = Column::Control;
};
constexpr std::array kColumns {
    StateColumn { u"播放页" }, StateColumn { u"播放遮蔽" }, StateColumn { u"主WEB窗口" },
    StateColumn { u"网络电视" }, StateColumn { u"网络电视", Column::TvAddress },
    StateColumn { u"网络电视列表提示" }, StateColumn { u"加载遮蔽" }, StateColumn { u"电影资讯" },
    StateColumn { u"播放页图片" }, StateColumn { u"公告" }, StateColumn { u"播放" },
    StateColumn { u"电影" }, StateColumn { u"资讯" }, StateColumn { u"收藏" }, StateColumn { u"电视" },
};

// One letter a column: V shown, H hidden, d disabled, e enabled, b blank address, - not written.
constexpr const char* kMainRow        = "HHVHbH-HHVedeee";
constexpr const char* kPlayRow        = "VVHHbHHHHHdeeee";
constexpr const char* kPlaceholderRow = "VVHHbH-HVHdeeee";
constexpr const char* kTvRow          = "HHHV-V-HHHeeeed";
constexpr const char* kNewsRow        = "HHHHbH-VHHeedee";

void WriteStateRow(const char* row)
{
    Form* window = MainWindow();
    if (!window)
        return;
    for (size_t i = 0; i < kColumns.size(); ++i) {
        const QString name = QString::fromUtf16(kColumns[i].control);
        const char cell = row[i];
        if (cell == '-')
            continue;
        if (kColumns[i].kind == Column::TvAddress) {
            if (auto* pane = window->Get<BrowserPane>(name))
                pane->SetAddress(BrowserPane::BlankAddress());
        } else if (cell == 'V' || cell == 'H') {
            if (auto* control = window->Get<QWidget>(name))
                control->setVisible(cell == 'V');
        } else if (auto* button = window->Get<ImageButton>(name)) {
            button->SetDisabled(cell == 'd');
        }
    }
}

BrowserPane* Pane(const QString& name)
{
    Form* window = MainWindow();
    return window ? window->Get<BrowserPane>(name) : nullptr;
}
}

QString LocalPageAddress(const QString& relativePath)
{
    return QUrl::fromLocalFile(ProgramDirectory() + u'/' + relativePath).toString();
}

void ShowMainPane() { WriteStateRow(kMainRow); }
void ShowPlayPane() { WriteStateRow(kPlayRow); }
void ShowTvPane() { WriteStateRow(kTvRow); }
void ShowNewsPane() { WriteStateRow(kNewsRow); }

void OnPlayTabClick()
{
    BrowserPane* play = Pane(u"播放页"_s);
    if (play && play->Address() == BrowserPane::BlankAddress())
        WriteStateRow(kPlaceholderRow);
    else
        ShowPlayPane();
}

void OnMoviesTabClick() { ShowMainPane(); }

void OnTvTabClick()
{
    if (BrowserPane* tv = Pane(u"网络电视"_s))
        tv->SetAddress(LocalPageAddress(u"tv/tv.htm"_s));
    ShowTvPane();
}

void OnNewsTabClick()
{
    ShowNewsPane();
    if (BrowserPane* news = Pane(u"电影资讯"_s))
        news->SetAddress(SiteAddress() + u"html/part/index17.html"_s);
}
