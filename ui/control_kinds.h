#pragma once
// The kinds of control a window definition can name: which look keys and events each row of
// that kind may give, and how a control of the kind is made.

#include "ui/layout_file.h"

#include <QStringList>

#include <functional>

class Form;
class QObject;
struct Handlers;

struct ControlKind {
    bool visual = false; // a row of the control table, else a non-visual row
    QStringList keys;
    QStringList events;
    std::function<QObject*(const ControlDef&, Form* window, const Handlers&)> make;
};

// The kind of that name; nullptr when no layer provides it. UI thread.
const ControlKind* FindControlKind(const QString& kind);
// Adds or replaces a kind. UI thread, before windows that use the kind are loaded.
void AddControlKind(const QString& kind, ControlKind definition);

// The handler bound to an event, nullptr-like when the table has none of that name.
std::function<void()> BoundAction(
    const Handlers& handlers, const QHash<QString, QString>& events, const QString& event);
