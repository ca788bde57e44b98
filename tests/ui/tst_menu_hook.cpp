// The right-button hook on widget trees: which widgets a walk reaches and with which routine,
// what a hooked widget swallows and what it passes on unchanged.
#include "ui/edit_box.h"
#include "ui/menu_hook.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The routines called, in order.
QList<char> g_calls;

// Each routine leaves its own letter, so a test can tell from g_calls both how often a hook fired
// and which routine it ran.
void RoutineA() { g_calls << 'A'; }
void RoutineB() { g_calls << 'B'; }
void RoutineC() { g_calls << 'C'; }

// Function pointers print poorly in a failed comparison, so the tests compare letters. Callers ask
// only when there is a record and use an empty string for "not hooked".
QString RoutineName(MenuRoutine routine)
{
    if (routine == RoutineA)
        return u"A"_s;
    if (routine == RoutineB)
        return u"B"_s;
    if (routine == RoutineC)
        return u"C"_s;
    // No row expects "?", so a record with an unknown routine fails the comparison instead of
    // passing for an unhooked widget.
    return u"?"_s;
}

// What the widget itself gets to see.
class Probe : public QWidget {
public:
    explicit Probe(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : QWidget(parent, flags)
    {
        // Large enough that the points the tests send, up to (12, 7), lie inside the widget.
        resize(40, 30);
    }
    // Filled in order of arrival. Walk clears it before each press, because one tree is checked
    // several times.
    QStringList seen;

protected:
    void mousePressEvent(QMouseEvent* e) override { Note(u"press"_s, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Note(u"release"_s, e); }
    // QWidget's own handler would call mousePressEvent. Overriding it records a double click as
    // itself and not as another press.
    void mouseDoubleClickEvent(QMouseEvent* e) override { Note(u"double click"_s, e); }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        seen << (e->reason() == QContextMenuEvent::Keyboard ? u"keyboard menu"_s : u"mouse menu"_s);
        e->accept();
    }

private:
    void Note(const QString& what, QMouseEvent* e)
    {
        // The event name and the button make one entry: a middle press gives "press other", since
        // only right and left have names.
        seen << what
                + (e->button() == Qt::RightButton       ? u" right"_s
                        : e->button() == Qt::LeftButton ? u" left"_s
                                                        : u" other"_s);
        // An ignored mouse event would travel on to the parent, and the parent Probe would note a
        // press that was not sent to it.
        e->accept();
    }
};

// A tree with windows that exist at the first walk, some made between the walks and one after
// both, separate windows parented into it, and a pane with a routine of its own.
struct Tree {
    // Owns the whole tree: the other widgets have the root as parent or ancestor and are deleted
    // with it, so the raw pointers in the map are good only as long as the root lives.
    std::unique_ptr<Probe> root = std::make_unique<Probe>();
    QHash<QString, QWidget*> widgets;

    // The keys are the names used in the "widget" and "parent" columns. They must be spelled alike
    // in both places, because Walk takes a name it cannot find for a widget not made yet.
    Tree()
    {
        widgets[u"root"_s] = root.get();
        widgets[u"child"_s] = new Probe(root.get());
        widgets[u"grandchild"_s] = new Probe(widgets[u"child"_s]);
        widgets[u"second child"_s] = new Probe(root.get());
        // Qt::Window makes it a top-level window although the root still owns it. The rows expect
        // a walk to stop at such a window and leave its children alone too.
        widgets[u"separate window"_s] = new Probe(root.get(), Qt::Window);
        widgets[u"inside the separate window"_s] = new Probe(widgets[u"separate window"_s]);
        // The one entry that is not a Probe, so for it Walk can check the record and the calls but
        // not what the widget saw.
        widgets[u"popup menu"_s] = new QMenu(root.get());
        widgets[u"other pane"_s] = new Probe(root.get());
        widgets[u"inside the other pane"_s] = new Probe(widgets[u"other pane"_s]);
    }
    // New widgets at several depths: under the root, under a widget hooked by the first walk,
    // under another new one, and inside the pane. A walk that skipped the children of already
    // hooked widgets would miss some of them.
    void AddBetweenWalks()
    {
        // Must come before the child of a late child: looking that key up earlier would insert a
        // null pointer and make a Probe without a parent.
        widgets[u"late child"_s] = new Probe(root.get());
        widgets[u"late grandchild under an early child"_s] = new Probe(widgets[u"grandchild"_s]);
        widgets[u"child of a late child"_s] = new Probe(widgets[u"late child"_s]);
        widgets[u"made inside the other pane between the walks"_s]
            = new Probe(widgets[u"inside the other pane"_s]);
    }
    QWidget* OtherPane() const { return widgets.value(u"other pane"_s); }
    void AddAfterWalks() { widgets[u"made after both walks"_s] = new Probe(root.get()); }
};

// Delivers the press straight to the widget and returns once it has been handled, so callers can
// check the results at once. The widget need not be shown.
void SendRightPress(QWidget* widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::RightButton,
        Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

enum class Input { Press, Release, DoubleClick, MouseMenu, KeyboardMenu };
}

// Lets Input travel through the test table as a QVariant. It stands outside the unnamed namespace
// because the macro specialises a Qt template in the global one.
Q_DECLARE_METATYPE(Input)

class TestMenuHook : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this before every data row, so no row sees the calls of the one before.
    void init() { g_calls.clear(); }

    void Walk_data()
    {
        // In the two "after" columns a letter names the routine the widget must carry, and an
        // empty string means it must have no record.
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("afterFirstWalk");
        QTest::addColumn<QString>("afterSecondWalk");

        // Stays A after the second walk, which brings RoutineB: a widget that is already hooked
        // keeps its first routine.
        QTest::newRow("root") << u"root"_s << u"A"_s << u"A"_s;
        QTest::newRow("child there at the first walk") << u"child"_s << u"A"_s << u"A"_s;
        QTest::newRow("grandchild there at the first walk") << u"grandchild"_s << u"A"_s << u"A"_s;
        QTest::newRow("second child there at the first walk")
            << u"second child"_s << u"A"_s << u"A"_s;
        QTest::newRow("child made between the walks") << u"late child"_s << QString() << u"B"_s;
        QTest::newRow("made between the walks under an early grandchild")
            << u"late grandchild under an early child"_s << QString() << u"B"_s;
        QTest::newRow("child of a child made between the walks")
            << u"child of a late child"_s << QString() << u"B"_s;
        QTest::newRow("made after both walks")
            << u"made after both walks"_s << QString() << QString();
        QTest::newRow("separate window parented to the root")
            << u"separate window"_s << QString() << QString();
        QTest::newRow("inside a separate window")
            << u"inside the separate window"_s << QString() << QString();
        QTest::newRow("popup menu of the root") << u"popup menu"_s << QString() << QString();
        // Whichever walk reaches them, the pane and what lies inside it get the pane's routine.
        QTest::newRow("other pane, there at the first walk") << u"other pane"_s << u"C"_s << u"C"_s;
        QTest::newRow("inside the other pane, there at the first walk")
            << u"inside the other pane"_s << u"C"_s << u"C"_s;
        QTest::newRow("made inside the other pane between the walks")
            << u"made inside the other pane between the walks"_s << QString() << u"C"_s;
    }

    // A hooked widget runs its routine on a right press and never sees it; an unhooked one
    // gets the press itself.
    void Walk()
    {
        QFETCH(QString, widget);
        QFETCH(QString, afterFirstWalk);
        QFETCH(QString, afterSecondWalk);

        Tree tree;
        // Compares the record with the expectation, then sends a real press to prove that the
        // record and the behaviour agree. A failed QCOMPARE returns from the lambda only: the row
        // is marked as failed, but the steps after the call still run.
        auto check = [&](const QString& expected) {
            QWidget* w = tree.widgets.value(widget);
            if (!w)
                return; // not made yet
            const auto record = FindHookRecord(w);
            QCOMPARE(record ? RoutineName(record->menuRoutine) : QString(), expected);
            g_calls.clear();
            // Probe has no Q_OBJECT, so qobject_cast cannot tell it apart; dynamic_cast gives null
            // for the QMenu.
            auto* probe = dynamic_cast<Probe*>(w);
            if (probe)
                probe->seen.clear();
            SendRightPress(w, QPoint(5, 6));
            if (expected.isEmpty()) {
                QVERIFY(g_calls.isEmpty());
                if (probe)
                    QCOMPARE(probe->seen, QStringList { u"press right"_s });
            } else {
                // Comparing the whole list also catches a routine that ran twice or a second
                // routine that ran along with the right one.
                QCOMPARE(g_calls, (QList { expected.at(0).toLatin1() }));
                if (probe)
                    QCOMPARE(probe->seen, QStringList {});
            }
        };

        // The third argument pairs a widget with the routine for it and everything below it. Both
        // walks pass the same pair, so only RoutineA and RoutineB tell the walks apart.
        InstallMenuHook(tree.root.get(), RoutineA, { { tree.OtherPane(), RoutineC } });
        check(afterFirstWalk);
        tree.AddBetweenWalks();
        // The same expectation again, now with the new widgets in the tree: being created under a
        // hooked parent does not hook them, as nothing here is shown.
        check(afterFirstWalk);
        InstallMenuHook(tree.root.get(), RoutineB, { { tree.OtherPane(), RoutineC } });
        check(afterSecondWalk);
        tree.AddAfterWalks();
        check(afterSecondWalk);
    }

    void ShownChildTakesItsParentsRoutine_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<bool>("asWindow");
        QTest::addColumn<QString>("routine");

        QTest::newRow("under the root") << u"root"_s << false << u"A"_s;
        QTest::newRow("under the pane") << u"other pane"_s << false << u"C"_s;
        QTest::newRow("deep inside the pane") << u"inside the other pane"_s << false << u"C"_s;
        QTest::newRow("a window parented to the pane") << u"other pane"_s << true << QString();
        QTest::newRow("under a separate window") << u"separate window"_s << false << QString();
    }

    // A page's inner widget appears when the page loads: it carries the menu of the pane it
    // appears in as soon as it shows, with no walk in between.
    void ShownChildTakesItsParentsRoutine()
    {
        QFETCH(QString, parent);
        QFETCH(bool, asWindow);
        QFETCH(QString, routine);

        Tree tree;
        tree.root->resize(300, 200);
        // The root has to be visible first, since a child shown under a hidden parent gets no show
        // event.
        tree.root->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.root.get()));
        InstallMenuHook(tree.root.get(), RoutineA, { { tree.OtherPane(), RoutineC } });
        auto* child
            = new Probe(tree.widgets.value(parent), asWindow ? Qt::Window : Qt::WindowFlags());
        // Never shown by a call of its own: it becomes visible together with its parent, and must
        // be hooked by that as well.
        auto* grandchild = new Probe(child);
        QVERIFY(!FindHookRecord(child));
        // The records are looked up right after this call without running the event loop, so the
        // hooking has to happen within show() itself.
        child->show();
        for (QWidget* w : { static_cast<QWidget*>(child), static_cast<QWidget*>(grandchild) }) {
            const auto record = FindHookRecord(w);
            QCOMPARE(record ? RoutineName(record->menuRoutine) : QString(), routine);
        }
    }

    void UnchangedTreeAddsNoRecords()
    {
        Tree tree;
        tree.AddBetweenWalks();
        InstallMenuHook(tree.root.get(), RoutineA);
        // HookList is shared by all tests and keeps records of widgets long gone, so only the
        // change in its size means something, not the number.
        const qsizetype records = HookList.Size();
        InstallMenuHook(tree.root.get(), RoutineA);
        QCOMPARE(HookList.Size(), records);
        // Another routine neither adds a record nor replaces the one there: the loop below still
        // finds A.
        InstallMenuHook(tree.root.get(), RoutineB);
        QCOMPARE(HookList.Size(), records);
        for (auto it = tree.widgets.cbegin(); it != tree.widgets.cend(); ++it) {
            if (const auto record = FindHookRecord(it.value()))
                QCOMPARE(RoutineName(record->menuRoutine), u"A"_s);
        }
    }

    // A record outlives its widget; a new widget that gets the same address is a new window.
    void ReusedAddressIsNotHooked()
    {
        Probe root;
        InstallMenuHook(&root, RoutineA);
        // Addresses of deleted widgets, kept only for comparison and never dereferenced.
        QSet<const void*> hookedAndGone;
        for (int attempt = 0; attempt < 2000; ++attempt) {
            auto* widget = new Probe(&root);
            // An address not seen before: hook the widget, remember where it was and free it, so
            // that a later round may be given the same place.
            if (!hookedAndGone.contains(widget)) {
                InstallMenuHook(&root, RoutineA);
                QVERIFY(FindHookRecord(widget));
                hookedAndGone.insert(widget);
                delete widget;
                continue;
            }
            // The record made for the former widget at this address must not be found for the new
            // one, so an equal address alone is not a match.
            QVERIFY(!FindHookRecord(widget));
            SendRightPress(widget, QPoint(3, 4));
            QVERIFY(g_calls.isEmpty());
            QCOMPARE(widget->seen, QStringList { u"press right"_s });

            // The next walk hooks it afresh, with that walk's routine.
            InstallMenuHook(&root, RoutineB);
            const auto record = FindHookRecord(widget);
            QVERIFY(record);
            QCOMPARE(RoutineName(record->menuRoutine), u"B"_s);
            delete widget;
            return;
        }
        // Whether an address comes back is up to the allocator, so its absence is no failure of
        // the hook.
        QSKIP("the allocator never gave a destroyed widget's address to a new one");
    }

    void InputToAHookedWidget_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<int>("routineCalls");

        QTest::newRow("right press") << Input::Press << Qt::RightButton << QStringList {} << 1;
        // The release belonging to a swallowed press is swallowed as well, but the routine has
        // already run on the press and must not run again.
        QTest::newRow("right release") << Input::Release << Qt::RightButton << QStringList {} << 0;
        QTest::newRow("right double click") << Input::DoubleClick << Qt::RightButton
                                            << QStringList { u"double click right"_s } << 0;
        QTest::newRow("left press")
            << Input::Press << Qt::LeftButton << QStringList { u"press left"_s } << 0;
        QTest::newRow("left release")
            << Input::Release << Qt::LeftButton << QStringList { u"release left"_s } << 0;
        QTest::newRow("left double click")
            << Input::DoubleClick << Qt::LeftButton << QStringList { u"double click left"_s } << 0;
        QTest::newRow("middle press")
            << Input::Press << Qt::MiddleButton << QStringList { u"press other"_s } << 0;
        // A right click also makes a menu request. It is swallowed without a call, while one from
        // the keyboard, with no press before it, reaches the widget.
        QTest::newRow("menu request from the mouse")
            << Input::MouseMenu << Qt::NoButton << QStringList {} << 0;
        QTest::newRow("menu request from the keyboard")
            << Input::KeyboardMenu << Qt::NoButton << QStringList { u"keyboard menu"_s } << 0;
    }

    void InputToAHookedWidget()
    {
        QFETCH(Input, input);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QStringList, seen);
        QFETCH(int, routineCalls);

        Probe window;
        auto* probe = new Probe(&window);
        InstallMenuHook(&window, RoutineA);
        const QPoint at(12, 7);
        const QPoint global = probe->mapToGlobal(at);
        switch (input) {
        case Input::Press:
        case Input::Release:
        case Input::DoubleClick: {
            const QEvent::Type type = input == Input::Press ? QEvent::MouseButtonPress
                : input == Input::Release                   ? QEvent::MouseButtonRelease
                                                            : QEvent::MouseButtonDblClick;
            // The buttons still down after the event: a press includes its own button, a release
            // no longer does.
            const Qt::MouseButtons held
                = input == Input::Release ? Qt::NoButton : Qt::MouseButtons(button);
            QMouseEvent event(type, at, global, button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(probe, &event);
            break;
        }
        case Input::MouseMenu:
        case Input::KeyboardMenu: {
            QContextMenuEvent event(
                input == Input::MouseMenu ? QContextMenuEvent::Mouse : QContextMenuEvent::Keyboard,
                at, global);
            QCoreApplication::sendEvent(probe, &event);
            break;
        }
        }
        QCOMPARE(probe->seen, seen);
        QCOMPARE(g_calls.size(), routineCalls);
        // first() needs a non-empty list, so rows that expect no call stop at the count.
        if (routineCalls)
            QCOMPARE(g_calls.first(), 'A');
    }

    void EditBoxRightClick_data()
    {
        QTest::addColumn<bool>("hooked");
        QTest::addColumn<bool>("ownMenu");
        QTest::addColumn<int>("routineCalls");

        QTest::newRow("hooked: the routine, not the box's menu") << true << false << 1;
        QTest::newRow("not hooked: the box's own menu") << false << true << 0;
    }

    // A whole right click through the window, with the menu request Qt makes of it.
    void EditBoxRightClick()
    {
        QFETCH(bool, hooked);
        QFETCH(bool, ownMenu);
        QFETCH(int, routineCalls);

        QWidget window;
        window.resize(200, 60);
        auto* box = new EditBox(&window);
        box->setGeometry(10, 10, 136, 18);
        box->setText(u"输入电影名称或演员搜索"_s);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (hooked)
            InstallMenuHook(&window, RoutineA);

        // Runs inside the box's menu loop if a menu opened, and closes it.
        bool menuSeen = false;
        // Must be running before the click: a menu with its own event loop can hold up mouseClick
        // until something closes it.
        QTimer closer;
        closer.setInterval(5);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                // Stays true once set, so later ticks with another popup or none do not lose it.
                // Popups of other kinds are closed but not counted.
                menuSeen = menuSeen || qobject_cast<QMenu*>(popup) != nullptr;
                popup->close();
            }
        });
        closer.start();
        // Sent to the window, leaving Qt to find the widget below. The box starts at (10, 10), so
        // (40, 18) is its local point (30, 8), inside its 136 by 18.
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, QPoint(40, 18));
        if (ownMenu)
            QTRY_VERIFY(menuSeen);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        closer.stop();
        QCOMPARE(menuSeen, ownMenu);
        QCOMPARE(g_calls.size(), routineCalls);
    }
};

// The tests need a QApplication, which this main creates. The moc file is included below because
// the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestMenuHook)
#include "tst_menu_hook.moc"
