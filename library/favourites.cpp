// Adding the film now in the main pane to the favourites.
#include "library/favourites.h"

#include "library/current_page_title.h"
#include "library/library_controls.h"
#include "library/library_lock.h"
#include "library/library_paths.h"
#include "library/library_schema.h"
#include "library/recordset.h"
#include "library/side_panels.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/window_loader.h"

#include <QPointer>

#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
const QString kTitle = u"Tessik"_s;
const QString kUnusableFile = u"链接数据库失败"_s;
const QString kAlreadyAdded = u"对不起，该片您已经收藏过了"_s;
}

void AddToFavourites()
{
    // Recorders wait meanwhile, message boxes included; none of them waits for this thread while
    // it holds the lock, so nothing deadlocks.
    const std::lock_guard lock(LibraryLock);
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
    // The title and the address it was fetched from: one page's, even once the pane has moved on.
    const QString name = CurrentPageTitleLocked();
    const QString address = CurrentPageTitleAddressLocked();

    // The look-up and the add in one write transaction: no other writer can slip the same name in
    // between. Nothing is held while a message is up.
    const bool looked = opened && connection->BeginTransaction()
        && recordset->Run(LibraryStatement::FavouritesNameQuery, name);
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
