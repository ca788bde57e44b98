#include "ui/window_loader.h"

#include "ui/browser_pane.h"
#include "ui/edit_box.h"
#include "ui/fonts.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/list_box.h"
#include "ui/taskbar.h"

#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
QHash<QString, ControlFactory>& Factories()
{
    static QHash<QString, ControlFactory> factories;
    return factories;
}

QHash<QString, QPointer<Form>>& OpenWindows()
{
    static QHash<QString, QPointer<Form>> windows;
    return windows;
}

std::function<void()> Action(const Handlers& handlers, const QHash<QString, QString>& events, const QString& event)
{
    const QString name = events.value(event);
    if (name.isEmpty())
        return {};
    if (!handlers.actions.contains(name))
        qWarning("no handler %s for %s", qPrintable(name), qPrintable(event));
    return handlers.actions.value(name);
}

Qt::Alignment AlignmentOf(const LookValues& look, Qt::Alignment fallback)
{
    Qt::Alignment horizontal = fallback & Qt::AlignHorizontal_Mask;
    if (look.Has(u"align"_s))
        horizontal = look.Text(u"align"_s) == u"center"_s ? Qt::AlignHCenter : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}

QWidget* MakeVisualControl(const ControlDef& c, Form* window, const Handlers& handlers)
{
    const LookValues& look = c.look;
    const auto& events = c.events;
    const QFont font = look.Has(u"font"_s) ? FontFromWords(look.Words(u"font"_s)) : DefaultInterfaceFont();
    QWidget* widget = nullptr;

    if (c.kind == u"image button"_s) {
        QList<Picture> pictures;
        for (const QString& file : look.List(u"images"_s))
            pictures << Picture::FromResource(file);
        auto* button = new ImageButton(pictures, window);
        if (auto clicked = Action(handlers, events, u"clicked"_s))
            QObject::connect(button, &QAbstractButton::clicked, button, clicked);
        widget = button;
    } else if (c.kind == u"label"_s) {
        auto* label = new Label(window);
        label->setFont(font);
        label->SetPicture(Picture::FromResource(look.Text(u"picture"_s)));
        label->SetCaption(look.Text(u"caption"_s));
        label->SetColours(ColourFromText(look.Text(u"text"_s)), ColourFromText(look.Text(u"background"_s)));
        label->SetAlignment(AlignmentOf(look, Qt::AlignLeft), look.Flag(u"wrap"_s));
        widget = label;
    } else if (c.kind == u"transparent label"_s) {
        auto* label = new TransparentLabel(window);
        label->setFont(font);
        label->SetCaption(look.Text(u"caption"_s));
        label->SetTextColour(ColourFromText(look.Text(u"text"_s)));
        label->SetAlignment(AlignmentOf(look, Qt::AlignLeft));
        label->onLeftButtonDown = Action(handlers, events, u"left button down"_s);
        widget = label;
    } else if (c.kind == u"link label"_s) {
        auto* link = new LinkLabel(window);
        link->setFont(font);
        link->SetCaption(look.Text(u"caption"_s));
        link->SetLinkTarget(look.Text(u"link"_s));
        const QStringList colours = look.List(u"colours"_s);
        link->SetColours(ColourFromText(colours.value(0)), ColourFromText(colours.value(1)),
            ColourFromText(colours.value(2)));
        widget = link;
    } else if (c.kind == u"edit box"_s) {
        auto* edit = new EditBox(window);
        edit->setFont(font);
        edit->setText(look.Text(u"text"_s));
        edit->SetTextColour(ColourFromText(look.Text(u"text colour"_s)));
        edit->onLeftButtonDown = Action(handlers, events, u"left button down"_s);
        edit->onLostFocus = Action(handlers, events, u"lost focus"_s);
        edit->onKeyDown = handlers.keyDown.value(events.value(u"key down"_s));
        widget = edit;
    } else if (c.kind == u"list box"_s) {
        auto* list = new ListBox(window);
        list->setFont(font);
        QPalette p = list->palette();
        p.setColor(QPalette::Text, ColourFromText(look.Text(u"text"_s)));
        p.setColor(QPalette::Base, ColourFromText(look.Text(u"background"_s)));
        list->setPalette(p);
        list->onItemActivated = Action(handlers, events, u"item activated"_s);
        widget = list;
    } else if (c.kind == u"picture box"_s) {
        widget = new PictureBox(Picture::FromResource(look.Text(u"picture"_s)), window);
    } else if (c.kind == u"browser pane"_s) {
        auto* pane = new BrowserPane(window);
        pane->onLoadBegins = Action(handlers, events, u"load begins"_s);
        pane->onLoadComplete = Action(handlers, events, u"load complete"_s);
        pane->onNewWindow = handlers.newWindow.value(events.value(u"new window"_s));
        const QString start = look.Text(u"address"_s);
        if (!start.isEmpty())
            pane->SetAddress(start);
        widget = pane;
    } else {
        qFatal("unknown control kind %s", qPrintable(c.kind));
    }
    widget->setObjectName(c.name);
    widget->setGeometry(c.geometry);
    if (look.Text(u"cursor"_s) == u"hand"_s)
        widget->setCursor(Qt::PointingHandCursor);
    widget->setVisible(c.visible);
    return widget;
}

QObject* MakeNonVisualControl(const ControlDef& c, Form* window, const Handlers& handlers)
{
    QObject* control = nullptr;
    if (c.kind == u"timer"_s) {
        auto* timer = new QTimer(window);
        timer->setInterval(c.look.Number(u"interval"_s, 1000));
        if (auto tick = Action(handlers, c.events, u"tick"_s))
            QObject::connect(timer, &QTimer::timeout, window, tick);
        timer->start();
        control = timer;
    } else if (const ControlFactory factory = Factories().value(c.kind)) {
        control = factory(window);
    } else {
        control = new QObject(window); // a kind no layer has provided: addressable, inert
    }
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
            if (!item.selectedHandler.isEmpty()) {
                if (auto handler = handlers.actions.value(item.selectedHandler))
                    QObject::connect(action, &QAction::triggered, window, handler);
                else
                    qWarning("no handler %s", qPrintable(item.selectedHandler));
            }
        }
        window->AddMenu(m.name, menu, handlers.actions.value(m.selectedHandler));
    }
}
}

void RegisterControlKind(const QString& kind, ControlFactory factory) { Factories().insert(kind, std::move(factory)); }

Form* FindWindow(const QString& definitionName) { return OpenWindows().value(definitionName).data(); }

Form* MainWindow() { return FindWindow(u"main"_s); }

const WindowDef& BuiltInDefinition(const QString& definitionName)
{
    static QHash<QString, WindowDef> parsed;
    if (!parsed.contains(definitionName)) {
        QString fileName = definitionName;
        fileName.replace(u' ', u'_');
        QFile file(u":/layouts/"_s + fileName + u".layout"_s);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no window definition %s", qPrintable(definitionName));
        QString error;
        const auto def = ParseLayout(QString::fromUtf8(file.readAll()), &error);
        if (!def)
            qFatal("bad window definition %s: %s", qPrintable(definitionName), qPrintable(error));
        parsed.insert(definitionName, *def);
    }
    return parsed[definitionName];
}

Form* LoadWindow(const QString& definitionName, const Handlers& handlers)
{
    if (Form* existing = FindWindow(definitionName))
        return existing;
    return LoadWindow(BuiltInDefinition(definitionName), handlers);
}

Form* LoadWindow(const WindowDef& definition, const Handlers& handlers)
{
    if (Form* existing = FindWindow(definition.name))
        return existing;
    const LookValues& record = definition.look;
    auto* window = new Form(definition.name, record.Flag(u"draggable"_s));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(record.Text(u"caption"_s));
    const QStringList position = record.List(u"position"_s);
    QSize size(record.Raw(u"size"_s).section(u'×', 0, 0).trimmed().toInt(),
        record.Raw(u"size"_s).section(u'×', 1, 1).trimmed().toInt());
    window->setGeometry(position.value(0).toInt(), position.value(1).toInt(), size.width(), size.height());
    window->setFixedSize(size);
    window->setFont(DefaultInterfaceFont());

    // Later children stack in front of earlier ones: create the table from its last row up.
    for (auto it = definition.controls.crbegin(); it != definition.controls.crend(); ++it)
        window->AddControl(it->name, MakeVisualControl(*it, window, handlers));
    for (const ControlDef& c : definition.nonVisual)
        window->AddControl(c.name, MakeNonVisualControl(c, window, handlers));
    MakeMenus(definition, window, handlers);
    if (!record.Flag(u"taskbar"_s, true))
        KeepOutOfTaskbar(window);
    window->onActivated = Action(handlers, definition.events, u"activated"_s);
    window->onDeactivated = Action(handlers, definition.events, u"deactivated"_s);

    OpenWindows().insert(definition.name, window);
    if (auto created = Action(handlers, definition.events, u"created"_s))
        created();
    if (record.Flag(u"visible"_s) && OpenWindows().value(definition.name))
        window->show();
    return window;
}
