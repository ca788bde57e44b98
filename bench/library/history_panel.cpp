// The history panel at 10^2, 10^4, 10^5 and 10^6 rows: opening it until its list is drawn, the heap
// it holds once drawn and what is left of it once closed, a recorded film shown in the open list,
// a double-clicked entry opened, 删除选中 and 删除全部. Rounds interleave the sizes; figures are
// medians with their ratio to 10^2 rows. Prints figures only and never fails on a timing.
#include "bench_support.h"
#include "library/history_row.h"
#include "library/library_controls.h"
#include "library/library_schema.h"
#include "library/recordset.h"
#include "library/sqlite.h"
#include "ui/form.h"
#include "ui/list_box.h"

#include <QApplication>
#include <QElapsedTimer>

#include <array>
#include <memory>

#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<int, 4> kSizes { 100, 10000, 100000, 1000000 };
constexpr int kRounds = 7;
constexpr double kOpenGoal = 1.5;

QString FilmName(int i) { return u"第%1部电影 · 导演剪辑版"_s.arg(i); }
QString FilmUrl(int i) { return u"http://127.0.0.1/html/detail1/%1.html"_s.arg(i); }

bool FillHistory(const QString& file, int rows)
{
    SqliteConnection connection;
    if (!connection.Open(file) || !connection.Execute("BEGIN"))
        return false;
    SqliteStatement insert(connection, InsertRowSql(ListTable::History));
    for (int i = 0; i < rows; ++i) {
        if (!insert.BindText(1, FilmName(i)) || !insert.BindText(2, FilmUrl(i))
            || insert.Step() != SqliteStatement::StepResult::Done || !insert.Reset())
            return false;
    }
    return connection.Execute("COMMIT");
}

void PointProgramAt(const QString& directory)
{
    RuntimeSettings settings = CurrentRuntimeSettings();
    settings.programDirectory = directory;
    SetRuntimeSettings(settings);
}

double MsOf(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

size_t HeapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// Counts the paints of a widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the event loop until the list has painted once more; false after 10 s.
bool UntilPainted(const PaintCounter& counter, int before)
{
    QElapsedTimer guard;
    guard.start();
    while (counter.paints <= before) {
        if (guard.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

ListBox* HistoryList()
{
    Form* panel = FindWindow(u"history panel"_s);
    return panel ? panel->Get<ListBox>(u"历史记录列表框"_s) : nullptr;
}

void RunHandler(const QString& name) { HistoryPanelHandlers().actions.value(name)(); }

struct Figures {
    std::vector<double> open, recorded, openEntry, deleteOne, heapDrawn, heapLeft;
    double clear = 0, clearDone = 0, clearLongestHold = 0;
};

struct Library {
    int rows = 0;
    std::unique_ptr<BenchProgramDirectory> directory;
    QString Path() const { return QFileInfo(directory->LibraryFile()).path(); }
};

// One round at one size; false when something did not come out as it should.
bool MeasureRound(const Library& library, Figures& f, int round)
{
    PointProgramAt(library.Path());
    const size_t heapBefore = HeapInUse();

    QElapsedTimer timer;
    timer.start();
    ShowHistoryPanel();
    ListBox* list = HistoryList();
    if (!list)
        return false;
    PaintCounter painted;
    list->viewport()->installEventFilter(&painted);
    if (!UntilPainted(painted, 0))
        return false;
    f.open.push_back(MsOf(timer));
    QCoreApplication::processEvents();
    f.heapDrawn.push_back(double(HeapInUse() - heapBefore) / 1024);
    if (list->ItemText(0) != FilmName(library.rows - 1) && round == 0)
        return false;

    // A recorder's row: a film further down recorded again, shown on top.
    DatabaseConnection connection;
    Recordset recordset;
    qint64 id = 0;
    const QString film = FilmName(round);
    if (!WriteHistoryRow(
            connection, recordset, library.directory->LibraryFile(), film, FilmUrl(round), &id))
        return false;
    int paints = painted.paints;
    timer.start();
    ShowRecordedHistoryRow(id, film);
    if (!UntilPainted(painted, paints))
        return false;
    f.recorded.push_back(MsOf(timer));
    if (list->ItemText(0) != film)
        return false;

    list->SelectEntry(2);
    timer.start();
    RunHandler(u"OpenHistoryEntry"_s);
    f.openEntry.push_back(MsOf(timer));

    list->SelectEntry(3);
    const QString deleted = list->ItemText(3);
    paints = painted.paints;
    timer.start();
    RunHandler(u"DeleteHistoryEntry"_s);
    if (!UntilPainted(painted, paints))
        return false;
    f.deleteOne.push_back(MsOf(timer));
    // The row back, so that every round sees the same table.
    if (!WriteHistoryRow(
            connection, recordset, library.directory->LibraryFile(), deleted, FilmUrl(0)))
        return false;

    RunHandler(u"CloseHistoryPanel"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (FindWindow(u"history panel"_s))
        return false;
    f.heapLeft.push_back((double(HeapInUse()) - double(heapBefore)) / 1024);
    return true;
}

// 删除全部 once per size, at the end: the table is gone after it. The placeholder shows at once;
// the table is emptied on a worker, and the panel is refreshed from it when that is done. Notes the
// time until the placeholder is drawn, until the refresh, and the longest the event loop was
// held meanwhile.
bool MeasureClear(const Library& library, Figures& f)
{
    PointProgramAt(library.Path());
    ShowHistoryPanel();
    ListBox* list = HistoryList();
    if (!list)
        return false;
    PaintCounter painted;
    list->viewport()->installEventFilter(&painted);
    if (!UntilPainted(painted, 0))
        return false;
    int resets = 0;
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, list, [&] { ++resets; });
    const int paints = painted.paints;
    QElapsedTimer timer;
    timer.start();
    RunHandler(u"ClearHistory"_s);
    if (!UntilPainted(painted, paints))
        return false;
    f.clear = MsOf(timer);
    // The placeholder, then the refresh from the emptied table.
    QElapsedTimer sinceLast;
    sinceLast.start();
    while (resets < 2) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        f.clearLongestHold = std::max(f.clearLongestHold, MsOf(sinceLast));
        sinceLast.start();
    }
    f.clearDone = MsOf(timer);
    if (list->ItemCount() != 1 || !list->IsPlaceholder(0))
        return false;
    RunHandler(u"CloseHistoryPanel"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

void PrintRow(const char* what, const std::array<Figures, kSizes.size()>& all,
    std::vector<double> Figures::*figure, const char* unit)
{
    std::printf("  %-34s", what);
    const double base = Median(all[0].*figure);
    for (const Figures& f : all) {
        const double m = Median(f.*figure);
        std::printf("  %9.2f %s (%4.2f)", m, unit, base > 0 ? m / base : 0.0);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessToldOtherwise();
    QApplication app(argc, argv);
    QuietUnboundHandlers();
    RegisterLibraryControlKinds();

    std::array<Library, kSizes.size()> libraries;
    for (size_t i = 0; i < kSizes.size(); ++i) {
        libraries[i].rows = kSizes[i];
        libraries[i].directory = std::make_unique<BenchProgramDirectory>();
        if (!libraries[i].directory->IsValid()
            || !FillHistory(libraries[i].directory->LibraryFile(), kSizes[i])) {
            std::fprintf(stderr, "could not make a library of %d rows\n", kSizes[i]);
            return 1;
        }
    }
    if (!LoadBenchMainWindow())
        return 1;
    QCoreApplication::processEvents();

    std::array<Figures, kSizes.size()> figures;
    // A first round at every size warms the caches and is not counted.
    for (int round = -1; round < kRounds; ++round) {
        for (size_t i = 0; i < kSizes.size(); ++i) {
            Figures scratch;
            if (!MeasureRound(libraries[i], round < 0 ? scratch : figures[i], round + 1)) {
                std::fprintf(
                    stderr, "round %d at %d rows did not come out right\n", round, kSizes[i]);
                return 1;
            }
        }
    }
    for (size_t i = 0; i < kSizes.size(); ++i) {
        if (!MeasureClear(libraries[i], figures[i])) {
            std::fprintf(stderr, "删除全部 at %d rows did not come out right\n", kSizes[i]);
            return 1;
        }
    }

    std::printf("history panel, medians of %d interleaved rounds (ratio to 10^2 rows)\n", kRounds);
    std::printf("  %-34s", "rows");
    for (int rows : kSizes)
        std::printf("  %21d", rows);
    std::printf("\n");
    PrintRow("open until the list is drawn", figures, &Figures::open, "ms");
    PrintRow("heap held once drawn", figures, &Figures::heapDrawn, "KB");
    PrintRow("heap left once closed", figures, &Figures::heapLeft, "KB");
    PrintRow("recorded film shown on top", figures, &Figures::recorded, "ms");
    PrintRow("double-clicked entry opened", figures, &Figures::openEntry, "ms");
    PrintRow("删除选中 until drawn", figures, &Figures::deleteOne, "ms");
    const auto printOnce = [&](const char* what, double Figures::*figure) {
        std::printf("  %-34s", what);
        for (const Figures& f : figures)
            std::printf("  %9.2f ms        ", f.*figure);
        std::printf("\n");
    };
    printOnce("删除全部: placeholder drawn", &Figures::clear);
    printOnce("删除全部: table emptied, refreshed", &Figures::clearDone);
    printOnce("删除全部: longest event-loop hold", &Figures::clearLongestHold);

    const double open100 = Median(figures.front().open);
    const double openMillion = Median(figures.back().open);
    const double ratio = openMillion / open100;
    std::printf("@summary\thistory panel open until drawn, 10^6 rows vs 10^2 (ms)\t10^2 rows: %.2f "
                "ms\t%.2f ms\t%.2f\t≤ %.1f\t%s\n",
        open100, openMillion, ratio, kOpenGoal, ratio <= kOpenGoal ? "yes" : "no");
    std::printf("@summary\thistory panel heap once drawn, 10^6 rows vs 10^2 (KB)\t10^2 rows: %.0f "
                "KB\t%.0f KB\t%.2f\t—\t—\n",
        Median(figures.front().heapDrawn), Median(figures.back().heapDrawn),
        Median(figures.back().heapDrawn) / Median(figures.front().heapDrawn));
    return 0;
}
