#include "shell/shortcuts.h"

#include "browse/navigation.h"
#include "ui/fullscreen.h"

#include <QKeySequence>
#include <QList>
#include <QShortcut>
#include <QWidget>

void InstallShortcuts(QWidget* mainWindow)
{
    const struct {
        QKeySequence keys;
        void (*command)();
    } bindings[] = {
        { QKeySequence(Qt::Key_F5), ReloadPage },
        { QKeySequence(Qt::ALT | Qt::Key_Left), GoBack },
        { QKeySequence(Qt::ALT | Qt::Key_Right), GoForward },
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
