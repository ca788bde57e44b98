// The library with the real main window and its browser panes: titles fetched from the page in
// the main pane, recorder threads writing the history, and entries opened in the main pane.
#include "browse/main_window_controls.h"
#include "browse/panes.h"
#include "change_runtime_settings.h"
#include "fixture_server.h"
#include "library/current_page_title.h"
#include "library/library_controls.h"
#include "library/library_lock.h"
#include "library_windows.h"
#include "program_test_main.h"
#include "remote/gbk.h"
#include "shell/handlers.h"
#include "ui/browser_pane.h"
#include "ui/program_directory.h"
#include "ui/ui_thread.h"
#include "web_engine_setup.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Panel)

namespace {

constexpr int kRecorderTimeoutMs = 30000;
const QString kHistoryPlaceholder = u"您还没有任何查看电影"_s;
const QString kFavouritesPlaceholder = u"您还没有任何收藏"_s;

// A page of the video site as it is served: GBK, no declared character set.
QByteArray FilmPage(const QString& title)
{
    return "<html><head><title>" + EncodeGbk(title) + "</title></head><body>film</body></html>";
}

// A page that declares UTF-8, so any character reaches its title.
QByteArray Utf8FilmPage(const QString& title)
{
    return "<html><head><meta charset=\"utf-8\"><title>" + title.toUtf8()
        + "</title></head><body>film</body></html>";
}

// Runs RecordHistoryEntryOf on a thread of its own, for the main pane's address read on the UI
// thread once that thread begins; the flag says when it has returned.
std::shared_ptr<std::atomic<bool>> StartRecorder()
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([done] {
        RecordHistoryEntryOf(OnUiThread(MainPaneAddress));
        *done = true;
    }).detach();
    return done;
}

std::shared_ptr<std::atomic<QString*>> StartTitleFetch()
{
    auto title = std::make_shared<std::atomic<QString*>>(nullptr);
    std::thread([title] {
        *title = new QString(FetchPageTitleOf(OnUiThread(MainPaneAddress)));
    }).detach();
    return title;
}

} // namespace

class TestLibraryBrowsing : public QObject {
    Q_OBJECT

private:
    FixtureServer m_server;
    std::unique_ptr<FreshProgramDirectory> m_directory;
    Form* m_main = nullptr;
    // Paths the program itself downloaded (the panes' own loads left out), in order.
    mutable std::mutex m_mutex;
    QStringList m_downloads;

    QString File() const { return m_directory->LibraryFile(); }
    QString Page(int n) const { return m_server.Address(u"/detail1/%1.html"_s.arg(n)); }
    BrowserPane* MainPane() const { return m_main->Get<BrowserPane>(u"主WEB窗口"_s); }

    // While shut, the program's own downloads of gated pages wait: the test moves the pane on
    // meanwhile, as a user does while a slow site answers.
    std::condition_variable m_gateChanged;
    bool m_gateShut = false;

    void ShutGate()
    {
        const std::lock_guard lock(m_mutex);
        m_gateShut = true;
    }
    void OpenGate()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_gateShut = false;
        }
        m_gateChanged.notify_all();
    }

    // Serves page path with this title, noting the program's own downloads of it.
    void Serve(const QString& path, const QByteArray& body, int status = 200, bool gated = false)
    {
        m_server.On(path,
            [this, body, status, path, gated](
                const httplib::Request& request, httplib::Response& response) {
                if (request.get_header_value("User-Agent").rfind("Tessik/", 0) == 0) {
                    std::unique_lock lock(m_mutex);
                    m_downloads << path;
                    if (gated) {
                        m_gateChanged.wait_for(lock, std::chrono::milliseconds(kRecorderTimeoutMs),
                            [this] { return !m_gateShut; });
                    }
                }
                response.status = status;
                response.set_content(body.toStdString(), "text/html");
            });
    }
    QStringList Downloads() const
    {
        const std::lock_guard lock(m_mutex);
        return m_downloads;
    }

    // Gives the main pane an address and waits until that page has loaded: a load still on its
    // way when the next address is given can make the pane report the earlier page for a moment,
    // as it would in the program when the user moves on quickly.
    bool LoadInMainPane(const QString& address)
    {
        bool loaded = false;
        const QMetaObject::Connection connection
            = connect(MainPane(), &QWebEngineView::loadFinished, this,
                [&] { loaded = loaded || MainPane()->url() == QUrl(address); });
        MainPane()->SetAddress(address);
        const bool done = QTest::qWaitFor([&] { return loaded; }, kRecorderTimeoutMs);
        disconnect(connection);
        return done && MainPane()->Address() == address;
    }

    bool RecordNow()
    {
        const auto done = StartRecorder();
        return QTest::qWaitFor([&] { return done->load(); }, kRecorderTimeoutMs);
    }

    Form* OpenPanel(Panel panel)
    {
        if (!ClickButton(OpenButtonOf(panel)))
            return nullptr;
        return FindWindow(WindowNameOf(panel));
    }

private slots:
    void initTestCase()
    {
        PrepareWebEngineTest();
        QVERIFY(m_server.Port() > 0);
        for (int n = 0; n < 10; ++n)
            Serve(u"/detail1/%1.html"_s.arg(n), FilmPage(u"片%1"_s.arg(n)));
        Serve(u"/detail1/same-a.html"_s, FilmPage(u"同名"_s));
        Serve(u"/detail1/same-b.html"_s, FilmPage(u"同名"_s));
        Serve(u"/detail1/gone-a.html"_s, "<title>Not Found</title>", 404);
        Serve(u"/detail1/gone-b.html"_s, "<title>Not Found</title>", 404);
        Serve(u"/other.html"_s, "<html><title>other</title></html>");
        Serve(u"/detail/intro.html"_s, FilmPage(u"剧情介绍片"_s));
        Serve(u"/detail/untitled.html"_s, "<html><body>no title</body></html>");
        Serve(u"/detail1/slow.html"_s, FilmPage(u"慢片"_s), 200, true);
        // The server sees paths decoded.
        Serve(u"/detail1/7 b.html"_s, FilmPage(u"片7b"_s));
        Serve(u"/detail1/片7.html"_s, FilmPage(u"片七"_s));

        RegisterLibraryControlKinds();
        m_main = LoadWindow(
            u"main"_s, MainWindowLibraryHandlers(BuiltInDefinition(u"main"_s), MainPaneAddress));
        LinkLibraryToMainPane(m_main);
        QVERIFY(m_main);
        QVERIFY(MainPane());
    }

    void cleanupTestCase()
    {
        DestroyWindows();
        m_server.Stop();
    }

    void init()
    {
        m_directory = std::make_unique<FreshProgramDirectory>();
        QVERIFY2(m_directory->IsValid(), qPrintable(m_directory->Error()));
        ChangeRuntimeSettings(
            [&](RuntimeSettings& s) { s.programDirectory = m_directory->Path(); });
        SetCurrentPageTitle({});
        OpenGate();
        const std::lock_guard lock(m_mutex);
        m_downloads.clear();
    }

    void cleanup()
    {
        for (const QString& name : { kHistoryPanelName, kFavouritesPanelName })
            delete FindWindow(name);
        ChangeRuntimeSettings([](RuntimeSettings& s) { s.programDirectory.clear(); });
        m_directory.reset();
    }

    void FetchesPageTitle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("current"); // CurrentPageTitle afterwards

        QTest::newRow("GBK page without a declared charset")
            << u"/detail1/3.html"_s << u"片3"_s << u"片3"_s;
        QTest::newRow("page that is not there: empty, the current title kept")
            << u"/detail1/gone-a.html"_s << QString() << u"earlier"_s;
    }

    void FetchesPageTitle()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, current);
        SetCurrentPageTitle(u"earlier"_s);
        QVERIFY(LoadInMainPane(m_server.Address(path)));

        const auto fetched = StartTitleFetch();
        QTRY_VERIFY_WITH_TIMEOUT(fetched->load(), kRecorderTimeoutMs);
        QCOMPARE(*fetched->load(), title);
        QCOMPARE(CurrentPageTitle(), current);
        QCOMPARE(Downloads(), QStringList { path });
        delete fetched->load();
    }

    void Record_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("one page") << QStringList { u"/detail1/1.html"_s }
                                  << QStringList { u"片1 @ /detail1/1.html"_s };
        QTest::newRow("the same page again: one row, now the newest")
            << QStringList { u"/detail1/1.html"_s, u"/detail1/2.html"_s, u"/detail1/1.html"_s }
            << QStringList { u"片1 @ /detail1/1.html"_s, u"片2 @ /detail1/2.html"_s };
        QTest::newRow("two pages with one title: the later address")
            << QStringList { u"/detail1/same-a.html"_s, u"/detail1/same-b.html"_s }
            << QStringList { u"同名 @ /detail1/same-b.html"_s };
        QTest::newRow("title downloads answered 404: nothing recorded")
            << QStringList { u"/detail1/gone-a.html"_s, u"/detail1/gone-b.html"_s }
            << QStringList();
        QTest::newRow("a film page, then one whose title download fails: the film only")
            << QStringList { u"/detail1/1.html"_s, u"/detail1/gone-a.html"_s }
            << QStringList { u"片1 @ /detail1/1.html"_s };
    }

    // One recorder after another, with the history panel open: each new entry shows first.
    void Record()
    {
        QFETCH(QStringList, pages);
        QFETCH(QStringList, rows);
        MessageCatcher messages;
        QVERIFY(OpenPanel(Panel::History));
        for (const QString& page : pages) {
            QVERIFY(LoadInMainPane(m_server.Address(page)));
            QVERIFY(RecordNow());
            const QString newest = CurrentPageTitle();
            QTRY_COMPARE(PanelEntries(Panel::History).value(0),
                newest.isEmpty() ? kHistoryPlaceholder : newest);
        }
        QStringList stored = TableRows(File(), "历史记录");
        for (QString& row : stored)
            row.remove(m_server.Address({}));
        std::reverse(stored.begin(), stored.end());
        QCOMPARE(stored, rows);
        QTRY_COMPARE(PanelEntries(Panel::History),
            rows.isEmpty() ? QStringList { kHistoryPlaceholder } : NamesOf(rows));
        QCOMPARE(messages.Messages(), QStringList());
    }

    void RecordWithPanelClosed()
    {
        QVERIFY(LoadInMainPane(Page(4)));
        QVERIFY(RecordNow());
        QCOMPARE(NamesOf(TableRows(File(), "历史记录")), QStringList { u"片4"_s });
        QTest::qWait(0);
        QVERIFY(!FindWindow(kHistoryPanelName));
    }

    void AddsToHistory()
    {
        QVERIFY(LoadInMainPane(Page(5)));
        AddToHistory(MainPaneAddress());
        QTRY_COMPARE_WITH_TIMEOUT(TableRows(File(), "历史记录"),
            QStringList { u"片5 @ "_s + Page(5) }, kRecorderTimeoutMs);
    }

    void TwoRecordersForOneName()
    {
        QVERIFY(LoadInMainPane(Page(6)));
        const auto first = StartRecorder();
        const auto second = StartRecorder();
        QTRY_VERIFY_WITH_TIMEOUT(first->load() && second->load(), kRecorderTimeoutMs);
        QCOMPARE(TableRows(File(), "历史记录"), QStringList { u"片6 @ "_s + Page(6) });
    }

    // Fifty film pages load one after the other without waiting: ten titles, five loads each.
    // Each recorder reads the address when its turn comes, so which page it records is not
    // fixed; what it downloaded says which titles must be there, once each.
    void FiftyPagesInQuickSuccession()
    {
        constexpr int kPages = 50;
        QVERIFY(OpenPanel(Panel::History));
        MessageCatcher messages;
        auto finished = std::make_shared<std::atomic<int>>(0);
        for (int i = 0; i < kPages; ++i) {
            MainPane()->SetAddress(Page(i % 10));
            std::thread([finished] {
                RecordHistoryEntryOf(OnUiThread(MainPaneAddress));
                ++*finished;
            }).detach();
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished->load(), kPages, 60000);
        QVERIFY(LoadInMainPane(m_server.Address(u"/other.html"_s))); // the pane settles

        QCOMPARE(Downloads().size(), kPages);
        QSet<QString> titles;
        for (const QString& path : Downloads())
            titles << u"片"_s + path.section(u'/', 2).section(u'.', 0, 0);
        const QStringList rows = TableRows(File(), "历史记录");
        const QStringList names = NamesOf(rows);
        QCOMPARE(QSet<QString>(names.begin(), names.end()), titles);
        QCOMPARE(names.size(), titles.size());
        for (const QString& row : rows)
            QVERIFY2(row.section(u" @ "_s, 1).startsWith(m_server.Address(u"/detail1/"_s)),
                qPrintable(row));
        QStringList newestFirst = names;
        std::reverse(newestFirst.begin(), newestFirst.end());
        QTRY_COMPARE(PanelEntries(Panel::History), newestFirst);
        QCOMPARE(IntegrityCheck(File()), u"ok"_s);
        QCOMPARE(messages.Messages(), QStringList());
        QVERIFY(LibraryLock.try_lock());
        LibraryLock.unlock();
    }

    void RecordWithFileMissing()
    {
        QVERIFY(QFile::remove(File()));
        MessageCatcher messages;
        QVERIFY(LoadInMainPane(Page(7)));
        QVERIFY(RecordNow());
        QCOMPARE(Downloads(), QStringList { u"/detail1/7.html"_s });
        QVERIFY(!QFileInfo::exists(File()));
        QCOMPARE(messages.Messages(), QStringList());
    }

    // The favourite is the title fetched last, with the address it was fetched from, even when
    // the pane has moved on.
    void AddToFavouritesAfterLeavingThePage()
    {
        QVERIFY(LoadInMainPane(Page(8)));
        const auto fetched = StartTitleFetch();
        QTRY_VERIFY_WITH_TIMEOUT(fetched->load(), kRecorderTimeoutMs);
        delete fetched->load();
        const QString other = m_server.Address(u"/other.html"_s);
        QVERIFY(LoadInMainPane(other));

        MessageCatcher messages;
        m_main->MenuItem(u"自定义右键"_s, u"加入收藏"_s)->trigger();
        QCOMPARE(TableRows(File(), "我的收藏"), QStringList { u"片8 @ "_s + Page(8) });
        QCOMPARE(messages.Messages(), QStringList());
    }

    void PairsWhileThePaneMovesOn_data()
    {
        QTest::addColumn<bool>("filmPageThreads"); // false: one recorder
        QTest::addColumn<QString>("next");

        QTest::newRow("recorder; then another film page") << false << u"/detail1/2.html"_s;
        QTest::newRow("recorder; then a page that is no film page") << false << u"/other.html"_s;
        QTest::newRow("film page threads; then another film page") << true << u"/detail1/2.html"_s;
        QTest::newRow("film page threads; then a page that is no film page")
            << true << u"/other.html"_s;
    }

    // The title download is slow, and the pane moves on before it ends: the history row and the
    // favourite both hold the slow page's title with the slow page's own address.
    void PairsWhileThePaneMovesOn()
    {
        QFETCH(bool, filmPageThreads);
        QFETCH(QString, next);
        const QString slow = m_server.Address(u"/detail1/slow.html"_s);
        MessageCatcher messages;
        QVERIFY(LoadInMainPane(slow));
        ShutGate();
        std::shared_ptr<std::atomic<bool>> recorded;
        if (filmPageThreads)
            AddToHistory(MainPaneAddress()); // as the load-complete handler does, on this thread
        else
            recorded = StartRecorder();
        // One download of the page, whichever started it: the title and the row share it.
        QTRY_COMPARE_WITH_TIMEOUT(Downloads().size(), 1, kRecorderTimeoutMs);
        QVERIFY(LoadInMainPane(m_server.Address(next)));
        OpenGate();

        const QStringList rows { u"慢片 @ "_s + slow };
        if (recorded)
            QTRY_VERIFY_WITH_TIMEOUT(recorded->load(), kRecorderTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(TableRows(File(), "历史记录"), rows, kRecorderTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(CurrentPageTitle(), u"慢片"_s, kRecorderTimeoutMs);
        QCOMPARE(Downloads(), QStringList { u"/detail1/slow.html"_s });
        m_main->MenuItem(u"自定义右键"_s, u"加入收藏"_s)->trigger();
        QCOMPARE(TableRows(File(), "我的收藏"), rows);
        QCOMPARE(messages.Messages(), QStringList());
    }

    void EscapedAddress_data()
    {
        QTest::addColumn<QByteArray>("link"); // as the site's page writes it
        QTest::addColumn<QString>("address"); // as stored
        QTest::addColumn<QString>("title");

        QTest::newRow("an escaped space")
            << QByteArray("/detail1/7%20b.html") << u"/detail1/7%20b.html"_s << u"片7b"_s;
        QTest::newRow("an escaped space and GBK escapes in the query")
            << QByteArray("/detail1/7%20b.html?from=%C4%E3") << u"/detail1/7%20b.html?from=%C4%E3"_s
            << u"片7b"_s;
        QTest::newRow("a Chinese file name") << QByteArray("/detail1/\xe7\x89\x87"
                                                           "7.html")
                                             << u"/detail1/%E7%89%877.html"_s << u"片七"_s;
    }

    // A film page reached by a link with escapes in its address: recorded under its title with
    // the address as requested, and opened again from the history panel at that same address.
    void EscapedAddress()
    {
        QFETCH(QByteArray, link);
        QFETCH(QString, address);
        QFETCH(QString, title);
        const QString film = m_server.Address(address);
        Serve(u"/links.html"_s,
            "<html><head><meta charset=utf-8></head><body><a id=go href=\"" + link
                + "\">film</a></body></html>");
        QVERIFY(LoadInMainPane(m_server.Address(u"/links.html"_s)));
        QSignalSpy loaded(MainPane(), &QWebEngineView::loadFinished);
        MainPane()->page()->runJavaScript(u"document.getElementById('go').click()"_s);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, kRecorderTimeoutMs);
        QCOMPARE(MainPane()->Address(), film);

        QVERIFY(RecordNow());
        QCOMPARE(TableRows(File(), "历史记录"), QStringList { title + u" @ "_s + film });

        QVERIFY(LoadInMainPane(m_server.Address(u"/other.html"_s)));
        const qsizetype before = m_server.Requests().count(address);
        QVERIFY(OpenPanel(Panel::History));
        loaded.clear();
        QVERIFY(DoubleClickEntry(PanelList(Panel::History), 0));
        QCOMPARE(MainPane()->Address(), film);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, kRecorderTimeoutMs);
        QCOMPARE(MainPane()->url(), QUrl(film));
        QCOMPARE(m_server.Requests().count(address), before + 1);
    }

    // Whatever a page puts in its title, the history, the favourites and the panels get a name
    // that shows what it says: no control characters, no reordering, no endless text.
    void TitlesThroughTheLibrary_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");

        QTest::newRow("NUL") << u"霸王"_s + QChar(0) + u"别姬"_s << u"霸王别姬"_s;
        QTest::newRow("C1 and escape") << u"霸王\x85\x9B"_s + u"别姬\x1B[0m"_s << u"霸王别姬[0m"_s;
        QTest::newRow("right-to-left override")
            << u"\u202Eevil\u202C txt.exe"_s << u"evil txt.exe"_s;
        QTest::newRow("isolates") << u"\u2066甲\u2069\u2067乙\u2069"_s << u"甲乙"_s;
        QTest::newRow("100 000 characters") << QString(100000, u'长') << QString(256, u'长');
        QTest::newRow("markup kept as text") << u"<b>粗</b> &lt;"_s << u"<b>粗</b> &lt;"_s;
        QTest::newRow("a line break kept") << u"上集\r\n下集"_s << u"上集\r\n下集"_s;
        QTest::newRow("only control characters: nothing stored")
            << u"\x01\x02\u202E"_s << QString();
    }

    void TitlesThroughTheLibrary()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        // The server sees the path decoded; the pane and the rows hold it escaped.
        const QString path
            = u"/detail1/title-%1.html"_s.arg(QString::fromUtf8(QTest::currentDataTag()));
        Serve(path, Utf8FilmPage(title));
        const QString address = m_server.Address(QString::fromLatin1(QUrl(path).toEncoded()));
        MessageCatcher messages;
        QVERIFY(OpenPanel(Panel::History));
        QVERIFY(LoadInMainPane(address));
        QVERIFY(RecordNow());
        QCOMPARE(CurrentPageTitle(), name);
        m_main->MenuItem(u"自定义右键"_s, u"加入收藏"_s)->trigger();
        // A page that gives no name would be fetched once more for the add; none is stored.
        if (name.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(Downloads().size(), 2, kRecorderTimeoutMs);

        const QStringList rows
            = name.isEmpty() ? QStringList() : QStringList { name + u" @ "_s + address };
        QCOMPARE(TableRows(File(), "历史记录"), rows);
        QCOMPARE(TableRows(File(), "我的收藏"), rows);
        QTRY_COMPARE(PanelEntries(Panel::History),
            name.isEmpty() ? QStringList { kHistoryPlaceholder } : QStringList { name });
        QVERIFY(OpenPanel(Panel::Favourites));
        QCOMPARE(PanelEntries(Panel::Favourites),
            name.isEmpty() ? QStringList { kFavouritesPlaceholder } : QStringList { name });
        QCOMPARE(messages.Messages(), QStringList());
    }

    // Rows stored before titles were cleaned are shown as a title is now, and the entry still
    // reaches its own row: opened, deleted, or replaced when the page is recorded again.
    void StoredRowsShownCleaned_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");

        QTest::newRow("right-to-left override")
            << u"\u202Eevil\u202C txt.exe"_s << u"evil txt.exe"_s;
        QTest::newRow("NUL") << u"霸王"_s + QChar(0) + u"别姬"_s << u"霸王别姬"_s;
        QTest::newRow("long") << QString(1000, u'长') << QString(256, u'长');
    }

    void StoredRowsShownCleaned()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        const QString path
            = u"/detail1/stored-%1.html"_s.arg(QString::fromUtf8(QTest::currentDataTag()));
        Serve(path, Utf8FilmPage(stored));
        const QString address = m_server.Address(QString::fromLatin1(QUrl(path).toEncoded()));
        const QString old = stored + u" @ "_s + Page(1);
        QVERIFY(AddRows(File(), Panel::History, { u"片2 @ "_s + Page(2), old }));
        QVERIFY(AddRows(File(), Panel::Favourites, { old }));
        MessageCatcher messages;

        // Shown cleaned, and opened by the row's own address.
        QVERIFY(OpenPanel(Panel::Favourites));
        QCOMPARE(PanelEntries(Panel::Favourites), QStringList { shown });
        QVERIFY(DoubleClickEntry(PanelList(Panel::Favourites), 0));
        QCOMPARE(MainPane()->Address(), Page(1));
        // The same title again is refused as the favourite it shows as.
        SetCurrentPageTitle(shown, address);
        m_main->MenuItem(u"自定义右键"_s, u"加入收藏"_s)->trigger();
        QCOMPARE(messages.Messages(), QStringList { u"Tessik | 对不起，该片您已经收藏过了"_s });
        QCOMPARE(TableRows(File(), "我的收藏"), QStringList { old });
        // Deleted by the entry.
        Select(PanelList(Panel::Favourites), 0);
        QVERIFY(Press(FindWindow(kFavouritesPanelName), DeleteLabelOf(Panel::Favourites)));
        QCOMPARE(TableRows(File(), "我的收藏"), QStringList());

        // Recording the page again replaces the old row: one entry, the newest, the new address.
        QVERIFY(OpenPanel(Panel::History));
        QCOMPARE(PanelEntries(Panel::History), (QStringList { shown, u"片2"_s }));
        QVERIFY(LoadInMainPane(address));
        QVERIFY(RecordNow());
        QCOMPARE(TableRows(File(), "历史记录"),
            (QStringList { u"片2 @ "_s + Page(2), shown + u" @ "_s + address }));
        QTRY_COMPARE(PanelEntries(Panel::History), (QStringList { shown, u"片2"_s }));
        QCOMPARE(messages.Messages(), QStringList { u"Tessik | 对不起，该片您已经收藏过了"_s });
    }

    // A synopsis page reached before any film page: the favourite takes the title of the page
    // in the pane, downloaded off the UI thread; a page that gives none adds nothing.
    void FavouriteBeforeAnyFilmPage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name"); // empty: nothing stored

        QTest::newRow("synopsis page") << u"/detail/intro.html"_s << u"剧情介绍片"_s;
        QTest::newRow("page without a title") << u"/detail/untitled.html"_s << QString();
        QTest::newRow("title download answers 404") << u"/detail1/gone-a.html"_s << QString();
    }

    void FavouriteBeforeAnyFilmPage()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QVERIFY(LoadInMainPane(m_server.Address(path)));
        MessageCatcher messages;
        m_main->MenuItem(u"自定义右键"_s, u"加入收藏"_s)->trigger();
        QCOMPARE(TableRows(File(), "我的收藏"), QStringList()); // not yet: the title is on its way
        QTRY_COMPARE_WITH_TIMEOUT(Downloads(), QStringList { path }, kRecorderTimeoutMs);
        const QStringList rows = name.isEmpty()
            ? QStringList()
            : QStringList { name + u" @ "_s + m_server.Address(path) };
        QTRY_COMPARE_WITH_TIMEOUT(TableRows(File(), "我的收藏"), rows, kRecorderTimeoutMs);
        QCOMPARE(CurrentPageTitle(), name);
        // A second add of the same page finds the name now current: refused as a duplicate.
        if (!name.isEmpty()) {
            m_main->MenuItem(u"自定义右键"_s, u"加入收藏"_s)->trigger();
            QCOMPARE(messages.Messages(), QStringList { u"Tessik | 对不起，该片您已经收藏过了"_s });
        } else {
            QTest::qWait(0);
            QCOMPARE(TableRows(File(), "我的收藏"), QStringList());
            QCOMPARE(messages.Messages(), QStringList());
        }
        QCOMPARE(TableRows(File(), "我的收藏"), rows);
    }

    void OpenEntry_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("page"); // -1: the placeholder, which opens nothing

        QTest::newRow("history entry") << Panel::History << 1 << 2;
        QTest::newRow("favourite") << Panel::Favourites << 1 << 2;
        // No blank pane: the placeholder stands for no row.
        QTest::newRow("history placeholder: inert") << Panel::History << 0 << -1;
        QTest::newRow("favourites placeholder: inert") << Panel::Favourites << 0 << -1;
    }

    void OpenEntry()
    {
        QFETCH(Panel, panel);
        QFETCH(int, entry);
        QFETCH(int, page);
        if (page >= 0) {
            // Listed newest first in the history, in table order in the favourites.
            const QStringList rows = panel == Panel::History
                ? QStringList { u"片2 @ "_s + Page(2), u"片1 @ "_s + Page(1) }
                : QStringList { u"片1 @ "_s + Page(1), u"片2 @ "_s + Page(2) };
            QVERIFY(AddRows(File(), panel, rows));
            entry = 1;
        }
        QVERIFY(LoadInMainPane(m_server.Address(u"/other.html"_s)));
        ShowTvPane();
        QVERIFY(!MainPane()->isVisible());

        QVERIFY(OpenPanel(panel));
        QVERIFY(DoubleClickEntry(PanelList(panel), page >= 0 ? entry : 0));

        if (page < 0) {
            QCOMPARE(MainPane()->Address(), m_server.Address(u"/other.html"_s));
            QVERIFY(!MainPane()->isVisible());
            QVERIFY(m_main->Get<QWidget>(u"网络电视"_s)->isVisible());
            return;
        }
        QCOMPARE(MainPane()->Address(), Page(page));
        QVERIFY(MainPane()->isVisible());
        QVERIFY(!m_main->Get<QWidget>(u"网络电视"_s)->isVisible());
        QVERIFY(m_main->Get<ImageButton>(u"电影"_s)->Disabled()); // the movies tab is marked
    }
};

TESSIK_PROGRAM_TEST_MAIN(TestLibraryBrowsing)
#include "tst_library_browsing.moc"
