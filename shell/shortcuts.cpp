#include "shell/shortcuts.h"

#include "browse/main_window_controls.h"
#include "browse/navigation.h"
#include "browse/search.h"
#include "ui/browser_pane.h"
#include "ui/fullscreen.h"
#include "ui/page_zoom.h"

#include <QApplication>
#include <QKeySequence>
#include <QList>
#include <QShortcut>
#include <QWidget>

namespace {

// The pane the focus is in, else the one shown: the four lie on one rectangle, one at a time.
BrowserPane* PaneUnderFocus()
{
    const QList<BrowserPane*> panes { MainPane(), PlayPane(), TvPane(), NewsPane() };
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* pane = qobject_cast<BrowserPane*>(widget); pane && panes.contains(pane))
            return pane;
    }
    for (BrowserPane* pane : panes) {
        if (pane && pane->isVisible())
            return pane;
    }
    return nullptr;
}

void Zoom(ZoomChange change)
{
    if (BrowserPane* pane = PaneUnderFocus())
        ZoomPane(pane, change);
}

}

void InstallShortcuts(QWidget* mainWindow)
{
    const struct {
        QKeySequence keys;
        void (*command)();
    } bindings[] = {
        { QKeySequence(Qt::Key_F5), ReloadPage },
        { QKeySequence(Qt::ALT | Qt::Key_Left), GoBack },
        { QKeySequence(Qt::ALT | Qt::Key_Right), GoForward },
        // Ctrl and the key that carries "+" on the keyboard, shifted or not, and the keypad's.
        { QKeySequence(Qt::CTRL | Qt::Key_Plus), [] { Zoom(ZoomChange::In); } },
        { QKeySequence(Qt::CTRL | Qt::Key_Equal), [] { Zoom(ZoomChange::In); } },
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), [] { Zoom(ZoomChange::In); } },
        { QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)),
            [] { Zoom(ZoomChange::In); } },
        { QKeySequence(Qt::CTRL | Qt::Key_Minus), [] { Zoom(ZoomChange::Out); } },
        { QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)),
            [] { Zoom(ZoomChange::Out); } },
        { QKeySequence(Qt::CTRL | Qt::Key_0), [] { Zoom(ZoomChange::Reset); } },
        { QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_0)),
            [] { Zoom(ZoomChange::Reset); } },
        // Where an app shell with no address bar sends its users' "go to where I type".
        { QKeySequence(Qt::CTRL | Qt::Key_L), FocusSearchBox },
    };
    QList<QKeySequence> keys;
    for (const auto& binding : bindings) {
        keys << binding.keys;
        auto* shortcut = new QShortcut(binding.keys, mainWindow);
        // Window-wide, so the keys reach us from a page's own widget as well.
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, mainWindow, [command = binding.command] {
            if (!FullscreenPane())
                command();
        });
    }
    // A page that fills the screen hands keys it does not use back to its window late, maybe
    // after Esc has put it back; dropped there, they never come back.
    SetKeysInertInFullscreen(keys);
}
