// Filling the history panel's list from 10 000 rows (LoadHistoryList on a real panel) against the
// same query on the bare SQLite C API, in the same run. Prints both medians and their ratio.
#include "bench_support.h"
#include "library/library_controls.h"
#include "library/library_schema.h"
#include "ui/form.h"
#include "ui/list_box.h"

#include <QApplication>
#include <QElapsedTimer>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 10000;
// An odd number of runs, so Median returns a measured time and not a mean of two: of 21 sorted
// values it takes index 10.
constexpr int kRuns = 21;

bool FillTable(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        return false;
    // One transaction holds all the inserts; without it SQLite would commit each row separately,
    // and filling would take far longer.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, InsertRowSql(ListTable::History).c_str(), -1, &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const QByteArray name = u"第%1部电影 · 导演剪辑版"_s.arg(i).toUtf8();
        const QByteArray url = u"http://127.0.0.1/html/detail1/%1.html"_s.arg(i).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since name and url die at the end of each
        // pass. The length is in UTF-8 bytes, not characters.
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, url.constData(), int(url.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // A stepped statement must be reset before its parameters can be bound again.
        sqlite3_reset(insert);
    }
    // Finalized before the close, because sqlite3_close refuses a connection that still has
    // statements.
    sqlite3_finalize(insert);
    const bool committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return committed;
}

// The baseline: open, the history list query, every row's 电影名称 read out, close.
size_t BareQuery(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(
        db, StatementSql(LibraryStatement::HistoryList).c_str(), -1, &query, nullptr);
    std::vector<std::string> names;
    while (sqlite3_step(query) == SQLITE_ROW) {
        // Columns count from 0, unlike bound parameters, so this is the second one. The text is
        // fetched before its byte count, so that the count is of the UTF-8 form; a NULL gives an
        // empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
        names.emplace_back(text ? text : "", size_t(sqlite3_column_bytes(query, 1)));
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return names.size();
}

double MsOf(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin as it is constructed.
    UseOffscreenUnlessToldOtherwise();
    QApplication app(argc, argv);
    QuietUnboundHandlers();
    BenchProgramDirectory directory;
    if (!directory.IsValid() || !FillTable(directory.LibraryFile()))
        return 1;
    RegisterLibraryControlKinds();
    LoadBenchMainWindow();
    ShowHistoryPanel();
    Form* panel = FindWindow(u"history panel"_s);
    auto* list = panel ? panel->Get<ListBox>(u"历史记录列表框"_s) : nullptr;
    if (!list || list->ItemCount() != kRows) {
        std::fprintf(stderr, "the panel did not list %d rows\n", kRows);
        return 1;
    }
    // Works off events left from opening the panel, so that they don't count towards the first
    // run.
    QCoreApplication::processEvents();

    std::vector<double> fill, fillAndLayout, bare;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const size_t rows = BareQuery(directory.LibraryFile());
        bare.push_back(MsOf(timer));

        // Both figures run from this start, so the second includes the first: a fill of 8 ms and a
        // layout of 5 ms are stored as 8 and 13.
        timer.start();
        LoadHistoryList();
        fill.push_back(MsOf(timer));
        // The list lays its items out when control returns to the event loop: part of what the
        // user waits for.
        QCoreApplication::processEvents();
        fillAndLayout.push_back(MsOf(timer));
        // Checked after the clock has been read, so it adds nothing to the figures; a wrong row
        // count on either side ends the program before it prints.
        if (rows != size_t(kRows) || list->ItemCount() != kRows)
            return 1;
    }

    const double bareMs = Median(bare);
    std::printf("history list from %d rows, median of %d runs\n", kRows, kRuns);
    std::printf("  bare SQLite query:                    %8.2f ms\n", bareMs);
    std::printf("  LoadHistoryList:                      %8.2f ms  (%.1f x)\n", Median(fill),
        Median(fill) / bareMs);
    std::printf("  LoadHistoryList and the list's layout: %7.2f ms  (%.1f x)\n",
        Median(fillAndLayout), Median(fillAndLayout) / bareMs);
    return 0;
}
