// Keeping a side panel against the main window's right edge.
#include "library/panel_dock.h"

#include "ui/form.h"
#include "ui/window_loader.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// One per docked panel, its child: watches the main window's moves and remembers where it last
// docked the panel.
class PanelDock : public QObject {
public:
    explicit PanelDock(Form* panel)
        : QObject(panel)
        , m_panel(panel)
        , m_tick(panel->Get<QTimer>(u"时钟1"_s))
    {
        Docks().insert(panel, this);
    }
    ~PanelDock() override { Docks().remove(m_panel); }

    static PanelDock* Of(Form* panel)
    {
        PanelDock* dock = Docks().value(panel);
        return dock ? dock : new PanelDock(panel);
    }

    void Follow()
    {
        if (!m_main && !Watch(MainWindow()))
            return;
        // The panel's tick lands here a thousand times a second: two integer compares when
        // nothing moved.
        const QPoint target(m_main->x() + m_main->width(), m_main->y());
        if (m_docked && target == m_lastTarget) {
            // A 1-ms timer's wake-ups alone cost several per cent of a core: once the main
            // window has held still for a while the tick rests until it moves again.
            if (++m_stillTicks > kStillTicksBeforeRest && m_tick)
                m_tick->stop();
            return;
        }
        m_panel->move(target);
        m_lastTarget = target;
        m_docked = true;
        Wake();
    }

    // The main window moves: tick again, so a drag is followed on every tick.
    void Wake()
    {
        m_stillTicks = 0;
        if (m_tick && !m_tick->isActive())
            m_tick->start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_main && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            Wake();
            Follow();
        }
        return false;
    }

private:
    static QHash<const Form*, PanelDock*>& Docks()
    {
        static QHash<const Form*, PanelDock*> docks;
        return docks;
    }

    bool Watch(Form* main)
    {
        if (!main)
            return false;
        m_main = main;
        m_main->installEventFilter(this);
        m_docked = false; // a new main window: dock afresh
        return true;
    }

    static constexpr int kStillTicksBeforeRest = 500;

    Form* m_panel;
    QPointer<QTimer> m_tick;
    int m_stillTicks = 0;
    QPointer<Form> m_main;
    QPoint m_lastTarget;
    bool m_docked = false;
};

} // namespace

void DockPanel(Form* panel)
{
    if (panel)
        PanelDock::Of(panel)->Follow();
}
