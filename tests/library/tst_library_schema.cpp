// The file's shape is written once: every statement of library_schema.h prepares against a fresh
// file, a fresh file has exactly the names the schema gives, and no other source of the program
// spells a table or a statement.
#include "library/library_file.h"
#include "library/library_schema.h"
#include "library/library_upgrade.h"
#include "library/sqlite.h"
#include "source_literals.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// An open fresh library file, closed at the end of the scope.
class FreshFile {
public:
    // Each failure leaves m_db null: a temporary directory that could not be made, or a library
    // file that could not be written. The error text is dropped here, so a test must check Db()
    // before it uses the connection. The connection is read-only, which keeps the file exactly as
    // MakeLibraryFile left it.
    FreshFile()
    {
        std::string error;
        const QByteArray path = QFile::encodeName(m_directory.path() + u"/sddc.cee"_s);
        if (m_directory.isValid() && MakeLibraryFile(path.toStdString(), error))
            sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        // As every connection of the program has it.
        if (m_db)
            AddShownTitleFunction(m_db);
    }
    // The body runs before the members are destroyed, so the connection is closed before
    // m_directory removes the file under it. Closing a null handle does nothing.
    ~FreshFile() { sqlite3_close(m_db); }
    sqlite3* Db() const { return m_db; }

private:
    QTemporaryDir m_directory;
    sqlite3* m_db = nullptr;
};

// Gives one column, counted from 0, of every row as text. SQL that does not prepare gives a single
// marker instead of an empty list, so a comparison fails with something readable and cannot pass
// by matching nothing.
QStringList Column(sqlite3* db, const std::string& sql, int column = 0)
{
    QStringList values;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return { u"<cannot prepare>"_s };
    while (sqlite3_step(statement) == SQLITE_ROW)
        values << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
    sqlite3_finalize(statement);
    return values;
}

// The range is U+3400 to U+9FFF. Characters outside the basic plane arrive as two surrogates,
// which lie above it and so do not count as ideographs.
bool IsIdeograph(QChar c) { return c.unicode() >= 0x3400 && c.unicode() <= 0x9fff; }

// Whether text holds word as a name of its own, not inside a longer Chinese name such as a control
// name (历史记录列表框) or a caption (关闭历史记录).
bool HoldsName(const QString& text, const QString& word)
{
    // A hit inside a longer name does not end the search. In "历史记录列表框 历史记录" the hit at 0 is
    // followed by 列 and is passed over; the one at 8 follows a space and ends the text, so the
    // answer is true.
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        // The bounds tests come first in each condition, because text.at() must not be called with
        // -1 or with the text's length.
        const qsizetype after = at + word.size();
        if ((at == 0 || !IsIdeograph(text.at(at - 1)))
            && (after >= text.size() || !IsIdeograph(text.at(after))))
            return true;
    }
    return false;
}

// Why literal is a statement or a name of the file's shape, or empty when it is neither.
QString ShapeSpelledIn(const QString& literal)
{
    // Of the columns only kNameColumn is searched for by itself; the other column names are not in
    // this list.
    QStringList names;
    for (std::string_view table : LibraryTableNames())
        names << FieldName(table);
    names << FieldName(kNameColumn);
    // Names are looked for before any SQL, so a literal that is nothing but a table's name is
    // already reported.
    for (const QString& name : names) {
        if (HoldsName(literal, name))
            return u"names "_s + name;
    }
    // A statement on any table but SQLite's own catalogue.
    static const QRegularExpression statement(
        u"\\b(?:from|into|update|table|index|on)\\s+(?:if\\s+(?:not\\s+)?exists\\s+)?([^\\s(;,]+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    // The literal must begin like SQL. Without this filter the looser pattern above would take
    // "from the" in an ordinary English sentence for a statement on a table called "the".
    static const QRegularExpression verb(
        u"^\\s*(?:select\\s.+\\sfrom|(?:insert|replace)(?:\\s+or\\s+\\w+)?\\s+into|delete\\s+from|"
        "update\\s+\\S+\\s+set|create\\s+(?:unique\\s+)?(?:table|index)|(?:alter|drop)\\s+(?:table|index))\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (!verb.match(literal).hasMatch())
        return {};
    // All targets are examined, not just the first: a text that reads the catalogue and then names
    // another table is still reported, under the first target that is not the catalogue.
    for (auto it = statement.globalMatch(literal); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (target != u"sqlite_master"_s && target != u"sqlite_schema"_s)
            return u"is a statement on "_s + target;
    }
    return {};
}

} // namespace

// Qt Test calls a slot once for each row of the slot with the same name and _data. Every call that
// needs a database makes its own FreshFile, so no row depends on another.
class TestLibrarySchema : public QObject {
    Q_OBJECT

private slots:
    void EveryStatementPrepares_data();
    void EveryStatementPrepares();
    void FreshFileHasTheSchemaNames_data();
    void FreshFileHasTheSchemaNames();
    void FreshFileIsCurrent();
    void StepsEndAtTheSchemaVersion();
    void ShapeSpelledOnlyInTheSchema_data();
    void ShapeSpelledOnlyInTheSchema();
    void NoOtherSourceSpellsTheShape();
};

void TestLibrarySchema::EveryStatementPrepares_data()
{
    QTest::addColumn<QString>("sql");
    for (const std::string& sql : AllLibraryStatements())
        QTest::newRow(sql.c_str()) << QString::fromStdString(sql);
}

void TestLibrarySchema::EveryStatementPrepares()
{
    QFETCH(QString, sql);
    FreshFile file;
    QVERIFY(file.Db());
    sqlite3_stmt* statement = nullptr;
    // Preparing resolves every table and column the text names.
    const int prepared
        = sqlite3_prepare_v2(file.Db(), sql.toUtf8().constData(), -1, &statement, nullptr);
    // The message belongs to the connection and a later call may replace it, so it is copied
    // before the statement is finalized.
    const QString error = QString::fromUtf8(sqlite3_errmsg(file.Db()));
    // Needed before the file goes out of scope, as sqlite3_close refuses a connection that still
    // has statements. After a failed prepare the pointer is null and this does nothing.
    sqlite3_finalize(statement);
    QVERIFY2(prepared == SQLITE_OK, qPrintable(error));
}

void TestLibrarySchema::FreshFileHasTheSchemaNames_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // The history and the favourites share one column list. Its order counts, since the test
    // compares it with the order in the table.
    const QStringList list { FieldName(kIdColumn), FieldName(kNameColumn), FieldName(kUrlColumn) };
    QTest::newRow("history") << FieldName(kHistoryTable) << list;
    QTest::newRow("favourites") << FieldName(kFavouritesTable) << list;
    QTest::newRow("play progress") << FieldName(kPlayProgressTable)
                                   << QStringList { FieldName(kAddressColumn),
                                          FieldName(kSecondsColumn), FieldName(kUpdatedColumn) };
}

void TestLibrarySchema::FreshFileHasTheSchemaNames()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    FreshFile file;
    QVERIFY(file.Db());
    QCOMPARE(Column(file.Db(), "PRAGMA table_info(" + table.toStdString() + ")", 1), columns);
}

// A step added without raising the version would never run on a file of today's version, and a
// fresh file would carry it under the old number.
void TestLibrarySchema::StepsEndAtTheSchemaVersion()
{
    // Versions must run 1, 2, 3 without a gap. After the loop expected is one past the last step:
    // with steps 1 and 2 it ends at 3, and 3 - 1 must be the schema's version.
    int expected = 1;
    for (const UpgradeStep& step : LibraryUpgradeSteps()) {
        QCOMPARE(step.version, expected);
        QVERIFY(!step.statements.empty());
        ++expected;
    }
    QCOMPARE(expected - 1, kLibrarySchemaVersion);
}

void TestLibrarySchema::FreshFileIsCurrent()
{
    FreshFile file;
    QVERIFY(file.Db());
    QCOMPARE(ReadSchemaVersion(file.Db()), kLibrarySchemaVersion);
    QStringList tables;
    for (std::string_view table : LibraryTableNames())
        tables << FieldName(table);
    QStringList found = Column(file.Db(),
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    // The catalogue query asks for no order, so both lists are sorted before they are compared.
    tables.sort();
    found.sort();
    QCOMPARE(found, tables);
    // The name look-ups of both lists go through an index.
    for (std::string_view table : { kHistoryTable, kFavouritesTable }) {
        // Column 3 of the plan is its readable text. The query's parameters may stay unbound, as
        // explaining it does not run it. The check wants the words "USING INDEX" in the first row;
        // a full scan lacks them, and so does the marker that Column gives for SQL that does not
        // prepare.
        const QStringList plan = Column(file.Db(),
            "EXPLAIN QUERY PLAN "
                + StatementSql(table == kHistoryTable ? LibraryStatement::HistoryNameQuery
                                                      : LibraryStatement::FavouritesNameQuery),
            3);
        QVERIFY2(!plan.isEmpty() && plan.first().contains(u"USING INDEX"_s),
            qPrintable(plan.join(u'\n')));
    }
}

void TestLibrarySchema::ShapeSpelledOnlyInTheSchema_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<bool>("spells");

    QTest::newRow("a query of the history") << u"select * from 历史记录"_s << true;
    QTest::newRow("a column") << u"电影名称"_s << true;
    QTest::newRow("a lazy table") << u"CREATE TABLE IF NOT EXISTS progress (a)"_s << true;
    QTest::newRow("an insert") << u"INSERT INTO other (x) VALUES (?1)"_s << true;
    QTest::newRow("the catalogue") << u"SELECT count(*) FROM sqlite_master"_s << false;
    QTest::newRow("a control name") << u"历史记录列表框"_s << false;
    QTest::newRow("a caption") << u"关闭历史记录"_s << false;
    // 电影名称 stands between 入 and 或 here, both ideographs, so it counts as part of a longer phrase.
    QTest::newRow("a placeholder") << u"输入电影名称或演员搜索"_s << false;
    // The word after "delete" is not "from", so the verb pattern rejects the sentence.
    QTest::newRow("a sentence") << u"delete the selected entry from the list"_s << false;
    QTest::newRow("a pragma") << u"PRAGMA user_version"_s << false;
}

void TestLibrarySchema::ShapeSpelledOnlyInTheSchema()
{
    QFETCH(QString, literal);
    QFETCH(bool, spells);
    QCOMPARE(!ShapeSpelledIn(literal).isEmpty(), spells);
}

void TestLibrarySchema::NoOtherSourceSpellsTheShape()
{
    const QString root = QStringLiteral(TESSIK_SOURCE_DIR);
    // Faults are gathered rather than failing at the first, so one run lists every literal to
    // move.
    QStringList faults;
    int files = 0;
    for (const QString& path : ProductSources(root)) {
        // The base name leaves out the suffix, so a header and a source file of this name are both
        // passed over.
        if (QFileInfo(path).completeBaseName() == u"library_schema"_s)
            continue;
        QFile source(root + u'/' + path);
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(path));
        ++files;
        for (const QString& literal : StringLiterals(QString::fromUtf8(source.readAll()))) {
            const QString why = ShapeSpelledIn(literal);
            if (!why.isEmpty())
                faults << path + u": \""_s + literal + u"\" "_s + why;
        }
    }
    // With a wrong root or an empty list there would be no faults either, and the test would pass
    // without reading anything. At least 51 files must have been read.
    QVERIFY(files > 50);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_APPLESS_MAIN(TestLibrarySchema)
#include "tst_library_schema.moc"
