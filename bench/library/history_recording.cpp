// Recording one film page (the recorder's database steps, WriteHistoryRow: open, the name look-up,
// the delete and the new row in one transaction, close) in a history of 10^2, 10^4, 10^5 and 10^6
// rows, in interleaved rounds, with the ratio to 10^2 rows; and the same in a file of the earlier
// shape, without the name index, for comparison; and the check every start makes of the file
// (quick_check and the version). Prints figures; never fails on a timing.
// Usage: bench_history_recording [--rounds N] [--max-rows N]
#include "library/history_row.h"
#include "library/library_file.h"
#include "library/library_file_check.h"
#include "library/library_schema.h"
#include "library/recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRecordingsPerRound = 40;
constexpr double kGoalRatio = 1.5;

QString FilmName(qint64 i) { return u"第%1部电影 · 导演剪辑版"_s.arg(i); }
QString FilmAddress(qint64 i) { return u"http://127.0.0.1/html/detail1/%1.html"_s.arg(i); }

// A library of today's shape with rows history rows; withIndex false drops the name index, as
// files had it before the upgrade step that adds it.
bool MakeHistory(const QString& file, qint64 rows, bool withIndex)
{
    std::string error;
    if (!MakeLibraryFile(QFile::encodeName(file).toStdString(), error)) {
        std::fprintf(stderr, "no library file: %s\n", error.c_str());
        return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!withIndex) {
        // The index name is the one step 2 of the schema makes.
        for (const std::string& sql : LibraryUpgradeSteps().at(1).statements) {
            const size_t start = std::strlen("CREATE INDEX IF NOT EXISTS ");
            const std::string name = sql.substr(start, sql.find(" ON ") - start);
            ok = ok
                && sqlite3_exec(db, ("DROP INDEX " + name).c_str(), nullptr, nullptr, nullptr)
                    == SQLITE_OK;
        }
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, InsertRowSql(ListTable::History).c_str(), -1, &insert, nullptr);
    for (qint64 i = 0; ok && i < rows; ++i) {
        const QByteArray name = FilmName(i).toUtf8();
        const QByteArray url = FilmAddress(i).toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, url.constData(), int(url.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

struct Library {
    qint64 rows = 0;
    bool withIndex = true;
    QString file;
    std::vector<double> msPerRecording;
    std::vector<double> msPerCheck;
};

// One round: kRecordingsPerRound pages recorded, half of them already in the history (moved to the
// top), half new. Returns false when a recording failed.
bool RecordRound(Library& library, QRandomGenerator& random)
{
    DatabaseConnection connection;
    Recordset recordset;
    for (int i = 0; i < kRecordingsPerRound; ++i) {
        const qint64 film = i % 2 ? qint64(random.bounded(quint64(library.rows)))
                                  : library.rows + qint64(random.bounded(1000000000u));
        const QString name = FilmName(film);
        const QString address = FilmAddress(film);
        QElapsedTimer timer;
        timer.start();
        const bool recorded = WriteHistoryRow(connection, recordset, library.file, name, address);
        library.msPerRecording.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!recorded)
            return false;
    }
    return true;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString RowsText(qint64 rows)
{
    return rows >= 1000 ? u"10^%1"_s.arg(int(std::log10(double(rows)) + 0.5))
                        : QString::number(rows);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 5;
    qint64 maxRows = 1000000;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == u"--rounds"_s)
            rounds = std::max(1, arguments.at(i + 1).toInt());
        if (arguments.at(i) == u"--max-rows"_s)
            maxRows = std::max<qint64>(100, arguments.at(i + 1).toLongLong());
    }
    QTemporaryDir directory;
    if (!directory.isValid())
        return 1;

    std::vector<Library> libraries;
    for (const qint64 rows : { qint64(100), qint64(10000), qint64(100000), qint64(1000000) }) {
        if (rows > maxRows)
            continue;
        for (const bool withIndex : { true, false }) {
            Library library { rows, withIndex,
                directory.filePath(
                    u"%1-%2.cee"_s.arg(rows).arg(withIndex ? u"index"_s : u"no-index"_s)),
                {}, {} };
            QElapsedTimer filling;
            filling.start();
            if (!MakeHistory(library.file, rows, withIndex))
                return 1;
            std::printf("made a history of %s rows%s in %.1f s\n", qPrintable(RowsText(rows)),
                withIndex ? "" : " without the name index", double(filling.elapsed()) / 1000);
            std::fflush(stdout);
            libraries.push_back(std::move(library));
        }
    }

    // Interleaved: every size in every round, so a busy machine slows all of them alike.
    QRandomGenerator random(20261230);
    for (int round = 0; round < rounds; ++round) {
        for (Library& library : libraries) {
            if (library.withIndex) {
                QElapsedTimer timer;
                timer.start();
                const LibraryFileCheck check = CheckLibraryFile(library.file);
                library.msPerCheck.push_back(double(timer.nsecsElapsed()) / 1e6);
                if (!check.usable || !check.problem.isEmpty()) {
                    std::fprintf(stderr, "the check refused %s: %s\n", qPrintable(library.file),
                        qPrintable(check.problem));
                    return 1;
                }
            }
            if (!RecordRound(library, random)) {
                std::fprintf(stderr, "a recording failed in %s\n", qPrintable(library.file));
                return 1;
            }
        }
    }

    const auto baseline = [&](bool withIndex) {
        for (const Library& library : libraries) {
            if (library.withIndex == withIndex)
                return Median(library.msPerRecording);
        }
        return 0.0;
    };
    std::printf("\n%-44s %-12s %-8s %-24s %s\n", "recording one film page", "median", "ratio",
        "without the index", "ratio");
    for (const Library& library : libraries) {
        if (!library.withIndex)
            continue;
        double without = 0;
        for (const Library& other : libraries) {
            if (other.rows == library.rows && !other.withIndex)
                without = Median(other.msPerRecording);
        }
        const double median = Median(library.msPerRecording);
        const double ratio = median / baseline(true);
        std::printf("%-44s %8.2f ms  %-8.2f %8.2f ms               %.2f\n",
            qPrintable(u"in a history of "_s + RowsText(library.rows) + u" rows"_s), median, ratio,
            without, without / baseline(false));
        if (library.rows == 100)
            continue;
        const bool met = ratio <= kGoalRatio;
        std::printf("@summary\trecording one film page, %s rows vs 10^2 (ms)\t10^2 rows: %.2f ms\t"
                    "%.2f ms\t%.2f\tratio ≤ %.1f\t%s\n",
            qPrintable(RowsText(library.rows)), baseline(true), median, ratio, kGoalRatio,
            met ? "yes" : qPrintable(u"no: without the index %1 ms"_s.arg(without, 0, 'f', 2)));
    }
    std::printf("(%d rounds of %d recordings per size, half of them pages already in the history; "
                "medians)\n\n",
        rounds, kRecordingsPerRound);
    // What every start pays before the window: it grows with the file, as reading it must.
    for (const Library& library : libraries) {
        if (!library.withIndex)
            continue;
        std::printf("%-44s %8.2f ms\n",
            qPrintable(u"start-up check of a history of "_s + RowsText(library.rows) + u" rows"_s),
            Median(library.msPerCheck));
        if (library.rows == 1000000 || library.rows == maxRows)
            std::printf(
                "@summary\tstart-up check of the library, %s rows (ms)\t—\t%.1f ms\t—\t—\t—\n",
                qPrintable(RowsText(library.rows)), Median(library.msPerCheck));
    }
    return 0;
}
