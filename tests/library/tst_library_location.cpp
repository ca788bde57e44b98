// Where the library lies: beside the program when it is the user's own to write, otherwise a
// per-user copy made from the read-only template (never from a library in use) when missing or
// empty; another user's library is never used, and a damaged one is never written.
#include "library/library_paths.h"
#include "library/library_schema.h"
#include "library/recordset.h"
#include "library/sqlite.h"
#include "library/unclean_names.h"
#include "library_fixture.h"

#include <QDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Someone else: the owner of files made "of another user" (needs root to hand them over).
constexpr uid_t kOtherUser = 65534;
constexpr std::string_view kHistory = kHistoryTable;
const QString kUsersRow = u"留下的行 @ http://127.0.0.1/detail1/7.html"_s;

// 8 kB that SQLite cannot read as a database.
QByteArray Garbage()
{
    QByteArray bytes;
    for (int i = 0; i < 8192; ++i)
        bytes += char((i * 37 + 11) % 251);
    return bytes;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool GiveAway(const QString& path)
{
    return ::chown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser) == 0;
}

bool SetMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

mode_t ModeOf(const QString& path)
{
    struct stat info { };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

bool AddHistoryRow(const QString& file, const QString& row)
{
    DatabaseConnection connection;
    Recordset recordset;
    if (!connection.Open(file))
        return false;
    recordset.Attach(&connection);
    const QStringList parts = row.split(u" @ "_s);
    return AddLibraryRow(recordset, LibraryStatement::HistoryNameQuery, parts.at(0), parts.at(1));
}

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestLibraryLocation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ChoosesTheLibrary_data();
    void ChoosesTheLibrary();
    void FirstStartCopiesLaterStartsKeepTheRows();
    void AnotherUsersFileIsNeverOpened();
    void OperationsUseTheChosenLibrary_data();
    void OperationsUseTheChosenLibrary();
    void StartLooksTheFavouritesNamesUpAhead_data();
    void StartLooksTheFavouritesNamesUpAhead();

private:
    QString UserDirectory() const { return m_home->path() + u"/data/tessik"_s; }
    QString TemplateFile() const { return LibraryTemplateFile(m_program->Path()); }

    std::unique_ptr<FreshProgramDirectory> m_program;
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestLibraryLocation::init()
{
    m_program = std::make_unique<FreshProgramDirectory>();
    QVERIFY2(m_program->IsValid(), qPrintable(m_program->Error()));
    // The template as every install lays it: a pristine copy, read-only.
    QVERIFY(QFile::copy(m_program->LibraryFile(), TemplateFile()));
    QVERIFY(SetMode(TemplateFile(), 0444));
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

void TestLibraryLocation::cleanup()
{
    // Folders made unwritable by a case must be removable again.
    SetMode(m_program->Path(), 0700);
    m_program.reset();
    m_home.reset();
}

void TestLibraryLocation::ChoosesTheLibrary_data()
{
    // programFile (sddc.cee beside the program): "own" (the user's, writable), "read-only" (as
    // earlier packages shipped it), "missing" (as the package ships now), "another user's" (their
    // library in use, with rows), "no template" (none beside, and no template either), "damaged"
    // (the user's own, garbage inside). user: what the data folder holds at start: "nothing",
    // "empty folder", "copy with rows", "empty file", "damaged file", "file with no table",
    // "folder of another user", "file of another user", "data folder of another user".
    // expected: "beside", "user copy", "none".
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<bool>("programFolderWritable");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected");

    QTest::newRow("folder install") << u"own"_s << true << u"nothing"_s << u"beside"_s;
    QTest::newRow("folder install beside an old per-user copy")
        << u"own"_s << true << u"copy with rows"_s << u"beside"_s;
    QTest::newRow("package, first start")
        << u"read-only"_s << true << u"nothing"_s << u"user copy"_s;
    QTest::newRow("package, data folder already there")
        << u"read-only"_s << true << u"empty folder"_s << u"user copy"_s;
    QTest::newRow("package, later start")
        << u"read-only"_s << true << u"copy with rows"_s << u"user copy"_s;
    QTest::newRow("program folder not writable")
        << u"own"_s << false << u"nothing"_s << u"user copy"_s;
    QTest::newRow("package, template only, first start")
        << u"missing"_s << true << u"nothing"_s << u"user copy"_s;
    QTest::newRow("no template, nothing copied")
        << u"no template"_s << true << u"nothing"_s << u"none"_s;
    QTest::newRow("no template, a copy made before")
        << u"no template"_s << true << u"copy with rows"_s << u"user copy"_s;
    QTest::newRow("folder install used by another user, their library writable for all")
        << u"another user's"_s << true << u"nothing"_s << u"user copy"_s;
    QTest::newRow("package, an empty per-user file")
        << u"missing"_s << true << u"empty file"_s << u"user copy"_s;
    QTest::newRow("package, a damaged per-user file")
        << u"missing"_s << true << u"damaged file"_s << u"none"_s;
    QTest::newRow("package, a per-user file with no table")
        << u"missing"_s << true << u"file with no table"_s << u"user copy"_s;
    QTest::newRow("folder install, damaged") << u"damaged"_s << true << u"nothing"_s << u"none"_s;
    QTest::newRow("per-user folder of another user")
        << u"read-only"_s << true << u"folder of another user"_s << u"none"_s;
    QTest::newRow("per-user file of another user, writable for all")
        << u"read-only"_s << true << u"file of another user"_s << u"none"_s;
    QTest::newRow("data folder of another user (root with their HOME)")
        << u"read-only"_s << true << u"data folder of another user"_s << u"none"_s;
}

void TestLibraryLocation::ChoosesTheLibrary()
{
    QFETCH(QString, programFile);
    QFETCH(bool, programFolderWritable);
    QFETCH(QString, user);
    QFETCH(QString, expected);
    if ((programFile.contains(u"another"_s) || user.contains(u"another"_s)) && geteuid() != 0)
        QSKIP("only root can hand a file to another user");

    const QString shipped = m_program->LibraryFile();
    const QByteArray templateBytes = FileBytes(TemplateFile());
    const QString userDirectory = UserDirectory();
    const QString userFile = userDirectory + u"/sddc.cee"_s;
    if (user != u"nothing"_s && user != u"data folder of another user"_s)
        QVERIFY(QDir().mkpath(userDirectory));
    if (user == u"copy with rows"_s || user == u"file of another user"_s) {
        QVERIFY(QFile::copy(shipped, userFile));
        QVERIFY(AddHistoryRow(userFile, kUsersRow));
    }
    if (user == u"empty file"_s || user == u"damaged file"_s) {
        QFile file(userFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (user == u"damaged file"_s)
            QVERIFY(file.write(Garbage()) == 8192);
    }
    if (user == u"file with no table"_s) {
        // What an earlier build left of an empty file after a film had played: the resume table
        // alone, no history or favourites.
        QVERIFY(QFile::copy(
            QStringLiteral(TESSIK_UPGRADE_FIXTURES) + u"/only-play-progress.cee"_s, userFile));
        QVERIFY(SetMode(userFile, 0600));
    }
    if (user == u"folder of another user"_s)
        QVERIFY(GiveAway(userDirectory));
    if (user == u"file of another user"_s)
        QVERIFY(GiveAway(userFile) && SetMode(userFile, 0666));
    if (user == u"data folder of another user"_s) {
        QVERIFY(QDir().mkpath(m_home->path() + u"/data"_s));
        QVERIFY(GiveAway(m_home->path() + u"/data"_s));
    }
    if (programFile == u"read-only"_s)
        QVERIFY(SetMode(shipped, 0444));
    if (programFile == u"missing"_s || programFile == u"no template"_s)
        QVERIFY(QFile::remove(shipped));
    if (programFile == u"no template"_s)
        QVERIFY(QFile::remove(TemplateFile()));
    if (programFile == u"another user's"_s) {
        QVERIFY(AddHistoryRow(shipped, u"别人的 @ http://127.0.0.1/x"_s));
        QVERIFY(GiveAway(shipped) && SetMode(shipped, 0666));
    }
    if (programFile == u"damaged"_s) {
        QFile file(shipped);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(4096) && file.write(Garbage()) == 8192);
    }
    const QByteArray shippedBefore = FileBytes(shipped);
    const QStringList userEntriesBefore = FolderEntries(userDirectory);
    const QByteArray userFileBefore = FileBytes(userFile);
    if (!programFolderWritable)
        QVERIFY(SetMode(m_program->Path(), 0555));

    const LibraryPlace place = ChooseLibraryFile(m_program->Path(), userDirectory);

    QCOMPARE(FileBytes(shipped), shippedBefore);
    if (expected == u"beside"_s) {
        QVERIFY2(place.usable, qPrintable(place.problem));
        QCOMPARE(place.file, shipped);
        QCOMPARE(FolderEntries(userDirectory), userEntriesBefore);
    } else if (expected == u"user copy"_s) {
        QVERIFY2(place.usable, qPrintable(place.problem));
        QCOMPARE(place.file, userFile);
        // Nothing else is left in the folder: no temporary of the copy.
        QCOMPARE(FolderEntries(userDirectory), QStringList { u"sddc.cee"_s });
        if (user == u"copy with rows"_s) {
            QCOMPARE(TableRows(userFile, kHistory), QStringList { kUsersRow });
        } else if (user == u"file with no table"_s) {
            // Upgraded in place: the tables it lacked are there, empty.
            QCOMPARE(TableRows(userFile, kHistory), QStringList());
            QCOMPARE(TableRows(userFile, kFavouritesTable), QStringList());
        } else {
            QCOMPARE(FileBytes(userFile), templateBytes);
            QCOMPARE(TableRows(userFile, kHistory), QStringList());
            // The history is private: a file for the user alone.
            QCOMPARE(ModeOf(userFile) & 077, mode_t(0));
        }
        if (user == u"nothing"_s)
            QCOMPARE(ModeOf(userDirectory), mode_t(0700));
    } else {
        QVERIFY(!place.usable);
        QVERIFY(!place.problem.isEmpty());
        if (user == u"data folder of another user"_s)
            QVERIFY(!QFileInfo::exists(userDirectory));
        else if (user == u"nothing"_s)
            QCOMPARE(FolderEntries(userDirectory), QStringList());
        else
            QCOMPARE(FolderEntries(userDirectory), userEntriesBefore);
        QCOMPARE(FileBytes(userFile), userFileBefore);
    }
}

void TestLibraryLocation::FirstStartCopiesLaterStartsKeepTheRows()
{
    const QString shipped = m_program->LibraryFile();
    QVERIFY(SetMode(shipped, 0444));
    const QByteArray shippedBefore = FileBytes(shipped);

    const LibraryPlace first = ChooseLibraryFile(m_program->Path(), UserDirectory());
    QVERIFY2(first.usable, qPrintable(first.problem));
    QVERIFY(AddHistoryRow(first.file, kUsersRow));
    QCOMPARE(FileBytes(shipped), shippedBefore);

    // A later start, and one after an upgrade brought a new shipped file.
    QByteArray shippedNow = shippedBefore;
    for (int start = 0; start < 2; ++start) {
        if (start == 1) {
            QVERIFY(QFile::remove(shipped));
            FreshProgramDirectory upgrade;
            QVERIFY(QFile::copy(upgrade.LibraryFile(), shipped));
            QVERIFY(SetMode(shipped, 0444));
            shippedNow = FileBytes(shipped);
        }
        const LibraryPlace later = ChooseLibraryFile(m_program->Path(), UserDirectory());
        QVERIFY2(later.usable, qPrintable(later.problem));
        QCOMPARE(later.file, first.file);
        QCOMPARE(TableRows(later.file, kHistory), QStringList { kUsersRow });
        QCOMPARE(FileBytes(shipped), shippedNow);
    }
}

void TestLibraryLocation::AnotherUsersFileIsNeverOpened()
{
    if (geteuid() != 0)
        QSKIP("only root can hand a file to another user");
    const QString file = m_program->LibraryFile();
    QVERIFY(AddHistoryRow(file, kUsersRow));
    QVERIFY(GiveAway(file) && SetMode(file, 0666));
    const QByteArray before = FileBytes(file);

    DatabaseConnection connection;
    QVERIFY(!connection.Open(file));
    QVERIFY(!AddHistoryRow(file, u"别人的 @ http://127.0.0.1/x"_s));
    QCOMPARE(FileBytes(file), before);
}

void TestLibraryLocation::OperationsUseTheChosenLibrary_data()
{
    QTest::addColumn<bool>("usable");
    QTest::newRow("the per-user copy") << true;
    QTest::newRow("refused") << false;
}

void TestLibraryLocation::OperationsUseTheChosenLibrary()
{
    QFETCH(bool, usable);
    QVERIFY(SetMode(m_program->LibraryFile(), 0444));
    LibraryPlace place = ChooseLibraryFile(m_program->Path(), UserDirectory());
    QVERIFY(place.usable);
    place.usable = usable;
    UseLibraryPlace(place);
    QCOMPARE(LibraryFilePath(), usable ? place.file : QString());
    // What every operation does first: open the file by that path.
    DatabaseConnection connection;
    QCOMPARE(connection.Open(LibraryFilePath()), usable);
}

void TestLibraryLocation::StartLooksTheFavouritesNamesUpAhead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("unclean");
    QTest::newRow("clean names") << u"霸王别姬"_s << false;
    QTest::newRow("a name stored before titles were cleaned")
        << u"\u202Eevil\u202C txt.exe"_s << true;
}

// The favourites add runs on the UI thread: the start has the whole-table look-up done on a worker,
// from the event loop, before any add asks.
void TestLibraryLocation::StartLooksTheFavouritesNamesUpAhead()
{
    QFETCH(QString, stored);
    QFETCH(bool, unclean);
    {
        DatabaseConnection connection;
        Recordset recordset;
        QVERIFY(connection.Open(m_program->LibraryFile()));
        recordset.Attach(&connection);
        QVERIFY(AddLibraryRow(recordset, LibraryStatement::FavouritesNameQuery, stored,
            u"http://127.0.0.1/detail1/7.html"_s));
    }
    const LibraryPlace place = StartLibrary(m_program->Path(), UserDirectory());
    QCOMPARE(place.file, m_program->LibraryFile());
    QTRY_VERIFY(KnownUncleanNames(place.file, ListTable::Favourites).has_value());
    QCOMPARE(*KnownUncleanNames(place.file, ListTable::Favourites), unclean);
    QVERIFY(!KnownUncleanNames(place.file, ListTable::History));
}

// An application: the start's look-up begins from the event loop.
QTEST_GUILESS_MAIN(TestLibraryLocation)
#include "tst_library_location.moc"
