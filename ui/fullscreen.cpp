#include "ui/fullscreen.h"

#include "ui/browser_pane.h"
#include "ui/pane_place.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>

namespace {
QList<QKeySequence>& InertKeys()
{
    static QList<QKeySequence> keys;
    return keys;
}

// The screen-filling window: keeps its one child at its own size, and gives the page back on
// Esc or when the window system closes it.
class FullscreenWindow : public QWidget {
public:
    FullscreenWindow()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::black));
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, [] { LeaveFullscreen(); });
        for (const QKeySequence& keys : InertKeys())
            (new QShortcut(keys, this))->setContext(Qt::WindowShortcut);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
    void closeEvent(QCloseEvent*) override { LeaveFullscreen(); }
};

QPointer<BrowserPane> g_pane;
QPointer<FullscreenWindow> g_window;
PanePlace g_place;

void Enter(BrowserPane* pane)
{
    g_place = PlaceOf(pane);
    auto* window = new FullscreenWindow;
    window->setWindowTitle(pane->window()->windowTitle());
    const QScreen* screen = pane->screen();
    window->setGeometry(screen ? screen->geometry() : QRect(0, 0, 1280, 800));
    // Reparenting hides the pane for a moment: only then does it count as the fullscreen one.
    pane->setParent(window);
    pane->setGeometry(window->rect());
    pane->show();
    g_pane = pane;
    g_window = window;
    window->showFullScreen();
    window->raise();
    window->activateWindow();
    pane->setFocus();
}

// Back into its window: same geometry, behind the same sibling, shown or hidden as it is now.
void PutBack()
{
    QPointer<BrowserPane> pane = g_pane;
    QPointer<FullscreenWindow> window = g_window;
    g_pane.clear();
    g_window.clear();
    if (pane)
        PutBackAt(pane, g_place, !pane->isHidden());
    if (window) {
        window->hide();
        window->deleteLater();
    }
    g_place = {};
}

// A pane that a switch hides while it fills the screen goes back hidden.
class HideWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == g_pane && g_pane->isHidden())
            LeaveFullscreen();
        return false;
    }
};
}

void AllowFullscreen(BrowserPane* pane)
{
    pane->installEventFilter(new HideWatch(pane));
    QWebEnginePage* page = pane->page();
    QObject::connect(page, &QWebEnginePage::fullScreenRequested, pane,
        [pane](QWebEngineFullScreenRequest request) {
            if (!request.toggleOn()) {
                request.accept();
                if (g_pane == pane)
                    PutBack();
                return;
            }
            if (g_pane == pane) {
                request.accept();
                return;
            }
            if (g_pane || pane->isHidden() || !pane->isVisible() || !pane->parentWidget()) {
                request.reject();
                return;
            }
            request.accept();
            Enter(pane);
        });
    // A page whose process dies is no longer fullscreen; the pane must not stay out of its window.
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, pane, [pane] {
        if (g_pane == pane)
            PutBack();
    });
}

BrowserPane* FullscreenPane() { return g_pane.data(); }

void SetKeysInertInFullscreen(const QList<QKeySequence>& keys) { InertKeys() = keys; }

void LeaveFullscreen()
{
    QPointer<BrowserPane> pane = g_pane;
    if (!pane)
        return;
    PutBack();
    pane->page()->triggerAction(QWebEnginePage::ExitFullScreen);
}
