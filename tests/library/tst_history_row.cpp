// The recorder's database steps: one row per title, and never a lost row, whatever fails or
// whenever the process dies.
#include "change_runtime_settings.h"
#include "library/history_row.h"
#include "library/recordset.h"
#include "library/sqlite.h"
#include "library_fixture.h"

#include <QRandomGenerator>
#include <QTest>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr std::string_view kHistory = kHistoryTable;

// Each row is written "title @ address", the form TableRows is compared against, so this one list
// both fills the table and serves as the expected result.
const QStringList kSeed { u"甲 @ http://127.0.0.1/1"_s, u"乙 @ http://127.0.0.1/2"_s,
    u"丙 @ http://127.0.0.1/3"_s };

bool Seed(const QString& file, const QStringList& rows)
{
    DatabaseConnection connection;
    Recordset recordset;
    if (!connection.Open(file))
        return false;
    recordset.Attach(&connection);
    for (const QString& row : rows) {
        const QStringList parts = row.split(u" @ "_s);
        if (!AddLibraryRow(recordset, LibraryStatement::HistoryNameQuery, parts.at(0), parts.at(1)))
            return false;
    }
    return true;
}

bool Execute(const QString& file, std::string_view sql)
{
    SqliteConnection connection;
    return connection.Open(file) && connection.Execute(sql);
}

QStringList NamesOf(const QStringList& rows)
{
    QStringList names;
    for (const QString& row : rows)
        names << row.section(u" @ "_s, 0, 0);
    return names;
}

enum class Obstacle { None, LockedByAnother, AddRefused };

} // namespace

// The macro specialises a Qt template, so it must stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Obstacle)

class TestHistoryRow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FreshProgramDirectory> m_directory;

private slots:
    void init()
    {
        // Qt Test runs init() before every data row, so a trigger or changed table left by one row
        // cannot reach the next.
        m_directory = std::make_unique<FreshProgramDirectory>();
        QVERIFY2(m_directory->IsValid(), qPrintable(m_directory->Error()));
        QVERIFY(Seed(m_directory->LibraryFile(), kSeed));
    }
    void cleanup() { m_directory.reset(); }

    void Write_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("rows");

        const QString url = u"http://127.0.0.1/new"_s;
        QTest::newRow("new title: added last")
            << Obstacle::None << u"丁"_s << true << (kSeed + QStringList { u"丁 @ "_s + url });
        QTest::newRow("known title: moves to the end with the new address")
            << Obstacle::None << u"甲"_s << true
            << QStringList { kSeed[1], kSeed[2], u"甲 @ "_s + url };
        QTest::newRow("empty title is a title of its own")
            << Obstacle::None << QString() << true << (kSeed + QStringList { u" @ "_s + url });
        QTest::newRow("file locked by another connection: nothing changes")
            << Obstacle::LockedByAnother << u"甲"_s << false << kSeed;
        // The delete of the old row goes through, the add fails: the old row must come back.
        QTest::newRow("add refused after the delete: the old row stays")
            << Obstacle::AddRefused << u"甲"_s << false << kSeed;
    }

    void Write()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(QString, title);
        QFETCH(bool, stored);
        QFETCH(QStringList, rows);
        const QString file = m_directory->LibraryFile();

        SqliteConnection other;
        if (obstacle == Obstacle::LockedByAnother) {
            // This thread holds the lock until the write has returned, so waiting longer could not
            // help; a short timeout keeps the row quick.
            ChangeRuntimeSettings(
                [](RuntimeSettings& s) { s.busyTimeout = std::chrono::milliseconds(100); });
            // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first read
            // or write.
            QVERIFY(other.Open(file) && other.Execute("BEGIN EXCLUSIVE"));
        }
        if (obstacle == Obstacle::AddRefused) {
            // RAISE(ABORT) undoes the refused INSERT but leaves the transaction open with the
            // earlier DELETE in it. The old row therefore survives only if WriteHistoryRow rolls
            // back.
            QVERIFY(Execute(file,
                "CREATE TRIGGER refuse BEFORE INSERT ON 历史记录 "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }

        DatabaseConnection connection;
        Recordset recordset;
        const bool written
            = WriteHistoryRow(connection, recordset, file, title, u"http://127.0.0.1/new"_s);
        // Closing ends the exclusive transaction, so TableRows and IntegrityCheck below can read
        // the file.
        other.Close();
        // The settings outlive this data row. They are put back before the comparisons because a
        // failed QCOMPARE returns from the function at once.
        ChangeRuntimeSettings(
            [](RuntimeSettings& s) { s.busyTimeout = RuntimeSettings().busyTimeout; });

        QCOMPARE(written, stored);
        // The connection must come back closed after success and failure alike.
        QVERIFY(!connection.IsOpen());
        QCOMPARE(TableRows(file, kHistory), rows);
        QCOMPARE(IntegrityCheck(file), u"ok"_s);
    }

    // SQLite creates a missing database on open by default, so a failed write alone would not show
    // that the path stayed empty.
    void UnusableFile()
    {
        const QString file = m_directory->LibraryFile();
        QVERIFY(QFile::remove(file));
        DatabaseConnection connection;
        Recordset recordset;
        QVERIFY(!WriteHistoryRow(connection, recordset, file, u"甲"_s, u"http://127.0.0.1/x"_s));
        QVERIFY(!QFileInfo::exists(file)); // never created
    }

    // A process that records in a loop is killed at random moments: after every kill the file is
    // sound and every title that was there is there still, once.
    void KillWhileRecording()
    {
        constexpr int kRounds = 12;
        const QString file = m_directory->LibraryFile();
        QStringList known = NamesOf(TableRows(file, kHistory));
        // The fixed seed repeats the same delays, 200 to 19999 microseconds, on every run; where a
        // kill lands still depends on scheduling.
        QRandomGenerator random(20240611);

        for (int round = 0; round < kRounds; ++round) {
            int ready[2];
            QVERIFY(::pipe(ready) == 0);
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            // The child's loop has no exit, so it cannot fall through into the parent's checks;
            // the parent's SIGKILL is what ends it.
            if (child == 0) {
                ::close(ready[0]);
                DatabaseConnection connection;
                Recordset recordset;
                bool told = false;
                // In round 0 the titles run 甲, 乙, 丙, 新0-3, 乙, 丙, 甲, 新0-7. The round number keeps
                // new titles distinct from those of earlier rounds.
                for (int i = 0;; ++i) {
                    // Mostly known titles (a delete and an add each), now and then a new one.
                    const QString title = i % 4 == 3
                        ? u"新%1-%2"_s.arg(round).arg(i)
                        : kSeed[i % kSeed.size()].section(u" @ "_s, 0, 0);
                    WriteHistoryRow(connection, recordset, file, title,
                        u"http://127.0.0.1/%1/%2"_s.arg(round).arg(i));
                    // The byte goes out after the first WriteHistoryRow call has returned, and is
                    // tried again on the next pass if the write fails.
                    if (!told) {
                        told = ::write(ready[1], "w", 1) == 1;
                    }
                }
            }
            ::close(ready[1]);
            // With the parent's own write end closed, a child that dies early makes read() return
            // 0 instead of blocking forever.
            char byte = 0;
            QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1)); // the child is writing by now
            ::close(ready[0]);
            // The kill lands at a random point of the loop: inside a transaction most of the time.
            ::usleep(random.bounded(200, 20000));
            QCOMPARE(::kill(child, SIGKILL), 0);
            int status = 0;
            // Waiting here makes sure the child is gone, and its file locks with it, before the
            // file is examined.
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFSIGNALED(status));

            // SIGKILL leaves the child no chance to roll back, so SQLite has to recover an
            // unfinished transaction when the file is next read.
            QCOMPARE(IntegrityCheck(file), u"ok"_s);
            const QStringList names = NamesOf(TableRows(file, kHistory));
            // A count of 0 means a lost row, 2 a doubled one. The set comparison below extends the
            // check for doubles to titles added in this round.
            for (const QString& name : std::as_const(known))
                QVERIFY2(
                    names.count(name) == 1, qPrintable(u"round %1: %2"_s.arg(round).arg(name)));
            QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
            // The file is not seeded again between rounds, so titles that reached it in this round
            // must survive the later kills too.
            known = names;
        }
    }
};

QTEST_GUILESS_MAIN(TestHistoryRow)
#include "tst_history_row.moc"
