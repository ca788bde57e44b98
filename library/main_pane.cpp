// The main window's main pane as the library reads and writes it.
#include "library/main_pane.h"

#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/window_loader.h"

using namespace Qt::StringLiterals;

static BrowserPane* MainPane()
{
    Form* window = MainWindow();
    return window ? window->Get<BrowserPane>(u"主WEB窗口"_s) : nullptr;
}

QString MainPaneAddress()
{
    const BrowserPane* pane = MainPane();
    return pane ? pane->Address() : QString();
}

void SetMainPaneAddress(const QString& address)
{
    if (BrowserPane* pane = MainPane())
        pane->SetAddress(address);
}
