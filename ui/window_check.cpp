// What a definition must hold for the code that loads it: known kinds, keys and events, a
// handler for every name it binds, and every control the code reaches by name.
#include "ui/control_kinds.h"
#include "ui/window_loader.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QStringList kWindowKeys { u"caption"_s, u"position"_s, u"size"_s, u"visible"_s, u"taskbar"_s,
    u"draggable"_s, u"focus order"_s, u"accessible name"_s };
const QStringList kWindowEvents { u"created"_s, u"activated"_s, u"deactivated"_s, u"escape"_s };

bool HandlerGiven(const Handlers& handlers, const QString& event, const QString& name)
{
    if (event == u"key down"_s)
        return handlers.keyDown.contains(name);
    if (event == u"new window"_s)
        return handlers.newWindow.contains(name);
    return handlers.actions.contains(name);
}

void CheckLook(
    const LookValues& look, const QStringList& keys, const QString& where, QStringList* faults)
{
    QStringList given = look.Keys();
    given.sort();
    for (const QString& key : std::as_const(given)) {
        if (!keys.contains(key))
            *faults << u"%1: unknown key \"%2\""_s.arg(where, key);
    }
}

void CheckEvents(const QHash<QString, QString>& events, const QStringList& known,
    const QString& where, QStringList* faults)
{
    QStringList given = events.keys();
    given.sort();
    for (const QString& event : std::as_const(given)) {
        if (!known.contains(event))
            *faults << u"%1: unknown event \"%2\""_s.arg(where, event);
    }
}

void CheckRow(const ControlDef& c, bool visualRow, QStringList* faults)
{
    const ControlKind* kind = FindControlKind(c.kind);
    if (!kind && visualRow) {
        *faults << u"%1: unknown kind \"%2\""_s.arg(c.name, c.kind);
        return;
    }
    if (kind && kind->visual != visualRow) {
        *faults << u"%1: kind \"%2\" belongs in a %3 row"_s.arg(
            c.name, c.kind, kind->visual ? u"control"_s : u"nonvisual"_s);
        return;
    }
    // A kind no layer has provided is inert: it reads nothing and fires nothing.
    CheckLook(c.look, kind ? kind->keys : QStringList {}, c.name, faults);
    CheckEvents(c.events, kind ? kind->events : QStringList {}, c.name, faults);
}

// The events by which the user acts on a control: a screen reader has to say what it is, and Tab
// has to reach it.
bool ActedOn(const ControlDef& c)
{
    for (const QString& event :
        { u"clicked"_s, u"left button down"_s, u"item activated"_s, u"key down"_s }) {
        if (!c.events.value(event).isEmpty())
            return true;
    }
    return false;
}

// A control the user acts on has a name: its row's accessible name, or the caption (or an edit
// box's text) it shows. A window that gives a reading order lists each of them in it. (A name of
// the order that the window lacks is passed over: tests load windows with rows left out.)
void CheckNamesAndOrder(const WindowDef& def, QStringList* faults)
{
    const QStringList order = def.look.List(u"focus order"_s);
    for (const ControlDef& c : def.controls) {
        // A row of a wrong kind has its fault said already.
        const ControlKind* kind = FindControlKind(c.kind);
        if (!kind || !kind->visual || !ActedOn(c))
            continue;
        const QString spoken = c.look.Has(u"accessible name"_s) ? c.look.Text(u"accessible name"_s)
            : c.kind == u"edit box"_s                           ? c.look.Text(u"text"_s)
                                                                : c.look.Text(u"caption"_s);
        if (spoken.trimmed().isEmpty())
            *faults << u"%1: no accessible name or caption"_s.arg(c.name);
        if (def.look.Has(u"focus order"_s) && !order.contains(c.name))
            *faults << u"%1: not in the focus order"_s.arg(c.name);
    }
}

void CheckNeeds(const WindowDef& def, const WindowNeeds& needs, QStringList* faults)
{
    for (const auto& [name, kind] : needs.controls) {
        const ControlDef* c = def.FindControl(name);
        if (!c)
            *faults << u"no control %1 (%2), which the code uses"_s.arg(name, kind);
        else if (c->kind != kind)
            *faults << u"%1 is a %2, the code uses it as a %3"_s.arg(name, c->kind, kind);
    }
    for (const auto& [menu, item] : needs.menuItems) {
        const auto m = std::find_if(
            def.menus.cbegin(), def.menus.cend(), [&](const MenuDef& d) { return d.name == menu; });
        if (m == def.menus.cend()) {
            *faults << u"no menu %1, which the code uses"_s.arg(menu);
            continue;
        }
        const bool has = item.isEmpty()
            || std::any_of(m->items.cbegin(), m->items.cend(),
                [&](const MenuItemDef& i) { return i.name == item; });
        if (!has)
            *faults << u"no item %1 in menu %2, which the code uses"_s.arg(item, menu);
    }
}
}

void ForEachBinding(const WindowDef& def,
    const std::function<void(const QString& event, const QString& handler)>& visit)
{
    auto visitAll = [&](const QHash<QString, QString>& events) {
        for (auto it = events.cbegin(); it != events.cend(); ++it) {
            if (!it.value().isEmpty())
                visit(it.key(), it.value());
        }
    };
    visitAll(def.events);
    for (const QList<ControlDef>* rows : { &def.controls, &def.nonVisual }) {
        for (const ControlDef& c : *rows)
            visitAll(c.events);
    }
    for (const MenuDef& m : def.menus) {
        if (!m.selectedHandler.isEmpty())
            visit(u"selected"_s, m.selectedHandler);
        for (const MenuItemDef& item : m.items) {
            if (!item.selectedHandler.isEmpty())
                visit(u"selected"_s, item.selectedHandler);
        }
    }
}

QStringList DefinitionFaults(
    const WindowDef& def, const Handlers& handlers, const WindowNeeds& needs)
{
    QStringList faults;
    CheckLook(def.look, kWindowKeys, u"window"_s, &faults);
    CheckEvents(def.events, kWindowEvents, u"window"_s, &faults);
    for (const ControlDef& c : def.controls)
        CheckRow(c, true, &faults);
    for (const ControlDef& c : def.nonVisual)
        CheckRow(c, false, &faults);

    QSet<QString> bound;
    ForEachBinding(def, [&](const QString& event, const QString& handler) {
        bound.insert(handler);
        if (!HandlerGiven(handlers, event, handler))
            faults << u"no handler %1 for %2"_s.arg(handler, event);
    });
    // A handler the code gives that nothing binds is a renamed event gone silent.
    QStringList given = handlers.actions.keys();
    given << handlers.keyDown.keys() << handlers.newWindow.keys();
    given.sort();
    for (const QString& name : std::as_const(given)) {
        if (!bound.contains(name))
            faults << u"handler %1 is bound by nothing"_s.arg(name);
    }
    CheckNamesAndOrder(def, &faults);
    CheckNeeds(def, needs, &faults);
    return faults;
}
