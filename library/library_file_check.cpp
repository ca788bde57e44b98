// Checking the library file at start.
#include "library/library_file_check.h"

#include "library/library_schema.h"
#include "library/library_upgrade.h"
#include "library/sqlite.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// One raw connection, closed at the end of the scope.
class RawConnection {
public:
    RawConnection(const QString& file, int flags)
    {
        const QByteArray native = QFile::encodeName(QFileInfo(file).absoluteFilePath());
        if (sqlite3_open_v2(native.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
            m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : u"out of memory"_s;
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, BusyTimeoutMs());
    }
    ~RawConnection() { sqlite3_close(m_db); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* Db() const { return m_db; }
    QString Error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_error; }

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};

// "ok", or what is wrong: the first line of quick_check's answer, or the engine's message when
// the file cannot even be read as a database.
QString QuickCheck(const RawConnection& connection)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.Db(), "PRAGMA quick_check", -1, &statement, nullptr)
        != SQLITE_OK)
        return connection.Error();
    QString answer;
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        answer = text ? QString::fromUtf8(text) : u"no answer"_s;
        // More than one line is more than one fault.
        if (answer == u"ok"_s && sqlite3_step(statement) == SQLITE_ROW)
            answer = u"more than one answer"_s;
    } else {
        answer = connection.Error();
    }
    sqlite3_finalize(statement);
    return answer;
}

} // namespace

LibraryFileCheck CheckLibraryFile(const QString& file)
{
    LibraryFileCheck check;
    {
        // Only reads until the file has passed. Opened for writing where the file allows it all
        // the same: a journal left by a write that was killed midway must be rolled back, by
        // SQLite itself, before the file reads as it was (a read-only connection cannot).
        const RawConnection reader(file, SQLITE_OPEN_READWRITE);
        if (!reader.Db()) {
            check.problem = file + u" cannot be opened ("_s + reader.Error() + u")"_s;
            return check;
        }
        const QString answer = QuickCheck(reader);
        if (answer != u"ok"_s) {
            check.problem = file + u" is damaged ("_s + answer + u"); it is left as it is"_s;
            return check;
        }
        const int version = ReadSchemaVersion(reader.Db());
        check.usable = true;
        if (version > kLibrarySchemaVersion) {
            check.readOnly = true;
            check.problem = file + u" is of a later version ("_s + QString::number(version)
                + u") than this program's ("_s + QString::number(kLibrarySchemaVersion)
                + u"); it is used read-only"_s;
            return check;
        }
    }

    const RawConnection writer(file, SQLITE_OPEN_READWRITE);
    if (!writer.Db() || sqlite3_db_readonly(writer.Db(), "main") != 0) {
        check.readOnly = true;
        check.problem = file + u" cannot be written; it is used read-only"_s;
        return check;
    }
    std::string error;
    if (UpgradeLibraryFile(writer.Db(), error) == UpgradeResult::Failed) {
        // Every earlier shape holds the tables and columns the history and favourites use, so the
        // file still serves them; only what a later step adds is missing until the next start.
        check.problem
            = file + u" could not be upgraded ("_s + QString::fromStdString(error) + u")"_s;
    }
    return check;
}
