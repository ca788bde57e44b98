// Where the library lies: beside the program when it is the user's own to write, otherwise a
// per-user copy made once from the shipped file; another user's library is never used.
#include "library/library_paths.h"
#include "library/recordset.h"
#include "library/sqlite.h"
#include "library_fixture.h"

#include <QDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Someone else: the owner of files made "of another user" (needs root to hand them over).
constexpr uid_t kOtherUser = 65534;
constexpr std::string_view kHistory = "历史记录";
const QString kUsersRow = u"留下的行 @ http://127.0.0.1/detail1/7.html"_s;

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

private:
    QString UserDirectory() const { return m_home->path() + u"/data/tessik"_s; }

    std::unique_ptr<FreshProgramDirectory> m_program;
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestLibraryLocation::init()
{
    m_program = std::make_unique<FreshProgramDirectory>();
    QVERIFY2(m_program->IsValid(), qPrintable(m_program->Error()));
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
    // programFile: "own" (the user's, writable), "read-only" (as a package ships it), "missing",
    // "another user's". user: what the data folder holds at start: "nothing", "empty folder",
    // "copy with rows", "folder of another user", "file of another user", "data folder of
    // another user". expected: "beside", "user copy", "none".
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
    QTest::newRow("nothing shipped, nothing copied")
        << u"missing"_s << true << u"nothing"_s << u"none"_s;
    QTest::newRow("nothing shipped, a copy made before")
        << u"missing"_s << true << u"copy with rows"_s << u"user copy"_s;
    QTest::newRow("shipped file of another user, writable for all")
        << u"another user's"_s << true << u"nothing"_s << u"user copy"_s;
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
    const QString userDirectory = UserDirectory();
    const QString userFile = userDirectory + u"/sddc.cee"_s;
    if (user != u"nothing"_s && user != u"data folder of another user"_s)
        QVERIFY(QDir().mkpath(userDirectory));
    if (user == u"copy with rows"_s || user == u"file of another user"_s) {
        QVERIFY(QFile::copy(shipped, userFile));
        QVERIFY(AddHistoryRow(userFile, kUsersRow));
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
    if (programFile == u"missing"_s)
        QVERIFY(QFile::remove(shipped));
    if (programFile == u"another user's"_s)
        QVERIFY(GiveAway(shipped) && SetMode(shipped, 0666));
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
        } else {
            QCOMPARE(FileBytes(userFile), shippedBefore);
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

QTEST_APPLESS_MAIN(TestLibraryLocation)
#include "tst_library_location.moc"
