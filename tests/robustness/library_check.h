#pragma once
// The library file read and written behind the program's back, with SQLite itself: what the
// program left there is checked by other code than its own (only the names are the schema's).

#include "library/library_schema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

#include <sqlite3.h>

// One row as "电影名称 @ url".
inline QString LibraryRow(const QString& name, const QString& url)
{
    return name + QStringLiteral(" @ ") + url;
}

class LibraryCheck {
public:
    explicit LibraryCheck(const QString& file, bool writable = false)
    {
        const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~LibraryCheck() { sqlite3_close(m_db); }
    LibraryCheck(const LibraryCheck&) = delete;
    LibraryCheck& operator=(const LibraryCheck&) = delete;

    bool IsOpen() const { return m_db != nullptr; }

    // The table's rows in the order of their ids; one entry "<unreadable>" when the read fails.
    QStringList Rows(std::string_view table) const
    {
        const std::string sql = "SELECT " + std::string(kNameColumn) + ", "
            + std::string(kUrlColumn) + " FROM " + std::string(table) + " ORDER BY "
            + std::string(kIdColumn);
        sqlite3_stmt* statement = nullptr;
        QStringList rows;
        if (!m_db || sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return { QStringLiteral("<unreadable>") };
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW)
            rows << LibraryRow(Text(statement, 0), Text(statement, 1));
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            return { QStringLiteral("<unreadable>") };
        return rows;
    }

    // "ok", or what the integrity check found first.
    QString Integrity() const
    {
        sqlite3_stmt* statement = nullptr;
        if (!m_db
            || sqlite3_prepare_v2(m_db, "PRAGMA integrity_check", -1, &statement, nullptr)
                != SQLITE_OK)
            return QStringLiteral("<cannot check>");
        const QString result = sqlite3_step(statement) == SQLITE_ROW
            ? Text(statement, 0)
            : QStringLiteral("<cannot check>");
        sqlite3_finalize(statement);
        return result;
    }

    bool Add(std::string_view table, const QString& name, const QString& url)
    {
        const std::string sql = "INSERT INTO " + std::string(table) + " ("
            + std::string(kNameColumn) + ", " + std::string(kUrlColumn) + ") VALUES (?1, ?2)";
        sqlite3_stmt* statement = nullptr;
        if (!m_db || sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return false;
        const QByteArray nameBytes = name.toUtf8();
        const QByteArray urlBytes = url.toUtf8();
        sqlite3_bind_text(
            statement, 1, nameBytes.constData(), int(nameBytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(
            statement, 2, urlBytes.constData(), int(urlBytes.size()), SQLITE_TRANSIENT);
        const bool added = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        return added;
    }

    bool Execute(const char* sql)
    {
        return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    static QString Text(sqlite3_stmt* statement, int column)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }

    sqlite3* m_db = nullptr;
};
