/*
 * A frameless window that stays on top and shows a borrowed browser pane beneath a layer of
 * controls. The layer turns presses on its buttons into the signals BackAsked and PlayPauseAsked,
 * and other left presses into a resize or a move of the window. The window itself neither pauses
 * the film nor gives the pane back: that is for whoever receives the signals, and SetPlaying only
 * tells it which picture to draw. Hold brings the pane in, and resizeEvent then keeps pane and
 * layer at the window's full size. A drag's state is set on the press, read on each move and
 * cleared on the release.
 */
#include "ui/mini_player_window.h"

#include "ui/browser_pane.h"
#include "ui/x11_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {
// KeptRatio makes this the smallest window, 256 x 144.
constexpr int kMinimumWidth = 256;
// How near an edge a press resizes rather than moves.
constexpr int kEdge = 8;
constexpr int kButton = 28;
constexpr int kCentreButton = 48;
}

// The layer over the page: takes every pointer event (the page's own layout is hidden anyway),
// draws the buttons while the pointer is over the window, moves and resizes the window.
class MiniPlayerControls : public QWidget {
public:
    explicit MiniPlayerControls(MiniPlayerWindow* window)
        : QWidget(window)
        , m_window(window)
    {
        // Without tracking, moves would arrive only while a button is down, and the cursor could
        // not change as the pointer passes over an edge.
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void enterEvent(QEnterEvent*) override
    {
        m_hover = true;
        update();
    }
    void leaveEvent(QEvent*) override
    {
        m_hover = false;
        unsetCursor();
        update();
    }

    void paintEvent(QPaintEvent*) override
    {
        // With nothing painted the layer is see-through, so only the film shows while the pointer
        // is elsewhere.
        if (!m_hover)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A shade along the top, so the buttons read on a bright film.
        QLinearGradient shade(0, 0, 0, kButton + 16);
        shade.setColorAt(0, QColor(0, 0, 0, 140));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        // The band is 44 pixels high: 8 above the buttons, 28 for the buttons and 8 below them,
        // where the shade has faded to nothing.
        painter.fillRect(QRect(0, 0, width(), kButton + 16), shade);
        DrawRound(painter, BackButton());
        DrawBack(painter, BackButton());
        DrawRound(painter, CloseButton());
        DrawClose(painter, CloseButton());
        DrawRound(painter, PlayButton());
        DrawPlayPause(painter, PlayButton(), m_window->Playing());
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint at = event->position().toPoint();
        // The buttons react only while they are drawn. Each of the three branches returns before
        // the drag state below is set, so a press on a button starts no move or resize.
        if (m_hover && BackButton().contains(at)) {
            emit m_window->BackAsked();
            return;
        }
        // Asks for the same thing as the back button; the window does not close itself here.
        if (m_hover && CloseButton().contains(at)) {
            emit m_window->BackAsked();
            return;
        }
        if (m_hover && PlayButton().contains(at)) {
            emit m_window->PlayPauseAsked();
            return;
        }
        // In full screen there are no edges and, below, no move, so a drag there does nothing.
        m_edges = m_window->isFullScreen() ? Qt::Edges() : EdgesAt(at);
        m_pressGlobal = event->globalPosition().toPoint();
        m_startGeometry = m_window->geometry();
        m_moving = false;
        if (!m_edges && !m_window->isFullScreen()) {
            // Moved by hand, as the main window is; a Wayland compositor moves its windows
            // itself, when asked.
            const bool wayland = QGuiApplication::platformName().startsWith(u"wayland");
            // True when mouseMoveEvent has to move the window: on platforms other than Wayland,
            // and on Wayland when there is no window handle or the system move could not be
            // started. Once the compositor has taken the move over, this stays false so that the
            // two do not compete.
            m_moving = !wayland || !m_window->windowHandle()
                || !m_window->windowHandle()->startSystemMove();
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint global = event->globalPosition().toPoint();
        // No left button is held, so this is a hover, which changes only the cursor.
        if (!(event->buttons() & Qt::LeftButton)) {
            const Qt::Edges edges
                = m_window->isFullScreen() ? Qt::Edges() : EdgesAt(event->position().toPoint());
            setCursor(CursorFor(edges));
            return;
        }
        // The distance is taken in screen coordinates and from the press, not from the last event:
        // the layer travels with the window, so local positions would shift under the pointer, and
        // rounding in Resized would add up from step to step.
        const QPoint moved = global - m_pressGlobal;
        if (m_edges)
            m_window->setGeometry(Resized(moved));
        else if (m_moving)
            m_window->move(m_startGeometry.topLeft() + moved);
    }

    void mouseReleaseEvent(QMouseEvent*) override
    {
        // Needed because a press on a button leaves these two as they are: an old value would turn
        // the moves after it into a resize or a move.
        m_edges = {};
        m_moving = false;
    }

    // The second press of a double-click comes here instead of to mousePressEvent, so it starts no
    // drag of its own.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (m_window->isFullScreen())
            m_window->showNormal();
        else
            m_window->showFullScreen();
    }

private:
    // In a window 320 wide this covers x from 284 to 311, just inside the 8-pixel strip where a
    // press resizes. BackButton then covers 248 to 275, leaving a gap of 8.
    QRect CloseButton() const { return QRect(width() - kButton - 8, 8, kButton, kButton); }
    QRect BackButton() const { return CloseButton().translated(-kButton - 8, 0); }
    QRect PlayButton() const
    {
        return QRect((width() - kCentreButton) / 2, (height() - kCentreButton) / 2, kCentreButton,
            kCentreButton);
    }

    Qt::Edges EdgesAt(QPoint at) const
    {
        // Two edges at once mean a corner. In a window 320 wide, x from 0 to 7 is the left edge
        // and 312 to 319 the right one; a press at (3, 4) gives left and top together.
        Qt::Edges edges;
        if (at.x() < kEdge)
            edges |= Qt::LeftEdge;
        if (at.x() >= width() - kEdge)
            edges |= Qt::RightEdge;
        if (at.y() < kEdge)
            edges |= Qt::TopEdge;
        if (at.y() >= height() - kEdge)
            edges |= Qt::BottomEdge;
        return edges;
    }

    static Qt::CursorShape CursorFor(Qt::Edges edges)
    {
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical) {
            const bool falling = (edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
            return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
        }
        if (horizontal)
            return Qt::SizeHorCursor;
        if (vertical)
            return Qt::SizeVerCursor;
        return Qt::ArrowCursor;
    }

    // The new geometry for a drag of `moved` from the press: the width follows the pointer (or
    // the height does, on the top and bottom edges alone), the height keeps 16:9, and the edges
    // not dragged stay where they were.
    QRect Resized(QPoint moved) const
    {
        const QRect start = m_startGeometry;
        // The side edges are asked first, so at a corner the horizontal distance alone decides. On
        // the bottom edge alone, 90 pixels down add 160 to the width.
        int width = start.width();
        if (m_edges & Qt::RightEdge)
            width += moved.x();
        else if (m_edges & Qt::LeftEdge)
            width -= moved.x();
        else if (m_edges & Qt::BottomEdge)
            width += moved.y() * 16 / 9;
        else if (m_edges & Qt::TopEdge)
            width -= moved.y() * 16 / 9;
        QSize size = MiniPlayerWindow::KeptRatio(QSize(width, 0));
        // A width beyond the screen's available width is cut to it, and the height follows from
        // that width.
        if (const QScreen* screen = m_window->screen()) {
            const QSize most = MiniPlayerWindow::KeptRatio(screen->availableGeometry().size());
            if (size.width() > most.width())
                size = most;
        }
        // The rectangle first grows from its old top left corner, then is shifted so that the side
        // opposite the dragged one stays put. From x = 100 and width 320, dragging the left edge
        // by -80 gives width 400; the right side stays at 419, so x becomes 20.
        QRect result(start.topLeft(), size);
        if (m_edges & Qt::LeftEdge)
            result.moveRight(start.right());
        if (m_edges & Qt::TopEdge)
            result.moveBottom(start.bottom());
        return result;
    }

    static void DrawRound(QPainter& painter, const QRect& button)
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 150));
        painter.drawEllipse(button);
    }
    static QPen Stroke(const QRect& button)
    {
        // A twelfth of the button's width, but at least 2: a 28-pixel button gets about 2.3.
        return QPen(Qt::white, std::max(2.0, button.width() / 12.0), Qt::SolidLine, Qt::RoundCap,
            Qt::RoundJoin);
    }
    // A window with an arrow going into it: back to the program's window.
    static void DrawBack(QPainter& painter, const QRect& button)
    {
        const QRectF r = QRectF(button).adjusted(8, 8, -8, -8);
        painter.setPen(Stroke(button));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 2, 0, 0));
        // The shaft runs down from the top right to this tip, and the two strokes of the head go
        // up and to the right from it.
        const QPointF tip(r.left() + r.width() * 0.35, r.bottom() - r.height() * 0.3);
        painter.drawLine(QPointF(r.right() - 1, r.top() + 3), tip);
        painter.drawLine(tip, tip + QPointF(0, -r.height() * 0.35));
        painter.drawLine(tip, tip + QPointF(r.width() * 0.35, 0));
    }
    static void DrawClose(QPainter& painter, const QRect& button)
    {
        const QRectF r = QRectF(button).adjusted(9, 9, -9, -9);
        painter.setPen(Stroke(button));
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
    }
    static void DrawPlayPause(QPainter& painter, const QRect& button, bool playing)
    {
        const QRectF r = QRectF(button).adjusted(15, 14, -14, -14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        if (playing) {
            // The bars and the gap between them take a third each: the 48-pixel button leaves 19
            // pixels, so about 6.3 apiece.
            const qreal bar = r.width() / 3;
            painter.drawRoundedRect(QRectF(r.left(), r.top(), bar, r.height()), 2, 2);
            painter.drawRoundedRect(QRectF(r.right() - bar, r.top(), bar, r.height()), 2, 2);
            return;
        }
        QPainterPath triangle;
        triangle.moveTo(r.left() + 2, r.top());
        triangle.lineTo(r.right() + 2, r.center().y());
        triangle.lineTo(r.left() + 2, r.bottom());
        triangle.closeSubpath();
        painter.drawPath(triangle);
    }

    MiniPlayerWindow* m_window;
    bool m_hover = false;
    Qt::Edges m_edges;
    // True only while this class moves the window itself; false during a resize and during a move
    // the compositor makes.
    bool m_moving = false;
    // Taken together with the start geometry on the press; a drag is worked out from this pair
    // alone.
    QPoint m_pressGlobal;
    QRect m_startGeometry;
};

MiniPlayerWindow::MiniPlayerWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_controls(new MiniPlayerControls(this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::black));
    setMinimumSize(KeptRatio(QSize(0, 0)));
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    // The window context lets the key work whichever widget of this window has the focus.
    space->setContext(Qt::WindowShortcut);
    connect(space, &QShortcut::activated, this, &MiniPlayerWindow::PlayPauseAsked);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        // Outside full screen Escape does nothing.
        if (isFullScreen())
            showNormal();
    });
}

QSize MiniPlayerWindow::KeptRatio(QSize size)
{
    // The given height is not read. A width of 320 gives 320 x 180; anything below 256, 0
    // included, gives 256 x 144.
    const int width = std::max(size.width(), kMinimumWidth);
    return { width, int(std::lround(width * 9.0 / 16.0)) };
}

// Takes the pane, which must not be null, as a child and puts it under the controls. The result is
// the answer of AskForWindowStates. Nothing in this class hands the pane back, so the caller has
// to give it its old parent again.
bool MiniPlayerWindow::Hold(BrowserPane* pane)
{
    m_pane = pane;
    pane->setParent(this);
    pane->setGeometry(rect());
    // A change of parent hides a widget, so it has to be shown again.
    pane->show();
    m_controls->setGeometry(rect());
    // A newly added child lies on top of its siblings, so the layer has to be raised after the
    // pane came in, or the pane would take the pointer events.
    m_controls->raise();
    m_controls->show();
    // The keys are the mini player's (Space), not the page's.
    m_controls->setFocusPolicy(Qt::StrongFocus);
    m_controls->setFocus();
    // Also out of the taskbar: the program's window has its own entry there.
    return AskForWindowStates(this,
        { "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
            "_NET_WM_STATE_SKIP_PAGER" });
}

void MiniPlayerWindow::SetPlaying(bool playing)
{
    // An unchanged state costs no repaint.
    if (m_playing == playing)
        return;
    m_playing = playing;
    m_controls->update();
}

void MiniPlayerWindow::resizeEvent(QResizeEvent*)
{
    // The pane may have been given another parent since Hold; its geometry then belongs to that
    // parent and must be left alone.
    if (m_pane && m_pane->parentWidget() == this)
        m_pane->setGeometry(rect());
    m_controls->setGeometry(rect());
}

void MiniPlayerWindow::closeEvent(QCloseEvent* event)
{
    // Closing is going back: the caller puts the page back and lets the window go.
    event->ignore();
    // A close asked for by the window system thus ends in the same signal as the two corner
    // buttons.
    emit BackAsked();
}
