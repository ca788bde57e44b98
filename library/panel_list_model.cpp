// The entries of a side panel's list, read a page at a time.
#include "library/panel_list_model.h"

#include "library/library_paths.h"
#include "library/library_schema.h"
#include "remote/title_text.h"
#include "ui/list_box.h"

#include <limits>

PanelListModel::PanelListModel(
    Source source, DatabaseConnection* connection, Recordset* recordset, QObject* parent)
    : QAbstractListModel(parent)
    , m_source(std::move(source))
    , m_connection(connection)
    , m_recordset(recordset)
{
}

bool PanelListModel::Before(qint64 id, const Entry& entry) const
{
    return m_source.newestFirst ? id > entry.id : id < entry.id;
}

bool PanelListModel::ReadPage(qint64 after, std::vector<Entry>& page)
{
    if (!m_connection || !m_recordset)
        return false;
    // Inside a delete or a clear the panel's connection is open already: it stays so for them.
    const bool wasOpen = m_connection->IsOpen();
    if (!wasOpen && !m_connection->Open(LibraryFilePath()))
        return false;
    m_recordset->Attach(m_connection);
    const bool read = m_recordset->RunPage(m_source.page, after, kPageRows);
    const int count = m_recordset->RecordCount();
    page.reserve(size_t(count));
    const QString idField = FieldName(kIdColumn);
    const QString nameField = NameField();
    QString id;
    QString name;
    for (int i = 0; read && i < count; ++i) {
        m_recordset->ReadField(idField, id);
        m_recordset->ReadField(nameField, name);
        page.push_back({ id.toLongLong(), name });
        m_recordset->NextRow();
    }
    m_recordset->Close();
    if (!wasOpen)
        m_connection->Close();
    return read;
}

bool PanelListModel::Reload()
{
    std::vector<Entry> page;
    const qint64 beforeAll = m_source.newestFirst ? std::numeric_limits<qint64>::max()
                                                  : std::numeric_limits<qint64>::min();
    const bool read = ReadPage(beforeAll, page);
    beginResetModel();
    m_entries = std::move(page);
    m_entries.shrink_to_fit();
    m_placeholder = m_entries.empty();
    m_complete = !read || m_entries.size() < size_t(kPageRows);
    endResetModel();
    return read;
}

void PanelListModel::ShowPlaceholder()
{
    beginResetModel();
    m_entries = {};
    m_placeholder = true;
    m_complete = true;
    endResetModel();
}

int PanelListModel::ShowWrittenRow(qint64 id, const QString& name)
{
    if (m_placeholder) {
        Reload();
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].id == id)
                return int(i);
        }
        return -1;
    }
    // Rows are of one title when they show as one: a row stored before titles were cleaned gave
    // way to the new one like a row of the very same name.
    const QString shown = CleanTitle(name);
    for (const Entry& entry : m_entries) {
        if (CleanTitle(entry.name) == shown && !Before(id, entry) && entry.id != id)
            return -1; // a later row of that name is shown already
        if (entry.id == id)
            return -1; // read with its page meanwhile
    }
    // The row it replaced (the name is a row's key; a file from elsewhere may hold it twice).
    for (size_t i = m_entries.size(); i-- > 0;) {
        if (CleanTitle(m_entries[i].name) == shown) {
            beginRemoveRows({}, int(i), int(i));
            m_entries.erase(m_entries.begin() + qsizetype(i));
            endRemoveRows();
        }
    }
    size_t at = 0;
    while (at < m_entries.size() && !Before(id, m_entries[at]))
        ++at;
    if (at == m_entries.size() && !m_complete)
        return -1;
    beginInsertRows({}, int(at), int(at));
    m_entries.insert(m_entries.begin() + qsizetype(at), Entry { id, name });
    endInsertRows();
    return int(at);
}

int PanelListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_placeholder ? 1 : int(m_entries.size());
}

QVariant PanelListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool placeholder = IsPlaceholder(index.row());
    switch (role) {
    // Shown as a title is now, whatever a row stored before holds; looked up by what it holds.
    case Qt::DisplayRole:
        return placeholder ? m_source.placeholder : CleanTitle(m_entries[size_t(index.row())].name);
    case ListBox::kEntryTextRole:
        return placeholder ? m_source.placeholder : m_entries[size_t(index.row())].name;
    case ListBox::kPlaceholderRole:
        return placeholder;
    default:
        return {};
    }
}

bool PanelListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_complete && !m_entries.empty();
}

void PanelListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    std::vector<Entry> page;
    const bool read = ReadPage(m_entries.back().id, page);
    // A file that has become unreadable ends the list where it is, rather than being asked again
    // on every scroll.
    m_complete = !read || page.size() < size_t(kPageRows);
    if (page.empty())
        return;
    const int first = int(m_entries.size());
    beginInsertRows({}, first, first + int(page.size()) - 1);
    m_entries.insert(m_entries.end(), page.begin(), page.end());
    endInsertRows();
}
