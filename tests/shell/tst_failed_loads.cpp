// Only film pages that loaded are recorded: in the real main window, a film page the engine could
// not load, or whose title download answers an error, leaves the history and the current page
// title as they were.

#include "demo_site.h"
#include "fixture_server.h"
#include "library/current_page_title.h"
#include "library/sqlite.h"
#include "program_fixture.h"
#include "program_test_main.h"
#include "ui/browser_pane.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPageTimeout = 30000;

QString FilmName(int number) { return QString::fromStdString(DemoFilmNumbered(number)->name); }

QStringList HistoryRows(const QString& file)
{
    SqliteConnection connection;
    if (!connection.Open(file))
        return { u"<unreadable>"_s };
    SqliteStatement statement(connection, "select 电影名称, url from 历史记录 order by id");
    QStringList rows;
    while (statement.Step() == SqliteStatement::StepResult::Row)
        rows << statement.ColumnText(0) + u" @ "_s + statement.ColumnText(1);
    return rows;
}
}

class TestFailedLoads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void FailedFilmPageIsNotRecorded_data();
    void FailedFilmPageIsNotRecorded();

private:
    // Loads address in the main pane and waits for the load to end, whichever way; its result.
    bool Load(const QString& address);
    QString Site(const QString& relative) const
    {
        return m_program.server.SiteAddress() + relative;
    }
    QString LibraryFile() const { return m_program.Directory() + u"/sddc.cee"_s; }
    BrowserPane* MainPane() const { return m_window->Get<BrowserPane>(u"主WEB窗口"_s); }

    ProgramFixture m_program;
    Form* m_window = nullptr;
    int m_deadPort = 0;
};

void TestFailedLoads::initTestCase()
{
    // The program's own title downloads of outside names go to a dead local port too, as the
    // engine's do, and never ask a name server.
    qputenv("http_proxy", "http://127.0.0.1:9");
    qputenv("no_proxy", "127.0.0.1");
    {
        FixtureServer closed;
        m_deadPort = closed.Port();
    }
    QVERIFY(m_deadPort > 0);
    m_window = m_program.Start();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY_WITH_TIMEOUT(!MainPane()->page()->isLoading(), kPageTimeout);
}

bool TestFailedLoads::Load(const QString& address)
{
    QSignalSpy loaded(MainPane(), &QWebEngineView::loadFinished);
    MainPane()->SetAddress(address);
    if (!QTest::qWaitFor([&] { return loaded.count() >= 1; }, kPageTimeout))
        return false;
    return loaded.last().at(0).toBool();
}

void TestFailedLoads::FailedFilmPageIsNotRecorded_data()
{
    QTest::addColumn<QString>("address"); // "<site>" and "<dead>" stand for the two servers
    QTest::addColumn<bool>("loads"); // whether the engine shows the page

    QTest::newRow("connection refused") << u"http://127.0.0.1:<dead>/detail1/1.html"_s << false;
    QTest::newRow("name not found") << u"http://no-such-host.invalid/detail1/1.html"_s << false;
    // An error status without a body: the engine shows its own error page.
    QTest::newRow("film page answered 404") << u"<site>detail1/missing.html"_s << false;
}

void TestFailedLoads::FailedFilmPageIsNotRecorded()
{
    QFETCH(QString, address);
    QFETCH(bool, loads);
    address.replace(u"<site>"_s, Site({})).replace(u"<dead>"_s, QString::number(m_deadPort));
    m_program.server.SetFault(u"/site/detail1/missing.html"_s, DemoServer::Fault::NotFound);
    {
        SqliteConnection connection;
        QVERIFY(connection.Open(LibraryFile()) && connection.Execute("delete from 历史记录"));
    }

    // A film recorded first: the failed page must leave it, and the current title, alone.
    QVERIFY(Load(Site(u"detail1/1.html"_s)));
    const QStringList before { FilmName(1) + u" @ "_s + Site(u"detail1/1.html"_s) };
    QTRY_COMPARE_WITH_TIMEOUT(HistoryRows(LibraryFile()), before, kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(CurrentPageTitle(), FilmName(1), kPageTimeout);

    QCOMPARE(Load(address), loads);
    // A film page after it: once its row is there, whatever the failed page set going has had
    // as long to write as the film's own recorder.
    QVERIFY(Load(Site(u"detail1/2.html"_s)));
    const QStringList after
        = before + QStringList { FilmName(2) + u" @ "_s + Site(u"detail1/2.html"_s) };
    QTRY_VERIFY_WITH_TIMEOUT(HistoryRows(LibraryFile()).contains(after.last()), kPageTimeout);
    QCOMPARE(HistoryRows(LibraryFile()), after);
    QTRY_COMPARE_WITH_TIMEOUT(CurrentPageTitle(), FilmName(2), kPageTimeout);
}

TESSIK_PROGRAM_TEST_MAIN(TestFailedLoads)
#include "tst_failed_loads.moc"
