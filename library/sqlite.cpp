// Small RAII types over the SQLite C API.
#include "library/sqlite.h"

#include "library/library_paths.h"
#include "remote/title_text.h"
#include "runtime/runtime_settings.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <limits>

#include <sqlite3.h>

namespace {

bool CanReadSchema(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr)
        != SQLITE_OK)
        return false;
    const bool read = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return read;
}

void ShownTitle(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const int bytes = sqlite3_value_bytes(arguments[0]);
    // A look through a table calls this for every row, and nearly every name is clean already.
    if (!TitleNeedsCleaning(QByteArrayView(text, bytes))) {
        sqlite3_result_value(context, arguments[0]);
        return;
    }
    const QByteArray shown = CleanTitle(QString::fromUtf8(text, bytes)).toUtf8();
    sqlite3_result_text(context, shown.constData(), int(shown.size()), SQLITE_TRANSIENT);
}

} // namespace

qint64 SqliteConnection::LastInsertRowId() const
{
    return m_db ? qint64(sqlite3_last_insert_rowid(m_db)) : 0;
}

void AddShownTitleFunction(sqlite3* db)
{
    sqlite3_create_function_v2(db, "shown_title", 1,
        SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr, &ShownTitle, nullptr,
        nullptr, nullptr);
}

int BusyTimeoutMs() { return int(CurrentRuntimeSettings().busyTimeout.count()); }

SqliteConnection::~SqliteConnection() { Close(); }

bool SqliteConnection::Open(const QString& path, int busyTimeoutMs)
{
    Close();
    // Only an existing regular file: an empty path or ":memory:" would give a private database that
    // "opens" and silently loses every row, and a FIFO would block the open; the absolute path also
    // keeps SQLite from reading the path as a URI. Another user's library is theirs, never ours to
    // read or write, whatever its permissions allow.
    const QFileInfo info(path);
    if (path.contains(QChar(u'\0')) || !info.isFile() || !OwnedByUser(path))
        return false;
    // A library that the check at start found read-only (a later version's, one the user may not
    // write) is only read: its writes fail as on a file that cannot be opened.
    const bool readOnly = LibraryUsedReadOnly(path);
    sqlite3* db = nullptr;
    const QByteArray nativePath = QFile::encodeName(info.absoluteFilePath());
    if (sqlite3_open_v2(nativePath.constData(), &db,
            readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // SQLite opens a file it may not write read-only without a word, and a file that is not a
    // database only shows on the first read; either way the library could not keep its rows.
    if ((!readOnly && sqlite3_db_readonly(db, "main") != 0) || !CanReadSchema(db)) {
        sqlite3_close(db);
        return false;
    }
    AddShownTitleFunction(db);
    m_db = db;
    return true;
}

void SqliteConnection::Close()
{
    if (!m_db)
        return;
    // Statements are all finalized by their owners; close_v2 still keeps a stray one from leaking
    // the handle.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SqliteConnection::Execute(std::string_view sql)
{
    SqliteStatement statement(*this, sql);
    if (!statement.IsValid())
        return false;
    SqliteStatement::StepResult result;
    do
        result = statement.Step();
    while (result == SqliteStatement::StepResult::Row);
    return result == SqliteStatement::StepResult::Done;
}

bool SqliteConnection::InTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

QString SqliteConnection::LastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("not open");
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string_view sql)
{
    if (!connection.IsOpen() || sql.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return;
    if (sqlite3_prepare_v2(
            connection.Handle(), sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

bool SqliteStatement::BindText(int index, const QString& value)
{
    if (!m_statement)
        return false;
    const QByteArray utf8 = value.toUtf8();
    return sqlite3_bind_text64(m_statement, index, utf8.constData(),
               static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8)
        == SQLITE_OK;
}

bool SqliteStatement::BindNull(int index)
{
    return m_statement && sqlite3_bind_null(m_statement, index) == SQLITE_OK;
}

bool SqliteStatement::BindDouble(int index, double value)
{
    return m_statement && sqlite3_bind_double(m_statement, index, value) == SQLITE_OK;
}

bool SqliteStatement::BindInt64(int index, qint64 value)
{
    return m_statement && sqlite3_bind_int64(m_statement, index, value) == SQLITE_OK;
}

bool SqliteStatement::Reset() { return m_statement && sqlite3_reset(m_statement) == SQLITE_OK; }

SqliteStatement::StepResult SqliteStatement::Step()
{
    if (!m_statement)
        return StepResult::Error;
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return StepResult::Row;
    case SQLITE_DONE:
        return StepResult::Done;
    default:
        // Resetting ends the statement's effect on the transaction, so a failed write leaves
        // nothing behind.
        sqlite3_reset(m_statement);
        return StepResult::Error;
    }
}

int SqliteStatement::ColumnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString SqliteStatement::ColumnName(int column) const
{
    const char* name = m_statement ? sqlite3_column_name(m_statement, column) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

QString SqliteStatement::ColumnText(int column) const
{
    if (!m_statement)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!text)
        return {};
    // The byte count, not the terminator, ends the value: a stored name may hold a NUL character.
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

double SqliteStatement::ColumnDouble(int column) const
{
    return m_statement ? sqlite3_column_double(m_statement, column) : 0.0;
}

ScopedTransaction::ScopedTransaction(SqliteConnection& connection)
    : m_connection(connection)
{
    m_active = m_connection.IsOpen() && !m_connection.InTransaction()
        && m_connection.Execute("BEGIN IMMEDIATE");
}

ScopedTransaction::~ScopedTransaction() { Rollback(); }

bool ScopedTransaction::Commit()
{
    if (!m_active)
        return false;
    // A failed statement with an I/O or memory error may already have ended the transaction itself.
    if (m_connection.InTransaction() && m_connection.Execute("COMMIT")) {
        m_active = false;
        return true;
    }
    Rollback();
    return false;
}

void ScopedTransaction::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_connection.InTransaction())
        m_connection.Execute("ROLLBACK");
}
