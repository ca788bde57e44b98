/*
 * Keeps a table from a kind's name to the look keys and events its rows may give and the function
 * that makes its control. A caller finds the entry with FindControlKind and calls its make with
 * the row, the window and the handlers; that function creates the control for the window, sets it
 * up from the row's look and binds its events. Plain events go through BoundAction, while key-down
 * and new-window handlers have tables of their own because their signatures differ. The table is
 * shared and has no lock; it is filled at first use and extended by AddControlKind.
 */
#include "ui/control_kinds.h"

#include "ui/browser_pane.h"
#include "ui/edit_box.h"
#include "ui/fonts.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/list_box.h"
#include "ui/picture.h"
#include "ui/window_loader.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Left and vertically centred are the defaults: a row with only align "center" gets AlignHCenter |
// AlignVCenter. Any other align text, "right" included, gives left, and an unknown valign stays
// centred.
Qt::Alignment AlignmentOf(const LookValues& look)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (look.Has(u"align"_s))
        horizontal = look.Text(u"align"_s) == u"center"_s ? Qt::AlignHCenter : Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignVCenter;
    const QString valign = look.Text(u"valign"_s);
    if (valign == u"top"_s)
        vertical = Qt::AlignTop;
    else if (valign == u"bottom"_s)
        vertical = Qt::AlignBottom;
    return horizontal | vertical;
}

QFont FontOf(const LookValues& look)
{
    return look.Has(u"font"_s) ? FontFromWords(look.Words(u"font"_s)) : DefaultInterfaceFont();
}

// Makes no test for a missing key, so a caller that wants the style's colour kept must check
// first, as SetBase does.
QColor Colour(const LookValues& look, const QString& key) { return ColourFromText(look.Text(key)); }

QObject* MakeImageButton(const ControlDef& c, Form* window, const Handlers& handlers)
{
    QList<Picture> pictures;
    for (const QString& file : c.look.List(u"images"_s))
        pictures << Picture::FromResource(file);
    auto* button = new ImageButton(pictures, window);
    // An unbound event gives an empty function, which must not be connected: calling an empty
    // std::function throws, so the first click would fail.
    if (auto clicked = BoundAction(handlers, c.events, u"clicked"_s))
        QObject::connect(button, &QAbstractButton::clicked, button, clicked);
    return button;
}

QObject* MakeLabel(const ControlDef& c, Form* window, const Handlers&)
{
    auto* label = new Label(window);
    label->setFont(FontOf(c.look));
    label->SetPicture(Picture::FromResource(c.look.Text(u"picture"_s)));
    label->SetCaption(c.look.Text(u"caption"_s));
    label->SetColours(Colour(c.look, u"text"_s), Colour(c.look, u"background"_s));
    label->SetAlignment(AlignmentOf(c.look), c.look.Flag(u"wrap"_s));
    return label;
}

QObject* MakeTransparentLabel(const ControlDef& c, Form* window, const Handlers& handlers)
{
    auto* label = new TransparentLabel(window);
    label->setFont(FontOf(c.look));
    label->SetCaption(c.look.Text(u"caption"_s));
    label->SetTextColour(Colour(c.look, u"text"_s));
    label->SetAlignment(AlignmentOf(c.look));
    label->SetLeftButtonDown(BoundAction(handlers, c.events, u"left button down"_s));
    return label;
}

QObject* MakeLinkLabel(const ControlDef& c, Form* window, const Handlers&)
{
    auto* link = new LinkLabel(window);
    link->setFont(FontOf(c.look));
    link->SetCaption(c.look.Text(u"caption"_s));
    link->SetLinkTarget(c.look.Text(u"link"_s));
    // value() gives an empty text past the end of the list, so a row with two colours passes an
    // empty third one instead of reading out of range.
    const QStringList colours = c.look.List(u"colours"_s);
    link->SetColours(ColourFromText(colours.value(0)), ColourFromText(colours.value(1)),
        ColourFromText(colours.value(2)));
    return link;
}

// "none" draws no frame; any other border is the kind's own frame.
bool HasBorder(const LookValues& look) { return look.Text(u"border"_s) != u"none"_s; }

// A background the row leaves out is the style's own.
void SetBase(QWidget* widget, const LookValues& look, QPalette::ColorRole role, const QString& key)
{
    if (!look.Has(key))
        return;
    // This palette is a copy, so the change takes effect only through setPalette; the other roles
    // keep their colours.
    QPalette p = widget->palette();
    p.setColor(role, Colour(look, key));
    widget->setPalette(p);
}

QObject* MakeEditBox(const ControlDef& c, Form* window, const Handlers& handlers)
{
    auto* edit = new EditBox(window);
    edit->setFont(FontOf(c.look));
    edit->setText(c.look.Text(u"text"_s));
    // The text it starts with is its placeholder, and so its name.
    edit->setAccessibleName(c.look.Text(u"text"_s));
    edit->SetTextColour(Colour(c.look, u"text colour"_s));
    SetBase(edit, c.look, QPalette::Base, u"background"_s);
    edit->setFrame(HasBorder(c.look));
    // EditBox tests each of its callbacks before calling it, so an event the row does not bind can
    // stay empty.
    edit->onLeftButtonDown = BoundAction(handlers, c.events, u"left button down"_s);
    edit->onLostFocus = BoundAction(handlers, c.events, u"lost focus"_s);
    // This handler takes a key code, so it cannot come through BoundAction, whose functions take
    // nothing.
    edit->onKeyDown = handlers.keyDown.value(c.events.value(u"key down"_s));
    return edit;
}

QObject* MakeListBox(const ControlDef& c, Form* window, const Handlers& handlers)
{
    auto* list = new ListBox(window);
    list->setFont(FontOf(c.look));
    QPalette p = list->palette();
    p.setColor(QPalette::Text, Colour(c.look, u"text"_s));
    p.setColor(QPalette::Base, Colour(c.look, u"background"_s));
    list->setPalette(p);
    // Only "none" touches the frame; otherwise the list keeps the shape it was made with.
    if (!HasBorder(c.look))
        list->setFrameShape(QFrame::NoFrame);
    list->onItemActivated = BoundAction(handlers, c.events, u"item activated"_s);
    return list;
}

QObject* MakePictureBox(const ControlDef& c, Form* window, const Handlers&)
{
    return new PictureBox(Picture::FromResource(c.look.Text(u"picture"_s)), window);
}

QObject* MakeBrowserPane(const ControlDef& c, Form* window, const Handlers& handlers)
{
    auto* pane = new BrowserPane(window);
    pane->onLoadBegins = BoundAction(handlers, c.events, u"load begins"_s);
    pane->onLoadComplete = BoundAction(handlers, c.events, u"load complete"_s);
    pane->onNewWindow = handlers.newWindow.value(c.events.value(u"new window"_s));
    // The handlers are bound before this, so the events of the first load reach them. Without an
    // address the pane is sent nowhere.
    const QString start = c.look.Text(u"address"_s);
    if (!start.isEmpty())
        pane->SetAddress(start);
    return pane;
}

QObject* MakeTimer(const ControlDef& c, Form* window, const Handlers& handlers)
{
    auto* timer = new QTimer(window);
    // In milliseconds: a row without an interval ticks once a second.
    timer->setInterval(c.look.Number(u"interval"_s, 1000));
    if (auto tick = BoundAction(handlers, c.events, u"tick"_s))
        QObject::connect(timer, &QTimer::timeout, window, tick);
    // Runs from the moment it is made, whether or not a tick is bound; the first tick comes one
    // interval later, once the event loop runs.
    timer->start();
    return timer;
}

QHash<QString, ControlKind>& Kinds()
{
    // The lambda runs at the first call only; later calls return the same table, so added kinds
    // stay in it.
    static QHash<QString, ControlKind> kinds = [] {
        // Every visual kind may ask for the hand cursor and give the name a screen reader says.
        auto visual = [](QStringList keys, QStringList events, auto make) {
            // Appended to the kind's own keys: a picture box ends up with picture, cursor and
            // accessible name. The make functions here read neither of these two, nor "live".
            keys << u"cursor"_s << u"accessible name"_s;
            return ControlKind { true, std::move(keys), std::move(events), make };
        };
        const QString font = u"font"_s, caption = u"caption"_s, text = u"text"_s,
                      background = u"background"_s, align = u"align"_s, valign = u"valign"_s,
                      picture = u"picture"_s, border = u"border"_s, press = u"left button down"_s,
                      live = u"live"_s;
        QHash<QString, ControlKind> k;
        k.insert(u"image button"_s, visual({ u"images"_s }, { u"clicked"_s }, MakeImageButton));
        k.insert(u"label"_s,
            visual({ font, picture, caption, text, background, align, valign, u"wrap"_s, live }, {},
                MakeLabel));
        k.insert(u"transparent label"_s,
            visual({ font, caption, text, align, valign, live }, { press }, MakeTransparentLabel));
        k.insert(u"link label"_s,
            visual({ font, caption, u"link"_s, u"colours"_s, live }, {}, MakeLinkLabel));
        k.insert(u"edit box"_s,
            visual({ font, text, u"text colour"_s, background, border },
                { press, u"lost focus"_s, u"key down"_s }, MakeEditBox));
        k.insert(u"list box"_s,
            visual({ font, text, background, border }, { u"item activated"_s }, MakeListBox));
        k.insert(u"picture box"_s, visual({ picture }, {}, MakePictureBox));
        k.insert(u"browser pane"_s,
            visual({ u"address"_s }, { u"load begins"_s, u"load complete"_s, u"new window"_s },
                MakeBrowserPane));
        // Made without visual(), so a timer row may give its interval but no cursor or accessible
        // name.
        k.insert(u"timer"_s, ControlKind { false, { u"interval"_s }, { u"tick"_s }, MakeTimer });
        return k;
    }();
    return kinds;
}

} // namespace

const ControlKind* FindControlKind(const QString& kind)
{
    // The result points into the table itself. Adding a kind may move the entries, so do not keep
    // the pointer across a call of AddControlKind.
    const auto it = Kinds().constFind(kind);
    return it == Kinds().cend() ? nullptr : &*it;
}

void AddControlKind(const QString& kind, ControlKind definition)
{
    // Kinds() puts the built-in kinds in before this insert, even when this is the first call, so
    // a definition under a built-in name replaces that kind.
    Kinds().insert(kind, std::move(definition));
}

std::function<void()> BoundAction(
    const Handlers& handlers, const QHash<QString, QString>& events, const QString& event)
{
    // An event the row leaves out and a name with no action both give an empty function, so a
    // misspelt name raises no error here. The result is a copy: later changes to the handlers do
    // not reach a control already made.
    const QString name = events.value(event);
    return name.isEmpty() ? std::function<void()>() : handlers.actions.value(name);
}
