// Adding the film now in the main pane to the favourites.
#include "library/favourites.h"

#include "library/current_page_title.h"
#include "library/history_recorder.h"
#include "library/library_controls.h"
#include "library/library_lock.h"
#include "library/library_paths.h"
#include "library/library_schema.h"
#include "library/recordset.h"
#include "library/side_panels.h"
#include "library/unclean_names.h"
#include "remote/title_text.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/ui_thread.h"
#include "ui/window_loader.h"

#include <QPointer>

#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
const QString kTitle = u"Tessik"_s;
const QString kUnusableFile = u"链接数据库失败"_s;
const QString kAlreadyAdded = u"对不起，该片您已经收藏过了"_s;

// Stores (name, address) unless a favourite of that name is there already. The caller holds
// LibraryLock; a name of nothing never comes here.
void AddFavouriteLocked(const QString& name, const QString& address)
{
    const QPointer<Form> window = MainWindow();
    if (!window)
        return;
    const QPointer<DatabaseConnection> connection = FavouritesConnection();
    const QPointer<Recordset> recordset = MainWindowRecordset();
    if (!connection || !recordset)
        return;

    const bool opened = connection->Open(LibraryFilePath());
    if (!opened) {
        ShowMessage(kUnusableFile, kTitle);
        if (!connection || !recordset)
            return;
    }
    recordset->Attach(connection);

    // The look-up and the add in one write transaction: no other writer can slip the same name in
    // between. Nothing is held while a message is up. A favourite stored before titles were
    // cleaned counts by the name it is shown under.
    const bool begun = opened && connection->BeginTransaction();
    const bool shown
        = begun && MayHoldUncleanNames(*recordset, LibraryFilePath(), ListTable::Favourites);
    const bool looked = begun
        && recordset->Run(shown ? LibraryStatement::FavouritesShownNameQuery
                                : LibraryStatement::FavouritesNameQuery,
            name);
    bool refresh = false;
    std::optional<qint64> added;
    if (!opened) {
        refresh = true; // the panel, when visible, is rebuilt unchanged
    } else if (!looked) {
        // Locked past the busy time-out, or a table that cannot be read: no answer to "is it there
        // already?", so nothing is added, and the user is not left to think it was.
        connection->Rollback();
        ShowMessage(kUnusableFile, kTitle);
    } else if (recordset->RecordCount() == 0) {
        recordset->AddRow();
        recordset->SetField(UrlField(), address);
        recordset->SetField(NameField(), name);
        recordset->Update();
        if (!recordset->LastFailed() && connection->Commit()) {
            added = recordset->AddedId();
        } else {
            connection->Rollback();
            ShowMessage(kUnusableFile, kTitle);
        }
    } else {
        connection->Rollback();
        ShowMessage(kAlreadyAdded, kTitle);
    }

    if (recordset)
        recordset->Close();
    if (connection)
        connection->Close();
    if (refresh)
        RefreshFavouritesPanelIfVisible();
    if (added)
        ShowAddedFavourite(*added, name);
}

void AddFavourite(const QString& name, const QString& address)
{
    // Recorders wait meanwhile, message boxes included; none of them waits for this thread while
    // it holds the lock, so nothing deadlocks.
    const std::lock_guard lock(LibraryLock);
    AddFavouriteLocked(name, address);
}

} // namespace

void AddToFavourites(const QString& mainPaneAddress)
{
    {
        const std::lock_guard lock(LibraryLock);
        // The title and the address it was fetched from: one page's, even once the pane has moved
        // on.
        const QString name = NameFromTitle(CurrentPageTitleLocked());
        if (!name.isEmpty()) {
            AddFavouriteLocked(name, CurrentPageTitleAddressLocked());
            return;
        }
    }
    // No film page has given a title yet (a synopsis page reached first): the page now in the
    // pane names the favourite, fetched as the history fetches it, off this thread. A page that
    // gives no name adds nothing: a nameless favourite could be neither seen nor opened.
    const QString address = mainPaneAddress;
    const QPointer<Form> window = MainWindow();
    if (address.trimmed().isEmpty() || !window)
        return;
    StartWorker([address, window] {
        const QString name = FetchPageTitleOf(address);
        if (name.isEmpty())
            return;
        PostToUiThread([name, address, window] {
            if (window)
                AddFavourite(name, address);
        });
    });
}
