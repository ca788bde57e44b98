/*
 * Turns window definitions into live forms and keeps a registry of the open ones by definition
 * name. Loading looks in that registry first, then checks the definition against the handlers and
 * needs; only a faultless one reaches CreateWindow, which relies on that check when it looks up
 * kinds. CreateWindow makes controls, menus, focus order and event hooks, registers the window,
 * and then fires its created event before showing it. The registry and the parsed built-in
 * definitions are unlocked statics, so loading belongs to the UI thread.
 */
#include "ui/window_loader.h"

#include "ui/accessible_faces.h"
#include "ui/control_kinds.h"
#include "ui/fonts.h"
#include "ui/form.h"
#include "ui/main_window_names.h"
#include "ui/side_panel_names.h"
#include "ui/taskbar.h"

#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
QHash<QString, QPointer<Form>>& OpenWindows()
{
    // A window deletes itself on close and its guarded pointer then reads null, so nothing removes
    // entries: a stale one counts as no window, and the next load of that name overwrites it.
    static QHash<QString, QPointer<Form>> windows;
    return windows;
}

QWidget* MakeVisualControl(const ControlDef& c, Form* window, const Handlers& handlers)
{
    // The definition was checked: its kind exists and makes a widget.
    QWidget* widget = static_cast<QWidget*>(FindControlKind(c.kind)->make(c, window, handlers));
    widget->setObjectName(c.name);
    widget->setGeometry(c.geometry);
    if (c.look.Text(u"cursor"_s) == u"hand"_s)
        widget->setCursor(Qt::PointingHandCursor);
    if (c.look.Has(u"accessible name"_s))
        SetNameFromDefinition(widget, c.look.Text(u"accessible name"_s));
    SetPolite(widget, c.look.Text(u"live"_s) == u"polite"_s);
    // Set explicitly even when false: a child hidden this way stays hidden when the window is
    // shown later, while one left alone would appear with it.
    widget->setVisible(c.visible);
    return widget;
}

QObject* MakeNonVisualControl(const ControlDef& c, Form* window, const Handlers& handlers)
{
    // The definition check lets an unknown kind through here if its row has no look keys and no
    // events; the plain QObject still answers to its name and dies with the window.
    const ControlKind* kind = FindControlKind(c.kind);
    // A kind no layer has provided: addressable, inert.
    QObject* control = kind ? kind->make(c, window, handlers) : new QObject(window);
    control->setObjectName(c.name);
    return control;
}

void MakeMenus(const WindowDef& definition, Form* window, const Handlers& handlers)
{
    for (const MenuDef& m : definition.menus) {
        auto* menu = new QMenu(window);
        menu->setObjectName(m.name);
        for (const MenuItemDef& item : m.items) {
            QAction* action = menu->addAction(item.name);
            action->setObjectName(item.name);
            action->setVisible(item.visible);
            // An unknown or empty name gives an empty function, which leaves the item unconnected.
            // With the window as context, the connection ends when the window goes.
            if (auto handler = handlers.actions.value(item.selectedHandler))
                QObject::connect(action, &QAction::triggered, window, handler);
        }
        window->AddMenu(m.name, menu, handlers.actions.value(m.selectedHandler));
    }
}
}

void RegisterControlKind(const QString& kind, ControlFactory factory)
{
    // With empty key and event lists, the definition check reports any look key or event on a row
    // of this kind; the factory receives the window alone.
    AddControlKind(kind,
        ControlKind { .keys = {},
            .events = {},
            .make = [factory = std::move(factory)](const ControlDef&, Form* window,
                        const Handlers&) { return factory(window); } });
}

Form* FindWindow(const QString& definitionName)
{
    return OpenWindows().value(definitionName).data();
}

Form* MainWindow() { return FindWindow(MainWindowNames().window); }

// The text of a built-in layout file; empty when there is none.
static QString BuiltInText(const QString& definitionName)
{
    // A name such as "play list" leads to ":/layouts/play_list.layout".
    QString fileName = definitionName;
    fileName.replace(u' ', u'_');
    QFile file(u":/layouts/"_s + fileName + u".layout"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const WindowDef& BuiltInDefinition(const QString& definitionName)
{
    static QHash<QString, WindowDef> parsed;
    if (!parsed.contains(definitionName)) {
        const QString text = BuiltInText(definitionName);
        if (text.isEmpty())
            qFatal("no window definition %s", qPrintable(definitionName));
        QString error;
        const auto expanded = ExpandLayoutTemplate(text, BuiltInText, &error);
        const auto def = expanded ? ParseLayout(*expanded, &error) : std::nullopt;
        if (!def)
            qFatal("bad window definition %s: %s", qPrintable(definitionName), qPrintable(error));
        parsed.insert(definitionName, *def);
    }
    return parsed[definitionName];
}

// Tab and Shift+Tab follow the definition's reading order, not the stacking order the controls
// were made in; the chain closes on itself, so no control is a dead end.
static void SetFocusOrder(const Form* window, const QStringList& names)
{
    QList<QWidget*> controls;
    for (const QString& name : names) {
        // Names the window lacks, and controls that are no widgets, drop out silently; their
        // neighbours are then linked directly.
        if (auto* control = qobject_cast<QWidget*>(window->Control(name)))
            controls << control;
    }
    // Qt orders only controls that take the focus now; the announcement line takes it later,
    // once it has a link.
    QList<Qt::FocusPolicy> policies;
    for (QWidget* control : std::as_const(controls)) {
        policies << control->focusPolicy();
        if (control->focusPolicy() == Qt::NoFocus)
            control->setFocusPolicy(Qt::TabFocus);
    }
    // For A, B, C this links A to B, then B to C; each call puts its second control right after
    // the first, so the pairs must run front to back.
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
    for (qsizetype i = 0; i < controls.size(); ++i)
        controls[i]->setFocusPolicy(policies[i]);
}

static Form* CreateWindow(
    const WindowDef& definition, const Handlers& handlers, ShowWhen when = ShowWhen::Made)
{
    InstallAccessibleFaces();
    const LookValues& record = definition.look;
    auto* window = new Form(definition.name, record.Flag(u"draggable"_s));
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!record.Flag(u"taskbar"_s, true))
        KeepOutOfTaskbar(window);
    window->setWindowTitle(record.Text(u"caption"_s));
    // A window with no caption (a panel) still has a name for a screen reader.
    if (record.Has(u"accessible name"_s))
        window->setAccessibleName(record.Text(u"accessible name"_s));
    const QStringList position = record.List(u"position"_s);
    // "640×480" splits at the multiplication sign, not the letter x, into 640 and 480; surrounding
    // spaces are trimmed, and a missing or unreadable part becomes 0.
    QSize size(record.Raw(u"size"_s).section(u'×', 0, 0).trimmed().toInt(),
        record.Raw(u"size"_s).section(u'×', 1, 1).trimmed().toInt());
    window->setGeometry(
        position.value(0).toInt(), position.value(1).toInt(), size.width(), size.height());
    window->setFixedSize(size);
    window->setFont(DefaultInterfaceFont());

    // Later children stack in front of earlier ones: create the table from its last row up.
    for (auto it = definition.controls.crbegin(); it != definition.controls.crend(); ++it)
        window->AddControl(it->name, MakeVisualControl(*it, window, handlers));
    for (const ControlDef& c : definition.nonVisual)
        window->AddControl(c.name, MakeNonVisualControl(c, window, handlers));
    MakeMenus(definition, window, handlers);
    // Looks controls up by name, so it has to come after the AddControl calls above.
    SetFocusOrder(window, record.List(u"focus order"_s));
    window->onActivated = BoundAction(handlers, definition.events, u"activated"_s);
    window->onDeactivated = BoundAction(handlers, definition.events, u"deactivated"_s);
    window->onEscape = BoundAction(handlers, definition.events, u"escape"_s);

    // Registered before created fires, so that handler can already find the window by name, and a
    // load of the same name from inside it gets this window instead of building a second.
    OpenWindows().insert(definition.name, window);
    if (auto created = BoundAction(handlers, definition.events, u"created"_s))
        created();
    // Asks the registry again because the created handler may have deleted the window; its entry
    // then reads null and nothing is shown.
    if (record.Flag(u"visible"_s) && OpenWindows().value(definition.name)) {
        if (when == ShowWhen::Made)
            window->show();
        else
            QTimer::singleShot(0, window, &QWidget::show);
    }
    return window;
}

// A side panel's controls that the library reaches, with their kinds.
static WindowNeeds SidePanelNeeds(const SidePanelNameTable& names)
{
    return { .controls = {
                 { names.connection, u"database connection"_s },
                 { names.recordset, u"recordset"_s },
                 { names.list, u"list box"_s },
                 { names.tick, u"timer"_s },
             },
        .menuItems = {} };
}

const WindowNeeds& BuiltInWindowNeeds(const QString& definitionName)
{
    // Filled on the first call, under the language's guard for local statics, and only read
    // afterwards, which is what lets several threads call this.
    static const QHash<QString, WindowNeeds> needs {
        { MainWindowNames().window, MainWindowNeeds() },
        { HistoryPanelNames().window, SidePanelNeeds(HistoryPanelNames()) },
        { FavouritesPanelNames().window, SidePanelNeeds(FavouritesPanelNames()) },
    };
    static const WindowNeeds none;
    const auto found = needs.constFind(definitionName);
    return found == needs.cend() ? none : *found;
}

Form* LoadWindow(const QString& definitionName, const Handlers& handlers, ShowWhen when)
{
    // An existing window is returned before anything is parsed or checked, so the handlers passed
    // here are then ignored.
    if (Form* existing = FindWindow(definitionName))
        return existing;
    const WindowDef& definition = BuiltInDefinition(definitionName);
    const QStringList faults
        = DefinitionFaults(definition, handlers, BuiltInWindowNeeds(definitionName));
    if (!faults.isEmpty())
        qFatal("window definition %s: %s", qPrintable(definitionName),
            qPrintable(faults.join(u"; "_s)));
    return CreateWindow(definition, handlers, when);
}

Form* LoadWindow(const WindowDef& definition, const Handlers& handlers, const WindowNeeds& needs)
{
    if (Form* existing = FindWindow(definition.name))
        return existing;
    const QStringList faults = DefinitionFaults(definition, handlers, needs);
    // Says every fault before giving up, so one run shows the whole list.
    for (const QString& fault : faults)
        qWarning("window definition %s: %s", qPrintable(definition.name), qPrintable(fault));
    return faults.isEmpty() ? CreateWindow(definition, handlers) : nullptr;
}
