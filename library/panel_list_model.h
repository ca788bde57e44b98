// The entries of a side panel's list: the rows of its table in the list's order, read a page at a
// time as the list is scrolled, or the single placeholder entry of an empty table.
#pragma once

#include "library/recordset.h"

#include <QAbstractListModel>
#include <QPointer>

#include <vector>

// An entry shows its row's name cleaned (CleanTitle) and stands for the name as stored, which
// handlers look the row up by (ListBox::kEntryTextRole).
// Opening the panel reads one page, whatever the size of the table; scrolling to the last entry
// read asks for the next. Each read is one query through the id's index on the panel's own
// connection and recordset, opened for it unless already open. So what the list holds is what has
// been shown, and it goes with the panel. UI thread only.
class PanelListModel : public QAbstractListModel {
    Q_OBJECT

public:
    struct Source {
        LibraryStatement page; // HistoryPage or FavouritesPage
        bool newestFirst; // larger ids first (the history) or smaller ones (the favourites)
        QString placeholder;
    };
    // The rows a page query asks for: about two screens of the list.
    static constexpr int kPageRows = 64;

    PanelListModel(
        Source source, DatabaseConnection* connection, Recordset* recordset, QObject* parent);

    // Drops every entry and reads the first page again; the placeholder entry when the table
    // holds no row or could not be read. False when it could not be read. Blocks on disk I/O and
    // up to the busy time-out.
    bool Reload();
    // Drops every entry for the placeholder alone, reading nothing: what an emptied table shows.
    void ShowPlaceholder();
    // A row just written to the table (id, name): it takes the place its id gives it among the
    // entries read, and an entry shown under the same name with a smaller id (the row it replaced)
    // goes.
    // Nothing when an entry of that name and a larger or equal id is there already, or when its
    // place lies beyond the entries read (it is read with its page). A placeholder list is
    // reloaded. Returns the entry's row, or -1 when it shows none.
    int ShowWrittenRow(qint64 id, const QString& name);
    bool IsPlaceholder(int row) const { return m_placeholder && row == 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Entry {
        qint64 id;
        QString name;
    };

    // Reads the page after the row with id after; false when it could not be read.
    bool ReadPage(qint64 after, std::vector<Entry>& page);
    // Whether id comes before the entry's id in the list's order.
    bool Before(qint64 id, const Entry& entry) const;

    Source m_source;
    QPointer<DatabaseConnection> m_connection;
    QPointer<Recordset> m_recordset;
    std::vector<Entry> m_entries;
    bool m_placeholder = false;
    // Every row of the table is among the entries (or could not be read): nothing more to fetch.
    bool m_complete = true;
};
