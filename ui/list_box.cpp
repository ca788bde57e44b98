/*
 * Sets up the list view, measures and paints its entries through a private delegate, and
 * translates row numbers into model indexes. A row outside the model, or no model yet, gives an
 * invalid index, which ItemText, IsPlaceholder and ItemRect turn into an empty or false answer.
 * Double-click and Enter end in the same onItemActivated callback; it passes no row, so
 * SelectedIndex has to tell which entry is meant.
 */
#include "ui/list_box.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Entries are cut to the list's width with an ellipsis; a placeholder wraps instead, so its
// text is read whole.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!index.data(ListBox::kPlaceholderRole).toBool())
            return size;
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        if (!view)
            return size;
        QStyleOptionViewItem wrapped = option;
        initStyleOption(&wrapped, index);
        wrapped.features |= QStyleOptionViewItem::WrapText;
        // The style wraps text to the width of the option's rectangle, so that is set to the
        // viewport's; the height is what is being asked for, so 0 will do.
        wrapped.rect = QRect(0, 0, view->viewport()->width(), 0);
        const QSize whole = QStyledItemDelegate::sizeHint(wrapped, index);
        // Only the height grows: if the plain hint is 200 x 18 and the wrapped text needs 54, the
        // result is 200 x 54.
        return { size.width(), std::max(size.height(), whole.height()) };
    }

protected:
    // Painting and measuring both take their option from here, so a placeholder is drawn with the
    // same wrapping it was measured with.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(ListBox::kPlaceholderRole).toBool()) {
            option->features |= QStyleOptionViewItem::WrapText;
            option->textElideMode = Qt::ElideNone;
        }
    }
};

} // namespace

ListBox::ListBox(QWidget* parent)
    : QListView(parent)
{
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every entry as tall as the first: laying out a long list costs nothing per entry.
    setUniformItemSizes(true);
    // A view does not take ownership of its delegate; as a child of the list it is deleted with
    // it.
    setItemDelegate(new EntryDelegate(this));
    // The callback is looked up at each double-click, so it may be set or changed after
    // construction.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (onItemActivated)
            onItemActivated();
    });
}

int ListBox::SelectedIndex() const
{
    // A view has no selection model until it is given a model.
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListBox::SelectEntry(int index)
{
    if (!selectionModel())
        return;
    const QModelIndex entry = model()->index(index, 0);
    if (!entry.isValid()) {
        selectionModel()->clearSelection();
        return;
    }
    // Makes the entry current as well as selected, since keyPressEvent goes by the current entry.
    selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
}

QString ListBox::ItemText(int index) const
{
    const QModelIndex entry = model() ? model()->index(index, 0) : QModelIndex();
    if (!entry.isValid())
        return {};
    const QVariant text = entry.data(kEntryTextRole);
    // An entry text that is present but empty still wins; the display text stands in only when the
    // role gives no value at all.
    return text.isValid() ? text.toString() : entry.data(Qt::DisplayRole).toString();
}

bool ListBox::IsPlaceholder(int index) const
{
    const QModelIndex entry = model() ? model()->index(index, 0) : QModelIndex();
    return entry.isValid() && entry.data(kPlaceholderRole).toBool();
}

int ListBox::ItemCount() const { return model() ? model()->rowCount() : 0; }

QRect ListBox::ItemRect(int index) const
{
    const QModelIndex entry = model() ? model()->index(index, 0) : QModelIndex();
    return entry.isValid() ? visualRect(entry) : QRect();
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter is taken only when there is a callback to run and a current entry; other keys, the
    // arrows included, keep the list's usual behaviour.
    if (!enter || !onItemActivated || !currentIndex().isValid()) {
        QListView::keyPressEvent(event);
        return;
    }
    event->accept();
    onItemActivated();
}
