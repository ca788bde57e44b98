// The library database layer: the eight statements, the row operations, unusable files, threads.
#include "change_runtime_settings.h"
#include "file_flags.h"
#include "library/library_paths.h"
#include "library/recordset.h"
#include "library/sqlite.h"
#include "library_fixture.h"
#include "ui/program_directory.h"

#include <QDir>
#include <QTest>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Lets a test table carry the enum as a column, since addColumn and QFETCH move values through
// Qt's metatype system. The macro has to stand at global scope.
Q_DECLARE_METATYPE(LibraryStatement)

namespace {

constexpr std::string_view kHistory = kHistoryTable;
constexpr std::string_view kFavourites = kFavouritesTable;

const QString kName = NameField();
const QString kUrl = UrlField();

// What every statement test starts from: three history rows and two favourites, one name in both
// tables.
const QStringList kSeedHistory { u"甲 @ http://127.0.0.1/h1"_s, u"乙 @ http://127.0.0.1/h2"_s,
    u"丙 @ http://127.0.0.1/h3"_s };
// 乙 has a different address in each table, h2 in history and f1 in favourites, so a statement that
// reached the wrong table would return a visibly different row.
const QStringList kSeedFavourites { u"乙 @ http://127.0.0.1/f1"_s, u"丁 @ http://127.0.0.1/f2"_s };

// Writes the seed rows through the same AddLibraryRow the tests use, in list order, so the order
// of the two constants is also the order of insertion. The connection and recordset are local, so
// neither is left on the file when a test starts its own work.
bool Seed(const QString& file)
{
    DatabaseConnection connection;
    Recordset recordset;
    if (!connection.Open(file))
        return false;
    recordset.Attach(&connection);
    bool ok = true;
    for (const auto& [rows, query] :
        { std::pair { &kSeedHistory, LibraryStatement::HistoryNameQuery },
            std::pair { &kSeedFavourites, LibraryStatement::FavouritesNameQuery } }) {
        for (const QString& row : *rows) {
            // The separator splits a seed row into name and address. A seed row must hold it
            // exactly once, or the address would be cut short.
            const QStringList parts = row.split(u" @ "_s);
            // The call stands to the left of &&, so every row is attempted even after one has
            // failed, while a single failure still makes the result false.
            ok = AddLibraryRow(recordset, query, parts.at(0), parts.at(1)) && ok;
        }
    }
    return ok;
}

// Every row of the recordset's last query as "电影名称 @ url", walking it the way the panels do.
QStringList WalkRows(Recordset& recordset)
{
    QStringList rows;
    // The walk relies on Run having just placed the cursor on the first row, and it leaves the
    // cursor past the last one. A second walk over the same result would give the right number of
    // rows, but empty ones, so run the statement again first.
    const int count = recordset.RecordCount();
    for (int i = 0; i < count; ++i) {
        QString name, url;
        recordset.ReadField(kName, name);
        recordset.ReadField(kUrl, url);
        rows << name + u" @ "_s + url;
        recordset.NextRow();
    }
    return rows;
}

// Takes the text before the first separator, so a name that itself contains " @ " would come out
// shortened. A row without the separator comes back whole.
QStringList NamesOf(const QStringList& rows)
{
    QStringList names;
    for (const QString& row : rows)
        names << row.section(u" @ "_s, 0, 0);
    return names;
}

// Gives an empty array for a missing file, a directory or an unreadable file as well as for an
// empty one. A caller that must tell these apart has to ask separately, as UnusableFile does for
// the missing file.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writing no bytes counts as success, because 0 written equals a size of 0. The zero-length damage
// depends on that.
bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// Another connection that holds the whole file: with a rollback journal, no one else may even read
// it.
class ExclusiveLock {
public:
    // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first access.
    // A constructor cannot return a failure, so tests have to check IsHeld before they rely on the
    // lock.
    explicit ExclusiveLock(const QString& file)
    {
        m_held = m_connection.Open(file) && m_connection.Execute("BEGIN EXCLUSIVE");
    }
    ~ExclusiveLock() { Release(); }
    bool IsHeld() const { return m_held; }
    // May be called more than once: clearing m_held keeps the destructor from rolling back again
    // after a test has released the lock itself. Nothing was written under the lock, so a rollback
    // is enough to end it.
    void Release()
    {
        if (m_held)
            m_connection.Execute("ROLLBACK");
        m_held = false;
        m_connection.Close();
    }

private:
    // A separate connection is needed because SQLite does not shut a connection out with its own
    // lock.
    SqliteConnection m_connection;
    bool m_held = false;
};

// Puts another busy time-out for one test and the program's own back after it.
struct BusyTimeout {
    explicit BusyTimeout(std::chrono::milliseconds wait)
    {
        ChangeRuntimeSettings([wait](RuntimeSettings& s) { s.busyTimeout = wait; });
    }
    ~BusyTimeout()
    {
        // Puts back the default of a freshly made RuntimeSettings, not the value found at
        // construction. When two of these are nested, the end of the inner one therefore also ends
        // the effect of the outer one.
        ChangeRuntimeSettings(
            [](RuntimeSettings& s) { s.busyTimeout = RuntimeSettings().busyTimeout; });
    }
};

// Shortens the busy time-out for a test that meets a locked file on purpose.
struct ShortBusyTimeout : BusyTimeout {
    // Ten milliseconds is enough to go through the waiting path, and keeps a test that meets the
    // lock once per statement from waiting the full time-out every time.
    ShortBusyTimeout()
        : BusyTimeout(std::chrono::milliseconds(10))
    {
    }
};

// ReadOnly and Locked leave the bytes of the file alone, so they can be undone and the seeded rows
// checked afterwards. The other kinds remove or overwrite the content for good.
enum class Damage {
    Missing,
    ReadOnly,
    Locked,
    CorruptHeader,
    GarbledTables,
    NotSqlite,
    ZeroLength,
    Directory
};

// Does one kind of damage to the library file and undoes what can be undone when it goes out of
// scope.
class DamagedFile {
public:
    // Only remembers what to do. The damage happens in Apply, so that a failure can be reported to
    // the test, and the file must already be seeded by then.
    DamagedFile(const QString& file, Damage damage)
        : m_file(file)
        , m_damage(damage)
    {
    }
    ~DamagedFile() { Undo(); }

    // False with a reason when this machine cannot do the damage.
    bool Apply(QString& reason)
    {
        // Read before any damage, because the header and table cases alter a copy of the sound
        // content and write it back at the same length.
        QByteArray bytes = FileBytes(m_file);
        switch (m_damage) {
        case Damage::Missing:
            return QFile::remove(m_file);
        case Damage::ReadOnly:
            // Saved before the change, since Undo restores exactly these bits and takes an empty
            // optional to mean that nothing was changed.
            m_permissions = QFile::permissions(m_file);
            QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            // Permission bits do not stop root; the immutable flag does, where the file system has
            // it.
            if (IsWritable(m_file))
                m_immutable = SetImmutable(m_file, true);
            // Asked a second time because the immutable flag may have been refused too. Without
            // this check the test would go on with a writable file and fail for the wrong reason;
            // with a reason given, it is skipped.
            if (IsWritable(m_file)) {
                reason = u"this machine cannot make a file read-only for this user"_s;
                return false;
            }
            return true;
        case Damage::Locked:
            // The lock lives in a member so that it outlasts this call and holds until Undo or the
            // destructor.
            m_lock = std::make_unique<ExclusiveLock>(m_file);
            return m_lock->IsHeld();
        case Damage::CorruptHeader:
            // An SQLite file starts with a 16-byte signature. Only that is overwritten, so the
            // size and all later pages stay as they were.
            bytes.replace(0, 16, QByteArray(16, 'X'));
            return WriteFileBytes(m_file, bytes);
        case Damage::GarbledTables: {
            // Page 1 (the schema) stays sound, every table page after it is noise.
            const int pageSize
                = (static_cast<uchar>(bytes.at(16)) << 8) | static_cast<uchar>(bytes.at(17));
            // The page size is stored in bytes 16 and 17, high byte first: 0x10 and 0x00 give 16 *
            // 256 + 0 = 4096. A file no longer than one page has no table pages to garble, so the
            // damage counts as not done.
            if (pageSize <= 0 || bytes.size() <= pageSize)
                return false;
            // The noise is as long as what it replaces. With 4096-byte pages and a file of 12288
            // bytes, the last 8192 are overwritten and the file size still agrees with the header.
            bytes.replace(
                pageSize, bytes.size() - pageSize, QByteArray(bytes.size() - pageSize, '\xff'));
            return WriteFileBytes(m_file, bytes);
        }
        case Damage::NotSqlite:
            // The 41-byte line repeated 40 times makes 1640 bytes, well over the 100 bytes of an
            // SQLite header, so the file is rejected for its content and not for being too short.
            return WriteFileBytes(
                m_file, QByteArray("<html><body>not a database</body></html>\n").repeated(40));
        case Damage::ZeroLength:
            // SQLite accepts an empty file as a database that has no tables yet, which is why this
            // case opens and fails only at the statements.
            return WriteFileBytes(m_file, {});
        case Damage::Directory:
            // The file has to go first, because mkdir fails while something of that name exists.
            return QFile::remove(m_file) && QDir().mkdir(m_file);
        }
        return false;
    }

    // Runs from the destructor and also directly from UnusableFile, so each step clears its own
    // mark and a second call changes nothing. It has to happen before the test's directory is
    // cleaned up, since an immutable file cannot be deleted.
    void Undo()
    {
        if (m_lock)
            m_lock->Release();
        // The flag comes off before the permissions are restored, because the system refuses to
        // change the mode of an immutable file.
        if (m_immutable)
            SetImmutable(m_file, false);
        m_immutable = false;
        if (m_permissions)
            QFile::setPermissions(m_file, *m_permissions);
        m_permissions.reset();
    }

private:
    QString m_file;
    Damage m_damage;
    std::unique_ptr<ExclusiveLock> m_lock;
    // Empty until Apply has changed the permissions, and again after Undo has restored them.
    std::optional<QFileDevice::Permissions> m_permissions;
    bool m_immutable = false;
};

// Kept by hand: UnusableFile tries just the statements listed here, so a new enumerator has to be
// added for its failure to be tested.
const LibraryStatement kAllStatements[]
    = { LibraryStatement::HistoryList, LibraryStatement::FavouritesList,
          LibraryStatement::HistoryClear, LibraryStatement::FavouritesClear,
          LibraryStatement::HistoryNameQuery, LibraryStatement::FavouritesNameQuery,
          LibraryStatement::HistoryNameDelete, LibraryStatement::FavouritesNameDelete };

} // namespace

// Placed here because the enum lives in the unnamed namespace above, while the macro must be used
// outside any namespace.
Q_DECLARE_METATYPE(Damage)

class TestLibraryDatabase : public QObject {
    Q_OBJECT

private slots:
    void Statements_data();
    void Statements();
    // Shares the rows of Statements. The locked test fetches just the statement and the name,
    // because under a lock the expected outcome is the same for each row.
    void StatementWhileLocked_data() { Statements_data(); }
    void StatementWhileLocked();
    void UpdateWhileLockedWritesNothing();
    void UnusableFile_data();
    void UnusableFile();
    void Names_data();
    void Names();
    void ListOrder();
    void ReplaceInOneTransaction();
    void KillInsideReplace_data();
    void KillInsideReplace();
    void TransactionEnds_data();
    void TransactionEnds();
    void OpenTwiceStaysOnFirstFile();
    void ClosedControlsDoNothing();
    void WalkingRows();
    void AddRowTargetsLastQuery_data();
    void AddRowTargetsLastQuery();
    void PendingRowDropped_data();
    void PendingRowDropped();
    void TwoWritersAtOnce();
    void LibraryFileInProgramDirectory_data();
    void LibraryFileInProgramDirectory();
    void MakesLibraryFile_data();
    void MakesLibraryFile();
    void ShippedLibraryFile();

private:
    // Made anew for every test and every data row, so no row sees what another wrote. Its library
    // file starts with both tables present and empty, which the tests that do not call Seed rely
    // on.
    std::unique_ptr<FreshProgramDirectory> m_directory;

private slots:
    void init()
    {
        m_directory = std::make_unique<FreshProgramDirectory>();
        // A failure here makes Qt Test skip the test function itself, so the tests can use the
        // directory without checking it.
        QVERIFY2(m_directory->IsValid(), qPrintable(m_directory->Error()));
    }
    // Runs after the locals of the test function are gone, so their connections and locks have
    // been given up by the time the directory is dropped.
    void cleanup() { m_directory.reset(); }
};

// Each row gives the statement, the name passed to it, the rows the recordset must show right
// after it, and then the full content of both tables. Clears and deletes show no rows. Listing
// both tables also catches a statement that touches the wrong one.
void TestLibraryDatabase::Statements_data()
{
    QTest::addColumn<LibraryStatement>("statement");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QStringList>("favourites");

    const QStringList none;
    // The history is expected in reverse order of insertion, seed rows 2, 1, 0, while the table
    // content in the next column stays in the order of insertion.
    QTest::newRow("history list, newest first")
        << LibraryStatement::HistoryList << QString()
        << QStringList { kSeedHistory[2], kSeedHistory[1], kSeedHistory[0] } << kSeedHistory
        << kSeedFavourites;
    QTest::newRow("favourites list, natural order")
        << LibraryStatement::FavouritesList << QString() << kSeedFavourites << kSeedHistory
        << kSeedFavourites;
    QTest::newRow("history clear")
        << LibraryStatement::HistoryClear << QString() << none << none << kSeedFavourites;
    QTest::newRow("favourites clear")
        << LibraryStatement::FavouritesClear << QString() << none << kSeedHistory << none;
    QTest::newRow("history name query")
        << LibraryStatement::HistoryNameQuery << u"乙"_s << QStringList { kSeedHistory[1] }
        << kSeedHistory << kSeedFavourites;
    // 丁 exists in the favourites only, so a query sent to the wrong table would find a row instead
    // of none. The other no-match rows work the same way with names found only in the history, or
    // here again with 丁.
    QTest::newRow("history name query, no match")
        << LibraryStatement::HistoryNameQuery << u"丁"_s << none << kSeedHistory << kSeedFavourites;
    QTest::newRow("favourites name query")
        << LibraryStatement::FavouritesNameQuery << u"乙"_s << QStringList { kSeedFavourites[0] }
        << kSeedHistory << kSeedFavourites;
    QTest::newRow("favourites name query, no match")
        << LibraryStatement::FavouritesNameQuery << u"甲"_s << none << kSeedHistory
        << kSeedFavourites;
    QTest::newRow("history name delete")
        << LibraryStatement::HistoryNameDelete << u"乙"_s << none
        << QStringList { kSeedHistory[0], kSeedHistory[2] } << kSeedFavourites;
    QTest::newRow("history name delete, no match") << LibraryStatement::HistoryNameDelete << u"丁"_s
                                                   << none << kSeedHistory << kSeedFavourites;
    QTest::newRow("favourites name delete")
        << LibraryStatement::FavouritesNameDelete << u"乙"_s << none << kSeedHistory
        << QStringList { kSeedFavourites[1] };
    QTest::newRow("favourites name delete, no match")
        << LibraryStatement::FavouritesNameDelete << u"丙"_s << none << kSeedHistory
        << kSeedFavourites;
}

void TestLibraryDatabase::Statements()
{
    QFETCH(LibraryStatement, statement);
    QFETCH(QString, name);
    QFETCH(QStringList, result);
    QFETCH(QStringList, history);
    QFETCH(QStringList, favourites);
    const QString file = m_directory->LibraryFile();
    QVERIFY(Seed(file));

    DatabaseConnection connection;
    Recordset recordset;
    QVERIFY(connection.Open(file));
    recordset.Attach(&connection);
    QVERIFY(recordset.Run(statement, name));
    QVERIFY(!recordset.LastFailed());
    QCOMPARE(recordset.RecordCount(), result.size());
    QCOMPARE(WalkRows(recordset), result);
    // The delete operations follow their statement with an update, which must add nothing.
    recordset.Update();
    QVERIFY(!recordset.LastFailed());
    recordset.Close();
    connection.Close();

    // TableRows is given the path and not the open connection, so it shows what is really in the
    // file and not what the recordset holds. The connection is closed first so that nothing is
    // left pending.
    QCOMPARE(TableRows(file, kHistory), history);
    QCOMPARE(TableRows(file, kFavourites), favourites);
}

// Checks that a statement meeting a lock fails as a whole: it reports the failure, shows no rows
// and leaves both tables as they were. This covers the reading statements too, since an exclusive
// lock keeps readers out.
void TestLibraryDatabase::StatementWhileLocked()
{
    QFETCH(LibraryStatement, statement);
    QFETCH(QString, name);
    const QString file = m_directory->LibraryFile();
    QVERIFY(Seed(file));
    const ShortBusyTimeout shortTimeout;

    DatabaseConnection connection;
    Recordset recordset;
    QVERIFY(connection.Open(file));
    recordset.Attach(&connection);
    // Taken after the connection is open, because opening a locked file already fails and the
    // statements would then never be tried against the lock.
    ExclusiveLock lock(file);
    QVERIFY(lock.IsHeld());

    QVERIFY(!recordset.Run(statement, name));
    QVERIFY(recordset.LastFailed());
    QCOMPARE(recordset.RecordCount(), 0);
    // Starts with a text so that the check can tell a field that was emptied from one that was
    // left untouched.
    QString field = u"stale"_s;
    recordset.ReadField(kName, field);
    QCOMPARE(field, QString());
    // With no row pending this writes nothing, and it must not turn the recorded failure into a
    // success.
    recordset.Update();
    QVERIFY(recordset.LastFailed());
    recordset.Close();
    connection.Close();
    // Must come before the tables are read, or TableRows would itself be shut out.
    lock.Release();

    QCOMPARE(TableRows(file, kHistory), kSeedHistory);
    QCOMPARE(TableRows(file, kFavourites), kSeedFavourites);
    QCOMPARE(IntegrityCheck(file), u"ok"_s);
}

void TestLibraryDatabase::UpdateWhileLockedWritesNothing()
{
    const QString file = m_directory->LibraryFile();
    QVERIFY(Seed(file));
    const ShortBusyTimeout shortTimeout;

    DatabaseConnection connection;
    Recordset recordset;
    QVERIFY(connection.Open(file));
    recordset.Attach(&connection);
    // The query directs the new row to the history table. That the lock below can then be taken
    // also shows that a finished query keeps no read lock on the file.
    QVERIFY(recordset.Run(LibraryStatement::HistoryNameQuery, u"戊"_s));
    recordset.AddRow();
    recordset.SetField(kUrl, u"http://127.0.0.1/new"_s);
    recordset.SetField(kName, u"戊"_s);
    {
        // Lives in its own block so that the file is free again for the second update. Had the
        // failed row been kept, that update would now succeed in writing it.
        ExclusiveLock lock(file);
        QVERIFY(lock.IsHeld());
        recordset.Update();
        QVERIFY(recordset.LastFailed());
    }
    // The failed row is gone, not written late by a second update.
    recordset.Update();
    recordset.Close();
    connection.Close();
    QCOMPARE(TableRows(file, kHistory), kSeedHistory);
}

// The second column is what Open must return. A file that does not open and one that opens without
// usable tables must look the same to the code running statements on it.
void TestLibraryDatabase::UnusableFile_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<bool>("opens");

    QTest::newRow("file missing") << Damage::Missing << false;
    QTest::newRow("read-only file") << Damage::ReadOnly << false;
    QTest::newRow("locked past the busy time-out") << Damage::Locked << false;
    QTest::newRow("corrupt header") << Damage::CorruptHeader << false;
    QTest::newRow("not an SQLite file") << Damage::NotSqlite << false;
    QTest::newRow("a directory") << Damage::Directory << false;
    // These open as databases, but hold no usable tables: every statement has to fail on its own.
    QTest::newRow("garbled table pages") << Damage::GarbledTables << true;
    QTest::newRow("zero-length file, no tables") << Damage::ZeroLength << true;
}

void TestLibraryDatabase::UnusableFile()
{
    QFETCH(Damage, damage);
    QFETCH(bool, opens);
    const QString file = m_directory->LibraryFile();
    QVERIFY(Seed(file));
    const ShortBusyTimeout shortTimeout;

    DamagedFile damaged(file, damage);
    QString reason;
    // Damage that could not be done skips the row instead of failing it, since the result would
    // say nothing about the library code.
    if (!damaged.Apply(reason))
        QSKIP(qPrintable(reason.isEmpty() ? u"the damage could not be done"_s : reason));
    // Listed after the damage and with hidden files, so that a journal left behind, or a missing
    // file created by the failed open, shows up as a difference at the end.
    const QStringList entriesBefore
        = QDir(m_directory->Path())
              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QByteArray bytesBefore = FileBytes(file);

    DatabaseConnection connection;
    Recordset recordset;
    QCOMPARE(connection.Open(file), opens);
    recordset.Attach(&connection);
    // Runs on one recordset without attaching it again, so each failure also has to leave it fit
    // for the next statement. The recordset was attached even if the open failed.
    for (LibraryStatement statement : kAllStatements) {
        QVERIFY(!recordset.Run(statement, u"乙"_s));
        QVERIFY(recordset.LastFailed());
        QCOMPARE(recordset.RecordCount(), 0);
        QString field = u"stale"_s;
        recordset.ReadField(kName, field);
        QCOMPARE(field, QString());
    }
    // Adding a row after a failed query must fail as well, because no table was successfully
    // queried for it to go to.
    QVERIFY(!recordset.Run(LibraryStatement::HistoryNameQuery, u"戊"_s));
    recordset.AddRow();
    recordset.SetField(kUrl, u"http://127.0.0.1/new"_s);
    recordset.SetField(kName, u"戊"_s);
    recordset.Update();
    QVERIFY(recordset.LastFailed());
    // Asked only where the open failed. Whether a transaction can begin on a file that did open is
    // left unchecked.
    if (!opens)
        QVERIFY(!connection.BeginTransaction());
    recordset.Close();
    connection.Close();

    // Nothing was created, written or left behind.
    QCOMPARE(
        QDir(m_directory->Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        entriesBefore);
    // For a missing file and for a directory both sides are empty, so the check says something
    // only where there is a readable file.
    QCOMPARE(FileBytes(file), bytesBefore);
    if (damage == Damage::Missing)
        QVERIFY(!QFileInfo::exists(file));
    // Just these two kinds kept their content. The damage is undone first because TableRows needs
    // to get past the lock.
    if (damage == Damage::ReadOnly || damage == Damage::Locked) {
        damaged.Undo();
        QCOMPARE(TableRows(file, kHistory), kSeedHistory);
        QCOMPARE(TableRows(file, kFavourites), kSeedFavourites);
        QCOMPARE(IntegrityCheck(file), u"ok"_s);
    }
}

void TestLibraryDatabase::Names_data()
{
    QTest::addColumn<QString>("name");

    // Each name must be stored, found and deleted exactly as given. Quotes and spliced statements
    // would break a query built by pasting text together, while the later rows test comparison,
    // length and encoding.
    QTest::newRow("single quote") << u"It's 风声'"_s;
    QTest::newRow("double quotes") << u"\"引号\" \"\""_s;
    QTest::newRow("quote that would widen a spliced query") << u"x' OR '1'='1"_s;
    QTest::newRow("statement that would follow a spliced one")
        << u"a'); delete from 历史记录; --"_s;
    // An empty name is still a value like any other: it has to match its own row and not every row
    // or none.
    QTest::newRow("empty") << QString();
    // Under LIKE this pattern would match any text of at least one character, so the query would
    // return the neighbours as well and the count would not be 1.
    QTest::newRow("LIKE wildcards") << u"%_%"_s;
    QTest::newRow("spaces and a line break") << u"  两端 \r\n第二行\t "_s;
    // Code that treats the text as a C string would stop at the NUL and store or look for the
    // first character alone.
    QTest::newRow("NUL inside") << (u"前"_s + QChar(u'\0') + u"后"_s);
    QTest::newRow("outside the BMP") << u"🎬 电影 𠀀"_s;
    // Four UTF-16 units repeated 262144 times give 1048576 units. The mix of a wide character and
    // both kinds of quote keeps the long text awkward to escape as well.
    QTest::newRow("1 MB") << (u"影'\"x"_s.repeated(256 * 1024));
}

void TestLibraryDatabase::Names()
{
    QFETCH(QString, name);
    const QString file = m_directory->LibraryFile();
    // The name is put into the address too, so the second field has to carry the same difficult
    // text unchanged.
    const QString url = u"http://127.0.0.1/play?"_s + name;
    // Near misses that an inexact comparison would also find or delete.
    const QStringList neighbours { name + u"x"_s, name + u" "_s,
        name.toUpper() == name ? u"-"_s : name.toUpper() };

    // Ties each table to its own query and delete, so that both go through identical steps and a
    // failure can be traced to one table.
    struct TableStatements {
        std::string_view table;
        LibraryStatement query;
        LibraryStatement remove;
    };
    for (const TableStatements& t :
        { TableStatements {
              kHistory, LibraryStatement::HistoryNameQuery, LibraryStatement::HistoryNameDelete },
            TableStatements { kFavourites, LibraryStatement::FavouritesNameQuery,
                LibraryStatement::FavouritesNameDelete } }) {
        DatabaseConnection connection;
        Recordset recordset;
        QVERIFY(connection.Open(file));
        recordset.Attach(&connection);
        // The neighbours are the name with an x added, with a space added, and in capitals. Where
        // capitals change nothing, as with "%_%", a plain "-" is used instead; otherwise the third
        // neighbour would equal the name and two rows would match.
        for (const QString& neighbour : neighbours)
            QVERIFY(AddLibraryRow(recordset, t.query, neighbour, u"http://127.0.0.1/other"_s));
        QVERIFY(AddLibraryRow(recordset, t.query, name, url));

        QVERIFY(recordset.Run(t.query, name));
        QCOMPARE(recordset.RecordCount(), 1);
        QString readName, readUrl;
        recordset.ReadField(kName, readName);
        recordset.ReadField(kUrl, readUrl);
        QVERIFY(readName == name); // QCOMPARE would print a megabyte on failure
        QVERIFY(readUrl == url);

        QVERIFY(recordset.Run(t.remove, name));
        QVERIFY(recordset.Run(t.query, name));
        QCOMPARE(recordset.RecordCount(), 0);
        recordset.Close();
        connection.Close();
        // Only the exact name may be gone. The neighbours must all be left, in the order they were
        // added.
        QCOMPARE(NamesOf(TableRows(file, t.table)), neighbours);
    }
}

void TestLibraryDatabase::ListOrder()
{
    const QString file = m_directory->LibraryFile();
    DatabaseConnection connection;
    Recordset recordset;
    QVERIFY(connection.Open(file));
    recordset.Attach(&connection);
    for (const QString& name : { u"甲"_s, u"乙"_s, u"丙"_s }) {
        QVERIFY(AddLibraryRow(
            recordset, LibraryStatement::HistoryNameQuery, name, u"http://127.0.0.1/"_s));
        QVERIFY(AddLibraryRow(
            recordset, LibraryStatement::FavouritesNameQuery, name, u"http://127.0.0.1/"_s));
    }
    // A row added after the newest one was deleted still comes first.
    QVERIFY(recordset.Run(LibraryStatement::HistoryNameDelete, u"丙"_s));
    // 丙 was the row with the highest id in each table. Whether 丁 then gets that freed id or a new
    // one, it is still above 乙, so it has to lead the history and close the favourites.
    QVERIFY(recordset.Run(LibraryStatement::FavouritesNameDelete, u"丙"_s));
    QVERIFY(AddLibraryRow(
        recordset, LibraryStatement::HistoryNameQuery, u"丁"_s, u"http://127.0.0.1/"_s));
    QVERIFY(AddLibraryRow(
        recordset, LibraryStatement::FavouritesNameQuery, u"丁"_s, u"http://127.0.0.1/"_s));

    QVERIFY(recordset.Run(LibraryStatement::HistoryList));
    // The inner parentheses are needed because the preprocessor would otherwise split the braced
    // list at its commas into extra macro arguments.
    QCOMPARE(NamesOf(WalkRows(recordset)), (QStringList { u"丁"_s, u"乙"_s, u"甲"_s }));
    QVERIFY(recordset.Run(LibraryStatement::FavouritesList));
    QCOMPARE(NamesOf(WalkRows(recordset)), (QStringList { u"甲"_s, u"乙"_s, u"丁"_s }));
}

void TestLibraryDatabase::ReplaceInOneTransaction()
{
    const QString file = m_directory->LibraryFile();
    QVERIFY(Seed(file));
    DatabaseConnection connection;
    Recordset recordset;
    // WriteHistoryRow takes the path and opens and closes the connection itself, so the connection
    // is passed in closed and must come back closed. 甲 is the oldest seed row, which makes its
    // move to the newest place visible.
    QVERIFY(WriteHistoryRow(connection, recordset, file, u"甲"_s, u"http://127.0.0.1/again"_s));
    QVERIFY(!connection.IsOpen());

    QCOMPARE(TableRows(file, kHistory),
        (QStringList { kSeedHistory[1], kSeedHistory[2], u"甲 @ http://127.0.0.1/again"_s }));
    QVERIFY(connection.Open(file));
    recordset.Attach(&connection);
    QVERIFY(recordset.Run(LibraryStatement::HistoryList));
    QCOMPARE(NamesOf(WalkRows(recordset)), (QStringList { u"甲"_s, u"丙"_s, u"乙"_s }));
}

// The same delete is cut off once inside a transaction and once outside. The second row proves
// that the kill really falls after the delete, so the survival of the old row in the first is due
// to the transaction.
void TestLibraryDatabase::KillInsideReplace_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<QStringList>("historyAfterKill");

    QTest::newRow("in one transaction: the old row survives") << true << kSeedHistory;
    QTest::newRow("without one: the delete alone stands")
        << false << QStringList { kSeedHistory[0], kSeedHistory[2] };
}

void TestLibraryDatabase::KillInsideReplace()
{
    QFETCH(bool, inTransaction);
    QFETCH(QStringList, historyAfterKill);
    const QString file = m_directory->LibraryFile();
    QVERIFY(Seed(file));

    // Both processes open their own connections after the fork, because an SQLite connection must
    // not be carried across it. Seed has already closed the one it used.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        DatabaseConnection connection;
        Recordset recordset;
        bool done = connection.Open(file) && (!inTransaction || connection.BeginTransaction());
        recordset.Attach(&connection);
        // Each step runs only if the ones before it worked, and the exit status passes the result
        // on. Without that, a child that never deleted anything would look like a row saved by the
        // transaction.
        done = done && recordset.Run(LibraryStatement::HistoryNameDelete, u"乙"_s);
        recordset.Update();
        // Dies between the delete and the add, as a recorder killed there would: no commit, no
        // close.
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Tells a normal exit from a crash: the exit status on the next line has a meaning only if the
    // child ended by itself.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);

    // Reading the file also lets SQLite roll back a journal the child may have left, so the
    // unfinished transaction disappears here without any repair step.
    QCOMPARE(TableRows(file, kHistory), historyAfterKill);
    QCOMPARE(IntegrityCheck(file), u"ok"_s);
}

void TestLibraryDatabase::TransactionEnds_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("kept");

    QTest::newRow("commit") << u"commit"_s << true;
    QTest::newRow("rollback") << u"rollback"_s << false;
    QTest::newRow("connection closed") << u"close"_s << false;
    QTest::newRow("connection destroyed") << u"destroy"_s << false;
}

void TestLibraryDatabase::TransactionEnds()
{
    QFETCH(QString, end);
    QFETCH(bool, kept);
    const QString file = m_directory->LibraryFile();
    QVERIFY(Seed(file));

    // Held by pointer so that the connection can be destroyed in mid-transaction while the
    // recordset attached to it still exists.
    auto connection = std::make_unique<DatabaseConnection>();
    Recordset recordset;
    QVERIFY(connection->Open(file));
    recordset.Attach(connection.get());
    QVERIFY(connection->BeginTransaction());
    // Transactions do not nest. The refused second call must leave the first one open, which the
    // commit row confirms by succeeding afterwards.
    QVERIFY(!connection->BeginTransaction());
    QVERIFY(recordset.Run(LibraryStatement::HistoryClear));
    // With one change in each table, a transaction that was only partly kept or partly undone
    // would be noticed.
    QVERIFY(AddLibraryRow(
        recordset, LibraryStatement::FavouritesNameQuery, u"新"_s, u"http://127.0.0.1/n"_s));
    if (end == u"commit"_s)
        QVERIFY(connection->Commit());
    else if (end == u"rollback"_s)
        connection->Rollback();
    else if (end == u"close"_s)
        connection->Close();
    // For "destroy" no branch above applied, so this is the act being tested: the transaction is
    // still open and must be lost. In the other cases the transaction has already ended.
    connection.reset();

    QCOMPARE(TableRows(file, kHistory), kept ? QStringList() : kSeedHistory);
    QCOMPARE(TableRows(file, kFavourites),
        kept ? kSeedFavourites + QStringList { u"新 @ http://127.0.0.1/n"_s } : kSeedFavourites);
}

void TestLibraryDatabase::OpenTwiceStaysOnFirstFile()
{
    const QString first = m_directory->LibraryFile();
    FreshProgramDirectory other;
    QVERIFY2(other.IsValid(), qPrintable(other.Error()));

    DatabaseConnection connection;
    Recordset recordset;
    QVERIFY(connection.Open(first));
    // Opening an open connection reports success and changes nothing, whatever path is given. The
    // next call shows this with a file that does not exist, so a true result does not mean that
    // the named file is in use. Close the connection first to change files.
    QVERIFY(connection.Open(other.LibraryFile()));
    QVERIFY(connection.Open(m_directory->Path() + u"/no such file"_s));
    QCOMPARE(connection.Path(), first);
    recordset.Attach(&connection);
    QVERIFY(AddLibraryRow(
        recordset, LibraryStatement::HistoryNameQuery, u"甲"_s, u"http://127.0.0.1/"_s));
    connection.Close();

    QCOMPARE(TableRows(first, kHistory).size(), 1);
    // Path alone could be right while the rows went elsewhere, so the second library is checked
    // for rows as well.
    QCOMPARE(TableRows(other.LibraryFile(), kHistory).size(), 0);
}

void TestLibraryDatabase::ClosedControlsDoNothing()
{
    const QString file = m_directory->LibraryFile();
    QVERIFY(Seed(file));
    DatabaseConnection connection;
    Recordset recordset;
    // Close and Rollback must be harmless on objects that were never opened, while Commit reports
    // failure because there was nothing to commit.
    connection.Close();
    recordset.Close();
    QVERIFY(!connection.IsOpen());
    QVERIFY(!recordset.IsOpen());
    QVERIFY(!connection.Commit());
    connection.Rollback();

    // Never attached, then attached to a connection that is not open.
    QVERIFY(!recordset.Run(LibraryStatement::HistoryClear));
    recordset.Attach(&connection);
    QVERIFY(!recordset.Run(LibraryStatement::HistoryClear));
    QVERIFY(recordset.LastFailed());

    // Rows read before the connection closed are no longer there, not even after it opens again.
    QVERIFY(connection.Open(file));
    QVERIFY(recordset.Run(LibraryStatement::HistoryList));
    QCOMPARE(recordset.RecordCount(), 3);
    // Closing the connection empties the recordset as well, although the recordset itself was not
    // closed.
    connection.Close();
    QCOMPARE(recordset.RecordCount(), 0);
    QVERIFY(!recordset.IsOpen());
    QVERIFY(connection.Open(file));
    QCOMPARE(recordset.RecordCount(), 0);
    QString field = u"stale"_s;
    recordset.ReadField(kName, field);
    QCOMPARE(field, QString());

    // The attached connection destroyed first.
    {
        // Goes out of scope while the recordset is still attached. The recordset must notice this
        // and not use the connection that is gone, both when counting rows and when running a
        // statement.
        DatabaseConnection shortLived;
        QVERIFY(shortLived.Open(file));
        recordset.Attach(&shortLived);
        QVERIFY(recordset.Run(LibraryStatement::HistoryList));
    }
    QCOMPARE(recordset.RecordCount(), 0);
    // A clear is used because it would leave a trace: if it reached the file after all, the last
    // check would find an empty history.
    QVERIFY(!recordset.Run(LibraryStatement::HistoryClear));
    QCOMPARE(TableRows(file, kHistory), kSeedHistory);
}

void TestLibraryDatabase::WalkingRows()
{
    const QString file = m_directory->LibraryFile();
    QVERIFY(Seed(file));
    DatabaseConnection connection;
    Recordset recordset;
    QVERIFY(connection.Open(file));
    recordset.Attach(&connection);
    QVERIFY(recordset.Run(LibraryStatement::HistoryList));
    QVERIFY(recordset.IsOpen());

    QString id, name, url;
    recordset.ReadField(u"id"_s, id);
    recordset.ReadField(kName, name);
    QCOMPARE(name, u"丙"_s);
    recordset.NextRow();
    QString nextId;
    recordset.ReadField(u"id"_s, nextId);
    // The newest row comes first, so the ids must fall from row to row. A field that was not read
    // turns into 0, which the test for a positive number rules out.
    QVERIFY2(nextId.toInt() > 0 && nextId.toInt() < id.toInt(), qPrintable(id + u", "_s + nextId));

    url = u"stale"_s;
    recordset.ReadField(u"no such field"_s, url);
    QCOMPARE(url, QString());
    // The cursor is on the second of three rows, so two steps already leave the result and the
    // other three check that going further does no harm.
    for (int i = 0; i < 5; ++i)
        recordset.NextRow(); // past the last row
    name = u"stale"_s;
    recordset.ReadField(kName, name);
    QCOMPARE(name, QString());
    // The count belongs to the result and not to the cursor, so it stays at 3 after the walk has
    // ended.
    QCOMPARE(recordset.RecordCount(), 3);

    // Running a statement replaces what the recordset held.
    QVERIFY(recordset.Run(LibraryStatement::HistoryNameQuery, u"甲"_s));
    QCOMPARE(recordset.RecordCount(), 1);
    recordset.ReadField(kUrl, url);
    QCOMPARE(url, u"http://127.0.0.1/h1"_s);
    QVERIFY(recordset.Run(LibraryStatement::HistoryNameDelete, u"乙"_s));
    QCOMPARE(recordset.RecordCount(), 0);
}

// AddRow names no table: the new row goes to the table of the last list or name query. An empty
// table name stands for the statements after which there is no such table and the update must
// fail.
void TestLibraryDatabase::AddRowTargetsLastQuery_data()
{
    QTest::addColumn<LibraryStatement>("lastStatement");
    QTest::addColumn<QString>("table");

    QTest::newRow("history list") << LibraryStatement::HistoryList << u"历史记录"_s;
    QTest::newRow("history name query") << LibraryStatement::HistoryNameQuery << u"历史记录"_s;
    QTest::newRow("favourites list") << LibraryStatement::FavouritesList << u"我的收藏"_s;
    QTest::newRow("favourites name query")
        << LibraryStatement::FavouritesNameQuery << u"我的收藏"_s;
    QTest::newRow("after a delete: no table") << LibraryStatement::HistoryNameDelete << QString();
    QTest::newRow("after a clear: no table") << LibraryStatement::FavouritesClear << QString();
}

void TestLibraryDatabase::AddRowTargetsLastQuery()
{
    QFETCH(LibraryStatement, lastStatement);
    QFETCH(QString, table);
    const QString file = m_directory->LibraryFile();
    DatabaseConnection connection;
    Recordset recordset;
    QVERIFY(connection.Open(file));
    recordset.Attach(&connection);
    // The tables are empty at this point, so the row added below is the only one that can turn up
    // in them.
    QVERIFY(recordset.Run(lastStatement, u"甲"_s));
    recordset.AddRow();
    recordset.SetField(kUrl, u"http://127.0.0.1/a"_s);
    recordset.SetField(kName, u"甲"_s);
    recordset.Update();
    // Success is expected exactly when the row names a table, so a row without a target must be
    // reported and not dropped in silence.
    QCOMPARE(recordset.LastFailed(), table.isEmpty());
    connection.Close();

    const QStringList added { u"甲 @ http://127.0.0.1/a"_s };
    QCOMPARE(TableRows(file, kHistory), table == u"历史记录"_s ? added : QStringList());
    QCOMPARE(TableRows(file, kFavourites), table == u"我的收藏"_s ? added : QStringList());
}

void TestLibraryDatabase::PendingRowDropped_data()
{
    QTest::addColumn<QString>("between");

    QTest::newRow("another statement run") << u"run"_s;
    QTest::newRow("recordset closed") << u"close recordset"_s;
    QTest::newRow("recordset attached again") << u"attach"_s;
    QTest::newRow("connection closed and opened again") << u"reopen"_s;
}

// A row is begun but not yet written when one of four things comes between, and the later Update
// must then write nothing. Only the tables are checked, not what Update reports.
void TestLibraryDatabase::PendingRowDropped()
{
    QFETCH(QString, between);
    const QString file = m_directory->LibraryFile();
    DatabaseConnection connection;
    Recordset recordset;
    QVERIFY(connection.Open(file));
    recordset.Attach(&connection);
    QVERIFY(recordset.Run(LibraryStatement::HistoryNameQuery, u"甲"_s));
    recordset.AddRow();
    recordset.SetField(kName, u"甲"_s);
    // In the "run" case the favourites become the last table queried, so a row that was wrongly
    // kept could end up there. That is why both tables are compared at the end.
    if (between == u"run"_s)
        recordset.Run(LibraryStatement::FavouritesList);
    else if (between == u"close recordset"_s)
        recordset.Close();
    else if (between == u"attach"_s)
        recordset.Attach(&connection);
    else if (between == u"reopen"_s) {
        connection.Close();
        QVERIFY(connection.Open(file));
    }
    recordset.Update();
    connection.Close();
    QCOMPARE(TableRows(file, kHistory), QStringList());
    QCOMPARE(TableRows(file, kFavourites), QStringList());
}

// Two writers and a reader share one file, each thread with a connection and recordset of its own.
// Every operation has to succeed by waiting its turn, and the final row counts show whether a
// write was lost or doubled.
void TestLibraryDatabase::TwoWritersAtOnce()
{
    const QString file = m_directory->LibraryFile();
    // The program's few seconds are for a desktop; on a loaded two-core machine a thread can stay
    // descheduled with the write lock for longer. Taking turns is what is checked here, not speed,
    // and a deadlock still fails at once: SQLite reports it without waiting.
    const BusyTimeout patient(std::chrono::seconds(60));
    // Must be even: the count checked at the end assumes that half of each thread's rounds use a
    // name of their own.
    constexpr int kRounds = 60;
    // Which operations failed, so that a failure says where the turns broke down.
    std::mutex failedMutex;
    QStringList failed;
    // The threads only note failures here, under the mutex. The test macros are used on the main
    // thread after all have been joined.
    auto fail = [&](const QString& what) {
        const std::lock_guard lock(failedMutex);
        failed << what;
    };
    std::atomic<bool> writing { true };
    // Counts both writers and the reader, so that none begins until all three are ready. A fourth
    // thread would need the number raised, and a missing one would leave the others waiting for
    // ever.
    std::latch start(3);

    auto writer = [&](int thread) {
        DatabaseConnection connection;
        Recordset recordset;
        start.arrive_and_wait();
        for (int i = 0; i < kRounds; ++i) {
            // Odd rounds all record one shared name: the replace must leave exactly one row of it.
            const QString name = i % 2 ? u"同名"_s : u"线程%1-%2"_s.arg(thread).arg(i);
            // Thread and round make every address different, so a noted failure names the exact
            // write, even for the shared name.
            const QString url = u"http://127.0.0.1/%1/%2"_s.arg(thread).arg(i);
            if (!WriteHistoryRow(connection, recordset, file, name, url))
                fail(u"history row %1"_s.arg(url));
            // The history row was written through a connection that WriteHistoryRow opened and
            // closed itself, so the favourite needs the file opened again.
            if (!connection.Open(file)) {
                fail(u"open for favourite %1"_s.arg(url));
                // Skips just this favourite. The failure has been noted, so the test fails even
                // though the thread goes on.
                continue;
            }
            recordset.Attach(&connection);
            if (!AddLibraryRow(recordset, LibraryStatement::FavouritesNameQuery,
                    u"收藏%1-%2"_s.arg(thread).arg(i), url))
                fail(u"favourite %1"_s.arg(url));
            recordset.Close();
            connection.Close();
        }
    };
    auto reader = [&] {
        DatabaseConnection connection;
        Recordset recordset;
        start.arrive_and_wait();
        // Opens and reads again and again for as long as the writers work, so that reads fall
        // between and against their transactions.
        while (writing) {
            if (!connection.Open(file))
                fail(u"open for reading"_s);
            recordset.Attach(&connection);
            if (!recordset.Run(LibraryStatement::HistoryList)
                || !recordset.Run(LibraryStatement::FavouritesList))
                fail(u"reading the lists"_s);
            recordset.Close();
            connection.Close();
        }
    };
    {
        std::thread first(writer, 1);
        std::thread second(writer, 2);
        std::thread panel(reader);
        first.join();
        second.join();
        // Set only after both writers are done, and before the reader is joined, because the
        // reader would otherwise never leave its loop.
        writing = false;
        panel.join();
    }
    QVERIFY2(failed.isEmpty(),
        qPrintable(
            u"%1 failed, first: %2"_s.arg(failed.size()).arg(failed.mid(0, 5).join(u"; "_s))));

    const QStringList history = NamesOf(TableRows(file, kHistory));
    QCOMPARE(history.count(u"同名"_s), 1);
    // Of 60 rounds per thread, 30 are even and have their own name, which makes 60 rows for the
    // two threads. The shared name adds one: 61.
    QCOMPARE(history.size(), 1 + kRounds); // each thread's even rounds, plus the shared name
    // Favourites are only ever added, each under its own name, so all 2 * 60 = 120 must be there.
    QCOMPARE(TableRows(file, kFavourites).size(), 2 * kRounds);
    QCOMPARE(IntegrityCheck(file), u"ok"_s);
}

void TestLibraryDatabase::LibraryFileInProgramDirectory_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("libraryFile");

    QTest::newRow("a test's program directory") << u"/opt/tessik"_s << u"/opt/tessik/sddc.cee"_s;
    // An empty setting means the directory of the running program. Qt can name that only once the
    // application object exists, which is the case by the time the data functions run.
    QTest::newRow("the program's own directory")
        << QString() << QCoreApplication::applicationDirPath() + u"/sddc.cee"_s;
}

void TestLibraryDatabase::LibraryFileInProgramDirectory()
{
    QFETCH(QString, directory);
    QFETCH(QString, libraryFile);
    ChangeRuntimeSettings([&](RuntimeSettings& s) { s.programDirectory = directory; });
    const QString path = LibraryFilePath();
    // Cleared before the comparison, because a failing QCOMPARE returns at once and would leave
    // the setting in place for later tests.
    ChangeRuntimeSettings([](RuntimeSettings& s) { s.programDirectory.clear(); });
    QCOMPARE(path, libraryFile);
}

void TestLibraryDatabase::MakesLibraryFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("made");

    QTest::newRow("over a library with rows") << QString() << true;
    QTest::newRow("in a folder that does not exist") << u"/missing"_s << false;
}

void TestLibraryDatabase::MakesLibraryFile()
{
    QFETCH(QString, folder);
    QFETCH(bool, made);
    const QString file = m_directory->LibraryFile();
    QVERIFY(Seed(file));
    const QByteArray before = FileBytes(file);
    // The first row aims at the seeded library itself, the second at a path whose folder is
    // missing, so the file cannot be created there.
    const QString target = folder.isEmpty() ? file : m_directory->Path() + folder + u"/sddc.cee"_s;

    std::string error;
    QCOMPARE(MakeLibraryFile(QFile::encodeName(target).toStdString(), error), made);
    // Hidden files are included, so a temporary or journal file left by either outcome would show
    // next to the library.
    QCOMPARE(QDir(m_directory->Path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { u"sddc.cee"_s });
    if (made) {
        // Success over an existing library means that it was replaced: the seeded rows are gone
        // and both tables are there and empty.
        QCOMPARE(TableRows(file, kHistory), QStringList());
        QCOMPARE(TableRows(file, kFavourites), QStringList());
    } else {
        QVERIFY(!error.empty());
        // A failed attempt must give a message and leave the library that already exists
        // unchanged, byte for byte.
        QCOMPARE(FileBytes(file), before);
    }
}

void TestLibraryDatabase::ShippedLibraryFile()
{
    // Without the variable the path becomes "/sddc.cee", which normally does not exist, so a run
    // by hand is skipped and does not fail.
    const QString file = qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR") + u"/sddc.cee"_s;
    if (!QFileInfo::exists(file))
        QSKIP("run through ctest, which names the build's program directory");
    // The header of an SQLite file is 100 bytes long, and everything checked here lies within it.
    const QByteArray header = FileBytes(file).left(100);
    QVERIFY(header.startsWith("SQLite format 3"));
    // Bytes 18 and 19 are 1 for a rollback-journal file, 2 for WAL.
    QCOMPARE(int(header.at(18)), 1);
    // The two bytes are the write and the read version and have to agree. The cast to int makes a
    // failure print a number and not a control character.
    QCOMPARE(int(header.at(19)), 1);
    // Not tested for emptiness: a program run from the build directory keeps its rows here.
    QVERIFY(!TableRows(file, kHistory).contains(u"<unreadable>"_s));
    QVERIFY(!TableRows(file, kFavourites).contains(u"<unreadable>"_s));
}

// Creates a QCoreApplication only, so the test needs no display. The generated moc file is
// included below because the test class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestLibraryDatabase)
#include "tst_library_database.moc"
