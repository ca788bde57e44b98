// Where a film was left.
#include "library/play_progress.h"

#include "library/library_schema.h"
#include "library/sqlite.h"

#include <cmath>

using namespace Qt::StringLiterals;

// Keeps playback positions by address in the library file and works out whether and where a film
// resumes. Saving and loading each open a connection for that one call, so they share no state.
// Both put the seconds through the same range check, so a value outside it is neither stored nor
// handed back.
bool IsFilmSeconds(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kLongestFilmSeconds;
}

ResumeRules CurrentResumeRules() { return CurrentRuntimeSettings().resumeRules; }

std::optional<double> ResumeTarget(double kept, double duration, const ResumeRules& rules)
{
    if (!IsFilmSeconds(kept) || !IsFilmSeconds(duration) || duration <= 0)
        return std::nullopt;
    // A film shorter than the end margin never resumes: the difference is negative and kept is at
    // least 0.
    if (kept < rules.minimumSeconds || kept > duration - rules.endMarginSeconds)
        return std::nullopt;
    return std::max(0.0, kept - rules.rewindSeconds);
}

QString ResumeNoticeText(double seconds)
{
    // Converting NaN to an integer is undefined, so it counts as 0 here; 3725.9 gives 3725, shown
    // as 62:05.
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    return u"已为您定位到上次观看位置 %1:%2"_s.arg(whole / 60, 2, 10, QChar(u'0'))
        .arg(whole % 60, 2, 10, QChar(u'0'));
}

bool SavePlayPosition(const QString& path, const QString& address, double seconds, qint64 updatedMs,
    int keptAddresses)
{
    if (!IsFilmSeconds(seconds))
        return false;
    // The table is the upgrade's to make, at start. A file that cannot be written fails here, so
    // nothing is kept and nothing is told.
    SqliteConnection connection;
    if (!connection.Open(path))
        return false;
    // Each early return below destroys this uncommitted, which undoes the save when the trim
    // fails.
    ScopedTransaction transaction(connection);
    if (!transaction.IsActive())
        return false;
    SqliteStatement save(connection, SavePlayPositionSql());
    if (!save.BindText(1, address) || !save.BindDouble(2, seconds) || !save.BindInt64(3, updatedMs)
        || save.Step() != SqliteStatement::StepResult::Done)
        return false;
    SqliteStatement trim(connection, TrimPlayPositionsSql());
    if (!trim.BindInt64(1, std::max(1, keptAddresses))
        || trim.Step() != SqliteStatement::StepResult::Done)
        return false;
    return transaction.Commit();
}

std::optional<double> LoadPlayPosition(const QString& path, const QString& address)
{
    SqliteConnection connection;
    if (!connection.Open(path))
        return std::nullopt;
    SqliteStatement load(connection, LoadPlayPositionSql());
    // No row and a failed step end alike: nothing to resume from.
    if (!load.BindText(1, address) || load.Step() != SqliteStatement::StepResult::Row)
        return std::nullopt;
    const double seconds = load.ColumnDouble(0);
    return IsFilmSeconds(seconds) ? std::optional<double>(seconds) : std::nullopt;
}
