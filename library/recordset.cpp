// The database connection and recordset controls over the SQLite layer.
#include "library/recordset.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct StatementText {
    const char* sql;
    bool isQuery;
    bool takesName;
};

StatementText TextOf(LibraryStatement statement)
{
    switch (statement) {
    case LibraryStatement::HistoryList:
        return { "select * from 历史记录 ORDER BY id DESC", true, false };
    case LibraryStatement::FavouritesList:
        return { "select * from 我的收藏", true, false };
    case LibraryStatement::HistoryClear:
        return { "delete from 历史记录", false, false };
    case LibraryStatement::FavouritesClear:
        return { "delete from 我的收藏", false, false };
    case LibraryStatement::HistoryNameQuery:
        return { "select * from 历史记录 where 电影名称 = ?1", true, true };
    case LibraryStatement::FavouritesNameQuery:
        return { "select * from 我的收藏 where 电影名称 = ?1", true, true };
    case LibraryStatement::HistoryNameDelete:
        return { "delete from 历史记录 where 电影名称 = ?1", false, true };
    case LibraryStatement::FavouritesNameDelete:
        return { "delete from 我的收藏 where 电影名称 = ?1", false, true };
    }
    return { nullptr, false, false };
}

bool ReadsHistory(LibraryStatement statement)
{
    return statement == LibraryStatement::HistoryList || statement == LibraryStatement::HistoryClear
        || statement == LibraryStatement::HistoryNameQuery
        || statement == LibraryStatement::HistoryNameDelete;
}

} // namespace

DatabaseConnection::DatabaseConnection(QObject* parent)
    : QObject(parent)
{
}

DatabaseConnection::~DatabaseConnection() { Close(); }

bool DatabaseConnection::Open(const QString& path)
{
    if (m_sqlite.IsOpen())
        return true;
    if (!m_sqlite.Open(path))
        return false;
    m_path = path;
    ++m_openCount;
    return true;
}

void DatabaseConnection::Close()
{
    m_transaction.reset();
    m_sqlite.Close();
    m_path.clear();
}

bool DatabaseConnection::IsOpen() const { return m_sqlite.IsOpen(); }

QString DatabaseConnection::Path() const { return m_path; }

bool DatabaseConnection::BeginTransaction()
{
    if (!m_sqlite.IsOpen() || m_transaction)
        return false;
    m_transaction.emplace(m_sqlite);
    if (!m_transaction->IsActive()) {
        m_transaction.reset();
        return false;
    }
    return true;
}

bool DatabaseConnection::Commit()
{
    if (!m_transaction)
        return false;
    const bool committed = m_transaction->Commit();
    m_transaction.reset();
    return committed;
}

void DatabaseConnection::Rollback() { m_transaction.reset(); }

bool DatabaseConnection::InTransaction() const { return m_transaction.has_value(); }

Recordset::Recordset(QObject* parent)
    : QObject(parent)
{
}

Recordset::~Recordset() = default;

void Recordset::Attach(DatabaseConnection* connection)
{
    Close();
    m_connection = connection;
}

bool Recordset::Connected() const
{
    return m_connection && m_connection->IsOpen()
        && m_connection->m_openCount == m_connectionOpenCount;
}

bool Recordset::Run(LibraryStatement statement, const QString& name)
{
    Close();
    m_lastFailed = true;
    if (!m_connection || !m_connection->IsOpen())
        return false;
    m_connectionOpenCount = m_connection->m_openCount;

    const StatementText text = TextOf(statement);
    SqliteStatement prepared(m_connection->m_sqlite, text.sql);
    if (!prepared.IsValid() || (text.takesName && !prepared.BindText(1, name)))
        return false;

    QStringList columns;
    // Row after row in one list: a list fill reads every row of a table, and one allocation per
    // row would cost more than the query itself.
    QStringList cells;
    for (int i = 0; i < prepared.ColumnCount(); ++i)
        columns << prepared.ColumnName(i);
    SqliteStatement::StepResult step;
    while ((step = prepared.Step()) == SqliteStatement::StepResult::Row) {
        for (int i = 0; i < columns.size(); ++i)
            cells << prepared.ColumnText(i);
    }
    // Rows read before a failure are no answer: the caller would take a partial list for the whole
    // table.
    if (step != SqliteStatement::StepResult::Done)
        return false;

    m_open = true;
    m_lastFailed = false;
    if (text.isQuery) {
        m_table = ReadsHistory(statement) ? Table::History : Table::Favourites;
        m_rowCount = columns.isEmpty() ? 0 : size_t(cells.size() / columns.size());
        m_columns = std::move(columns);
        m_cells = std::move(cells);
    }
    return true;
}

int Recordset::RecordCount() const { return Connected() ? static_cast<int>(m_rowCount) : 0; }

int Recordset::ColumnIndex(const QString& fieldName) const
{
    // Field names compare as the engine compares column names: ASCII letter case does not count.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Recordset::ReadField(const QString& fieldName, QString& variable) const
{
    variable.clear();
    if (!Connected() || m_current >= m_rowCount)
        return;
    const int column = ColumnIndex(fieldName);
    if (column >= 0)
        variable = m_cells.at(qsizetype(m_current) * m_columns.size() + column);
}

void Recordset::NextRow()
{
    if (Connected() && m_current < m_rowCount)
        ++m_current;
}

void Recordset::AddRow()
{
    m_pending.reset();
    if (!Connected() || m_table == Table::None) {
        m_lastFailed = true;
        return;
    }
    m_pending.emplace();
    m_pending->table = m_table;
}

void Recordset::SetField(const QString& fieldName, const QString& value)
{
    if (!m_pending || !Connected()) {
        m_lastFailed = true;
        return;
    }
    if (fieldName.compare(u"电影名称"_s, Qt::CaseInsensitive) == 0)
        m_pending->name = value;
    else if (fieldName.compare(u"url"_s, Qt::CaseInsensitive) == 0)
        m_pending->url = value;
    else
        m_lastFailed = true; // the id is the database's to assign, and there is no other field
}

void Recordset::Update()
{
    if (!m_pending)
        return;
    const PendingRow row = *std::exchange(m_pending, std::nullopt);
    if (!Connected()) {
        m_lastFailed = true;
        return;
    }
    const char* sql = row.table == Table::History
        ? "insert into 历史记录 (电影名称, url) values (?1, ?2)"
        : "insert into 我的收藏 (电影名称, url) values (?1, ?2)";
    SqliteStatement insert(m_connection->m_sqlite, sql);
    const bool bound = insert.IsValid()
        && (row.name ? insert.BindText(1, *row.name) : insert.BindNull(1))
        && (row.url ? insert.BindText(2, *row.url) : insert.BindNull(2));
    if (!bound || insert.Step() != SqliteStatement::StepResult::Done)
        m_lastFailed = true;
}

void Recordset::Close()
{
    m_open = false;
    m_table = Table::None;
    m_columns.clear();
    m_cells.clear();
    m_rowCount = 0;
    m_current = 0;
    m_pending.reset();
}

bool Recordset::IsOpen() const { return m_open && Connected(); }
