#pragma once
// A vertical list of text items; a double-click activates an item.

#include <QListWidget>

#include <functional>

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent);
    void RemoveAll() { clear(); }
    // -1 when nothing is selected.
    int SelectedIndex() const;
    // Empty for an index outside the list.
    QString ItemText(int index) const;
    int ItemCount() const { return count(); }

    std::function<void()> onItemActivated;
};
