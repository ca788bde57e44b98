// The database connection and recordset controls over the SQLite layer.
#include "library/recordset.h"

#include <utility>

// Runs library statements on one SQLite connection and holds a query's rows in memory, so reading
// fields and stepping through rows no longer touches the file. The two classes are tied by a count
// of opens: rows are stamped with it when read and count as gone once the connection closes or is
// opened again. A new row needs a query first, since that names its table; then come AddRow,
// SetField and Update, which does the insert.
DatabaseConnection::DatabaseConnection(QObject* parent)
    : QObject(parent)
{
}

DatabaseConnection::~DatabaseConnection() { Close(); }

bool DatabaseConnection::Open(const QString& path)
{
    // The path is not compared, and the count stays as it is, so rows already read remain valid.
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
    // The rollback needs a live connection, so the transaction goes before the connection is
    // closed.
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
    // A transaction that did not start must not stay here, or InTransaction would report it and
    // the next BeginTransaction would be refused.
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

// Being open is not enough: rows read at count 3 stay unreadable after a close and reopen, which
// makes it 4.
bool Recordset::Connected() const
{
    return m_connection && m_connection->IsOpen()
        && m_connection->m_openCount == m_connectionOpenCount;
}

bool Recordset::Run(LibraryStatement statement, const QString& name)
{
    Close();
    // Set before the first check so that every early return reports a failure; only RunPrepared
    // clears it.
    m_lastFailed = true;
    if (!m_connection || !m_connection->IsOpen())
        return false;
    SqliteStatement prepared(m_connection->m_sqlite, StatementSql(statement));
    if (!prepared.IsValid() || (TakesName(statement) && !prepared.BindText(1, name)))
        return false;
    return RunPrepared(statement, prepared);
}

bool Recordset::RunPage(LibraryStatement statement, qint64 after, int count)
{
    Close();
    m_lastFailed = true;
    if (!m_connection || !m_connection->IsOpen())
        return false;
    SqliteStatement prepared(m_connection->m_sqlite, StatementSql(statement));
    if (!prepared.IsValid() || !prepared.BindInt64(1, after) || !prepared.BindInt64(2, count))
        return false;
    return RunPrepared(statement, prepared);
}

bool Recordset::RunPrepared(LibraryStatement statement, SqliteStatement& prepared)
{
    // Stamps the result with the current open; Connected compares against this.
    m_connectionOpenCount = m_connection->m_openCount;
    QStringList columns;
    // Row after row in one list: one allocation per row would cost more than the query itself.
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
    // A delete leaves m_table empty, so AddRow after it fails until a query has run.
    if (IsQuery(statement)) {
        m_table = TableOf(statement);
        // Six cells in two columns make three rows; the check avoids dividing by zero.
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
    // With two columns, column 1 of row 2 is cell 2 * 2 + 1 = 5.
    if (column >= 0)
        variable = m_cells.at(qsizetype(m_current) * m_columns.size() + column);
}

void Recordset::NextRow()
{
    // Stops at m_rowCount, one past the last row, where ReadField gives empty text.
    if (Connected() && m_current < m_rowCount)
        ++m_current;
}

void Recordset::AddRow()
{
    m_pending.reset();
    if (!Connected() || !m_table) {
        m_lastFailed = true;
        return;
    }
    m_pending.emplace();
    m_pending->table = *m_table;
}

void Recordset::SetField(const QString& fieldName, const QString& value)
{
    if (!m_pending || !Connected()) {
        m_lastFailed = true;
        return;
    }
    // A field never set stays without a value and is inserted as NULL, unlike one set to empty
    // text.
    if (fieldName.compare(NameField(), Qt::CaseInsensitive) == 0)
        m_pending->name = value;
    else if (fieldName.compare(UrlField(), Qt::CaseInsensitive) == 0)
        m_pending->url = value;
    else
        m_lastFailed = true; // the id is the database's to assign, and there is no other field
}

void Recordset::Update()
{
    if (!m_pending)
        return;
    // Taken out before anything can fail, so a second Update cannot write the same row again.
    const PendingRow row = *std::exchange(m_pending, std::nullopt);
    m_addedId = 0;
    if (!Connected()) {
        m_lastFailed = true;
        return;
    }
    SqliteStatement insert(m_connection->m_sqlite, InsertRowSql(row.table));
    const bool bound = insert.IsValid()
        && (row.name ? insert.BindText(1, *row.name) : insert.BindNull(1))
        && (row.url ? insert.BindText(2, *row.url) : insert.BindNull(2));
    // Success does not lower the flag, so a field refused by SetField still shows in LastFailed
    // after the insert.
    if (!bound || insert.Step() != SqliteStatement::StepResult::Done)
        m_lastFailed = true;
    else
        m_addedId = m_connection->m_sqlite.LastInsertRowId();
}

// Leaves m_lastFailed and m_addedId alone, so a caller can still ask for both after closing.
void Recordset::Close()
{
    m_open = false;
    m_table.reset();
    m_columns.clear();
    m_cells.clear();
    m_rowCount = 0;
    m_current = 0;
    m_pending.reset();
}

bool Recordset::IsOpen() const { return m_open && Connected(); }
