/*
 * Moves the play pane out of the main window into a small window and back, around one shared
 * MiniPlayerState. InstallMiniPlayer must come first: it stores the main window and the video
 * source and hooks up the shortcut, the corner button and the minimise filter, which lead to
 * OpenMiniPlayer. Opening records the pane's place before the small window takes the pane, and
 * closing uses that record to put it back. A window set in the state means the player is open.
 */
#include "shell/mini_player.h"

#include "browse/main_window_controls.h"
#include "browse/panes.h"
#include "media/current_video.h"
#include "media/page_video.h"
#include "ui/browser_pane.h"
#include "ui/film_alone.h"
#include "ui/form.h"
#include "ui/fullscreen.h"
#include "ui/labels.h"
#include "ui/lent_pane.h"
#include "ui/mini_player_window.h"
#include "ui/pane_place.h"
#include "ui/user_settings.h"
#include "ui/x11_window.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Few sites take Ctrl+Shift+M (browsers leave it to pages, and pages rarely use it).
const QKeySequence kMiniPlayerKey(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
constexpr int kScreenMargin = 16;
const QString kGeometryKey = u"miniPlayer/geometry"_s;
const QString kScreenKey = u"miniPlayer/screen"_s;
const QString kOpenOnMinimiseKey = u"miniPlayer/openOnMinimise"_s;

class MiniPlayerButton;

// The widgets are held by QPointer, which turns null when Qt deletes them. video is a plain
// pointer, so its object must live as long as anything here may use it.
struct MiniPlayerState {
    QPointer<Form> mainWindow;
    CurrentVideo* video = nullptr;
    QPointer<MiniPlayerWindow> window;
    // Where the play pane stood when it was lent out; it means something only while window is set,
    // and closing resets it.
    PanePlace place;
    QPointer<MiniPlayerButton> cornerButton;
    bool saidNotAbove = false;
};

MiniPlayerState& State()
{
    static MiniPlayerState state;
    return state;
}

// The film of the play pane while it plays there.
bool FilmPlaysInPlayPane()
{
    // False also before InstallMiniPlayer has set video, and when the current video belongs to
    // another pane.
    const MiniPlayerState& s = State();
    const PageVideo* video = s.video ? s.video->Video() : nullptr;
    return video && video->Pane() == PlayPane() && video->Playing();
}

QRect DefaultPlace(const QScreen* screen)
{
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const QSize size = MiniPlayerWindow::DefaultSize();
    // QRect::right() is left + width - 1, hence the + 1. In the 1280 by 800 fallback area a window
    // of 400 by 225 would start at (864, 559), leaving 16 pixels to the right and below.
    return QRect(QPoint(work.right() + 1 - kScreenMargin - size.width(),
                     work.bottom() + 1 - kScreenMargin - size.height()),
        size);
}

// Where the user left it, when that screen is still there and the place lies on it; else the
// bottom-right corner of the main window's screen.
QRect ChoosePlace()
{
    const QSettings settings = UserSettings();
    const QRect kept = settings.value(kGeometryKey).toRect();
    const QString screenName = settings.value(kScreenKey).toString();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // With nothing kept the rectangle is invalid and no screen matches. The whole rectangle
        // must fit, so a place partly outside the screen's usable area is dropped as well.
        if (kept.isValid() && screen->name() == screenName
            && screen->availableGeometry().contains(kept))
            return QRect(kept.topLeft(), MiniPlayerWindow::KeptRatio(kept.size()));
    }
    const Form* main = State().mainWindow;
    return DefaultPlace(main && main->screen() ? main->screen() : QGuiApplication::primaryScreen());
}

void KeepPlace(const QWidget* window)
{
    // A fullscreen window's geometry is not a place the user chose, so the last one written stays.
    if (window->isFullScreen())
        return;
    QSettings settings = UserSettings();
    settings.setValue(kGeometryKey, window->geometry());
    if (const QScreen* screen = window->screen())
        settings.setValue(kScreenKey, screen->name());
}

// Writes the place a moment after the last move or resize, not on every step of a drag.
class PlaceKeeper : public QObject {
public:
    // The window owns its keeper as a child, which is why OpenMiniPlayer can create one and drop
    // the pointer.
    explicit PlaceKeeper(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(500);
        connect(&m_timer, &QTimer::timeout, this, [this] { KeepPlace(m_window); });
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Starting a running timer begins its 500 ms anew: moves at 0, 100 and 300 ms lead to one
        // write at about 800 ms.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize)
            && m_window->isVisible())
            m_timer.start();
        // False lets the event go on to the window; this filter only listens.
        return false;
    }

private:
    QWidget* m_window;
    QTimer m_timer;
};

// The small button over the play pane's top-right corner that opens the mini player.
class MiniPlayerButton : public QWidget {
public:
    explicit MiniPlayerButton(QWidget* pane)
        : QWidget(pane)
    {
        setObjectName(u"小窗播放按钮"_s);
        setToolTip(u"小窗播放 (Ctrl+Shift+M)"_s);
        setAccessibleName(u"小窗播放"_s);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(34, 26);
        // Tells the button of the pane's resizes, after which it has to move itself to stay in the
        // corner.
        pane->installEventFilter(this);
        Place();
    }

    // At the top-right corner of what shows of the pane: the hint strip may stand over its right.
    void Place()
    {
        int right = parentWidget()->width();
        const QWidget* strip = PlayHintStrip();
        if (strip && strip->isVisible()
            && strip->parentWidget() == parentWidget()->parentWidget()) {
            // mapFromParent takes coordinates of the pane's parent, so the strip must be the
            // pane's sibling. With a pane 800 wide at x 100 and the strip at x 700, stripLeft is
            // 600 and the button goes to x 556 instead of 756.
            const int stripLeft = parentWidget()->mapFromParent(strip->geometry().topLeft()).x();
            if (stripLeft > 0 && stripLeft < right)
                right = stripLeft;
        }
        move(right - width() - 10, 10);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            Place();
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Darker under the pointer; enterEvent and leaveEvent ask for the repaint that shows the
        // change.
        painter.setBrush(QColor(0, 0, 0, underMouse() ? 200 : 140));
        painter.drawRoundedRect(rect(), 4, 4);
        // A screen with a small screen in its corner.
        const QRectF outer = QRectF(rect()).adjusted(7, 6, -7, -6);
        painter.setPen(QPen(Qt::white, 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outer, 1.5, 1.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // In the 34 by 26 button, outer is 20 by 14 at (7, 6), so the filled screen is 7 by 4.5 at
        // (18, 13), within the lower right quarter of outer.
        painter.drawRect(QRectF(outer.center().x() + 1, outer.center().y(), outer.width() / 2 - 3,
            outer.height() / 2 - 2.5));
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mousePressEvent(QMouseEvent*) override { OpenMiniPlayer(); }
};

void UpdateCornerButton()
{
    MiniPlayerButton* button = State().cornerButton;
    if (!button)
        return;
    const bool wanted = FilmPlaysInPlayPane() && !State().window;
    if (wanted) {
        // The button's filter sees only the pane's resizes, so a hint strip shown or hidden since
        // then is taken into account here.
        button->Place();
        button->raise();
    }
    button->setVisible(wanted);
}

// Opens the mini player when the main window is minimised while a film plays, if the user
// asked for it in the settings.
class MinimiseWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // InstallMiniPlayer puts this filter on the main window, a widget, so the cast holds. The
        // setting is read at each minimising, so a change counts without a restart. The zero timer
        // puts the opening off until the window is done with its state change.
        if (event->type() == QEvent::WindowStateChange
            && static_cast<QWidget*>(watched)->isMinimized() && !State().window
            && UserSettings().value(kOpenOnMinimiseKey, false).toBool())
            QTimer::singleShot(0, this, [] { OpenMiniPlayer(); });
        return false;
    }
};

void ToggleMiniPlayer()
{
    if (State().window)
        CloseMiniPlayer();
    else
        OpenMiniPlayer();
}

}

void InstallMiniPlayer(Form* mainWindow, CurrentVideo* video)
{
    MiniPlayerState& s = State();
    s.mainWindow = mainWindow;
    s.video = video;
    auto* key = new QShortcut(kMiniPlayerKey, mainWindow);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, mainWindow, ToggleMiniPlayer);
    // Without a play pane there is no corner button, and UpdateCornerButton returns early.
    if (BrowserPane* pane = PlayPane()) {
        s.cornerButton = new MiniPlayerButton(pane);
        s.cornerButton->hide();
    }
    // Keeps both the corner button and an open mini player in step with the video. A film playing
    // in another pane counts as not playing for the mini player.
    QObject::connect(video, &CurrentVideo::Changed, mainWindow, [] {
        UpdateCornerButton();
        if (MiniPlayerWindow* window = State().window) {
            const PageVideo* current = State().video->Video();
            window->SetPlaying(current && current->Pane() == window->Pane() && current->Playing());
        }
    });
    mainWindow->installEventFilter(new MinimiseWatch(mainWindow));
}

bool OpenMiniPlayer()
{
    MiniPlayerState& s = State();
    if (s.window)
        return true;
    BrowserPane* pane = PlayPane();
    // The steps below have no failing return, so a false result means that nothing was changed.
    if (!pane || !s.mainWindow || !FilmPlaysInPlayPane())
        return false;
    if (FullscreenPane())
        LeaveFullscreen();
    // Has to run while the pane is still in the main window, before Hold takes it.
    s.place = PlaceOf(pane);
    SetLentOut(pane, true);
    auto* window = new MiniPlayerWindow;
    window->setWindowTitle(s.mainWindow->windowTitle());
    window->setGeometry(ChoosePlace());
    // A false from Hold does not end the opening: the film still plays in the small window, and
    // the warning is given once per process.
    if (!window->Hold(pane) && !s.saidNotAbove) {
        s.saidNotAbove = true;
        qWarning().noquote() << u"tessik: the mini player cannot keep itself above other windows "
                                "here (the windows are no X11 windows)"_s;
    }
    // From here on the mini player counts as open; UpdateCornerButton below needs this to hide the
    // corner button.
    s.window = window;
    new PlaceKeeper(window);
    QObject::connect(window, &MiniPlayerWindow::BackAsked, window, CloseMiniPlayer);
    QObject::connect(window, &MiniPlayerWindow::PlayPauseAsked, window, [] {
        if (State().video)
            State().video->PlayPause();
    });
    // The main window's shortcut works only within that window, so this one needs its own for the
    // same key.
    auto* key = new QShortcut(kMiniPlayerKey, window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, ToggleMiniPlayer);
    // FilmPlaysInPlayPane held above; later changes come through CurrentVideo::Changed.
    window->SetPlaying(true);
    window->show();
    window->raise();
    ShowFilmAlone(pane->page());
    UpdateCornerButton();
    return true;
}

void CloseMiniPlayer()
{
    MiniPlayerState& s = State();
    QPointer<MiniPlayerWindow> window = s.window;
    if (!window)
        return;
    // Cleared before the rest, so that a second call arriving during the close finds nothing open
    // and returns.
    s.window.clear();
    if (FullscreenPane() == window->Pane())
        LeaveFullscreen();
    // PlaceKeeper's timer may still be pending and goes away with the window, so the place is
    // written now. Fullscreen is left first because KeepPlace skips a fullscreen window.
    KeepPlace(window);
    // Undoes what opening did to the pane; if the pane is gone there is nothing to put back.
    if (BrowserPane* pane = window->Pane()) {
        ShowWholePage(pane->page());
        SetLentOut(pane, false);
        PutBackAt(pane, s.place, true);
    }
    s.place = {};
    window->hide();
    // Not a plain delete: the close may come from this window's own signal or shortcut, whose code
    // is still running.
    window->deleteLater();
    ShowPlayPane();
    if (s.mainWindow) {
        // Clears only the minimised bit, so a window that was maximised before comes back
        // maximised.
        if (s.mainWindow->isMinimized())
            s.mainWindow->setWindowState(s.mainWindow->windowState() & ~Qt::WindowMinimized);
        s.mainWindow->show();
        ActivateForUser(s.mainWindow);
    }
    UpdateCornerButton();
}

QWidget* MiniPlayer() { return State().window; }
