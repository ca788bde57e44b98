// What the history and favourites panels share.
#include "library/side_panel.h"

#include "library/library_paths.h"
#include "library/library_schema.h"
#include "library/panel_dock.h"
#include "library/panel_list_model.h"
#include "library/side_panel_requests.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/list_box.h"
#include "ui/message_box.h"
#include "ui/ui_thread.h"
#include "ui/window_loader.h"

#include <QApplication>
#include <QPointer>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// A panel's own controls; false when the panel or one of them is missing.
struct PanelControls {
    QPointer<Form> window;
    DatabaseConnection* connection = nullptr;
    Recordset* recordset = nullptr;
    ListBox* list = nullptr;

    explicit operator bool() const { return window && connection && recordset && list; }
};

PanelControls ControlsOf(const SidePanel& panel)
{
    PanelControls c;
    c.window = FindWindow(panel.names.window);
    if (!c.window)
        return {};
    c.connection = c.window->Get<DatabaseConnection>(panel.names.connection);
    c.recordset = c.window->Get<Recordset>(panel.names.recordset);
    c.list = c.window->Get<ListBox>(panel.names.list);
    return c ? c : PanelControls {};
}

// The first steps of every operation: open, attach. The open's result is for those that test it.
bool OpenAndAttach(const PanelControls& c)
{
    const bool opened = c.connection->Open(LibraryFilePath());
    c.recordset->Attach(c.connection);
    return opened;
}

// The last step; the nested refresh of a clear or a delete may already have done it, or closed
// the panel through a message's modal loop.
void CloseBoth(const PanelControls& c)
{
    if (!c.window)
        return;
    c.recordset->Close();
    c.connection->Close();
}

QString SelectedEntryText(const ListBox& list) { return list.ItemText(list.SelectedIndex()); }

// The panels whose table a worker is emptying: until it is done their list shows the placeholder
// and their operations do nothing. UI thread.
QSet<const SidePanel*>& Clearing()
{
    static QSet<const SidePanel*> clearing;
    return clearing;
}

// The list's model, made the first time the list is filled; it goes with the list.
PanelListModel* ListModelOf(const SidePanel& panel, const PanelControls& c)
{
    if (auto* model = qobject_cast<PanelListModel*>(c.list->model()))
        return model;
    auto* model = new PanelListModel(
        { panel.page, panel.newestFirst, panel.placeholder }, c.connection, c.recordset, c.list);
    c.list->setModel(model);
    return model;
}

const QString kUnusableFile = u"连接数据库失败"_s;

} // namespace

Handlers SidePanelHandlers(const SidePanel& panel)
{
    Handlers h;
    const SidePanelHandlerNames& names = panel.handlerNames;
    h.actions = {
        { names.created, [&panel] { RefreshSidePanel(panel); } },
        { u"DockPanel"_s,
            [&panel] { DockPanel(FindWindow(panel.names.window), panel.names.tick); } },
        { names.open, [&panel] { OpenSidePanelEntry(panel); } },
        { names.clear, [&panel] { ClearSidePanel(panel); } },
        { names.deleteOne, [&panel] { DeleteSidePanelEntry(panel); } },
        { names.close, [&panel] { CloseSidePanel(panel); } },
    };
    return h;
}

void ShowSidePanel(const SidePanel& panel, const Handlers& handlers)
{
    // Opened from the keyboard (the focus is on the tab that opens it), the panel takes the focus,
    // so Tab goes on inside it; a click leaves the focus where it was.
    const bool fromKeyboard = qobject_cast<ImageButton*>(QApplication::focusWidget()) != nullptr;
    const QPointer<Form> window = LoadWindow(panel.names.window, handlers);
    if (!window)
        return;
    window->show();
    if (fromKeyboard) {
        window->raise();
        window->activateWindow();
    }
}

void RefreshSidePanel(const SidePanel& panel)
{
    Form* window = FindWindow(panel.names.window);
    if (!window)
        return;
    DockPanel(window, panel.names.tick);
    LoadSidePanelList(panel);
}

void RefreshSidePanelIfVisible(const SidePanel& panel)
{
    const Form* window = FindWindow(panel.names.window);
    // A panel away with the minimised main window is still open: it comes back up to date.
    if (window && (window->isVisible() || PanelAwayWithMainWindow(window)))
        RefreshSidePanel(panel);
}

void LoadSidePanelList(const SidePanel& panel)
{
    const PanelControls c = ControlsOf(panel);
    if (!c)
        return;
    if (Clearing().contains(&panel)) {
        ListModelOf(panel, c)->ShowPlaceholder();
        return;
    }
    const bool opened = OpenAndAttach(c);
    if (!opened && panel.reportsUnreadableList) {
        ShowMessage(kUnusableFile);
        if (!c.window)
            return;
    }
    // A table that cannot be read is no empty list: the history panel says so, as it does for a
    // file that cannot be opened, before falling back to the placeholder.
    if (!ListModelOf(panel, c)->Reload() && opened && panel.reportsUnreadableList) {
        ShowMessage(kUnusableFile);
        if (!c.window)
            return;
    }
    CloseBoth(c);
}

void ShowWrittenSidePanelRow(const SidePanel& panel, qint64 id, const QString& name)
{
    const PanelControls c = ControlsOf(panel);
    if (!c || Clearing().contains(&panel))
        return; // the refresh after the clear shows what the table holds
    const int selected = c.list->SelectedIndex();
    const bool replacesSelected
        = selected >= 0 && !c.list->IsPlaceholder(selected) && c.list->ItemText(selected) == name;
    const int shown = ListModelOf(panel, c)->ShowWrittenRow(id, name);
    // The film the user had picked is now the new row.
    if (replacesSelected && shown >= 0)
        c.list->SelectEntry(shown);
}

void OpenSidePanelEntry(const SidePanel& panel)
{
    const PanelControls c = ControlsOf(panel);
    if (!c || Clearing().contains(&panel))
        return;
    const int selected = c.list->SelectedIndex();
    if (selected >= 0 && c.list->IsPlaceholder(selected))
        return;
    OpenAndAttach(c);
    c.recordset->Run(panel.nameQuery, c.list->ItemText(selected));
    QString address;
    c.recordset->ReadField(UrlField(), address);
    emit SidePanelRequests::Instance().OpenInMainPane(address);
    CloseBoth(c);
}

void ClearSidePanel(const SidePanel& panel)
{
    const PanelControls c = ControlsOf(panel);
    if (!c || Clearing().contains(&panel))
        return;
    // Emptying a table takes the file's time, about a second for a million rows: a worker does it
    // on a connection of its own while the list shows what it will be, and the panel is refreshed
    // from the table once it is done, the rows still there if it failed. Meanwhile the panel's
    // other operations do nothing, rather than wait on the file's lock on this thread.
    Clearing().insert(&panel);
    ListModelOf(panel, c)->ShowPlaceholder();
    const QString path = LibraryFilePath();
    const bool started = StartWorker([&panel, path] {
        {
            DatabaseConnection connection;
            Recordset recordset;
            if (connection.Open(path)) {
                recordset.Attach(&connection);
                recordset.Run(panel.clear);
                recordset.Update();
            }
        }
        PostToUiThread([&panel] {
            Clearing().remove(&panel);
            RefreshSidePanel(panel);
        });
    });
    if (!started) {
        Clearing().remove(&panel);
        RefreshSidePanel(panel);
    }
}

void DeleteSidePanelEntry(const SidePanel& panel)
{
    const PanelControls c = ControlsOf(panel);
    if (!c || Clearing().contains(&panel))
        return;
    OpenAndAttach(c);
    c.recordset->Run(panel.nameDelete, SelectedEntryText(*c.list));
    c.recordset->Update();
    RefreshSidePanel(panel);
    CloseBoth(c);
}

void CloseSidePanel(const SidePanel& panel)
{
    Form* window = FindWindow(panel.names.window);
    if (!window)
        return;
    // The keys go back to the main window, not to whichever window the desktop picks.
    const bool hadFocus = window->isActiveWindow();
    window->close();
    if (Form* main = MainWindow(); hadFocus && main)
        main->activateWindow();
}
