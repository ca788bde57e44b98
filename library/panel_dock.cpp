// Keeping a side panel against the main window's right edge.
#include "library/panel_dock.h"

#include "ui/form.h"
#include "ui/window_loader.h"

#include <QEvent>
#include <QHash>
#include <QPointer>

namespace {

// One per docked panel, its child: watches the main window's moves and remembers where it last
// docked the panel.
class PanelDock : public QObject {
public:
    explicit PanelDock(Form* panel)
        : QObject(panel)
        , m_panel(panel)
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
        if (m_docked && target == m_lastTarget)
            return;
        m_panel->move(target);
        m_lastTarget = target;
        m_docked = true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_main && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            Follow();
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

    Form* m_panel;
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
