// Small RAII types over the SQLite C API: connection, prepared statement, transaction.
#pragma once

#include <QString>

#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// How long a statement of a connection opened from now on waits for another connection's lock
// before it fails. Any thread.
int BusyTimeoutMs();

// Gives a connection the SQL function shown_title(text): the name a stored title is shown under
// (CleanTitle; NULL stays NULL), callable only from statements, never from a trigger or a view
// that a file brings along. Every SqliteConnection has it; a raw handle gets it here. Any thread.
void AddShownTitleFunction(sqlite3* db);

class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens an existing database file read-write, never creating it; false unless it is a readable,
    // writable database. The library of a run that is used read-only (LibraryUsedReadOnly) is
    // opened read-only instead, so every write on it fails. One thread at a time; blocks up to the
    // busy time-out while another connection holds a lock.
    bool Open(const QString& path, int busyTimeoutMs = BusyTimeoutMs());
    // Closes the file; nothing when not open. One thread at a time.
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    sqlite3* Handle() const { return m_db; }
    // Runs one fixed statement of our own (transaction control, pragmas) to the end; false on
    // failure. Blocks up to the busy time-out.
    bool Execute(std::string_view sql);
    // True while an explicit transaction is active on this connection.
    bool InTransaction() const;
    // The id the database gave the row this connection inserted last; 0 before any.
    qint64 LastInsertRowId() const;
    // The engine's message for the last failure, for diagnostics.
    QString LastError() const;

private:
    sqlite3* m_db = nullptr;
};

class SqliteStatement {
public:
    enum class StepResult { Row, Done, Error };

    // Prepares sql on an open connection; IsValid() tells whether it could be prepared.
    SqliteStatement(SqliteConnection& connection, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool IsValid() const { return m_statement != nullptr; }
    // Binds a text parameter (1-based); the value is copied, so any character survives exactly.
    bool BindText(int index, const QString& value);
    bool BindNull(int index);
    bool BindDouble(int index, double value);
    bool BindInt64(int index, qint64 value);
    // Runs the statement to its next row; blocks up to the busy time-out on a locked file.
    StepResult Step();
    // Makes the statement ready to run again from its start, keeping its bindings.
    bool Reset();
    int ColumnCount() const;
    QString ColumnName(int column) const;
    // The column of the current row as text; a null QString for NULL.
    QString ColumnText(int column) const;
    // The column of the current row as a number; 0 for NULL.
    double ColumnDouble(int column) const;

private:
    sqlite3_stmt* m_statement = nullptr;
};

// BEGIN IMMEDIATE on construction, so a writer holds the write lock before its first read and two
// writers never deadlock; rolls back on destruction unless Commit() succeeded.
class ScopedTransaction {
public:
    explicit ScopedTransaction(SqliteConnection& connection);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    // False when BEGIN failed (not open, or locked past the busy time-out).
    bool IsActive() const { return m_active; }
    // Commits; on failure everything since BEGIN is rolled back and false is returned.
    bool Commit();
    void Rollback();

private:
    SqliteConnection& m_connection;
    bool m_active = false;
};
