// The library file's shape, written once: its table and column names, every statement the program
// runs on it, and the numbered upgrade steps that make a file and bring an older one up to date.
//
// Nothing else spells a table or a column. To add a query: a function below whose text is built
// in library_schema.cpp from the names here, and its text in AllLibraryStatements(), which the
// schema test prepares against a fresh file. To add a column, a table or an index: a new step at
// the end of LibraryUpgradeSteps(); never change a step that has shipped.
//
// The three tables and their columns stay exactly as they are in every file ever shipped: other
// copies of the program and peers read them.
//
// Everything here is pure (no file, no lock) and may be called from any thread.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

// Tables.
inline constexpr std::string_view kHistoryTable = "历史记录";
inline constexpr std::string_view kFavouritesTable = "我的收藏";
inline constexpr std::string_view kPlayProgressTable = "播放进度";

// Columns of 历史记录 and 我的收藏 (both tables have the same shape).
inline constexpr std::string_view kIdColumn = "id";
inline constexpr std::string_view kNameColumn = "电影名称";
inline constexpr std::string_view kUrlColumn = "url";

// Columns of 播放进度: one row per play-page address.
inline constexpr std::string_view kAddressColumn = "address";
inline constexpr std::string_view kSecondsColumn = "seconds";
inline constexpr std::string_view kUpdatedColumn = "updated";

// A column name as the recordset's ReadField and SetField take it.
inline QString FieldName(std::string_view column)
{
    return QString::fromUtf8(column.data(), qsizetype(column.size()));
}
inline QString NameField() { return FieldName(kNameColumn); }
inline QString UrlField() { return FieldName(kUrlColumn); }

// The two lists the panels show.
enum class ListTable { History, Favourites };

// The table name of a list.
std::string_view TableName(ListTable table);

// The statements the recordset runs; a name statement takes its name as the bound parameter ?1.
enum class LibraryStatement {
    HistoryList, // select * from 历史记录 ORDER BY id DESC
    FavouritesList, // select * from 我的收藏
    HistoryClear, // delete from 历史记录
    FavouritesClear, // delete from 我的收藏
    HistoryNameQuery, // select * from 历史记录 where 电影名称 = ?1
    FavouritesNameQuery, // select * from 我的收藏 where 电影名称 = ?1
    HistoryNameDelete, // delete from 历史记录 where 电影名称 = ?1
    FavouritesNameDelete, // delete from 我的收藏 where 电影名称 = ?1
    // A page of a panel's list, in the list's order: at most ?2 rows after the row whose id is
    // ?1, through the id's own index. The favourites in id order, the order a scan of the table
    // gives the list query.
    HistoryPage, // select * from 历史记录 where id < ?1 ORDER BY id DESC limit ?2
    FavouritesPage, // select * from 我的收藏 where id > ?1 ORDER BY id limit ?2
    // The same by the name a row is shown under (the SQL function shown_title, sqlite.h), so that
    // a row stored before titles were cleaned counts as the title it shows. These read the whole
    // table.
    HistoryShownNameQuery, // select * from 历史记录 where shown_title(电影名称) = ?1
    HistoryShownNameDelete, // delete from 历史记录 where shown_title(电影名称) = ?1
    FavouritesShownNameQuery, // select * from 我的收藏 where shown_title(电影名称) = ?1
    // One row, if any, whose name shows otherwise than it is stored: whether the look-ups above
    // are needed at all.
    HistoryUncleanNameQuery, // select id from 历史记录 where shown_title(电影名称) <> 电影名称
                             // limit 1
    FavouritesUncleanNameQuery, // select id from 我的收藏 where shown_title(电影名称) <> 电影名称
                                // limit 1
};

// Every LibraryStatement, in declaration order.
const std::vector<LibraryStatement>& AllRecordsetStatements();

// The text of a recordset statement.
const std::string& StatementSql(LibraryStatement statement);
// Whether it returns rows (the list and name queries) rather than deleting them.
bool IsQuery(LibraryStatement statement);
// Whether it takes the name as ?1 (a page statement takes an id and a count instead).
bool TakesName(LibraryStatement statement);
// The table it reads or deletes from.
ListTable TableOf(LibraryStatement statement);

// insert into <table> (电影名称, url) values (?1, ?2): the recordset's new row; the id is the
// database's to assign.
const std::string& InsertRowSql(ListTable table);

// Play positions. Save: ?1 address, ?2 seconds, ?3 updated (ms since the epoch); REPLACE gives
// the row a new rowid, so rowid order is update order even within one millisecond.
const std::string& SavePlayPositionSql();
// Drops every address but the ?1 most recently updated.
const std::string& TrimPlayPositionsSql();
// One column, seconds, of the row of address ?1.
const std::string& LoadPlayPositionSql();

// Every statement text above, for the check that they all prepare against today's shape.
std::vector<std::string> AllLibraryStatements();

// The schema version a file of today's shape carries in PRAGMA user_version.
inline constexpr int kLibrarySchemaVersion = 2;

// Step N brings a file of version N - 1 to version N. A step's statements hold for every file of
// the version before it, in every shape the program has shipped or made (so step 1 makes only what
// is missing: the described two-table file, the same with 播放进度, a file holding only 播放进度,
// a file with no table at all).
struct UpgradeStep {
    int version;
    std::vector<std::string> statements;
};
const std::vector<UpgradeStep>& LibraryUpgradeSteps();

// The table names of every table the schema makes, in step order.
std::vector<std::string_view> LibraryTableNames();
