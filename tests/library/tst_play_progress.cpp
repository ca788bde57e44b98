// Where films were left: the rules for continuing, and the table that keeps the positions beside
// the history and favourites without touching them.
#include "file_flags.h"
#include "library/library_schema.h"
#include "library/play_progress.h"
#include "library/sqlite.h"
#include "library_fixture.h"

#include <QTest>

#include <cmath>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every kept address, newest first.
QStringList KeptAddresses(const QString& file)
{
    // The connection is declared before the statement made on it, so the statement is destroyed
    // first.
    SqliteConnection connection;
    // A file that does not open gives one marker entry, so a failure cannot pass for an empty
    // table.
    if (!connection.Open(file))
        return { u"<unreadable>"_s };
    // Rows saved with the same time are told apart by rowid, the higher one counting as newer.
    SqliteStatement statement(
        connection, "SELECT address FROM 播放进度 ORDER BY updated DESC, rowid DESC");
    QStringList addresses;
    while (statement.Step() == SqliteStatement::StepResult::Row)
        addresses << statement.ColumnText(0);
    return addresses;
}

const QString kFilm = u"http://127.0.0.1:8765/site/video1/1.html"_s;
}

// Qt Test calls each _data slot first, then the slot of the same name once for each row. The slots
// that touch a file make a fresh directory each time, so no row sees what another one saved.
class TestPlayProgress : public QObject {
    Q_OBJECT
private slots:
    void ResumeTarget_data();
    void ResumeTarget();
    void NoticeText_data();
    void NoticeText();
    void PositionIsKeptPerAddress_data();
    void PositionIsKeptPerAddress();
    void UnknownPositionIsNotKept_data();
    void UnknownPositionIsNotKept();
    void OldestAddressesGoFirst();
    void UnwritableFileKeepsNothing();
};

void TestPlayProgress::ResumeTarget_data()
{
    QTest::addColumn<double>("kept");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("target"); // negative: from the start
    // The film continues five seconds before the kept position: 120 gives 115.
    QTest::newRow("left at 2:00") << 120.0 << 600.0 << 115.0;
    QTest::newRow("left at 30 s") << 30.0 << 600.0 << 25.0;
    QTest::newRow("under 30 s") << 29.9 << 600.0 << -1.0;
    // Both limits are inclusive. At 570 of 600 exactly 30 s are left and the film continues; at
    // 570.5 only 29.5 s are left and it starts over.
    QTest::newRow("30 s before the end") << 570.0 << 600.0 << 565.0;
    QTest::newRow("within the last 30 s") << 570.5 << 600.0 << -1.0;
    QTest::newRow("at the end") << 600.0 << 600.0 << -1.0;
    QTest::newRow("past the end") << 900.0 << 600.0 << -1.0;
    // 40 s is enough watched, but only 10 s are left. Under a minute no position can meet both
    // limits.
    QTest::newRow("film shorter than a minute") << 40.0 << 50.0 << -1.0;
    QTest::newRow("length not known") << 120.0 << -1.0 << -1.0;
    QTest::newRow("length endless") << 120.0 << qInf() << -1.0;
    QTest::newRow("kept not a number") << qQNaN() << 600.0 << -1.0;
    // A page may report any finite number.
    QTest::newRow("length 1e308") << 120.0 << 1e308 << -1.0;
    QTest::newRow("kept 1e308") << 1e308 << 1e308 << -1.0;
    // The longest known length itself still counts as a length; one percent more is treated as
    // unknown.
    QTest::newRow("length at the longest known") << 120.0 << kLongestFilmSeconds << 115.0;
    QTest::newRow("length past the longest known") << 120.0 << kLongestFilmSeconds * 1.01 << -1.0;
}

void TestPlayProgress::ResumeTarget()
{
    QFETCH(double, kept);
    QFETCH(double, duration);
    QFETCH(double, target);
    // The leading :: is needed: inside this class the plain name finds the test slot, not the
    // function under test. The numbers in the rows rest on the default rules.
    const std::optional<double> got = ::ResumeTarget(kept, duration, ResumeRules {});
    // A negative target in the row demands no value at all, not a negative one.
    if (target < 0)
        QVERIFY2(!got, qPrintable(QString::number(got.value_or(0))));
    else
        QCOMPARE(got.value_or(-1), target);
}

void TestPlayProgress::NoticeText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("1:55") << 115.4 << u"已为您定位到上次观看位置 01:55"_s;
    QTest::newRow("start") << 0.0 << u"已为您定位到上次观看位置 00:00"_s;
    // Minutes run on past 59 instead of turning into hours: 3725 s is 62 × 60 + 5.
    QTest::newRow("past an hour") << 3725.0 << u"已为您定位到上次观看位置 62:05"_s;
    QTest::newRow("not a number") << qQNaN() << u"已为您定位到上次观看位置 00:00"_s;
}

void TestPlayProgress::NoticeText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(ResumeNoticeText(seconds), text);
}

void TestPlayProgress::PositionIsKeptPerAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("play page") << kFilm;
    // Pasted into the statement's text, the quote would end the literal; the address has to come
    // back as plain data.
    QTest::newRow("quotes and SQL") << u"http://127.0.0.1/v'); DROP TABLE 历史记录; --"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("long") << u"http://127.0.0.1/"_s + QString(100000, u'长');
}

void TestPlayProgress::PositionIsKeptPerAddress()
{
    QFETCH(QString, address);
    FreshProgramDirectory directory;
    QVERIFY2(directory.IsValid(), qPrintable(directory.Error()));
    const QString file = directory.LibraryFile();
    const QString other = u"http://127.0.0.1/other"_s;
    // The fourth argument is the time that orders the rows, the last one how many addresses to
    // keep. With 1000 nothing is trimmed here.
    QVERIFY(SavePlayPosition(file, other, 42.5, 1, 1000));
    QVERIFY(SavePlayPosition(file, address, 61.25, 2, 1000));
    QVERIFY(SavePlayPosition(file, address, 75.5, 3, 1000)); // the later write wins
    QCOMPARE(LoadPlayPosition(file, address), 75.5);
    QCOMPARE(LoadPlayPosition(file, other), 42.5);
    // One character more is another address, even after the 100000 of the long row, so a shortened
    // key would show here.
    QCOMPARE(LoadPlayPosition(file, address + u'x'), std::nullopt);
    // Three saves for two addresses leave two rows: the second save of an address replaces its
    // first.
    QCOMPARE(KeptAddresses(file).size(), 2);
    QVERIFY(TableRows(file, kHistoryTable).isEmpty());
}

void TestPlayProgress::UnknownPositionIsNotKept_data()
{
    QTest::addColumn<double>("seconds");
    QTest::newRow("1e308") << 1e308;
    QTest::newRow("just past the longest known") << kLongestFilmSeconds + 1;
    QTest::newRow("negative") << -1.0;
    QTest::newRow("not a number") << qQNaN();
    QTest::newRow("endless") << qInf();
}

void TestPlayProgress::UnknownPositionIsNotKept()
{
    QFETCH(double, seconds);
    FreshProgramDirectory directory;
    QVERIFY2(directory.IsValid(), qPrintable(directory.Error()));
    const QString file = directory.LibraryFile();
    // A good position goes in first, to show that the refused save leaves it as it was.
    QVERIFY(SavePlayPosition(file, kFilm, 75.5, 1, 1000));
    QVERIFY(!SavePlayPosition(file, kFilm, seconds, 2, 1000));
    QCOMPARE(LoadPlayPosition(file, kFilm), 75.5);
    // A row written by anything else is read as none (SQLite stores no NaN).
    if (std::isnan(seconds))
        return;
    SqliteConnection connection;
    QVERIFY(connection.Open(file));
    // This goes past the check in SavePlayPosition, so the load has to refuse the value by itself.
    // No WHERE is needed, as the table holds one row.
    SqliteStatement write(connection, "UPDATE 播放进度 SET seconds = ?1");
    QVERIFY(write.BindDouble(1, seconds));
    QCOMPARE(write.Step(), SqliteStatement::StepResult::Done);
    QCOMPARE(LoadPlayPosition(file, kFilm), std::nullopt);
}

void TestPlayProgress::OldestAddressesGoFirst()
{
    FreshProgramDirectory directory;
    QVERIFY2(directory.IsValid(), qPrintable(directory.Error()));
    const QString file = directory.LibraryFile();
    const auto film = [](int n) { return u"http://127.0.0.1/video1/%1.html"_s.arg(n); };
    // Same millisecond for all: the order of the writes still decides.
    for (int n = 1; n <= 4; ++n)
        QVERIFY(SavePlayPosition(file, film(n), 60 + n, 7, 3));
    QCOMPARE(KeptAddresses(file), QStringList({ film(4), film(3), film(2) }));
    // Watching an old one again makes it the newest.
    QVERIFY(SavePlayPosition(file, film(2), 90, 8, 3));
    QVERIFY(SavePlayPosition(file, film(5), 65, 9, 3));
    // Film 2, saved again at 8, now outranks 3 and 4, both saved at 7. Film 5 makes four rows, and
    // film 3, the older write of the two at 7, goes.
    QCOMPARE(KeptAddresses(file), QStringList({ film(5), film(2), film(4) }));
    QCOMPARE(LoadPlayPosition(file, film(2)), 90.0);

    // The program's own bound. The first addresses are written in one transaction, as a save each
    // would be a commit each; the two saves after them each trim the table back to the bound.
    {
        SqliteConnection connection;
        QVERIFY(connection.Open(file));
        QVERIFY(connection.Execute("BEGIN"));
        SqliteStatement save(connection, SavePlayPositionSql());
        for (int n = 10; n < 1008; ++n) {
            QVERIFY(
                save.BindText(1, film(n)) && save.BindDouble(2, 60) && save.BindInt64(3, 10 + n));
            QCOMPARE(save.Step(), SqliteStatement::StepResult::Done);
            // SQLite takes no new bindings on a statement that has been stepped until it is reset.
            QVERIFY(save.Reset());
        }
        QVERIFY(connection.Execute("COMMIT"));
    }
    // The 3 rows from before and the 998 new ones (10 to 1007). The bare statement trims nothing,
    // so the table may stand above the bound here.
    QCOMPARE(KeptAddresses(file).size(), 1001);
    for (int n = 1008; n < 1010; ++n)
        QVERIFY(SavePlayPosition(file, film(n), 60, 10 + n, ResumeRules {}.keptAddresses));
    QCOMPARE(KeptAddresses(file).size(), 1000);
    // Saving film 1008 makes 1002 rows and drops films 4 and 2; saving 1009 makes 1001 and drops
    // film 5. Films 10 to 1009 remain, exactly 1000.
    QCOMPARE(KeptAddresses(file).constLast(), film(10));
}

void TestPlayProgress::UnwritableFileKeepsNothing()
{
    FreshProgramDirectory directory;
    QVERIFY2(directory.IsValid(), qPrintable(directory.Error()));
    const QString file = directory.LibraryFile();
    QVERIFY(SavePlayPosition(file, kFilm, 120, 1, 1000));
    const auto permissions = QFile::permissions(file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Permission bits do not stop root; the immutable flag does, where the file system has it.
    bool immutable = false;
    if (IsWritable(file))
        immutable = SetImmutable(file, true);
    // Asked again after both attempts, as the flag may not have taken either.
    const bool readOnly = !IsWritable(file);
    const QByteArray before = FileBytes(file);
    // Both start as the opposite of what is expected below, so a call that did not run cannot pass
    // for a right answer.
    std::optional<double> loaded = 0.0;
    bool saved = true;
    if (readOnly) {
        loaded = LoadPlayPosition(file, kFilm);
        saved = SavePlayPosition(file, kFilm, 200, 2, 1000);
    }
    // The flag comes off first, since an immutable file refuses a change of its permissions. Both
    // are undone before the checks, because a failed check or a skip returns at once and would
    // leave a file that cannot be deleted with its directory.
    if (immutable)
        SetImmutable(file, false);
    QFile::setPermissions(file, permissions);
    if (!readOnly)
        QSKIP("this machine cannot make a file read-only for this user");
    QCOMPARE(loaded, std::nullopt);
    QVERIFY(!saved);
    QCOMPARE(FileBytes(file), before);
    // Writable again, the file still gives the first position, 120, and not the refused 200.
    QCOMPARE(LoadPlayPosition(file, kFilm), 120.0);
}

QTEST_APPLESS_MAIN(TestPlayProgress)
#include "tst_play_progress.moc"
