#pragma once
// Window definitions as data: the parsed form of a layout file.

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Design values of one control or window, as "key: value" items.
class LookValues {
public:
    void Set(const QString& key, const QString& rawValue) { m_values.insert(key, rawValue); }
    bool Has(const QString& key) const { return m_values.contains(key); }
    QString Raw(const QString& key) const { return m_values.value(key); }
    // A quoted text keeps everything between its quotes; an unquoted one is trimmed.
    QString Text(const QString& key) const;
    // Comma-separated items, each unquoted; empty items are kept.
    QStringList List(const QString& key) const;
    // Whitespace-separated words (quoted words keep their spaces).
    QStringList Words(const QString& key) const;
    bool Flag(const QString& key, bool fallback = false) const;
    int Number(const QString& key, int fallback = 0) const;
    QStringList Keys() const { return m_values.keys(); }

private:
    QHash<QString, QString> m_values;
};

struct ControlDef {
    QString name;
    QString kind;
    QRect geometry;
    bool visible = true;
    LookValues look;
    QHash<QString, QString> events; // event name -> handler name
};

struct MenuItemDef {
    QString name;
    bool visible = true;
    QString selectedHandler;
};

struct MenuDef {
    QString name;
    QString selectedHandler; // the menu's own selection event
    QList<MenuItemDef> items;
};

struct WindowDef {
    QString name;
    LookValues look; // caption, position, size, visible, taskbar, draggable
    QHash<QString, QString> events;
    QList<ControlDef> controls; // row 1 (frontmost) first
    QList<ControlDef> nonVisual;
    QList<MenuDef> menus;

    const ControlDef* FindControl(const QString& controlName) const;
};

// Parses a layout text; on a malformed line gives nothing and says which line in *error.
std::optional<WindowDef> ParseLayout(const QString& text, QString* error = nullptr);

// Splits at separator characters that stand outside double quotes.
QStringList SplitOutsideQuotes(const QString& text, QChar separator);

// A layout made from another: "template | name" names the template, whose text templateText
// gives, and "value | key | text" lines give what stands for each "{key}" in it. A template's
// control rows may stand in any order; the text made lists them by their row numbers, the rest
// of the template in place. A text that names no template is given unchanged. On a key without
// a value, a value no key takes, or another line beside these, gives nothing and says which in
// *error.
std::optional<QString> ExpandLayoutTemplate(const QString& text,
    const std::function<QString(const QString& name)>& templateText, QString* error = nullptr);
