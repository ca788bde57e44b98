#include "ui/fullscreen.h"

#include "ui/browser_pane.h"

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

// Where the pane stood in its window, to put it back exactly there.
struct Place {
    QPointer<QWidget> parent;
    QRect geometry;
    // The sibling just in front of the pane; null when the pane was frontmost.
    QPointer<QWidget> inFront;
    QPointer<QWidget> focus;
};

QPointer<BrowserPane> g_pane;
QPointer<FullscreenWindow> g_window;
Place g_place;

QWidget* SiblingInFront(const QWidget* widget)
{
    const QObjectList& siblings = widget->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
        auto* sibling = qobject_cast<QWidget*>(siblings.at(i));
        if (sibling && !sibling->isWindow())
            return sibling;
    }
    return nullptr;
}

void Enter(BrowserPane* pane)
{
    g_place = { pane->parentWidget(), pane->geometry(), SiblingInFront(pane),
        QApplication::focusWidget() };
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
    if (pane && g_place.parent) {
        const bool hidden = pane->isHidden();
        pane->setParent(g_place.parent);
        pane->setGeometry(g_place.geometry);
        if (g_place.inFront && g_place.inFront->parentWidget() == g_place.parent)
            pane->stackUnder(g_place.inFront);
        pane->setVisible(!hidden);
        g_place.parent->activateWindow();
        if (g_place.focus && g_place.focus->isVisible())
            g_place.focus->setFocus();
    }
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
