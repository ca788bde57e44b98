// The database connection and recordset controls through which every library operation works.
#pragma once

#include "library/library_schema.h"
#include "library/sqlite.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A database connection control: one connection to the library file, opened and closed per
// operation. Used by one thread at a time (the main window's controls under LibraryLock).
class DatabaseConnection : public QObject {
    Q_OBJECT

public:
    explicit DatabaseConnection(QObject* parent = nullptr);
    ~DatabaseConnection() override;

    // Opens the existing file at path, with the SQL function shown_title at hand; true when open,
    // and an open connection stays on its file and succeeds. Blocks up to the busy time-out while
    // another connection locks the file.
    bool Open(const QString& path);
    // Closes the connection, rolling back a transaction that was not committed; nothing when not
    // open.
    void Close();
    bool IsOpen() const;
    // The file the connection is open on; empty when closed.
    QString Path() const;

    // Starts one write transaction so that several statements land together or not at all; false
    // when not open, already in one, or the file stays locked past the busy time-out.
    bool BeginTransaction();
    // Commits the transaction; false (and everything since BeginTransaction undone) when that
    // fails.
    bool Commit();
    // Undoes everything since BeginTransaction; nothing without a transaction.
    void Rollback();
    bool InTransaction() const;

private:
    friend class Recordset;

    SqliteConnection m_sqlite;
    std::optional<ScopedTransaction> m_transaction;
    QString m_path;
    // Counts opens, so that a recordset can tell rows it read from a connection that has since
    // closed.
    quint64 m_openCount = 0;
};

// A recordset control: the rows of the last query, with a current row, and one pending new row.
// Used by one thread at a time, like its connection.
class Recordset : public QObject {
    Q_OBJECT

public:
    explicit Recordset(QObject* parent = nullptr);
    ~Recordset() override;

    // Statements run afterwards go to connection; drops whatever the recordset held.
    void Attach(DatabaseConnection* connection);
    // Runs statement (library_schema.h; name is bound for the name statements). A query leaves its
    // rows with the first one current; a delete removes its rows at once. Replaces whatever the
    // recordset held; false, with nothing held and the tables unchanged, when it fails. Blocks up
    // to the busy time-out.
    bool Run(LibraryStatement statement, const QString& name = {});
    // Runs a page statement: at most count rows after the row whose id is after (any number:
    // the first page starts past every id). Otherwise as Run.
    bool RunPage(LibraryStatement statement, qint64 after, int count);
    // The number of rows of the last query; 0 after a delete, a failure, or once the connection
    // closed.
    int RecordCount() const;
    // Puts field fieldName (a column of library_schema.h: NameField(), UrlField()) of the current
    // row into variable; empty when there is no such row or field.
    void ReadField(const QString& fieldName, QString& variable) const;
    // Makes the following row current; past the last row reads give empty texts.
    void NextRow();
    // Starts a new row of the table the last query read; nothing (and LastFailed) without such a
    // query.
    void AddRow();
    // Sets NameField() or UrlField() of the pending new row.
    void SetField(const QString& fieldName, const QString& value);
    // Writes the pending row, the database assigning its id; nothing when no row is pending. Blocks
    // up to the busy time-out.
    void Update();
    // The id the database gave the row the last Update wrote; 0 when it wrote none.
    qint64 AddedId() const { return m_addedId; }
    // Drops the rows and the pending row; nothing when not open. The attachment stays.
    void Close();
    // True from a successful query or delete until Close or the next Run.
    bool IsOpen() const;
    // Whether the last Run, or the row write after it, failed: lets a caller tell "nothing found"
    // from "could not look".
    bool LastFailed() const { return m_lastFailed; }

private:
    bool Connected() const;
    // Steps a prepared statement of statement's kind to its end, keeping a query's rows.
    bool RunPrepared(LibraryStatement statement, SqliteStatement& prepared);
    int ColumnIndex(const QString& fieldName) const;

    QPointer<DatabaseConnection> m_connection;
    quint64 m_connectionOpenCount = 0;
    bool m_open = false;
    bool m_lastFailed = false;
    qint64 m_addedId = 0;
    // The table of the last query, which a new row goes to.
    std::optional<ListTable> m_table;
    QStringList m_columns;
    QStringList m_cells; // the rows one after another, m_columns.size() cells each
    size_t m_rowCount = 0;
    size_t m_current = 0;

    struct PendingRow {
        ListTable table = ListTable::History;
        std::optional<QString> name;
        std::optional<QString> url;
    };
    std::optional<PendingRow> m_pending;
};
