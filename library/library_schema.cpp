// The library file's shape, written once.
#include "library/library_schema.h"

#include <array>

namespace {

// The pieces are set down exactly as given, so each caller supplies its own spaces and brackets:
// "select * from " keeps its trailing space, or the table name would run into the keyword.
std::string Join(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view part : parts)
        text += part;
    return text;
}

// One row of the table below: a statement with its text and the answers IsQuery, TakesName and
// TableOf give about it.
struct RecordsetStatement {
    LibraryStatement statement;
    ListTable table;
    bool isQuery;
    // False for the page statements although they bind ?1 too: theirs is an id, not a name.
    bool takesName;
    std::string sql;
};

std::string ListQuery(ListTable table)
{
    // The history lists newest first; the favourites in the engine's own order, as they always
    // have.
    return table == ListTable::History
        ? Join({ "select * from ", kHistoryTable, " ORDER BY ", kIdColumn, " DESC" })
        : Join({ "select * from ", kFavouritesTable });
}

// Built on the first call and never changed afterwards, so the references that Find and
// StatementSql hand out stay good for the rest of the run.
const std::vector<RecordsetStatement>& RecordsetStatements()
{
    static const std::vector<RecordsetStatement> statements = [] {
        using enum LibraryStatement;
        const std::string_view history = kHistoryTable;
        const std::string_view favourites = kFavouritesTable;
        // Compares the bare column, which lets SQLite use the name index of upgrade step 2.
        const auto byName = [](std::string_view verb, std::string_view table) {
            return Join({ verb, table, " where ", kNameColumn, " = ?1" });
        };
        // The column is wrapped in a function, so the name index cannot serve here. The connection
        // must have shown_title registered, or the statement does not prepare.
        const auto byShownName = [](std::string_view verb, std::string_view table) {
            return Join({ verb, table, " where shown_title(", kNameColumn, ") = ?1" });
        };
        // A row with a NULL name is never found, as a comparison with NULL is not true. The limit
        // ends the scan at the first hit; a table without one is read to its end.
        const auto uncleanName = [](std::string_view table) {
            return Join({ "select ", kIdColumn, " from ", table, " where shown_title(", kNameColumn,
                ") <> ", kNameColumn, " limit 1" });
        };
        // The rows must stand in the order of the enum, because Find uses the enum value as the
        // index: HistoryClear has value 2 and is the third row. A new statement goes to the same
        // place in both, or the ones after it get each other's SQL.
        return std::vector<RecordsetStatement> {
            { HistoryList, ListTable::History, true, false, ListQuery(ListTable::History) },
            { FavouritesList, ListTable::Favourites, true, false,
                ListQuery(ListTable::Favourites) },
            { HistoryClear, ListTable::History, false, false, Join({ "delete from ", history }) },
            { FavouritesClear, ListTable::Favourites, false, false,
                Join({ "delete from ", favourites }) },
            { HistoryNameQuery, ListTable::History, true, true, byName("select * from ", history) },
            { FavouritesNameQuery, ListTable::Favourites, true, true,
                byName("select * from ", favourites) },
            { HistoryNameDelete, ListTable::History, false, true, byName("delete from ", history) },
            { FavouritesNameDelete, ListTable::Favourites, false, true,
                byName("delete from ", favourites) },
            { HistoryPage, ListTable::History, true, false,
                Join({ "select * from ", history, " where ", kIdColumn, " < ?1 ORDER BY ",
                    kIdColumn, " DESC limit ?2" }) },
            { FavouritesPage, ListTable::Favourites, true, false,
                Join({ "select * from ", favourites, " where ", kIdColumn, " > ?1 ORDER BY ",
                    kIdColumn, " limit ?2" }) },
            { HistoryShownNameQuery, ListTable::History, true, true,
                byShownName("select * from ", history) },
            { HistoryShownNameDelete, ListTable::History, false, true,
                byShownName("delete from ", history) },
            { FavouritesShownNameQuery, ListTable::Favourites, true, true,
                byShownName("select * from ", favourites) },
            { HistoryUncleanNameQuery, ListTable::History, true, false, uncleanName(history) },
            { FavouritesUncleanNameQuery, ListTable::Favourites, true, false,
                uncleanName(favourites) },
        };
    }();
    return statements;
}

// A value past the last row throws std::out_of_range; a row in the wrong place goes unnoticed.
const RecordsetStatement& Find(LibraryStatement statement)
{
    // Listed in declaration order.
    return RecordsetStatements().at(static_cast<size_t>(statement));
}

// AUTOINCREMENT never hands out a deleted row's id again, so a higher id means a later insert even
// after the list was cleared; the newest-first order rests on that. A table that already exists
// keeps its shape and rows.
std::string CreateListTable(std::string_view table)
{
    return Join({ "CREATE TABLE IF NOT EXISTS ", table, " (", kIdColumn,
        " INTEGER PRIMARY KEY AUTOINCREMENT, ", kNameColumn, " TEXT, ", kUrlColumn, " TEXT)" });
}

// The index is named after table and column, which keeps the two lists' indexes apart. It is not
// UNIQUE, so files with repeated names still upgrade.
std::string CreateNameIndex(std::string_view table)
{
    return Join({ "CREATE INDEX IF NOT EXISTS ", table, "_", kNameColumn, " ON ", table, " (",
        kNameColumn, ")" });
}

} // namespace

std::string_view TableName(ListTable table)
{
    return table == ListTable::History ? kHistoryTable : kFavouritesTable;
}

const std::vector<LibraryStatement>& AllRecordsetStatements()
{
    static const std::vector<LibraryStatement> all = [] {
        std::vector<LibraryStatement> list;
        for (const RecordsetStatement& s : RecordsetStatements())
            list.push_back(s.statement);
        return list;
    }();
    return all;
}

const std::string& StatementSql(LibraryStatement statement) { return Find(statement).sql; }

bool IsQuery(LibraryStatement statement) { return Find(statement).isQuery; }

bool TakesName(LibraryStatement statement) { return Find(statement).takesName; }

ListTable TableOf(LibraryStatement statement) { return Find(statement).table; }

const std::string& InsertRowSql(ListTable table)
{
    static const std::array<std::string, 2> inserts = [] {
        const auto insert = [](std::string_view t) {
            return Join(
                { "insert into ", t, " (", kNameColumn, ", ", kUrlColumn, ") values (?1, ?2)" });
        };
        // History first, then favourites: the index in the return below counts on this order.
        return std::array { insert(kHistoryTable), insert(kFavouritesTable) };
    }();
    return inserts[table == ListTable::History ? 0 : 1];
}

// REPLACE works through the address being the primary key: a second save for one address deletes
// the old row and inserts a new one, so there is never more than one row per address.
const std::string& SavePlayPositionSql()
{
    static const std::string sql = Join({ "INSERT OR REPLACE INTO ", kPlayProgressTable, " (",
        kAddressColumn, ", ", kSecondsColumn, ", ", kUpdatedColumn, ") VALUES (?1, ?2, ?3)" });
    return sql;
}

// Rows of equal time are ranked by rowid. With ?1 = 2 and rows 1, 2, 3 updated at 10, 20, 20, rows
// 3 and 2 stay and row 1 goes. With ?1 = 0 the inner list is empty and every row goes; a negative
// ?1 means no limit and deletes nothing.
const std::string& TrimPlayPositionsSql()
{
    static const std::string sql
        = Join({ "DELETE FROM ", kPlayProgressTable, " WHERE rowid NOT IN (SELECT rowid FROM ",
            kPlayProgressTable, " ORDER BY ", kUpdatedColumn, " DESC, rowid DESC LIMIT ?1)" });
    return sql;
}

// Gives no row at all for an address that was never saved or has been trimmed.
const std::string& LoadPlayPositionSql()
{
    static const std::string sql = Join({ "SELECT ", kSecondsColumn, " FROM ", kPlayProgressTable,
        " WHERE ", kAddressColumn, " = ?1" });
    return sql;
}

// Recordset statements come in by themselves through their table; a statement with a function of
// its own must be added here by hand. The upgrade steps' SQL is not included.
std::vector<std::string> AllLibraryStatements()
{
    std::vector<std::string> all;
    for (const RecordsetStatement& s : RecordsetStatements())
        all.push_back(s.sql);
    all.push_back(InsertRowSql(ListTable::History));
    all.push_back(InsertRowSql(ListTable::Favourites));
    all.push_back(SavePlayPositionSql());
    all.push_back(TrimPlayPositionsSql());
    all.push_back(LoadPlayPositionSql());
    return all;
}

// UpgradeLibraryFile runs these in list order and skips those up to the file's version: a file at
// 1 gets step 2 only. The last number must equal kLibrarySchemaVersion, since that constant is
// what gets written; with a step 3 added and the constant left at 2, a file at 2 would count as
// current and never get it.
const std::vector<UpgradeStep>& LibraryUpgradeSteps()
{
    static const std::vector<UpgradeStep> steps {
        // 1: whatever an unversioned file holds, the three tables are there after it. The two of
        // the shipped file keep their shape; 播放进度 as earlier builds made it on first use.
        { 1,
            {
                CreateListTable(kHistoryTable),
                CreateListTable(kFavouritesTable),
                Join({ "CREATE TABLE IF NOT EXISTS ", kPlayProgressTable, " (", kAddressColumn,
                    " TEXT PRIMARY KEY, ", kSecondsColumn, " REAL NOT NULL, ", kUpdatedColumn,
                    " INTEGER NOT NULL)" }),
            } },
        // 2: the name look-ups of the recorder, the favourites add and the panels find their row
        // without reading the whole table.
        { 2, { CreateNameIndex(kHistoryTable), CreateNameIndex(kFavouritesTable) } },
    };
    return steps;
}

// Kept by hand beside the steps: a step that makes a table needs its name added here.
std::vector<std::string_view> LibraryTableNames()
{
    return { kHistoryTable, kFavouritesTable, kPlayProgressTable };
}
