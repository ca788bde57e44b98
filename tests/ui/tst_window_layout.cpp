// The three built-in windows as loaded: every control where its table puts it, stacked in table
// order, pressed where they overlap, their pictures anchored at their top-left corners, and the
// main window dragged by what takes no input of its own.
#include "inert_handlers.h"
#include "ui/edit_box.h"
#include "ui/external_link.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/list_box.h"
#include "ui/window_loader.h"
#include "web_engine_setup.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
// These names pick the built-in definitions and are the keys of both window maps in the test
// class.
const QString kMain = u"main"_s;
const QString kHistory = u"history panel"_s;
const QString kFavourites = u"favourites panel"_s;

// Every handler of a press, key or menu choice records its own name; window, timer and pane
// events come when they will, so they are bound to nothing.
Handlers RecordingHandlers(const WindowDef& def, QStringList* fired)
{
    // The handlers keep the pointer to the list, not a copy, so the list must live as long as a
    // window that can call them.
    Handlers h;
    // Pages load in their own time, so these two would add names to the list at moments no test
    // controls.
    const QStringList unrecorded { u"load begins"_s, u"load complete"_s };
    // The event decides which table the handler goes into, because the signatures differ: a key
    // down handler takes the key and a new window handler returns an optional answer. An empty
    // name means the event is not bound.
    auto bind = [&](const QString& event, const QString& handler) {
        if (handler.isEmpty())
            return;
        if (event == u"key down"_s)
            h.keyDown[handler] = [fired, handler](int) { *fired << handler; };
        else if (event == u"new window"_s)
            h.newWindow[handler] = [] { return std::optional<bool>(false); };
        else if (unrecorded.contains(event))
            h.actions[handler] = [] {};
        else
            h.actions[handler] = [fired, handler] { *fired << handler; };
    };
    for (const ControlDef& c : def.controls) {
        for (auto it = c.events.cbegin(); it != c.events.cend(); ++it)
            bind(it.key(), it.value());
    }
    // A menu can have a handler for itself besides those of its items; both are recorded, so a
    // test sees which of them a choice runs.
    for (const MenuDef& m : def.menus) {
        bind(u"selected"_s, m.selectedHandler);
        for (const MenuItemDef& item : m.items)
            bind(u"selected"_s, item.selectedHandler);
    }
    // The window's own events go unrecorded, unless a control shares the handler (a panel's
    // Esc and its close label).
    auto ignore = [&](const QString& handler) {
        // The check keeps a recording handler already bound by a control or menu. Overwriting it
        // would make a press on a panel's close label leave no trace.
        if (!handler.isEmpty() && !h.actions.contains(handler))
            h.actions[handler] = [] {};
    };
    for (const QString& handler : def.events)
        ignore(handler);
    // Non-visual controls such as timers go through the same rule, so a timer's ticks do not mix
    // with the presses recorded.
    for (const ControlDef& c : def.nonVisual) {
        for (const QString& handler : c.events)
            ignore(handler);
    }
    return h;
}

// What the window system is told: on X11 the window's own states, elsewhere its window type.
bool InTaskbar(QWidget* window)
{
    // A tool window is taken to be out of the taskbar on every platform, so X11 is asked only
    // about the others.
    if (window->windowType() == Qt::Tool)
        return false;
    if (QGuiApplication::platformName() != u"xcb"_s)
        return true;
    QProcess xprop;
    // Reads the state from the X server by way of the xprop program, so the answer is what the
    // window system holds and not what Qt was asked for.
    xprop.start(u"xprop"_s, { u"-id"_s, QString::number(window->winId()), u"_NET_WM_STATE"_s });
    // With no answer within ten seconds, or a failed one, the window counts as being in the
    // taskbar, so a case that expects false fails instead of passing unproved.
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0)
        return true;
    return !xprop.readAllStandardOutput().contains("_NET_WM_STATE_SKIP_TASKBAR");
}

// Tries the classes that carry text one after another. The others, such as buttons and panes, give
// an empty string, which is also what a row without a caption expects.
QString CaptionOf(const QWidget* control)
{
    if (auto* label = qobject_cast<const Label*>(control))
        return label->Caption();
    if (auto* label = qobject_cast<const TransparentLabel*>(control))
        return label->Caption();
    if (auto* link = qobject_cast<const LinkLabel*>(control))
        return link->Caption();
    if (auto* edit = qobject_cast<const EditBox*>(control))
        return edit->text();
    return {};
}

// The window's visual controls, frontmost first.
QList<QWidget*> StackingOrder(const Form* window)
{
    // Qt keeps sibling widgets from back to front in children(), and a raised widget moves to the
    // end. Prepending turns that round: children A, B, C come out as C, B, A.
    QList<QWidget*> order;
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Objects that are not widgets, such as timers, have no place in the order, and a child
        // that is a window of its own, such as a popup menu, is not stacked among the controls.
        if (widget && !widget->isWindow())
            order.prepend(widget);
    }
    return order;
}

QStringList Names(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* w : widgets)
        names << w->objectName();
    return names;
}

// The control of the window that a press at this point lands on.
QString FrontmostAt(const Form* window, QPoint point)
{
    // childAt() passes over hidden children and gives the innermost widget, which can be an inner
    // part of a list or a pane. The loop climbs to the window's direct child, whose object name is
    // the control's name in the layout.
    QWidget* widget = window->childAt(point);
    while (widget && widget->parentWidget() != window)
        widget = widget->parentWidget();
    return widget ? widget->objectName() : QString();
}

// Hides and shows every control, each back to where it was.
void HideAndShowAll(const Form* window)
{
    for (QWidget* control : StackingOrder(window)) {
        // isVisible() would be false for all controls of a window that is not shown, as the panels
        // are at first, so the control's own state is asked instead.
        const bool visible = ControlVisible(control);
        // Both calls are needed: going to the opposite state and back makes the control pass
        // through one hide and one show, whichever state it began in.
        control->setVisible(!visible);
        control->setVisible(visible);
    }
}

// Images of different formats never compare equal in Qt, even with the same colours, so both sides
// of a comparison go through here.
QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// The widget class a visual kind of the layouts makes.
QString ClassOfKind(const QString& kind)
{
    // Keyed by the layout's word for the kind, with the name that Qt's meta object reports. A kind
    // not listed gives an empty string, which equals no class name, so a new visual kind fails in
    // Controls() until it is added here.
    static const QHash<QString, QString> classes {
        { u"image button"_s, u"ImageButton"_s },
        { u"label"_s, u"Label"_s },
        { u"transparent label"_s, u"TransparentLabel"_s },
        { u"link label"_s, u"LinkLabel"_s },
        { u"edit box"_s, u"EditBox"_s },
        { u"browser pane"_s, u"BrowserPane"_s },
        { u"picture box"_s, u"PictureBox"_s },
        { u"list box"_s, u"ListBox"_s },
    };
    return classes.value(kind);
}

QStringList ControlNames(const QList<ControlDef>& controls)
{
    QStringList names;
    for (const ControlDef& c : controls)
        names << c.name;
    return names;
}
}

// The windows are loaded once in initTestCase() and shared by all rows. Tests of looks and
// structure use the plain set, while tests that press, drag or open menus use the recorded set and
// read m_fired. Since nothing is reloaded between rows, a test that changes visibility, position
// or a button's state has to put it back, mostly through scope guards that also run when a check
// returns early.
class TestWindowLayout : public QObject {
    Q_OBJECT

private:
    QHash<QString, Form*> m_plain; // loaded with handlers that do nothing
    QHash<QString, Form*> m_recorded; // copies whose handlers record their names
    // The recording handlers hold the address of this list; init() empties it before each row.
    QStringList m_fired;
    // Addresses handed to the external link opener, kept here so that a press on a link opens no
    // browser.
    QList<QUrl> m_opened;

    // Sets the controls' visibility for one case; undone by the guard it gives.
    auto Arrange(Form* window, const QStringList& show, const QStringList& hide)
    {
        // Pairs of a control and the state it had just before it was changed, in the order of the
        // changes.
        QList<QPair<QWidget*, bool>> before;
        auto set = [&](const QString& name, bool visible) {
            QWidget* control = window->Get<QWidget>(name);
            // A failed check returns only from this lambda. The row is marked as failed, but the
            // remaining names are still set and the guard is still made.
            QVERIFY2(control, qPrintable(name));
            before << qMakePair(control, ControlVisible(control));
            control->setVisible(visible);
        };
        for (const QString& name : show)
            set(name, true);
        for (const QString& name : hide)
            set(name, false);
        // The list is copied into the guard because the local one is gone when the guard runs. It
        // is undone backwards, so a control named twice ends in its first state: hidden, then
        // shown, then hidden again gives the records hidden and shown, and the one restored last
        // is hidden. The caller must keep the guard in a named variable, or the change is undone
        // at once.
        return qScopeGuard([before] {
            for (auto it = before.crbegin(); it != before.crend(); ++it)
                it->first->setVisible(it->second);
        });
    }

public:
    // Qt Test calls this before it creates the application object, which is the last moment for
    // settings that must be in place by then.
    static void initMain() { PrepareWebEngineTest(); }

private slots:
    void initTestCase()
    {
        // Set before any window is loaded, so that no press can reach the real opener.
        SetExternalLinkOpener([this](const QUrl& url) { m_opened << url; });
        // Keep the real pointer off the windows: only the test's own moves may hover.
        QCursor::setPos(QPoint(1279, 799));
        for (const QString& name : { kMain, kHistory, kFavourites }) {
            m_plain[name] = LoadWindow(name, InertHandlers(BuiltInDefinition(name)));
            QVERIFY(m_plain[name]);
            // The copy gets its own name because windows are looked up by name, and WindowRecord()
            // expects the built-in name to find the plain window.
            WindowDef copy = BuiltInDefinition(name);
            copy.name = name + u" (recorded)"_s;
            Form* recorded = LoadWindow(copy, RecordingHandlers(copy, &m_fired));
            QVERIFY(recorded);
            // The panels are created hidden, and the tests send their mouse events to the native
            // window, so the recorded copies are all shown and waited for here.
            recorded->show();
            QVERIFY(QTest::qWaitForWindowExposed(recorded));
            m_recorded[name] = recorded;
        }
        // Of the plain windows only the main one shows itself on loading; waiting for a panel
        // would time out.
        QVERIFY(QTest::qWaitForWindowExposed(m_plain[kMain]));
    }

    // Runs before every row of every test, so a row starts with empty lists whatever the loading
    // or the row before it has left in them.
    void init()
    {
        m_fired.clear();
        m_opened.clear();
    }

    void WindowRecord_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("visibleAtCreation");
        QTest::addColumn<bool>("inTaskbar");

        QTest::newRow("main window")
            << kMain << u"Tessik"_s << QRect(50, 50, 1000, 585) << true << true;
        QTest::newRow("history panel")
            << kHistory << QString() << QRect(50, 50, 120, 585) << false << false;
        QTest::newRow("favourites panel")
            << kFavourites << QString() << QRect(50, 50, 120, 585) << false << false;
    }

    void WindowRecord()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        QFETCH(bool, visibleAtCreation);
        QFETCH(bool, inTaskbar);

        Form* w = m_plain[window];
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->geometry(), geometry);
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(w->minimumSize(), geometry.size());
        QCOMPARE(w->maximumSize(), geometry.size());
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(w->isVisible(), visibleAtCreation);
        // The window manager is told when the window shows.
        w->show();
        // Puts the window back to its state after loading, since the plain windows are shared and
        // a panel left open would no longer be as loaded for the tests that follow.
        auto hide = qScopeGuard([w, visibleAtCreation] { w->setVisible(visibleAtCreation); });
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(InTaskbar(w), inTaskbar);
        // The recorded copy exists as well by now, so this also shows that the built-in name leads
        // to the plain window and not to the copy.
        QCOMPARE(FindWindow(window), w);
    }

    // Every row of the three layouts, as the program reads them: a row added to a layout is
    // checked with no change here.
    void Controls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("handCursor");

        for (const QString& window : { kMain, kHistory, kFavourites }) {
            for (const ControlDef& c : BuiltInDefinition(window).controls) {
                // An edit box starts with its text; the labels' "text" is their colour.
                const QString caption
                    = c.look.Text(c.kind == u"edit box"_s ? u"text"_s : u"caption"_s);
                // A link label must have the hand cursor even when its row does not ask for one.
                const bool hand
                    = c.kind == u"link label"_s || c.look.Text(u"cursor"_s) == u"hand"_s;
                QTest::addRow("%s %s", qPrintable(window), qPrintable(c.name))
                    << window << c.name << ClassOfKind(c.kind) << c.geometry << c.visible << caption
                    << hand;
            }
        }
    }

    void Controls()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(bool, visible);
        QFETCH(QString, caption);
        QFETCH(bool, handCursor);

        QWidget* control = m_plain[window]->Get<QWidget>(name);
        QVERIFY(control);
        // Compares the exact class name; a cast would also accept a class derived from the
        // expected one.
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(ControlVisible(control), visible);
        QCOMPARE(CaptionOf(control), caption);
        // Checked in both directions: a control without a hand in its row must not have one.
        QCOMPARE(control->cursor().shape() == Qt::PointingHandCursor, handCursor);
        if (auto* button = qobject_cast<ImageButton*>(control))
            QVERIFY(!button->Disabled());
        if (auto* list = qobject_cast<ListBox*>(control))
            QCOMPARE(list->ItemCount(), 0);
    }

    void ControlsStackFrontToBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("frontToBack");

        // The expected order is simply that of the rows in the layout: the first row is the
        // frontmost control.
        for (const QString& window : { kMain, kHistory, kFavourites })
            QTest::newRow(qPrintable(window))
                << window << ControlNames(BuiltInDefinition(window).controls);
    }

    // Non-visual controls take no place in it; showing and hiding changes nothing.
    void ControlsStackFrontToBack()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, frontToBack);

        Form* w = m_plain[window];
        // Compared once as loaded and once after each control has been hidden and shown, because a
        // loader that raised a control on showing it would pass the first check only.
        QCOMPARE(Names(StackingOrder(w)), frontToBack);
        HideAndShowAll(w);
        QCOMPARE(Names(StackingOrder(w)), frontToBack);
    }

    void NonVisualControls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("timerInterval"); // 0: not a timer

        for (const QString& window : { kMain, kHistory, kFavourites }) {
            for (const ControlDef& c : BuiltInDefinition(window).nonVisual) {
                // The interval doubles as the mark of a timer, so a timer in a layout needs an
                // interval other than 0 to be told from the other kinds.
                QTest::addRow("%s %s", qPrintable(window), qPrintable(c.name))
                    << window << c.name
                    << (c.kind == u"timer"_s ? c.look.Number(u"interval"_s) : 0);
            }
        }
    }

    void NonVisualControls()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(int, timerInterval);

        // Fetched as a plain QObject, since these controls are not widgets and Get<QWidget>()
        // could not find them.
        QObject* control = m_plain[window]->Control(name);
        QVERIFY(control);
        QVERIFY(!control->isWidgetType());
        auto* timer = qobject_cast<QTimer*>(control);
        // Fails both when a timer row made something else and when another kind made a timer.
        QCOMPARE(timer != nullptr, timerInterval != 0);
        if (timer) {
            QCOMPARE(timer->interval(), timerInterval);
            QVERIFY(timer->isActive());
        }
    }

    void Menus_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<bool>>("visible");

        // Hidden items stay in the expected list with their state beside them, so Menus() checks
        // that they exist and that they are hidden.
        for (const MenuDef& m : BuiltInDefinition(kMain).menus) {
            QStringList items;
            QList<bool> visible;
            for (const MenuItemDef& item : m.items) {
                items << item.name;
                visible << item.visible;
            }
            QTest::newRow(qPrintable(m.name)) << m.name << items << visible;
        }
    }

    void Menus()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        QFETCH(QList<bool>, visible);

        const QMenu* m = m_plain[kMain]->Menu(menu);
        QVERIFY(m);
        QVERIFY(!m->isVisible());
        QStringList names;
        QList<bool> shown;
        for (const QAction* action : m->actions()) {
            names << action->objectName();
            shown << action->isVisible();
            // An item's words and the name the code finds it by are the same in these menus.
            QCOMPARE(action->text(), action->objectName());
        }
        QCOMPARE(names, items);
        QCOMPARE(shown, visible);
    }

    void PopupMenu_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("show");
        QTest::addColumn<QString>("chosen"); // the first item the keyboard reaches; empty: no popup
        QTest::addColumn<QStringList>("fired");

        // The row shows no further item, so the keyboard lands on 前进. The next row shows 加入收藏,
        // which stands before it and is then reached first.
        QTest::newRow("custom menu, favourites item hidden")
            << u"自定义右键"_s << QStringList {} << u"前进"_s << QStringList { u"GoForward"_s };
        QTest::newRow("custom menu, favourites item shown")
            << u"自定义右键"_s << QStringList { u"加入收藏"_s } << u"加入收藏"_s
            << QStringList { u"AddToFavourites"_s };
        // The menu's own selection event runs only for an item chosen: with none to choose, a
        // right click on the play page changes nothing.
        QTest::newRow("play pane menu, no visible item")
            << u"播放页右键"_s << QStringList {} << QString() << QStringList {};
        // The name recorded is that of the menu's own handler, run because an item was chosen.
        QTest::newRow("play pane menu, its item shown")
            << u"播放页右键"_s << QStringList { u"停止播放"_s } << u"停止播放"_s
            << QStringList { u"OnPlayPaneMenu"_s };
        QTest::newRow("functions menu, no visible item")
            << u"功能"_s << QStringList {} << QString() << QStringList {};
    }

    void PopupMenu()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, show);
        QFETCH(QString, chosen);
        QFETCH(QStringList, fired);

        Form* w = m_recorded[kMain];
        QList<QAction*> shownItems;
        for (const QString& item : show) {
            QAction* action = w->MenuItem(menu, item);
            QVERIFY(action);
            action->setVisible(true);
            shownItems << action;
        }
        // Hides the items again rather than restoring a saved state, so a row may list only items
        // that are hidden in the layout.
        auto restore = qScopeGuard([&] {
            for (QAction* action : shownItems)
                action->setVisible(false);
        });

        // Chooses the first reachable item once the menu is up, as a user with the keyboard.
        bool popped = false;
        // PopupMenuAt() returns only when the menu is closed, so the choice has to be made from
        // inside its event loop. The timer does that, looking for an open popup every 5 ms.
        QTimer chooser;
        chooser.setInterval(5);
        connect(&chooser, &QTimer::timeout, this, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup || popped)
                return;
            // Set before the keys are sent: they may run further events, and another tick must not
            // choose a second time.
            popped = true;
            // Down moves to the first item that can be reached, passing over hidden ones, and
            // Return chooses it.
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        chooser.start();
        QAction* result = w->PopupMenuAt(menu, w->mapToGlobal(QPoint(300, 200)));
        chooser.stop();

        // When no item is visible, no popup may appear at all; the result is then null and nothing
        // is recorded.
        QCOMPARE(popped, !chosen.isEmpty());
        QCOMPARE(result ? result->objectName() : QString(), chosen);
        QCOMPARE(m_fired, fired);
    }

    void PressAtOverlapPoint_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QStringList>("show");
        QTest::addColumn<QStringList>("hide");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("fired");
        QTest::addColumn<bool>("hideAndShowFirst");

        // One press: the controls to show and hide first, the control that must be in front at the
        // point, and its handler. An empty handler means that the press must run nothing.
        struct Case {
            const char* name;
            QString window;
            QPoint point;
            QStringList show, hide;
            QString control;
            QString handler;
        };
        // Names that several cases share. The mask lies over the main pane, so cases about the
        // panes beneath it hide both.
        const QString hint = u"网络电视列表提示"_s, mask = u"加载遮蔽"_s, mainPane = u"主WEB窗口"_s;
        const QList<Case> cases {
            { "search label over the announcement line and the pane area", kMain, { 915, 30 }, {},
                {}, u"搜索按键"_s, u"OnSearchButtonMouseDown"_s },
            { "search label over the title strip", kMain, { 915, 10 }, {}, {}, u"搜索按键"_s,
                u"OnSearchButtonMouseDown"_s },
            { "announcement line below the search label", kMain, { 915, 34 }, {}, {}, u"公告"_s,
                {} },
            { "search box", kMain, { 800, 12 }, {}, {}, u"搜索框"_s, u"OnSearchBoxMouseDown"_s },
            { "play tab", kMain, { 150, 14 }, {}, {}, u"播放"_s, u"OnPlayTabClick"_s },
            { "title strip under the play tab's missing last row", kMain, { 150, 27 }, {}, {},
                u"顶部"_s, {} },
            { "movies tab over the play tab's last columns", kMain, { 208, 14 }, {}, {}, u"电影"_s,
                u"OnMoviesTabClick"_s },
            { "tv tab over the movies tab", kMain, { 267, 14 }, {}, {}, u"电视"_s,
                u"OnTvTabClick"_s },
            { "news tab over the tv tab", kMain, { 328, 14 }, {}, {}, u"资讯"_s,
                u"OnNewsTabClick"_s },
            { "favourites tab over the news tab", kMain, { 389, 14 }, {}, {}, u"收藏"_s,
                u"ShowFavouritesPanel"_s },
            { "history tab over the favourites tab", kMain, { 449, 14 }, {}, {}, u"图形按钮1"_s,
                u"ShowHistoryPanel"_s },
            { "close zone over the title strip", kMain, { 985, 10 }, {}, {}, u"关闭"_s,
                u"OnCloseLabelMouseDown"_s },
            { "minimise zone over the title strip", kMain, { 958, 10 }, {}, {}, u"最小化"_s,
                u"OnMinimizeLabelMouseDown"_s },
            { "title strip between the zones", kMain, { 972, 10 }, {}, {}, u"顶部"_s, {} },
            { "loading mask over the main pane", kMain, { 500, 300 }, {}, {}, mask, {} },
            { "announcement line over the loading mask", kMain, { 500, 36 }, {}, {}, u"公告"_s,
                {} },
            { "left frame bar over the pane area's first column", kMain, { 2, 300 }, {}, {},
                u"侧边1"_s, {} },
            { "right frame bar over the pane area's last column", kMain, { 996, 300 }, {}, {},
                u"侧边2"_s, {} },
            { "play hint strip over the right frame bar", kMain, { 995, 300 }, { u"播放遮蔽"_s },
                {}, u"播放遮蔽"_s, {} },
            { "play hint strip over the loading mask", kMain, { 980, 300 }, { u"播放遮蔽"_s }, {},
                u"播放遮蔽"_s, {} },
            { "copyright label with the tv hint hidden", kMain, { 940, 560 }, {}, {}, u"版权申明"_s,
                u"OnCopyrightLabelMouseDown"_s },
            { "tv hint over the copyright label", kMain, { 940, 560 }, { hint }, {}, hint, {} },
            { "copyright label right of the tv hint", kMain, { 944, 560 }, { hint }, {},
                u"版权申明"_s, u"OnCopyrightLabelMouseDown"_s },
            { "tips line with the tv hint hidden", kMain, { 870, 558 }, {}, {}, u"帮助提示"_s, {} },
            { "tv hint over the tips line", kMain, { 870, 558 }, { hint }, {}, hint, {} },
            { "version label over the bottom strip", kMain, { 50, 565 }, {}, {}, u"版本号"_s, {} },
            { "bottom strip", kMain, { 500, 580 }, {}, {}, u"标签2"_s, {} },
            { "loading mask over the play placeholder", kMain, { 500, 300 }, { u"播放页图片"_s },
                {}, mask, {} },
            { "play placeholder over the play pane", kMain, { 500, 300 },
                { u"播放页图片"_s, u"播放页"_s }, { mask, mainPane }, u"播放页图片"_s, {} },
            { "main pane over the other panes", kMain, { 500, 300 },
                { u"电影资讯"_s, u"网络电视"_s, u"播放页"_s }, { mask }, mainPane, {} },
            { "news pane over the tv pane", kMain, { 500, 300 }, { u"电影资讯"_s, u"网络电视"_s },
                { mask, mainPane }, u"电影资讯"_s, {} },
            { "tv pane over the play pane", kMain, { 500, 300 }, { u"网络电视"_s, u"播放页"_s },
                { mask, mainPane }, u"网络电视"_s, {} },

            { "bottom strip over the delete labels' last rows", kHistory, { 20, 549 }, {}, {},
                u"底部"_s, {} },
            { "delete-all label over the list's last rows", kHistory, { 20, 535 }, {}, {},
                u"删除全部"_s, u"ClearHistory"_s },
            { "delete-selected label over the list's last rows", kHistory, { 80, 535 }, {}, {},
                u"删除选中"_s, u"DeleteHistoryEntry"_s },
            { "list above the delete labels", kHistory, { 20, 533 }, {}, {}, u"历史记录列表框"_s,
                {} },
            { "close label over the title strip", kHistory, { 60, 12 }, {}, {}, u"关闭"_s,
                u"CloseHistoryPanel"_s },
            { "right frame bar over the list's last columns", kHistory, { 118, 300 }, {}, {},
                u"右边"_s, {} },
            { "left frame bar over the list's first column", kHistory, { 1, 300 }, {}, {},
                u"左边1"_s, {} },

            { "delete-all label over the bottom strip", kFavourites, { 30, 548 }, {}, {},
                u"透明标签2"_s, u"ClearFavourites"_s },
            { "delete-selected label over the list's last rows", kFavourites, { 80, 533 }, {}, {},
                u"透明标签3"_s, u"DeleteFavourite"_s },
            { "list above the delete labels", kFavourites, { 30, 532 }, {}, {}, u"我的收藏列表框"_s,
                {} },
            { "close label over the title strip", kFavourites, { 60, 12 }, {}, {}, u"透明标签1"_s,
                u"CloseFavouritesPanel"_s },
            { "left frame bar over the list's first column", kFavourites, { 1, 300 }, {}, {},
                u"标签4"_s, {} },
            { "right frame bar over the list's last columns", kFavourites, { 118, 300 }, {}, {},
                u"标签3"_s, {} },
        };
        // The cases run twice, first on the stacking as loaded and then after hiding and showing
        // every control, which must not change who is in front.
        for (bool cycled : { false, true }) {
            for (const Case& c : cases) {
                QTest::addRow("%s: %s%s", qPrintable(c.window), c.name,
                    cycled ? ", after hiding and showing all" : "")
                    << c.window << c.point << c.show << c.hide << c.control
                    << (c.handler.isEmpty() ? QStringList {} : QStringList { c.handler }) << cycled;
            }
        }
    }

    // The frontmost control at the point takes the press: its handler runs, no other does.
    void PressAtOverlapPoint()
    {
        QFETCH(QString, window);
        QFETCH(QPoint, point);
        QFETCH(QStringList, show);
        QFETCH(QStringList, hide);
        QFETCH(QString, control);
        QFETCH(QStringList, fired);
        QFETCH(bool, hideAndShowFirst);

        Form* w = m_recorded[window];
        // This comes before Arrange(), so the case's own visibility is set last and its guard
        // restores the ordinary state.
        if (hideAndShowFirst)
            HideAndShowAll(w);
        const auto restore = Arrange(w, show, hide);
        // Tells a wrong stacking order apart from a control that is in front but does not run its
        // handler, which the later check catches.
        QCOMPARE(FrontmostAt(w, point), control);
        // The click goes to the native window and not to a widget, so Qt picks the receiver
        // itself, as it does for a real press.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, point);
        QVERIFY2(m_fired == fired, qPrintable(m_fired.join(u", "_s)));
        QVERIFY(m_opened.isEmpty());
    }

    void EveryPressHandlerIsReachable_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("handler");

        for (const QString& window : { kMain, kHistory, kFavourites }) {
            for (const ControlDef& c : BuiltInDefinition(window).controls) {
                // Takes the clicked handler if there is one, otherwise that of the left button
                // going down; a control with neither gives an empty string and no row.
                const QString handler
                    = c.events.value(u"clicked"_s, c.events.value(u"left button down"_s));
                // A control hidden in the layout is left out, since it cannot be pressed until the
                // program shows it.
                if (c.visible && !handler.isEmpty())
                    QTest::addRow("%s %s", qPrintable(window), qPrintable(c.name))
                        << window << c.name << handler;
            }
        }
    }

    // A control shown with a press handler is frontmost somewhere, or the user cannot press
    // it: a row placed under another in a layout is caught here. The press nearest its centre
    // runs its handler and no other.
    void EveryPressHandlerIsReachable()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, handler);

        Form* w = m_recorded[window];
        const QWidget* widget = w->Get<QWidget>(control);
        QVERIFY(widget);
        // Controls can begin left of the window or reach past its edge; only the part inside the
        // window can be pressed.
        const QRect area = widget->geometry() & w->rect();
        std::optional<QPoint> nearest;
        // Tries every pixel, because controls in front can leave an uncovered part of any shape,
        // and the centre itself may be covered.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QPoint p(x, y);
                if (FrontmostAt(w, p) != control)
                    continue;
                // Distance is counted as steps across plus steps down. With the centre at (50,
                // 10), the point (47, 10) is 3 away and (50, 12) is 2, so the second wins. On a
                // tie the point found first stays, the upper and then the left one.
                if (!nearest
                    || (p - area.center()).manhattanLength()
                        < (*nearest - area.center()).manhattanLength())
                    nearest = p;
            }
        }
        // No point found means that a user could not press this control anywhere.
        QVERIFY2(nearest, "covered everywhere by the controls in front of it");
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, *nearest);
        QCOMPARE(m_fired, QStringList { handler });
    }

    // The tabs switch between panes laid on one rectangle: every pane and the play pane's
    // placeholder cover the main pane's.
    void PanesShareOneArea()
    {
        const Form* w = m_plain[kMain];
        const QWidget* main = w->Get<QWidget>(u"主WEB窗口"_s);
        QVERIFY(main);
        int panes = 0;
        for (const ControlDef& c : BuiltInDefinition(kMain).controls) {
            if (c.kind != u"browser pane"_s && c.kind != u"picture box"_s)
                continue;
            const QWidget* pane = w->Get<QWidget>(c.name);
            QVERIFY2(pane, qPrintable(c.name));
            // The geometry must be the same in full: a pane one pixel smaller would let the pane
            // behind it show, and take presses, at its edge.
            QVERIFY2(pane->geometry() == main->geometry(), qPrintable(c.name));
            ++panes;
        }
        // The main pane counts as one itself, so at least one other must have been compared;
        // otherwise the loop would prove nothing.
        QCOMPARE_GT(panes, 1);
    }

    void PicturesAnchoredAtTopLeft_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QPoint>("pictureOrigin");

        // A control at a negative position shows its picture from the column that falls on x 0.
        QTest::newRow("main title strip from x -2")
            << kMain << QRect(0, 2, 140, 20) << u"title_strip"_s << QPoint(2, 2);
        // The origin is the area's corner minus the control's corner. The strip starts at x -50
        // and the area at x 10, which gives picture column 10 - (-50) = 60; the area's top at 578
        // with picture row 30 puts the strip's top at y 548.
        QTest::newRow("main bottom strip from x -50")
            << kMain << QRect(10, 578, 100, 7) << u"bottom_strip"_s << QPoint(60, 30);
        QTest::newRow("main left frame bar from x -2")
            << kMain << QRect(0, 100, 3, 100) << u"frame_bar"_s << QPoint(2, 73);
        QTest::newRow("main right frame bar")
            << kMain << QRect(997, 100, 3, 100) << u"frame_bar"_s << QPoint(2, 72);
        QTest::newRow("history bottom strip from x -932")
            << kHistory << QRect(0, 560, 120, 25) << u"bottom_strip"_s << QPoint(932, 12);
        QTest::newRow("history title strip from x -31")
            << kHistory << QRect(0, 22, 120, 4) << u"panel_title_strip"_s << QPoint(31, 22);
        QTest::newRow("favourites bottom strip from x -932")
            << kFavourites << QRect(0, 560, 120, 25) << u"bottom_strip"_s << QPoint(932, 12);
        QTest::newRow("favourites title strip from x -827")
            << kFavourites << QRect(0, 22, 120, 4) << u"panel_title_strip"_s << QPoint(827, 22);
    }

    void PicturesAnchoredAtTopLeft()
    {
        QFETCH(QString, window);
        QFETCH(QRect, area);
        QFETCH(QString, picture);
        QFETCH(QPoint, pictureOrigin);

        const QImage source(u":/images/%1.jpg"_s.arg(picture));
        // A picture that fails to load would otherwise be compared as an empty image.
        QVERIFY(!source.isNull());
        // grab() paints the window itself into an image, so the panels can be checked while they
        // are hidden and nothing on the screen can cover them.
        const QImage drawn = Rgb(m_plain[window]->grab(area).toImage());
        // One picture pixel has to be one drawn pixel, so this holds only at a device pixel ratio
        // of 1. Checked first, so a difference in scale is reported as a size and not as wrong
        // colours.
        QCOMPARE(drawn.size(), area.size());
        QCOMPARE(drawn, Rgb(source.copy(QRect(pictureOrigin, area.size()))));
    }

    void TabButtonPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("hovered");

        // A button's pictures: normal, hovered, pressed, disabled.
        for (const ControlDef& c : BuiltInDefinition(kMain).controls) {
            if (c.kind != u"image button"_s)
                continue;
            // A missing entry gives an empty name, which loads no picture and is caught in the
            // test.
            const QStringList images = c.look.List(u"images"_s);
            QTest::newRow(qPrintable(c.name)) << c.name << images.value(0) << images.value(1);
        }
    }

    // The current tab is disabled and must look lit, like the hovered one.
    void TabButtonPictures()
    {
        QFETCH(QString, name);
        QFETCH(QString, normal);
        QFETCH(QString, hovered);

        auto* button = m_plain[kMain]->Get<ImageButton>(name);
        QVERIFY(button);
        // The button shows its picture from the top-left corner without scaling, so the picture is
        // cut to the button's size before the comparison.
        const QRect shown(QPoint(0, 0), button->size());
        const QImage plain = Rgb(QImage(u":/images/"_s + normal).copy(shown));
        const QImage lit = Rgb(QImage(u":/images/"_s + hovered).copy(shown));
        QVERIFY2(!plain.isNull() && !lit.isNull(), "a picture the layout names is not built in");
        // Were the two pictures alike, the checks below could not tell a lit tab from a plain one.
        QVERIFY(plain != lit);
        QCOMPARE(Rgb(button->grab().toImage()), plain);
        button->SetDisabled(true);
        // The button belongs to the shared window, where Controls() expects it enabled, so it is
        // enabled again even if the comparison fails.
        auto enable = qScopeGuard([button] { button->SetDisabled(false); });
        QCOMPARE(Rgb(button->grab().toImage()), lit);
    }

    // Strips, bars, masks and labels without a handler move the main window; controls that take
    // the press themselves do not. The panels stay put even when taken by a title strip.
    void Dragging_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QStringList>("show");
        QTest::addColumn<QStringList>("hide");
        QTest::addColumn<bool>("moves");

        QTest::newRow("main: title strip")
            << kMain << QPoint(600, 10) << QStringList {} << QStringList {} << true;
        QTest::newRow("main: left frame bar")
            << kMain << QPoint(0, 300) << QStringList {} << QStringList {} << true;
        QTest::newRow("main: bottom strip")
            << kMain << QPoint(500, 580) << QStringList {} << QStringList {} << true;
        QTest::newRow("main: loading mask")
            << kMain << QPoint(500, 300) << QStringList {} << QStringList {} << true;
        QTest::newRow("main: version label, no handler")
            << kMain << QPoint(50, 565) << QStringList {} << QStringList {} << true;
        QTest::newRow("main: tips line, no handler")
            << kMain << QPoint(500, 560) << QStringList {} << QStringList {} << true;
        // The mask and the main pane are in front of the placeholder and are hidden so that the
        // press reaches it.
        QTest::newRow("main: play placeholder")
            << kMain << QPoint(500, 300) << QStringList { u"播放页图片"_s }
            << QStringList { u"加载遮蔽"_s, u"主WEB窗口"_s } << true;
        QTest::newRow("main: close zone has a handler")
            << kMain << QPoint(985, 10) << QStringList {} << QStringList {} << false;
        QTest::newRow("main: search box")
            << kMain << QPoint(800, 12) << QStringList {} << QStringList {} << false;
        QTest::newRow("main: tab button")
            << kMain << QPoint(300, 14) << QStringList {} << QStringList {} << false;
        QTest::newRow("main: announcement link")
            << kMain << QPoint(500, 36) << QStringList {} << QStringList {} << false;
        QTest::newRow("history panel: title strip")
            << kHistory << QPoint(10, 12) << QStringList {} << QStringList {} << false;
        QTest::newRow("favourites panel: bottom strip")
            << kFavourites << QPoint(60, 570) << QStringList {} << QStringList {} << false;
    }

    void Dragging()
    {
        QFETCH(QString, window);
        QFETCH(QPoint, point);
        QFETCH(QStringList, show);
        QFETCH(QStringList, hide);
        QFETCH(bool, moves);

        Form* w = m_recorded[window];
        QWindow* handle = w->windowHandle();
        // Declared before the guard that moves the window back, so on an early return the position
        // is restored first and the visibility after it.
        const auto restore = Arrange(w, show, hide);
        const QPoint start = w->pos();
        // A move reaches the native window with some delay. Mouse positions are worked out from
        // the native window's place, so it must have settled before the press.
        QTRY_COMPARE(handle->position(), start);
        auto back = qScopeGuard([w, start] { w->move(start); });

        // The test pointer is given in window coordinates: once the window has followed it,
        // the same screen position is the original point again.
        const QPoint delta(37, 23);
        QTest::mousePress(handle, Qt::LeftButton, {}, point);
        // With the window at (50, 50), a press at (600, 10) is at (650, 60) on the screen and the
        // move goes to (687, 83). A dragged window then lies at (87, 73), where that screen
        // position is (600, 10) in the window again. So the release below is sent at the first
        // point if the window moved, and at the moved point if it did not.
        QTest::mouseMove(handle, point + delta);
        if (moves) {
            QTRY_COMPARE(w->pos(), start + delta);
            // The widget knows its new position before the native window may have taken it, so
            // both are waited for before the release.
            QTRY_COMPARE(handle->position(), start + delta);
            QTest::mouseRelease(handle, Qt::LeftButton, {}, point);
        } else {
            QTest::mouseRelease(handle, Qt::LeftButton, {}, point + delta);
        }
        // Lets a late move arrive, so a window that must stay put is not checked too early.
        QCoreApplication::processEvents();
        QCOMPARE(w->pos(), moves ? start + delta : start);
        // From here the test moves the window back itself, because it also has to wait for the
        // native window to arrive; the guard cannot wait, and the next row needs a settled start.
        back.dismiss();
        w->move(start);
        QTRY_COMPARE(handle->position(), start);
    }
};

QTEST_MAIN(TestWindowLayout)
#include "tst_window_layout.moc"
