// Every earlier shape of the library file upgrades to today's and keeps every row byte for byte;
// a kill midway leaves the file as it was; a later version's file and an unwritable one are only
// read.
#include "file_flags.h"
#include "library/history_row.h"
#include "library/library_file_check.h"
#include "library/library_paths.h"
#include "library/library_schema.h"
#include "library/library_upgrade.h"
#include "library/play_progress.h"
#include "library/recordset.h"
#include "library_fixture.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <map>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The tests never open the files here directly; CopyFixture gives each one its own copy to change.
const QString kFixtures = QStringLiteral(TESSIK_UPGRADE_FIXTURES);

// What a file holds, as raw bytes: each table's definition and its rows in rowid order, every
// value with its type, so that a changed byte, type or row shows.
struct FileContents {
    // Stays -1 when the file cannot be opened, and error is then set. The earlier shapes read as
    // 0.
    int version = -1;
    std::map<QString, QString> definitions;
    // Filled for tables only, while definitions also has the indexes.
    std::map<QString, QStringList> rows;
    QString error;
};

// Writes each cell as its SQLite type number, a colon and its bytes in hex. The integer 1 becomes
// "1:31", the text "1" becomes "3:31" and NULL becomes "5:", so values that look alike as text
// still differ.
QStringList RawRows(sqlite3* db, const QString& table)
{
    QStringList rows;
    sqlite3_stmt* statement = nullptr;
    // Ordering by rowid makes two readings comparable. The name is quoted because it comes from
    // the catalogue as it stands. A table that cannot be read this way gives one marker row.
    const QByteArray sql = "SELECT * FROM \"" + table.toUtf8() + "\" ORDER BY rowid";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return { u"<unreadable>"_s };
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // The type has to be asked for before the blob: reading a number as a blob converts
            // it, and the type is not dependable after that.
            const int type = sqlite3_column_type(statement, i);
            const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                sqlite3_column_bytes(statement, i));
            cells << QString::number(type) + u':' + QString::fromLatin1(bytes.toHex());
        }
        rows << cells.join(u' ');
    }
    sqlite3_finalize(statement);
    return rows;
}

// Opening the file here may change it on disk, by rolling back a journal. A test that compares the
// file's bytes should therefore take them with FileBytes.
FileContents ContentsOf(const QString& file)
{
    FileContents contents;
    sqlite3* db = nullptr;
    // Read-write, so that a journal left by a killed writer is rolled back first, as any later
    // open does.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        contents.error = u"cannot open"_s;
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return contents;
    }
    contents.version = ReadSchemaVersion(db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT name, sql FROM sqlite_master ORDER BY name", -1, &statement, nullptr);
    // The catalogue is read to its end and its statement finalized before RawRows queries the
    // tables, so the two readings do not overlap. An index that SQLite makes by itself has no SQL
    // and is kept with an empty definition.
    std::map<QString, QString> definitions;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        definitions[QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))]
            = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    }
    sqlite3_finalize(statement);
    for (const auto& [name, sql] : definitions) {
        contents.definitions[name] = sql;
        // SQLite stores a table's definition with these words in capitals however it was typed, so
        // the prefix is enough to tell tables from indexes.
        if (sql.startsWith(u"CREATE TABLE"_s))
            contents.rows[name] = RawRows(db, name);
    }
    sqlite3_close(db);
    return contents;
}

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A writable copy of a fixture in directory.
QString CopyFixture(const QTemporaryDir& directory, const QString& fixture)
{
    const QString copy = directory.path() + u"/sddc.cee"_s;
    // QFile::copy does not overwrite an existing file.
    QFile::remove(copy);
    if (!QFile::copy(kFixtures + u'/' + fixture, copy))
        return {};
    // The copy takes over the fixture's permissions, which may be read-only, and the upgrade needs
    // to write. An empty path returned above tells the caller that copying failed.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

// The total over all steps is the number of places where an upgrade can be killed between
// statements. Steps of 2 and 3 statements would give 5.
int StatementsInSteps()
{
    int count = 0;
    for (const UpgradeStep& step : LibraryUpgradeSteps())
        count += int(step.statements.size());
    return count;
}

// Today's shape: every table with the schema's columns, the indexes, the version, and every
// statement of the program preparing.
void VerifyTodaysShape(const QString& file)
{
    // A failing QVERIFY or QCOMPARE in this helper returns from the helper only. The test is
    // marked as failed, but its caller goes on.
    const FileContents after = ContentsOf(file);
    QCOMPARE(after.version, kLibrarySchemaVersion);
    for (std::string_view table : LibraryTableNames())
        QVERIFY2(after.definitions.count(FieldName(table)), table.data());
    SqliteConnection connection;
    QVERIFY(connection.Open(file));
    for (const std::string& sql : AllLibraryStatements()) {
        SqliteStatement statement(connection, sql);
        QVERIFY2(statement.IsValid(), sql.c_str());
    }
    for (LibraryStatement nameQuery :
        { LibraryStatement::HistoryNameQuery, LibraryStatement::FavouritesNameQuery }) {
        // Only the first row of the plan is read, and column 3 holds its text.
        SqliteStatement plan(connection, "EXPLAIN QUERY PLAN " + StatementSql(nameQuery));
        QVERIFY(plan.Step() == SqliteStatement::StepResult::Row);
        QVERIFY2(plan.ColumnText(3).contains(u"USING INDEX"_s), qPrintable(plan.ColumnText(3)));
    }
}

} // namespace

// Every test works in a directory of its own. What they share is the place set by UseLibraryPlace,
// which the last two tests change and then set back.
class TestLibraryUpgrade : public QObject {
    Q_OBJECT

private slots:
    void EarlierShapeUpgrades_data();
    void EarlierShapeUpgrades();
    void CurrentFileIsNotWritten();
    void UpgradeKilledMidway_data();
    void UpgradeKilledMidway();
    void LaterVersionIsOnlyRead();
    void UnwritableOlderFileIsOnlyRead();
};

void TestLibraryUpgrade::EarlierShapeUpgrades_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<int>("progressRows");

    // Each entry has the form that TableRows gives, name and address joined by " @ ". The names
    // hold quotes, outer spaces, a line break and, in the last, nothing at all, so that any
    // trimming or escaping on the way would show.
    const QStringList history { u"甲 @ http://127.0.0.1:8765/html/detail1/1.html"_s,
        u"It's \"乙\" @ http://127.0.0.1:8765/html/detail1/2.html?a=1&b='2'"_s,
        u"  丙\n第二行  @ http://127.0.0.1:8765/html/detail1/3.html"_s,
        u" @ http://127.0.0.1:8765/html/detail1/4.html"_s };
    QTest::newRow("the shipped file, two tables") << u"shipped-two-tables.cee"_s << history << 0;
    QTest::newRow("with the resume table of earlier builds")
        << u"with-play-progress.cee"_s << history << 2;
    QTest::newRow("only the resume table (an empty file an earlier build wrote to)")
        << u"only-play-progress.cee"_s << QStringList() << 2;
    // An empty fixture name stands for a file of zero bytes, which SQLite takes as a valid
    // database without tables.
    QTest::newRow("an empty file") << QString() << QStringList() << 0;
}

void TestLibraryUpgrade::EarlierShapeUpgrades()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, history);
    QFETCH(int, progressRows);
    QTemporaryDir directory;
    QString file = directory.path() + u"/sddc.cee"_s;
    if (fixture.isEmpty()) {
        QFile empty(file);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    } else {
        file = CopyFixture(directory, fixture);
        QVERIFY(!file.isEmpty());
    }
    // Must be read before CheckLibraryFile, which upgrades the file in place.
    const FileContents before = ContentsOf(file);
    QCOMPARE(before.version, 0);
    if (!history.isEmpty())
        QCOMPARE(TableRows(file, kHistoryTable), history);
    const QString progress = FieldName(kPlayProgressTable);
    // A missing table counts as 0 rows; at() would throw for it.
    QCOMPARE(before.rows.count(progress) ? before.rows.at(progress).size() : 0, progressRows);

    const LibraryFileCheck check = CheckLibraryFile(file);
    QVERIFY2(check.usable && !check.readOnly && check.problem.isEmpty(), qPrintable(check.problem));

    VerifyTodaysShape(file);
    // What was there stays exactly as it was: definitions and rows, byte for byte.
    const FileContents after = ContentsOf(file);
    // The loops go over what was there before, so tables and indexes added by the upgrade are
    // allowed. A name that has disappeared makes at() throw, which fails the test too.
    for (const auto& [name, sql] : before.definitions)
        QCOMPARE(after.definitions.at(name), sql);
    for (const auto& [name, rows] : before.rows)
        QCOMPARE(after.rows.at(name), rows);
    QCOMPARE(IntegrityCheck(file), u"ok"_s);

    // And the file now takes every write the program makes.
    DatabaseConnection connection;
    Recordset recordset;
    QVERIFY(WriteHistoryRow(connection, recordset, file, u"新片"_s, u"http://127.0.0.1/new"_s));
    QVERIFY(SavePlayPosition(file, u"http://127.0.0.1/video1/9.html"_s, 60, 1, 1000));
    // The new row must come after all the old ones. For the files without history it is the only
    // row.
    QCOMPARE(
        TableRows(file, kHistoryTable), history + QStringList { u"新片 @ http://127.0.0.1/new"_s });
}

void TestLibraryUpgrade::CurrentFileIsNotWritten()
{
    FreshProgramDirectory directory;
    QVERIFY2(directory.IsValid(), qPrintable(directory.Error()));
    // Comparing the bytes is stricter than comparing the rows: SQLite keeps a change counter in
    // the file's header, so even a transaction that alters no row would normally show.
    const QByteArray before = FileBytes(directory.LibraryFile());
    const LibraryFileCheck check = CheckLibraryFile(directory.LibraryFile());
    QVERIFY(check.usable && !check.readOnly && check.problem.isEmpty());
    QCOMPARE(FileBytes(directory.LibraryFile()), before);
}

void TestLibraryUpgrade::UpgradeKilledMidway_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("killAfter"); // 0: not killed
    for (const QString& fixture : { u"shipped-two-tables.cee"_s, u"with-play-progress.cee"_s }) {
        // The bound is inclusive, so the last row kills after the final statement. That row still
        // expects the old contents, which means the commit may only come after every statement,
        // the version included.
        for (int n = 0; n <= StatementsInSteps(); ++n) {
            const QString name = n == 0
                ? fixture + u", not killed"_s
                : fixture + u", killed after statement "_s + QString::number(n);
            QTest::newRow(qPrintable(name)) << fixture << n;
        }
    }
}

void TestLibraryUpgrade::UpgradeKilledMidway()
{
    QFETCH(QString, fixture);
    QFETCH(int, killAfter);
    QTemporaryDir directory;
    const QString file = CopyFixture(directory, fixture);
    QVERIFY(!file.isEmpty());
    const FileContents before = ContentsOf(file);

    QProcess child;
    // The upgrade runs in another process because the kill would otherwise end the test itself.
    // The child gets the file and the number of the statement to die after.
    child.start(QStringLiteral(TESSIK_UPGRADE_CHILD), { file, QString::number(killAfter) });
    QVERIFY(child.waitForFinished(60000));
    if (killAfter > 0) {
        // Without this check a child that stopped early in some other way could leave the file
        // untouched and pass the comparisons below.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // As it was: the journal the kill left behind is rolled back by the next open.
        const FileContents after = ContentsOf(file);
        QCOMPARE(after.version, before.version);
        QCOMPARE(after.definitions, before.definitions);
        QCOMPARE(after.rows, before.rows);
        QCOMPARE(IntegrityCheck(file), u"ok"_s);
        // And the next start upgrades it fully.
        QVERIFY(CheckLibraryFile(file).problem.isEmpty());
    } else {
        // The run without a kill shows that the child finishes the same upgrade when left alone.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
    // Both branches arrive here with an upgraded file: by the child when it was not killed,
    // otherwise by the CheckLibraryFile call above.
    VerifyTodaysShape(file);
    const FileContents upgraded = ContentsOf(file);
    for (const auto& [name, rows] : before.rows)
        QCOMPARE(upgraded.rows.at(name), rows);
}

void TestLibraryUpgrade::LaterVersionIsOnlyRead()
{
    FreshProgramDirectory directory;
    QVERIFY2(directory.IsValid(), qPrintable(directory.Error()));
    const QString file = directory.LibraryFile();
    {
        // The inner block ends these objects before the file's bytes are taken as the reference.
        DatabaseConnection connection;
        Recordset recordset;
        QVERIFY(WriteHistoryRow(connection, recordset, file, u"甲"_s, u"http://127.0.0.1/1"_s));
        SqliteConnection raw;
        QVERIFY(raw.Open(file));
        QVERIFY(raw.Execute("PRAGMA user_version = " + std::to_string(kLibrarySchemaVersion + 1)));
    }
    const QByteArray bytes = FileBytes(file);

    const LibraryFileCheck check = CheckLibraryFile(file);
    QVERIFY(check.usable);
    QVERIFY(check.readOnly);
    QVERIFY2(check.problem.contains(u"later version"_s), qPrintable(check.problem));
    // The check itself may not write either, so the bytes are compared before anything else opens
    // the file.
    QCOMPARE(FileBytes(file), bytes);

    UseLibraryPlace({ file, true, true, check.problem });
    DatabaseConnection connection;
    Recordset recordset;
    QVERIFY(connection.Open(LibraryFilePath()));
    recordset.Attach(&connection);
    QVERIFY(recordset.Run(LibraryStatement::HistoryList));
    // The one row written above can still be listed, although the file is from a later version.
    QCOMPARE(recordset.RecordCount(), 1);
    connection.Close();
    // Both writes must report failure; the comparison of bytes at the end shows that they also
    // left nothing behind.
    QVERIFY(!WriteHistoryRow(connection, recordset, file, u"乙"_s, u"http://127.0.0.1/2"_s));
    QVERIFY(!SavePlayPosition(file, u"http://127.0.0.1/video1/1.html"_s, 60, 1, 1000));
    // The place outlives this test, so it is set back for whatever runs next in the process.
    UseLibraryPlace({});
    QCOMPARE(FileBytes(file), bytes);
}

void TestLibraryUpgrade::UnwritableOlderFileIsOnlyRead()
{
    QTemporaryDir directory;
    const QString file = CopyFixture(directory, u"with-play-progress.cee"_s);
    QVERIFY(!file.isEmpty());
    // Rows and bytes are recorded while the file is still writable.
    const QStringList history = TableRows(file, kHistoryTable);
    const QByteArray bytes = FileBytes(file);
    QFile::setPermissions(file, QFile::ReadOwner);
    // Permission bits do not stop root; the immutable flag does, where the file system has it.
    bool immutable = false;
    if (IsWritable(file))
        immutable = SetImmutable(file, true);
    // Runs on every way out, the skip and failed checks included. The guard is declared after
    // directory and so runs before the directory is deleted, which an immutable file would
    // prevent. The flag is cleared first, because permissions of an immutable file cannot be
    // changed.
    auto restore = qScopeGuard([&] {
        if (immutable)
            SetImmutable(file, false);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    });
    if (IsWritable(file))
        QSKIP("this machine cannot make a file read-only for this user");

    const LibraryFileCheck check = CheckLibraryFile(file);
    QVERIFY(check.usable);
    QVERIFY(check.readOnly);
    QVERIFY2(check.problem.contains(u"cannot be written"_s), qPrintable(check.problem));

    // From here the test follows the one for a later version: the list can be read, a write is
    // refused and the bytes stay the same.
    UseLibraryPlace({ file, true, true, check.problem });
    DatabaseConnection connection;
    Recordset recordset;
    QVERIFY(connection.Open(LibraryFilePath()));
    recordset.Attach(&connection);
    QVERIFY(recordset.Run(LibraryStatement::HistoryList));
    QCOMPARE(recordset.RecordCount(), int(history.size()));
    connection.Close();
    QVERIFY(!WriteHistoryRow(connection, recordset, file, u"乙"_s, u"http://127.0.0.1/2"_s));
    QCOMPARE(TableRows(file, kHistoryTable), history);
    UseLibraryPlace({});
    QCOMPARE(FileBytes(file), bytes);
}

QTEST_GUILESS_MAIN(TestLibraryUpgrade)
#include "tst_library_upgrade.moc"
