// What the history and favourites panels share.
#include "library/side_panel.h"

#include "library/library_paths.h"
#include "library/library_schema.h"
#include "library/main_pane_access.h"
#include "library/panel_dock.h"
#include "ui/form.h"
#include "ui/list_box.h"
#include "ui/message_box.h"
#include "ui/window_loader.h"

#include <QPointer>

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
    c.window = FindWindow(panel.window);
    if (!c.window)
        return {};
    c.connection = c.window->Get<DatabaseConnection>(panel.connection);
    c.recordset = c.window->Get<Recordset>(panel.recordset);
    c.list = c.window->Get<ListBox>(panel.list);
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

const QString kUnusableFile = u"连接数据库失败"_s;

WindowNeeds NeedsOf(const SidePanel& panel)
{
    return { .controls = {
                 { panel.connection, u"database connection"_s },
                 { panel.recordset, u"recordset"_s },
                 { panel.list, u"list box"_s },
                 { PanelDockTickName(), u"timer"_s },
             },
        .menuItems = {} };
}

} // namespace

Handlers SidePanelHandlers(const SidePanel& panel)
{
    Handlers h;
    const SidePanelHandlerNames& names = panel.handlerNames;
    h.actions = {
        { names.created, [&panel] { RefreshSidePanel(panel); } },
        { u"DockPanel"_s, [&panel] { DockPanel(FindWindow(panel.window)); } },
        { names.open, [&panel] { OpenSidePanelEntry(panel); } },
        { names.clear, [&panel] { ClearSidePanel(panel); } },
        { names.deleteOne, [&panel] { DeleteSidePanelEntry(panel); } },
        { names.close, [&panel] { CloseSidePanel(panel); } },
    };
    return h;
}

void ShowSidePanel(const SidePanel& panel, const Handlers& handlers)
{
    const QPointer<Form> window = LoadWindow(panel.window, handlers, NeedsOf(panel));
    if (window)
        window->show();
}

void RefreshSidePanel(const SidePanel& panel)
{
    Form* window = FindWindow(panel.window);
    if (!window)
        return;
    DockPanel(window);
    LoadSidePanelList(panel);
}

void RefreshSidePanelIfVisible(const SidePanel& panel)
{
    const Form* window = FindWindow(panel.window);
    if (window && window->isVisible())
        RefreshSidePanel(panel);
}

void LoadSidePanelList(const SidePanel& panel)
{
    const PanelControls c = ControlsOf(panel);
    if (!c)
        return;
    const bool opened = OpenAndAttach(c);
    if (!opened && panel.reportsUnreadableList) {
        ShowMessage(kUnusableFile);
        if (!c.window)
            return;
    }
    // A table that cannot be read is no empty list: the history panel says so, as it does for a
    // file that cannot be opened, before falling back to the placeholder.
    if (!c.recordset->Run(panel.listQuery) && opened && panel.reportsUnreadableList) {
        ShowMessage(kUnusableFile);
        if (!c.window)
            return;
    }
    const int count = c.recordset->RecordCount();
    QStringList names;
    names.reserve(count);
    const QString nameField = NameField();
    QString name;
    for (int i = 0; i < count; ++i) {
        c.recordset->ReadField(nameField, name);
        names << name;
        c.recordset->NextRow();
    }
    if (count == 0)
        names << panel.placeholder;
    c.list->RemoveAll();
    // In one insertion: the list tells its view once, not once per row.
    c.list->addItems(names);
    CloseBoth(c);
}

void OpenSidePanelEntry(const SidePanel& panel)
{
    const PanelControls c = ControlsOf(panel);
    if (!c)
        return;
    OpenAndAttach(c);
    c.recordset->Run(panel.nameQuery, SelectedEntryText(*c.list));
    QString address;
    c.recordset->ReadField(UrlField(), address);
    ShowInMainPane(address);
    CloseBoth(c);
}

void ClearSidePanel(const SidePanel& panel)
{
    const PanelControls c = ControlsOf(panel);
    if (!c)
        return;
    OpenAndAttach(c);
    c.recordset->Run(panel.clear);
    c.recordset->Update();
    RefreshSidePanel(panel);
    CloseBoth(c);
}

void DeleteSidePanelEntry(const SidePanel& panel)
{
    const PanelControls c = ControlsOf(panel);
    if (!c)
        return;
    OpenAndAttach(c);
    c.recordset->Run(panel.nameDelete, SelectedEntryText(*c.list));
    c.recordset->Update();
    RefreshSidePanel(panel);
    CloseBoth(c);
}

void CloseSidePanel(const SidePanel& panel)
{
    if (Form* window = FindWindow(panel.window))
        window->close();
}
