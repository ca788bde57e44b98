// Keeping a side panel against the main window's right edge.
#include "library/panel_dock.h"

#include "runtime/runtime_settings.h"
#include "ui/form.h"
#include "ui/window_loader.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// One per docked panel, its child: watches the main window's and the panel's own moves, and
// rests the panel's tick while both hold still.
class PanelDock : public QObject {
public:
    PanelDock(Form* panel, const QString& tickName)
        : QObject(panel)
        , m_panel(panel)
        , m_tick(panel->Get<QTimer>(tickName))
        , m_stillTicksBeforeRest(CurrentRuntimeSettings().panelStillTicksBeforeRest)
    {
        Docks().insert(panel, this);
        m_panel->installEventFilter(this);
    }
    ~PanelDock() override { Docks().remove(m_panel); }

    static PanelDock* Of(Form* panel, const QString& tickName)
    {
        PanelDock* dock = Docks().value(panel);
        return dock ? dock : new PanelDock(panel, tickName);
    }

    static bool IsAway(const Form* panel)
    {
        const PanelDock* dock = Docks().value(panel);
        return dock && dock->m_awayWithMain;
    }

    void Follow()
    {
        if (!m_main && !Watch(MainWindow()))
            return;
        // The panel's tick lands here a thousand times a second: two point compares when
        // nothing moved.
        const QPoint target = Target();
        if (m_panel->pos() == target || m_putBacks >= kPutBacksBeforeGivingUp) {
            // A 1-ms timer's wake-ups alone cost several per cent of a core: once the panel has
            // stayed in place for a while the tick rests until one of the two windows moves.
            if (++m_stillTicks > m_stillTicksBeforeRest && m_tick && m_tick->isActive()) {
                m_tick->stop();
                m_putBacks = 0;
            }
            return;
        }
        ++m_putBacks;
        m_panel->move(target);
        Wake();
    }

    // Something moved: tick again, so that a drag is followed on every tick.
    void Wake()
    {
        m_stillTicks = 0;
        if (m_tick && !m_tick->isActive())
            m_tick->start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && watched == m_main) {
            FollowMinimised();
            return false;
        }
        const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (moved && watched == m_main) {
            m_putBacks = 0;
            Wake();
            Follow();
        } else if (moved && watched == m_panel && m_main && m_panel->pos() != Target()) {
            // Moved by something else (a window manager's placement, a keyboard move): back on
            // the next tick, not at the next move of the main window. Not from inside this
            // event: the window system is still delivering the move that is being undone.
            Wake();
        }
        return false;
    }

private:
    // A panel goes with the main window when it is minimised, by whatever means, and comes back
    // with it, without taking the activation from it.
    void FollowMinimised()
    {
        if (m_main->isMinimized()) {
            if (m_panel->isVisible()) {
                m_awayWithMain = true;
                m_panel->hide();
            }
            return;
        }
        if (!m_awayWithMain)
            return;
        m_awayWithMain = false;
        const bool quiet = m_panel->testAttribute(Qt::WA_ShowWithoutActivating);
        m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
        m_panel->show();
        m_panel->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
        m_putBacks = 0;
        Wake();
        Follow();
    }

    static QHash<const Form*, PanelDock*>& Docks()
    {
        static QHash<const Form*, PanelDock*> docks;
        return docks;
    }

    QPoint Target() const { return QPoint(m_main->x() + m_main->width(), m_main->y()); }

    bool Watch(Form* main)
    {
        if (!main)
            return false;
        m_main = main;
        m_main->installEventFilter(this);
        m_putBacks = 0; // a new main window: dock afresh
        return true;
    }

    // A window manager that keeps the panel from its place (say, off the screen's edge) answers
    // every put-back with a move of its own: after this many in a row it is left where it is,
    // until the main window moves or the tick has rested.
    static constexpr int kPutBacksBeforeGivingUp = 50;

    Form* m_panel;
    QPointer<QTimer> m_tick;
    const int m_stillTicksBeforeRest;
    int m_stillTicks = 0;
    int m_putBacks = 0;
    bool m_awayWithMain = false;
    QPointer<Form> m_main;
};

} // namespace

void DockPanel(Form* panel, const QString& tickName)
{
    if (panel)
        PanelDock::Of(panel, tickName)->Follow();
}

bool PanelAwayWithMainWindow(const Form* panel) { return panel && PanelDock::IsAway(panel); }
