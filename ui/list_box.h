#pragma once
// A vertical list of text entries over a model; a double-click activates an entry, and so does
// Enter.

#include <QListView>

#include <functional>

class ListBox : public QListView {
    Q_OBJECT
public:
    // The text an entry stands for, which handlers look rows up by; the display text, when a model
    // gives no such text.
    static constexpr int kEntryTextRole = Qt::UserRole + 1;
    // True for an entry that stands for no row at all (an empty list's placeholder): it is shown
    // whole, wrapped onto more lines if need be, instead of cut to the list's width.
    static constexpr int kPlaceholderRole = Qt::UserRole + 2;

    explicit ListBox(QWidget* parent);
    // -1 when nothing is selected. UI thread, as every function here.
    int SelectedIndex() const;
    // Selects the entry at index alone (nothing for -1), as a click would.
    void SelectEntry(int index);
    // Empty for an index outside the list.
    QString ItemText(int index) const;
    bool IsPlaceholder(int index) const;
    // The entries the model holds now (a model that fetches on demand holds what was shown).
    int ItemCount() const;
    // Where the entry is drawn, in viewport coordinates; empty for an index outside the list.
    QRect ItemRect(int index) const;

    std::function<void()> onItemActivated;

protected:
    void keyPressEvent(QKeyEvent*) override;
};
