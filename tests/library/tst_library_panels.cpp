// The history and favourites panels and the favourites add, on the real windows without a web
// engine: lists, deletes, docking, tables of 10^5 rows, and files that cannot be used.
#include "change_runtime_settings.h"
#include "fixture_server.h"
#include "library/current_page_title.h"
#include "library/library_controls.h"
#include "library/library_lock.h"
#include "library/library_schema.h"
#include "library/side_panel_requests.h"
#include "library/sqlite.h"
#include "library_windows.h"
#include "remote/gbk.h"
#include "ui/program_directory.h"
#include "ui/ui_thread.h"

#include <QFile>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <map>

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

// A table far longer than any list could hold entry by entry, made at test time.
constexpr int kLargeTable = 100000;
QString LargeName(int i) { return u"第%1部电影"_s.arg(i); }
QString LargeUrl(int i) { return u"http://127.0.0.1/detail1/%1.html"_s.arg(i); }
// The row listed at entry: the history lists the newest first, the favourites in table order.
int LargeRowAt(Panel panel, int entry)
{
    return panel == Panel::History ? kLargeTable - 1 - entry : entry;
}
QStringList LargeEntries(Panel panel, int from, int count)
{
    QStringList entries;
    for (int entry = from; entry < from + count; ++entry)
        entries << LargeName(LargeRowAt(panel, entry));
    return entries;
}

bool FillTable(const QString& file, Panel panel)
{
    SqliteConnection connection;
    if (!connection.Open(file) || !connection.Execute("BEGIN"))
        return false;
    SqliteStatement insert(connection,
        InsertRowSql(panel == Panel::History ? ListTable::History : ListTable::Favourites));
    for (int i = 0; i < kLargeTable; ++i) {
        if (!insert.BindText(1, LargeName(i)) || !insert.BindText(2, LargeUrl(i))
            || insert.Step() != SqliteStatement::StepResult::Done || !insert.Reset())
            return false;
    }
    return connection.Execute("COMMIT");
}

// Makes file, a fresh library that nothing has written to yet, one whose panel table holds the
// large table. Filling takes most of a second, so each panel's library is filled once a run and
// written over the fresh one after that.
bool FillLargeTable(const QString& file, Panel panel)
{
    static std::map<Panel, QByteArray> filled;
    auto library = filled.find(panel);
    if (library == filled.end()) {
        const FreshProgramDirectory made;
        if (!made.IsValid() || !FillTable(made.LibraryFile(), panel))
            return false;
        QFile madeFile(made.LibraryFile());
        if (!madeFile.open(QIODevice::ReadOnly))
            return false;
        library = filled.emplace(panel, madeFile.readAll()).first;
    }
    QFile target(file);
    return target.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && target.write(library->second) == library->second.size() && target.flush();
}

qint64 TableCount(const QString& file, Panel panel)
{
    SqliteConnection connection;
    if (!connection.Open(file))
        return -1;
    SqliteStatement count(connection, "select count(*) from " + std::string(TableOf(panel)));
    return count.Step() == SqliteStatement::StepResult::Row ? qint64(count.ColumnDouble(0)) : -1;
}

// Scrolls to the list's last entry, as a user drags the scroll bar down, until it holds at least
// count entries; false when no more come.
bool ScrollUntil(ListBox* list, int count)
{
    while (list->ItemCount() < count) {
        const int before = list->ItemCount();
        // The view asks for more once its scroll bar stands at the bottom of the new range.
        const bool more = QTest::qWaitFor([&] {
            list->scrollToBottom();
            return list->ItemCount() > before;
        });
        if (!more)
            return false;
    }
    return true;
}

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
    // What the panels sent the main pane to, in order.
    QStringList m_opened;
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
        ChangeRuntimeSettings(
            [&](RuntimeSettings& s) { s.programDirectory = m_directory->Path(); });
        const WindowDef main = MainWindowWithoutPanes();
        Form* window = LoadWindow(main, MainWindowLibraryHandlers(main));
        QVERIFY(window);
        window->move(40, 30);
        SetCurrentPageTitle({});
        m_opened.clear();
        // What the program links to its main pane, noted here.
        connect(&SidePanelRequests::Instance(), &SidePanelRequests::OpenInMainPane, window,
            [this](const QString& address) { m_opened << address; });
    }

    void cleanup()
    {
        DestroyWindows();
        SetRuntimeSettings({});
        m_directory.reset();
    }

    void List_data()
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

    void List()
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

    void DeleteEntry_data()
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

    void DeleteEntry()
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

    void Clear_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::newRow("history") << Panel::History;
        QTest::newRow("favourites") << Panel::Favourites;
    }

    void Clear()
    {
        QFETCH(Panel, panel);
        QVERIFY(AddRows(File(), panel, { u"甲 @ 1"_s, u"乙 @ 2"_s }));
        QVERIFY(AddRows(File(), OtherPanel(panel), kOtherRows));

        MessageCatcher messages;
        Form* window = OpenPanel(panel);
        QVERIFY(window);
        QSignalSpy resets(PanelList(panel)->model(), &QAbstractItemModel::modelReset);
        QVERIFY(Press(window, ClearLabelOf(panel)));

        QTRY_COMPARE(resets.count(), 2); // the placeholder, then the refresh from the table
        QCOMPARE(TableRows(File(), TableOf(panel)), QStringList());
        QCOMPARE(TableRows(File(), TableOf(OtherPanel(panel))), kOtherRows);
        QCOMPARE(PanelEntries(panel), QStringList { PlaceholderOf(panel) });
        QCOMPARE(messages.Messages(), QStringList());
    }

    // The table stays locked past the busy time-out: the placeholder shown meanwhile gives way to
    // the rows again, as the table still holds them.
    void ClearThatFails_data() { Clear_data(); }

    void ClearThatFails()
    {
        QFETCH(Panel, panel);
        QVERIFY(AddRows(File(), panel, { u"甲 @ 1"_s, u"乙 @ 2"_s }));
        ChangeRuntimeSettings(
            [](RuntimeSettings& s) { s.busyTimeout = std::chrono::milliseconds(100); });
        Form* window = OpenPanel(panel);
        QVERIFY(window);
        const QStringList entries = PanelEntries(panel);
        SqliteConnection writer;
        QVERIFY(writer.Open(File()) && writer.Execute("BEGIN IMMEDIATE"));
        QSignalSpy resets(PanelList(panel)->model(), &QAbstractItemModel::modelReset);

        QVERIFY(Press(window, ClearLabelOf(panel)));
        QTRY_COMPARE(resets.count(), 2); // the placeholder, then the refresh
        writer.Close();

        QCOMPARE(PanelEntries(panel), entries);
        QCOMPARE(NamesOf(TableRows(File(), TableOf(panel))), (QStringList { u"甲"_s, u"乙"_s }));
    }

    void ShowAgainAndReopen_data() { Clear_data(); }

    void ShowAgainAndReopen()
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

    void Docking()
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

    void MovedAwayComesBack_data()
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
    void MovedAwayComesBack()
    {
        QFETCH(Panel, panel);
        QFETCH(bool, byWindowSystem);
        QFETCH(bool, afterRest);
        // A row that moves the panel while it ticks keeps the program's rest, far longer than the
        // way from the docking to the move; one that waits for the rest has it come soon.
        if (afterRest)
            ChangeRuntimeSettings([](RuntimeSettings& s) { s.panelStillTicksBeforeRest = 20; });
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
    void WindowManagerThatKeepsThePanelAway()
    {
        ChangeRuntimeSettings([](RuntimeSettings& s) { s.panelStillTicksBeforeRest = 20; });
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

    void LargeTable_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::newRow("history") << Panel::History;
        QTest::newRow("favourites") << Panel::Favourites;
    }

    // Opening reads what is shown; scrolling reads on, in the list's order, without a gap or a
    // repeat where one read ends and the next begins.
    void LargeTable()
    {
        QFETCH(Panel, panel);
        QVERIFY(FillLargeTable(File(), panel));
        MessageCatcher messages;
        Form* window = OpenPanel(panel);
        QVERIFY(window);
        ListBox* list = PanelList(panel);
        QCOMPARE(PanelEntries(panel).mid(0, 10), LargeEntries(panel, 0, 10));
        QVERIFY2(list->ItemCount() < 1000, "the list holds what is shown, not the table");

        QVERIFY(ScrollUntil(list, 300));
        QCOMPARE(PanelEntries(panel).mid(0, 300), LargeEntries(panel, 0, 300));
        QVERIFY(DoubleClickEntry(list, 250));
        QCOMPARE(m_opened, QStringList { LargeUrl(LargeRowAt(panel, 250)) });
        QCOMPARE(messages.Messages(), QStringList());

        // What the list held goes with the panel.
        const QPointer<QAbstractItemModel> entries = list->model();
        QVERIFY(Press(window, CloseLabelOf(panel)));
        QTRY_VERIFY(!entries);
    }

    void LargeTableDelete_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<bool>("all");
        QTest::newRow("history, 删除选中") << Panel::History << false;
        QTest::newRow("favourites, 删除选中") << Panel::Favourites << false;
        QTest::newRow("history, 删除全部") << Panel::History << true;
        QTest::newRow("favourites, 删除全部") << Panel::Favourites << true;
    }

    void LargeTableDelete()
    {
        QFETCH(Panel, panel);
        QFETCH(bool, all);
        QVERIFY(FillLargeTable(File(), panel));
        QVERIFY(AddRows(File(), OtherPanel(panel), kOtherRows));
        MessageCatcher messages;
        Form* window = OpenPanel(panel);
        QVERIFY(window);
        ListBox* list = PanelList(panel);
        QVERIFY(ScrollUntil(list, 200));
        constexpr int kSelected = 150;
        Select(list, kSelected);
        QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);

        QVERIFY(Press(window, all ? ClearLabelOf(panel) : DeleteLabelOf(panel)));

        if (all) {
            QTRY_COMPARE(resets.count(), 2); // the placeholder, then the refresh from the table
            QCOMPARE(TableCount(File(), panel), 0);
            QCOMPARE(PanelEntries(panel), QStringList { PlaceholderOf(panel) });
        }
        QCOMPARE(messages.Messages(), QStringList());
        QCOMPARE(TableRows(File(), TableOf(OtherPanel(panel))), kOtherRows);
        if (all)
            return;
        QCOMPARE(TableCount(File(), panel), kLargeTable - 1);
        // Rebuilt from the table: the entry is gone and the rest close up.
        QVERIFY(ScrollUntil(list, 200));
        QCOMPARE(PanelEntries(panel).mid(0, 200),
            LargeEntries(panel, 0, kSelected)
                + LargeEntries(panel, kSelected + 1, 200 - kSelected));
    }

    void RecordedFilmOnTop_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("replacedEntry"); // -1: none among the entries read
        QTest::newRow("a film not in the history") << u"新片 It's"_s << -1;
        QTest::newRow("a film listed further down")
            << LargeName(LargeRowAt(Panel::History, 120)) << 120;
        QTest::newRow("a film in the history not read into the list yet") << LargeName(5) << -1;
    }

    // A recorder writes a row while the panel is open, scrolled down, an entry selected: the
    // film appears on top, the rest of the list stays as it was read, and the selection stays on
    // the film the user picked.
    void RecordedFilmOnTop()
    {
        QFETCH(QString, title);
        QFETCH(int, replacedEntry);
        FixtureServer server;
        QVERIFY(server.Port() > 0);
        server.OnBody(u"/detail1/new.html"_s,
            "<html><head><title>" + EncodeGbk(title) + "</title></head></html>",
            "text/html; charset=gbk");
        QVERIFY(FillLargeTable(File(), Panel::History));
        QVERIFY(OpenPanel(Panel::History));
        ListBox* list = PanelList(Panel::History);
        QVERIFY(ScrollUntil(list, 200));
        constexpr int kSelected = 30;
        Select(list, kSelected);
        const int scrolledTo = list->verticalScrollBar()->value();
        QStringList expected = PanelEntries(Panel::History);
        if (replacedEntry >= 0)
            expected.removeAt(replacedEntry);
        expected.prepend(title);
        QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);

        const QString address = server.Address(u"/detail1/new.html"_s);
        auto done = std::make_shared<std::atomic<bool>>(false);
        QVERIFY(StartWorker([address, done] {
            RecordHistoryEntryOf(address);
            *done = true;
        }));
        QTRY_VERIFY(*done);
        QTRY_COMPARE(inserted.count(), 1);

        QCOMPARE(PanelEntries(Panel::History), expected);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(list->ItemText(list->SelectedIndex()),
            LargeName(LargeRowAt(Panel::History, kSelected)));
        QVERIFY(list->verticalScrollBar()->value() >= scrolledTo);
        QCOMPARE(
            TableCount(File(), Panel::History), kLargeTable + (title.startsWith(u"新"_s) ? 1 : 0));
    }

    void Placeholder_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::newRow("history") << Panel::History;
        QTest::newRow("favourites") << Panel::Favourites;
    }

    // The placeholder stands for no row: a double-click leaves the main pane alone, and its text
    // is read whole, on two lines where one is too narrow.
    void Placeholder()
    {
        QFETCH(Panel, panel);
        QVERIFY(OpenPanel(panel));
        ListBox* list = PanelList(panel);
        QCOMPARE(PanelEntries(panel), QStringList { PlaceholderOf(panel) });
        QVERIFY(DoubleClickEntry(list, 0));
        QCOMPARE(m_opened, QStringList());

        // Lines of the entry's width less the text's margins, each a font's height.
        const QRect shown = list->ItemRect(0);
        const QFontMetrics metrics(list->font());
        const int perLine = shown.width() - 8;
        const int lines = (metrics.horizontalAdvance(PlaceholderOf(panel)) + perLine - 1) / perLine;
        QVERIFY2(shown.height() >= lines * metrics.height(),
            qPrintable(u"%1 px tall for %2 lines of %3 px"_s.arg(shown.height())
                           .arg(lines)
                           .arg(metrics.height())));
    }

    void AddToFavourites_data()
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
        // Without a page in the pane there is nothing to name it by.
        QTest::newRow("no title fetched yet and no page: nothing stored")
            << rows << QString() << QStringList() << QStringList { u"甲"_s, u"It's"_s };
        QTest::newRow("a blank title is no name: nothing stored")
            << rows << u" \r\n"_s << QStringList() << QStringList { u"甲"_s, u"It's"_s };
    }

    void AddToFavourites()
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

    void UnusableFile_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("entries");

        const QString history = u"history panel"_s;
        const QString favourites = u"favourites panel"_s;
        const QString add = u"add favourite"_s;
        const QStringList noPanel;
        const QString unusableHistory = u"Tessik | 连接数据库失败"_s;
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

    void UnusableFile()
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
            ChangeRuntimeSettings(
                [](RuntimeSettings& s) { s.busyTimeout = std::chrono::milliseconds(100); });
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

        QCOMPARE(catcher.Messages(), messages);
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
