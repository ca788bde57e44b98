// Library test fixtures: temporary program directories holding a fresh sddc.cee, and direct table
// reads.
#pragma once

#include "library/history_row.h"
#include "library/library_file.h"
#include "library/library_schema.h"
#include "library/recordset.h"
#include "library/sqlite.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <string_view>

// A temporary program directory holding a fresh sddc.cee of today's shape, its tables empty.
class FreshProgramDirectory {
public:
    FreshProgramDirectory()
    {
        if (!m_directory.isValid()) {
            m_error = QStringLiteral("no temporary directory");
            return;
        }
        std::string error;
        m_valid = MakeLibraryFile(QFile::encodeName(LibraryFile()).toStdString(), error);
        m_error = QString::fromStdString(error);
    }

    bool IsValid() const { return m_valid; }
    QString Error() const { return m_error; }
    QString Path() const { return m_directory.path(); }
    QString LibraryFile() const { return m_directory.path() + QStringLiteral("/sddc.cee"); }

private:
    QTemporaryDir m_directory;
    bool m_valid = false;
    QString m_error;
};

// The rows of table as "电影名称 @ url" in id order, read without the recordset; "<unreadable>"
// when the file cannot be read.
inline QStringList TableRows(const QString& file, std::string_view table)
{
    SqliteConnection connection;
    if (!connection.Open(file))
        return { QStringLiteral("<unreadable>") };
    SqliteStatement statement(connection,
        "select " + std::string(kNameColumn) + ", " + std::string(kUrlColumn) + " from "
            + std::string(table) + " order by " + std::string(kIdColumn));
    QStringList rows;
    SqliteStatement::StepResult step;
    while ((step = statement.Step()) == SqliteStatement::StepResult::Row)
        rows << statement.ColumnText(0) + QStringLiteral(" @ ") + statement.ColumnText(1);
    if (step != SqliteStatement::StepResult::Done)
        return { QStringLiteral("<unreadable>") };
    return rows;
}

// The answer of PRAGMA integrity_check: "ok" for a sound file.
inline QString IntegrityCheck(const QString& file)
{
    SqliteConnection connection;
    if (!connection.Open(file))
        return QStringLiteral("<cannot open>");
    SqliteStatement statement(connection, "PRAGMA integrity_check");
    return statement.Step() == SqliteStatement::StepResult::Row ? statement.ColumnText(0)
                                                                : connection.LastError();
}

// Adds a row the way every library operation does: the name query for the name, then add row, url,
// name, update.
inline bool AddLibraryRow(
    Recordset& recordset, LibraryStatement nameQuery, const QString& name, const QString& url)
{
    recordset.Run(nameQuery, name);
    recordset.AddRow();
    recordset.SetField(UrlField(), url);
    recordset.SetField(NameField(), name);
    recordset.Update();
    return !recordset.LastFailed();
}
