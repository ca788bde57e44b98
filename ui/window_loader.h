#pragma once
// Creating windows from their definitions and finding the ones that exist.

#include "ui/layout_file.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class Form;
class QObject;

// Event handlers by the names the definitions bind them to.
struct Handlers {
    QHash<QString, std::function<void()>> actions;
    QHash<QString, std::function<void(int)>> keyDown;
    QHash<QString, std::function<std::optional<bool>()>> newWindow;
};

// What the code reaches in a window by name: controls with the kind their rows must give, and
// menus with an item of theirs (an empty item: the menu alone).
struct WindowNeeds {
    QList<std::pair<QString, QString>> controls; // name, kind
    QList<std::pair<QString, QString>> menuItems; // menu, item
};

// Non-visual kinds that another layer provides (the database controls), with no look keys and
// no events; made with the window as parent. UI thread, before windows that use the kind are
// loaded.
using ControlFactory = std::function<QObject*(Form* window)>;
void RegisterControlKind(const QString& kind, ControlFactory factory);

// What keeps a definition from loading, one text a fault: a kind no layer provides in a control
// row, a look key or an event its kind does not have, a bound name with no handler of its event
// in the table, a handler of the table that nothing binds, a control or menu item of needs it
// lacks. Empty when it may load. UI thread.
QStringList DefinitionFaults(
    const WindowDef& definition, const Handlers& handlers, const WindowNeeds& needs = {});
// Calls visit for each event of the definition that names a handler, menus' included.
void ForEachBinding(const WindowDef& definition,
    const std::function<void(const QString& event, const QString& handler)>& visit);

// What the code reaches by name in a built-in window, from that window's names file
// (ui/main_window_names.h, ui/side_panel_names.h); nothing for a definition without one. Any
// thread.
const WindowNeeds& BuiltInWindowNeeds(const QString& definitionName);
// When a window visible at creation is shown: as it is made, or once the event loop has run, so
// that what its created event queued (the first page's request to the engine) starts first.
enum class ShowWhen { Made, AfterLoopTurn };
// Loads a window: creates it from its definition (":/layouts/<name>.layout", spaces as "_")
// unless it exists, firing its created event, and shows it if it is visible at creation.
// Gives the existing window unchanged otherwise. The definition is checked against handlers and
// BuiltInWindowNeeds; one with faults ends the program with them, as a malformed one does. UI
// thread.
Form* LoadWindow(
    const QString& definitionName, const Handlers& handlers, ShowWhen when = ShowWhen::Made);
// The same from a parsed definition (tests use their own); one with faults loads nothing and
// gives nullptr, each fault said in a warning.
Form* LoadWindow(
    const WindowDef& definition, const Handlers& handlers, const WindowNeeds& needs = {});
// The window of that definition while it exists, else nullptr. UI thread.
Form* FindWindow(const QString& definitionName);
// The program's main window while it exists, else nullptr. UI thread.
Form* MainWindow();
// The parsed definition of a built-in layout; aborts the program on a malformed built-in file.
const WindowDef& BuiltInDefinition(const QString& definitionName);
