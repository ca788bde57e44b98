// The history and favourites panels and the favourites add, on the real windows without a web
// engine: lists, deletes, docking, and files that cannot be used.
#include "change_seams.h"
#include "library/current_page_title.h"
#include "library/library_controls.h"
#include "library/library_lock.h"
#include "library/sqlite.h"
#include "library_windows.h"
#include "ui/program_directory.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Panel)

namespace {

const QString kHistoryPlaceholder = u"您还没有任何查看电影"_s;
const QString kFavouritesPlaceholder = u"您还没有任何收藏"_s;

QString PlaceholderOf(Panel panel)
{
    return panel == Panel::History ? kHistoryPlaceholder : kFavouritesPlaceholder;
}

Panel OtherPanel(Panel panel)
{
    return panel == Panel::History ? Panel::Favourites : Panel::History;
}

const QStringList kOtherRows { u"别的 @ http://127.0.0.1/other"_s };

enum class Damage { Missing, NotSqlite, NoTables, BeingWritten };

// Runs the event loop until a panel's tick has rested; false when it still ticks after 20 s.
// Not QTRY: its sleeps between checks let a 1-ms timer fire only every 10 ms or so.
bool WaitForRest(const QTimer* tick)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!tick->isActive())
            loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    poll.start(5);
    if (tick->isActive())
        loop.exec();
    return !tick->isActive();
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestLibraryPanels : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FreshProgramDirectory> m_directory;
    QString File() const { return m_directory->LibraryFile(); }

    Form* OpenPanel(Panel panel)
    {
        if (!ClickButton(OpenButtonOf(panel)))
            return nullptr;
        Form* window = FindWindow(WindowNameOf(panel));
        return window && window->isVisible() ? window : nullptr;
    }

private slots:
    void initTestCase() { RegisterLibraryControlKinds(); }

    void init()
    {
        m_directory = std::make_unique<FreshProgramDirectory>();
        QVERIFY2(m_directory->IsValid(), qPrintable(m_directory->Error()));
        ChangeSeams([&](TestSeams& s) { s.programDirectory = m_directory->Path(); });
        const WindowDef main = MainWindowWithoutPanes();
        Form* window = LoadWindow(main, MainWindowLibraryHandlers(main));
        QVERIFY(window);
        window->move(40, 30);
        SetCurrentPageTitle({});
    }

    void cleanup()
    {
        DestroyWindows();
        SetSeams({});
        m_directory.reset();
    }

    void list_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("entries");

        const QStringList rows { u"甲 @ http://127.0.0.1/1"_s, u"It's @ http://127.0.0.1/2"_s,
            u" @ http://127.0.0.1/3"_s, u"丙 @ http://127.0.0.1/4"_s };
        QTest::newRow("history, empty: the placeholder")
            << Panel::History << QStringList() << QStringList { kHistoryPlaceholder };
        QTest::newRow("history: newest first")
            << Panel::History << rows << QStringList { u"丙"_s, QString(), u"It's"_s, u"甲"_s };
        QTest::newRow("favourites, empty: the placeholder")
            << Panel::Favourites << QStringList() << QStringList { kFavouritesPlaceholder };
        QTest::newRow("favourites: in the order the database gives them")
            << Panel::Favourites << rows << QStringList { u"甲"_s, u"It's"_s, QString(), u"丙"_s };
    }

    void list()
    {
        QFETCH(Panel, panel);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, entries);
        QVERIFY(AddRows(File(), panel, rows));
        QVERIFY(AddRows(File(), OtherPanel(panel), kOtherRows));

        MessageCatcher messages;
        QVERIFY(OpenPanel(panel));
        QCOMPARE(PanelEntries(panel), entries);
        QCOMPARE(messages.Messages(), QStringList());
    }

    void deleteEntry_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("addedWhileOpen");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("namesAfter");
        QTest::addColumn<QStringList>("entriesAfter");

        const QStringList rows { u"甲 @ http://127.0.0.1/1"_s, u" @ http://127.0.0.1/2"_s,
            u"It's @ http://127.0.0.1/3"_s, u"It @ http://127.0.0.1/4"_s };
        for (Panel panel : { Panel::History, Panel::Favourites }) {
            const char* p = panel == Panel::History ? "history" : "favourites";
            const bool newestFirst = panel == Panel::History;
            QTest::addRow("%s: the selected entry, exactly", p)
                << panel << rows << QStringList() << (newestFirst ? 1 : 2)
                << QStringList { u"甲"_s, QString(), u"It"_s }
                << (newestFirst ? QStringList { u"It"_s, QString(), u"甲"_s }
                                : QStringList { u"甲"_s, QString(), u"It"_s });
            QTest::addRow("%s: no entry selected deletes only the empty name", p)
                << panel << rows << QStringList() << -1
                << QStringList { u"甲"_s, u"It's"_s, u"It"_s }
                << (newestFirst ? QStringList { u"It"_s, u"It's"_s, u"甲"_s }
                                : QStringList { u"甲"_s, u"It's"_s, u"It"_s });
            // Rows that came while the panel showed its placeholder: only the one bearing the
            // placeholder's very text goes.
            QTest::addRow("%s: the placeholder entry", p)
                << panel << QStringList()
                << QStringList { PlaceholderOf(panel) + u" @ http://127.0.0.1/p"_s,
                       u"乙 @ http://127.0.0.1/5"_s }
                << 0 << QStringList { u"乙"_s } << QStringList { u"乙"_s };
        }
    }

    void deleteEntry()
    {
        QFETCH(Panel, panel);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, addedWhileOpen);
        QFETCH(int, selected);
        QFETCH(QStringList, namesAfter);
        QFETCH(QStringList, entriesAfter);
        QVERIFY(AddRows(File(), panel, rows));
        QVERIFY(AddRows(File(), OtherPanel(panel), kOtherRows + QStringList { u" @ x"_s }));
        const QStringList otherRows = TableRows(File(), TableOf(OtherPanel(panel)));

        MessageCatcher messages;
        Form* window = OpenPanel(panel);
        QVERIFY(window);
        QVERIFY(AddRows(File(), panel, addedWhileOpen));
        Select(PanelList(panel), selected);
        QVERIFY(Press(window, DeleteLabelOf(panel)));

        QCOMPARE(NamesOf(TableRows(File(), TableOf(panel))), namesAfter);
        QCOMPARE(PanelEntries(panel), entriesAfter);
        QCOMPARE(TableRows(File(), TableOf(OtherPanel(panel))), otherRows);
        QCOMPARE(messages.Messages(), QStringList());
        QCOMPARE(IntegrityCheck(File()), u"ok"_s);
    }

    void clear_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::newRow("history") << Panel::History;
        QTest::newRow("favourites") << Panel::Favourites;
    }

    void clear()
    {
        QFETCH(Panel, panel);
        QVERIFY(AddRows(File(), panel, { u"甲 @ 1"_s, u"乙 @ 2"_s }));
        QVERIFY(AddRows(File(), OtherPanel(panel), kOtherRows));

        MessageCatcher messages;
        Form* window = OpenPanel(panel);
        QVERIFY(window);
        QVERIFY(Press(window, ClearLabelOf(panel)));

        QCOMPARE(TableRows(File(), TableOf(panel)), QStringList());
        QCOMPARE(TableRows(File(), TableOf(OtherPanel(panel))), kOtherRows);
        QCOMPARE(PanelEntries(panel), QStringList { PlaceholderOf(panel) });
        QCOMPARE(messages.Messages(), QStringList());
    }

    void showAgainAndReopen_data() { clear_data(); }

    void showAgainAndReopen()
    {
        QFETCH(Panel, panel);
        QVERIFY(AddRows(File(), panel, { u"甲 @ 1"_s }));
        const QPointer<Form> first = OpenPanel(panel);
        QVERIFY(first);
        QVERIFY(AddRows(File(), panel, { u"乙 @ 2"_s }));

        QCOMPARE(OpenPanel(panel), first.data()); // one panel, its list as it was
        QCOMPARE(PanelEntries(panel), QStringList { u"甲"_s });

        QVERIFY(Press(first, CloseLabelOf(panel)));
        QTRY_VERIFY(!first);
        QVERIFY(!FindWindow(WindowNameOf(panel)));
        QVERIFY(OpenPanel(panel));
        QCOMPARE(NamesOf(PanelEntries(panel)).size(), 2); // rebuilt from the table
    }

    void docking()
    {
        Form* main = MainWindow();
        Form* history = OpenPanel(Panel::History);
        Form* favourites = OpenPanel(Panel::Favourites);
        QVERIFY(history && favourites);
        const auto dockedAt = [main] { return QPoint(main->x() + main->width(), main->y()); };
        QTRY_COMPARE(history->pos(), dockedAt());
        QCOMPARE(favourites->pos(), history->pos());
        QCOMPARE(history->size(), QSize(120, 585));

        for (const QPoint to : { QPoint(211, 97), QPoint(0, 0), QPoint(-300, 40), QPoint(5, 6) }) {
            main->move(to);
            QTRY_COMPARE(history->pos(), QPoint(to.x() + main->width(), to.y()));
            QTRY_COMPARE(favourites->pos(), history->pos());
        }
    }

    void movedAwayComesBack_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<bool>("byWindowSystem");
        QTest::addColumn<bool>("afterRest");
        // A window manager's placement or a keyboard move reaches the panel as a move of its
        // platform window; the program's own code moves the widget.
        QTest::newRow("history, moved by a call while ticking") << Panel::History << false << false;
        QTest::newRow("favourites, moved by the window system while ticking")
            << Panel::Favourites << true << false;
        QTest::newRow("history, moved by the window system after the tick rested")
            << Panel::History << true << true;
        QTest::newRow("favourites, moved by a call after the tick rested")
            << Panel::Favourites << false << true;
    }

    // Only the panel moves, the main window holds still.
    void movedAwayComesBack()
    {
        QFETCH(Panel, panel);
        QFETCH(bool, byWindowSystem);
        QFETCH(bool, afterRest);
        Form* main = MainWindow();
        Form* window = OpenPanel(panel);
        QVERIFY(window && window->windowHandle());
        const QTimer* tick = window->findChild<QTimer*>(u"时钟1"_s);
        QVERIFY(tick);
        const QPoint docked(main->x() + main->width(), main->y());
        QTRY_COMPARE(window->pos(), docked);
        if (afterRest)
            QVERIFY(WaitForRest(tick));

        const QPoint away(docked.x() + 300, docked.y() + 120);
        if (byWindowSystem)
            window->windowHandle()->setPosition(away);
        else
            window->move(away);
        // Both the widget and its platform window, which hear of a move one after the other.
        const auto isDocked = [&] {
            return window->pos() == docked && window->windowHandle()->position() == docked;
        };
        QTRY_VERIFY(isDocked());
        QVERIFY(WaitForRest(tick)); // and it rests again
        QVERIFY(isDocked());
    }

    // A window manager that answers every put-back by moving the panel away again: the panel is
    // left there, the tick rests, and the next move of the main window docks it again.
    void windowManagerThatKeepsThePanelAway()
    {
        Form* main = MainWindow();
        Form* window = OpenPanel(Panel::History);
        QVERIFY(window);
        const QTimer* tick = window->findChild<QTimer*>(u"时钟1"_s);
        QVERIFY(tick);
        const auto docked = [main] { return QPoint(main->x() + main->width(), main->y()); };
        QTRY_COMPARE(window->pos(), docked());

        struct Refusing : QObject {
            Form* panel;
            QPoint away;
            int moves = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Move && panel->pos() != away) {
                    ++moves;
                    QTimer::singleShot(0, panel, [this] { panel->move(away); });
                }
                return false;
            }
        } manager;
        manager.panel = window;
        manager.away = docked() + QPoint(0, 200);
        window->installEventFilter(&manager);
        window->move(manager.away);
        QTRY_VERIFY(manager.moves > 0);
        QVERIFY(WaitForRest(tick));
        const int movesAtRest = manager.moves;
        QTest::qWait(50);
        QCOMPARE(manager.moves, movesAtRest);
        QCOMPARE(window->pos(), manager.away);

        window->removeEventFilter(&manager);
        main->move(main->pos() + QPoint(10, 10));
        QTRY_COMPARE(window->pos(), docked());
    }

    void addToFavourites_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("namesAfter");

        const QStringList rows { u"甲 @ 1"_s, u"It's @ 2"_s };
        QTest::newRow("new title: stored and listed")
            << rows << u"乙"_s << QStringList() << QStringList { u"甲"_s, u"It's"_s, u"乙"_s };
        QTest::newRow("title already a favourite: refused")
            << rows << u"It's"_s << QStringList { u"Tessik | 对不起，该片您已经收藏过了"_s }
            << QStringList { u"甲"_s, u"It's"_s };
        QTest::newRow("a title differing only in a quote is another")
            << rows << u"Its"_s << QStringList() << QStringList { u"甲"_s, u"It's"_s, u"Its"_s };
        QTest::newRow("no title fetched yet: the empty name, like any other")
            << rows << QString() << QStringList() << QStringList { u"甲"_s, u"It's"_s, QString() };
    }

    void addToFavourites()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, title);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, namesAfter);
        QVERIFY(AddRows(File(), Panel::Favourites, rows));
        SetCurrentPageTitle(title);
        QVERIFY(OpenPanel(Panel::Favourites));
        const QStringList entriesBefore = PanelEntries(Panel::Favourites);

        MessageCatcher catcher;
        MainWindow()->MenuItem(u"自定义右键"_s, u"加入收藏"_s)->trigger();

        QCOMPARE(catcher.Messages(), messages);
        QCOMPARE(NamesOf(TableRows(File(), "我的收藏")), namesAfter);
        // The open panel shows a new entry at once; a refused add leaves it as it was.
        QCOMPARE(PanelEntries(Panel::Favourites), messages.isEmpty() ? namesAfter : entriesBefore);
        QCOMPARE(TableRows(File(), "历史记录"), QStringList());
        QVERIFY(LibraryLock.try_lock());
        LibraryLock.unlock();
    }

    void unusableFile_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("entries");

        const QString history = u"history panel"_s;
        const QString favourites = u"favourites panel"_s;
        const QString add = u"add favourite"_s;
        const QStringList noPanel;
        const QString unusableHistory = u"<program> | 连接数据库失败"_s;
        const QString unusableAdd = u"Tessik | 链接数据库失败"_s;
        const struct {
            Damage damage;
            const char* name;
        } damages[]
            = { { Damage::Missing, "file missing" }, { Damage::NotSqlite, "not an SQLite file" },
                  { Damage::NoTables, "database without the tables" } };
        for (const auto& d : damages) {
            QTest::addRow("%s: history panel", d.name)
                << d.damage << history << QStringList { unusableHistory }
                << QStringList { kHistoryPlaceholder };
            QTest::addRow("%s: favourites panel", d.name) << d.damage << favourites << QStringList()
                                                          << QStringList { kFavouritesPlaceholder };
            QTest::addRow("%s: add favourite", d.name)
                << d.damage << add << QStringList { unusableAdd } << noPanel;
        }
        // The add cannot tell whether the name is there already: it says so rather than keep quiet
        // as if it had stored it. Readers are not held up by a writer that has not committed.
        QTest::newRow("file held by another writer: add favourite")
            << Damage::BeingWritten << add << QStringList { unusableAdd } << noPanel;
        QTest::newRow("file held by another writer: history panel")
            << Damage::BeingWritten << history << QStringList() << QStringList { u"甲"_s };
        QTest::newRow("file held by another writer: favourites panel")
            << Damage::BeingWritten << favourites << QStringList() << QStringList { u"甲"_s };
    }

    void unusableFile()
    {
        QFETCH(Damage, damage);
        QFETCH(QString, operation);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, entries);
        QVERIFY(AddRows(File(), Panel::History, { u"甲 @ 1"_s }));
        QVERIFY(AddRows(File(), Panel::Favourites, { u"甲 @ 1"_s }));
        SetCurrentPageTitle(u"乙"_s);

        SqliteConnection writer;
        switch (damage) {
        case Damage::Missing:
            QVERIFY(QFile::remove(File()));
            break;
        case Damage::NotSqlite: {
            QFile file(File());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("<html>not a database</html>\n").repeated(100));
            break;
        }
        case Damage::NoTables: {
            QFile empty(File()); // an empty file is an empty database
            QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
            break;
        }
        case Damage::BeingWritten:
            ChangeSeams([](TestSeams& s) { s.busyTimeout = std::chrono::milliseconds(100); });
            QVERIFY(writer.Open(File()) && writer.Execute("BEGIN IMMEDIATE"));
            break;
        }
        const QByteArray bytesBefore = [&] {
            QFile file(File());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        MessageCatcher catcher;
        if (operation == u"history panel"_s)
            QVERIFY(OpenPanel(Panel::History));
        else if (operation == u"favourites panel"_s)
            QVERIFY(OpenPanel(Panel::Favourites));
        else
            MainWindow()->MenuItem(u"自定义右键"_s, u"加入收藏"_s)->trigger();
        writer.Close();

        QCOMPARE(catcher.Messages(), WithProgramName(messages));
        if (operation == u"history panel"_s)
            QCOMPARE(PanelEntries(Panel::History), entries);
        if (operation == u"favourites panel"_s)
            QCOMPARE(PanelEntries(Panel::Favourites), entries);
        // Nothing stored, nothing made.
        if (damage == Damage::Missing) {
            QVERIFY(!QFileInfo::exists(File()));
        } else {
            QFile file(File());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytesBefore);
        }
        if (damage == Damage::BeingWritten)
            QCOMPARE(TableRows(File(), "我的收藏"), QStringList { u"甲 @ 1"_s });
    }
};

QTEST_MAIN(TestLibraryPanels)
#include "tst_library_panels.moc"
