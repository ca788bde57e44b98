// Recording film pages in the watch history.
#include "library/history_recorder.h"

#include "library/current_page_title.h"
#include "library/history_row.h"
#include "library/library_controls.h"
#include "library/library_lock.h"
#include "library/library_paths.h"
#include "library/recordset.h"
#include "library/side_panels.h"
#include "ui/form.h"
#include "ui/ui_thread.h"
#include "ui/window_loader.h"

#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The main window's controls that the recorder uses, taken from the UI thread before the lock.
struct RecorderTarget {
    DatabaseConnection* connection = nullptr;
    Recordset* recordset = nullptr;
    std::shared_ptr<const LibraryControlsLife> life;
};

std::optional<RecorderTarget> ReadRecorderTarget()
{
    return OnUiThread([]() -> std::optional<RecorderTarget> {
        Form* window = MainWindow();
        if (!window)
            return std::nullopt;
        RecorderTarget target;
        target.connection = HistoryConnection();
        target.recordset = MainWindowRecordset();
        target.life = LibraryControlsLifeOf(window);
        if (!target.connection || !target.recordset || !target.life)
            return std::nullopt;
        return target;
    });
}

} // namespace

QString FetchPageTitleOf(const QString& address)
{
    const QString title = PageTitleAt(address);
    // A download that ends after the program has begun to end leaves the globals alone; a page
    // that gives no name does not become the current page.
    if (!title.isEmpty() && !UiShuttingDown())
        SetCurrentPageTitle(title, address);
    return title;
}

void RecordHistoryEntryOf(const QString& address)
{
    // The download and the UI-thread read come first: a holder of LibraryLock never waits for the
    // UI thread or the network.
    const QString title = FetchPageTitleOf(address);
    if (title.isEmpty())
        return;
    const std::optional<RecorderTarget> target = ReadRecorderTarget();
    if (!target)
        return;
    bool recorded = false;
    qint64 id = 0;
    {
        const std::lock_guard lock(LibraryLock);
        if (!target->life->alive)
            return;
        recorded = WriteHistoryRow(
            *target->connection, *target->recordset, LibraryFilePath(), title, address, &id);
    }
    // One row on top of the open list, however long the list is.
    if (recorded)
        PostToUiThread([id, title] { ShowRecordedHistoryRow(id, title); });
}

// The pane may have moved on by the time the worker runs: the title downloaded and the row
// written are both of the one address the caller had in hand.
void AddToHistory(const QString& address)
{
    StartWorker([address] { RecordHistoryEntryOf(address); });
}
