#include "ui/layout_file.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

QStringList SplitOutsideQuotes(const QString& text, QChar separator)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && quoted && i + 1 < text.size()) {
            current += c;
            current += text.at(++i);
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

static QString Unquote(const QString& raw)
{
    const QString trimmed = raw.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"')) {
        QString out;
        const QString inner = trimmed.mid(1, trimmed.size() - 2);
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner.at(i) == u'\\' && i + 1 < inner.size())
                ++i;
            out += inner.at(i);
        }
        return out;
    }
    return trimmed;
}

QString LookValues::Text(const QString& key) const { return Unquote(Raw(key)); }

QStringList LookValues::List(const QString& key) const
{
    if (!Has(key))
        return {};
    QStringList items;
    for (const QString& item : SplitOutsideQuotes(Raw(key), u','))
        items << Unquote(item);
    return items;
}

QStringList LookValues::Words(const QString& key) const
{
    QStringList words;
    for (const QString& word : SplitOutsideQuotes(Raw(key).trimmed(), u' ')) {
        if (!word.isEmpty())
            words << Unquote(word);
    }
    return words;
}

bool LookValues::Flag(const QString& key, bool fallback) const
{
    if (!Has(key))
        return fallback;
    const QString v = Text(key);
    return v == u"yes"_s || v == u"true"_s;
}

int LookValues::Number(const QString& key, int fallback) const
{
    bool ok = false;
    const int v = Text(key).toInt(&ok);
    return ok ? v : fallback;
}

const ControlDef* WindowDef::FindControl(const QString& controlName) const
{
    for (const ControlDef& c : controls) {
        if (c.name == controlName)
            return &c;
    }
    for (const ControlDef& c : nonVisual) {
        if (c.name == controlName)
            return &c;
    }
    return nullptr;
}

// "key: value; key: value" — a value may be a quoted text holding ';' or ':'.
static bool ParseItems(const QString& field, const std::function<void(QString, QString)>& add)
{
    for (const QString& item : SplitOutsideQuotes(field, u';')) {
        if (item.trimmed().isEmpty())
            continue;
        const qsizetype colon = item.indexOf(u':');
        if (colon < 0)
            return false;
        add(item.left(colon).trimmed(), item.mid(colon + 1));
    }
    return true;
}

static std::optional<QPoint> ParsePair(const QString& text, QChar separator)
{
    const QStringList parts = text.split(separator);
    if (parts.size() != 2)
        return std::nullopt;
    bool okX = false, okY = false;
    const int x = parts[0].trimmed().toInt(&okX);
    const int y = parts[1].trimmed().toInt(&okY);
    if (!okX || !okY)
        return std::nullopt;
    return QPoint(x, y);
}

static std::optional<QSize> ParseSize(QString text)
{
    text.replace(u'x', u'×');
    const auto pair = ParsePair(text, u'×');
    if (!pair)
        return std::nullopt;
    return QSize(pair->x(), pair->y());
}

static bool ParseYesNo(const QString& text, bool* value)
{
    const QString t = text.trimmed();
    if (t != u"yes"_s && t != u"no"_s)
        return false;
    *value = t == u"yes"_s;
    return true;
}

static bool ParseEvents(const QString& field, QHash<QString, QString>* events)
{
    return ParseItems(field,
        [&](const QString& key, const QString& value) { events->insert(key, value.trimmed()); });
}

static bool ParseLook(const QString& field, LookValues* look)
{
    return ParseItems(
        field, [&](const QString& key, const QString& value) { look->Set(key, value); });
}

// Control row: row | name | kind | left, top | width × height | visible | look | events
static bool ParseControlRow(const QStringList& f, ControlDef* c)
{
    if (f.size() != 8)
        return false;
    c->name = f[1].trimmed();
    c->kind = f[2].trimmed();
    const auto pos = ParsePair(f[3], u',');
    const auto size = ParseSize(f[4]);
    if (!pos || !size || c->name.isEmpty() || !ParseYesNo(f[5], &c->visible))
        return false;
    c->geometry = QRect(*pos, *size);
    return ParseLook(f[6], &c->look) && ParseEvents(f[7], &c->events);
}

std::optional<WindowDef> ParseLayout(const QString& text, QString* error)
{
    WindowDef def;
    const QStringList lines = text.split(u'\n');
    auto fail = [&](int lineIndex) {
        if (error)
            *error = u"line %1: %2"_s.arg(lineIndex + 1).arg(lines.value(lineIndex).trimmed());
        return std::nullopt;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = SplitOutsideQuotes(line, u'|');
        const QString head = f[0].trimmed();
        bool isRow = false;
        const int row = head.toInt(&isRow);
        if (isRow) {
            ControlDef c;
            if (!ParseControlRow(f, &c) || row != def.controls.size() + 1)
                return fail(i);
            def.controls << c;
        } else if (head == u"window"_s) {
            if (f.size() != 4 || !def.name.isEmpty())
                return fail(i);
            def.name = f[1].trimmed();
            if (def.name.isEmpty() || !ParseLook(f[2], &def.look)
                || !ParseEvents(f[3], &def.events))
                return fail(i);
        } else if (head == u"nonvisual"_s) {
            // nonvisual | name | kind | look | events
            ControlDef c;
            if (f.size() != 5)
                return fail(i);
            c.name = f[1].trimmed();
            c.kind = f[2].trimmed();
            if (c.name.isEmpty() || !ParseLook(f[3], &c.look) || !ParseEvents(f[4], &c.events))
                return fail(i);
            def.nonVisual << c;
        } else if (head == u"menu"_s) {
            // menu | name | events
            MenuDef m;
            QHash<QString, QString> events;
            if (f.size() != 3 || !ParseEvents(f[2], &events))
                return fail(i);
            m.name = f[1].trimmed();
            m.selectedHandler = events.value(u"selected"_s);
            def.menus << m;
        } else if (head == u"item"_s) {
            // item | menu | name | visible | events
            MenuItemDef item;
            QHash<QString, QString> events;
            if (f.size() != 5 || def.menus.isEmpty() || def.menus.last().name != f[1].trimmed()
                || !ParseYesNo(f[3], &item.visible) || !ParseEvents(f[4], &events))
                return fail(i);
            item.name = f[2].trimmed();
            item.selectedHandler = events.value(u"selected"_s);
            def.menus.last().items << item;
        } else {
            return fail(i);
        }
    }
    if (def.name.isEmpty()) {
        if (error)
            *error = u"no window line"_s;
        return std::nullopt;
    }
    return def;
}

std::optional<QString> ExpandLayoutTemplate(const QString& text,
    const std::function<QString(const QString& name)>& templateText, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QString templateName;
    QHash<QString, QString> values;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = SplitOutsideQuotes(line, u'|');
        const QString head = f[0].trimmed();
        if (head == u"template"_s && f.size() == 2 && templateName.isEmpty())
            templateName = f[1].trimmed();
        else if (head == u"value"_s && f.size() == 3 && !values.contains(f[1].trimmed()))
            values.insert(f[1].trimmed(), f[2].trimmed());
        else if (templateName.isEmpty() && values.isEmpty())
            return text; // a layout of its own
        else
            return fail(u"not a template value: %1"_s.arg(line));
    }
    if (templateName.isEmpty())
        return values.isEmpty() ? std::optional<QString>(text)
                                : fail(u"values without a template"_s);

    QString expanded = templateText(templateName);
    if (expanded.isEmpty())
        return fail(u"no template %1"_s.arg(templateName));
    static const QRegularExpression key(u"\\{([^{}]+)\\}"_s);
    QSet<QString> used;
    QString missing;
    expanded = [&] {
        QString out;
        qsizetype from = 0;
        for (auto it = key.globalMatch(expanded); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(expanded).mid(from, m.capturedStart() - from);
            const QString name = m.captured(1);
            if (!values.contains(name) && missing.isEmpty())
                missing = name;
            out += values.value(name);
            used.insert(name);
            from = m.capturedEnd();
        }
        out += QStringView(expanded).mid(from);
        return out;
    }();
    if (!missing.isEmpty())
        return fail(u"no value for {%1}"_s.arg(missing));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!used.contains(it.key()))
            return fail(u"value %1 stands for nothing in %2"_s.arg(it.key(), templateName));
    }

    // Control rows go in the places the template gives them, by their row numbers.
    QStringList lines = expanded.split(u'\n');
    QList<qsizetype> places;
    QList<std::pair<int, QString>> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bool isRow = false;
        const int row = SplitOutsideQuotes(lines[i], u'|')[0].trimmed().toInt(&isRow);
        if (isRow) {
            places << i;
            rows << std::pair(row, lines[i]);
        }
    }
    std::stable_sort(
        rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < places.size(); ++i)
        lines[places[i]] = rows[i].second;
    return lines.join(u'\n');
}
