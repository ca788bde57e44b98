// The layout file reader: what it rejects (and where it says so), what quoted values keep, and
// the three built-in window definitions.
#include "ui/layout_file.h"

#include <QFile>
#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A window line after a comment and a blank line, so that a bad line below it is line 4 or later.
const QString kHead = u"# test window\n\nwindow | w | size: 10 × 10 | \n"_s;
// A correct row 1, put first where the fault has to be in a later line.
const QString kGoodRow = u"1 | a | label | 0, 0 | 5 × 5 | yes | caption: \"x\" | "_s;

QString BuiltInText(const QString& fileName)
{
    // The layouts are read from the program's Qt resources. One that cannot be opened gives an
    // empty text, which callers take as missing.
    QFile file(u":/layouts/"_s + fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A built-in layout with the template it names, if any, filled in.
QString ExpandedBuiltInText(const QString& fileName)
{
    // A template name becomes a file name by turning spaces into underscores, "a b" into
    // "a_b.layout". The name is taken by value because replace() changes it in place.
    const auto expanded = ExpandLayoutTemplate(BuiltInText(fileName),
        [](QString name) { return BuiltInText(name.replace(u' ', u'_') + u".layout"_s); });
    // A refused expansion becomes an empty text, which BuiltInLayoutsParse() checks for before it
    // parses.
    return expanded.value_or(QString());
}

// The names of a layout text's lines of one sort, read plainly from its "|" columns: control
// rows (a row number first) in row order, or the lines that start with that word.
QStringList NamesOfLines(const QString& text, const QString& first = {})
{
    // Keyed by row number, so the names come out in row order whatever the order of the lines.
    QMap<int, QString> rows;
    QStringList named;
    for (const QString& line : text.split(u'\n')) {
        // Quotes are not heeded here. That does no harm, since only the first two columns are read
        // and quoted values come after them.
        const QStringList columns = line.split(u'|');
        if (line.startsWith(u'#') || columns.size() < 2)
            continue;
        const QString head = columns[0].trimmed();
        bool isRow = false;
        // A word such as "nonvisual" is no number and leaves isRow false, which tells control rows
        // from the other lines.
        const int row = head.toInt(&isRow);
        // Without a word only numbered rows are gathered; with one, only lines whose first column
        // is exactly that word.
        if (first.isEmpty() && isRow)
            rows.insert(row, columns[1].trimmed());
        else if (!first.isEmpty() && head == first)
            named << columns[1].trimmed();
    }
    return first.isEmpty() ? rows.values() : named;
}

// Row numbers and control names are keys like any other text, so the values decide which control
// comes first.
const QString kTemplate = uR"(# a template
window | {window} | size: 10 × 10 |
{a row} | {a} | label | 0, 0 | 5 × 5 | yes | caption: "{text}" |
# between the rows
{b row} | {b} | label | 0, 0 | 5 × 5 | yes | |
nonvisual | t | timer | interval: {interval} |
)"_s;
}

// The parser and the template expansion are tested on small texts made here, then on the built-in
// files, whose names are read a second time by NamesOfLines() as an independent check.
class TestLayoutFile : public QObject {
    Q_OBJECT

private slots:
    void MalformedLineIsNamed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("badLine");

        auto row = [](const char* name, const QString& body, int line) {
            QTest::newRow(name) << kHead + body << line;
        };
        row("row with a field missing", u"1 | a | label | 0, 0 | 5 × 5 | yes"_s, 4);
        row("position with one number", u"1 | a | label | 0 | 5 × 5 | yes | | "_s, 4);
        row("position not a number", u"1 | a | label | x, 0 | 5 × 5 | yes | | "_s, 4);
        row("size without a times sign", u"1 | a | label | 0, 0 | 5 5 | yes | | "_s, 4);
        row("visible neither yes nor no", u"1 | a | label | 0, 0 | 5 × 5 | maybe | | "_s, 4);
        row("control without a name", u"1 |  | label | 0, 0 | 5 × 5 | yes | | "_s, 4);
        row("look item without a colon", u"1 | a | label | 0, 0 | 5 × 5 | yes | caption \"x\" | "_s,
            4);
        row("event item without a colon", u"1 | a | label | 0, 0 | 5 × 5 | yes | | clicked Go"_s,
            4);
        // The open quote hides the last "|", so the row ends up one field short.
        row("unclosed quote swallows the separators",
            u"1 | a | label | 0, 0 | 5 × 5 | yes | caption: \"x | "_s, 4);
        row("first row numbered 2", u"2 | a | label | 0, 0 | 5 × 5 | yes | | "_s, 4);
        row("row number repeated", kGoodRow + u"\n1 | b | label | 0, 0 | 5 × 5 | yes | | "_s, 5);
        row("row after comments and blank lines",
            kGoodRow + u"\n\n# note\n\n3 | b | label | 0, 0 | 5 × 5 | yes | | "_s, 8);
        row("unknown line", kGoodRow + u"\nhello there"_s, 5);
        row("second window line", u"window | v | size: 1 × 1 | "_s, 4);
        row("nonvisual with a field missing", u"nonvisual | t | timer | interval: 1"_s, 4);
        row("menu with a field missing", u"menu | m"_s, 4);
        // An item names its menu and has to come after that menu's line, with no other menu in
        // between; this row and the next break that rule.
        row("item before any menu", u"item | m | a | yes | "_s, 4);
        row("item of another menu than the last", u"menu | m | \nitem | n | a | yes | "_s, 5);
        row("item visible neither yes nor no", u"menu | m | \nitem | m | a | perhaps | "_s, 5);
        // The text still has its carriage return after the split at line feeds, so
        // MalformedLineIsNamed() trims it before looking for it in the message.
        row("bad line in a file with CRLF line ends", u"1 | a | label | 0, 0 | 5 × 5 | yes\r\n"_s,
            4);
    }

    void MalformedLineIsNamed()
    {
        QFETCH(QString, text);
        QFETCH(int, badLine);

        QString error;
        QVERIFY(!ParseLayout(text, &error));
        QVERIFY2(error.startsWith(u"line %1:"_s.arg(badLine)), qPrintable(error));
        // Lines are counted from 1 and the list from 0, hence the minus one. The message must
        // quote the bad line as well as number it.
        const QString badText = text.split(u'\n').value(badLine - 1).trimmed();
        QVERIFY2(error.contains(badText), qPrintable(error));
    }

    void WindowLineIsRequired()
    {
        QString error;
        // The row is correct in itself, so only the lack of a window line can be the reason. No
        // line is at fault, so just some message is required.
        QVERIFY(!ParseLayout(kGoodRow, &error));
        QVERIFY(!error.isEmpty());
    }

    void QuotedValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("leading and trailing spaces kept") << u"\"   a b  \""_s << u"   a b  "_s;
        // Holds each separator of the format, for fields, look items, keys and number pairs; none
        // of them may split a quoted value.
        QTest::newRow("separators inside quotes") << u"\"a; b | c: d, e\""_s << u"a; b | c: d, e"_s;
        // Once the C++ escapes are resolved the file text is "say \"hi\"": a backslash before a
        // quote keeps the quote as part of the value.
        QTest::newRow("escaped quote") << u"\"say \\\"hi\\\"\""_s << u"say \"hi\""_s;
        QTest::newRow("empty quotes") << u"\"\""_s << QString();
        // Spaces around a value count only inside quotes.
        QTest::newRow("unquoted value is trimmed") << u"   plain text  "_s << u"plain text"_s;
        QTest::newRow("only spaces in quotes") << u"\"    \""_s << u"    "_s;
    }

    // Captions travel through the whole line: row separators, look items, then the quotes.
    void QuotedValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);

        // The second item shows that the quoted one ended where it should, and that a # inside a
        // line does not start a comment.
        const QString layout = kHead
            + u"1 | a | label | 0, 0 | 5 × 5 | yes | caption: %1; text: #FFFFFF | "_s.arg(value);
        QString error;
        const auto def = ParseLayout(layout, &error);
        QVERIFY2(def, qPrintable(error));
        QCOMPARE(def->controls.size(), 1);
        QCOMPARE(def->controls[0].look.Text(u"caption"_s), text);
        QCOMPARE(def->controls[0].look.Text(u"text"_s), u"#FFFFFF"_s);
    }

    void PlayHintCaptionKeepsItsSpaces()
    {
        const auto def = ParseLayout(BuiltInText(u"main.layout"_s));
        QVERIFY(def);
        // Points into def, so it is only good while def lives.
        const ControlDef* strip = def->FindControl(u"播放遮蔽"_s);
        QVERIFY(strip);
        // Sixteen spaces lead and five stand in the middle; a reader that trimmed quoted text or
        // collapsed runs of spaces would fail here.
        const QString expected
            = QString(16, u' ') + u"电影虽然好看"_s + QString(5, u' ') + u"但还是要注意休息哦"_s;
        QCOMPARE(strip->look.Text(u"caption"_s), expected);
    }

    void TemplateIsFilledIn_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("expanded"); // empty: refused
        QTest::addColumn<QString>("fault");

        // A value for every key of kTemplate but the two row numbers, which the rows below add or
        // leave out.
        const QString all
            = u"value | window | w\nvalue | a | 甲\nvalue | b | 乙\nvalue | text | x y\n"
              u"value | interval | 5\n"_s;
        QTest::newRow("rows in their own order")
            << u"template | t\n"_s + all + u"value | a row | 1\nvalue | b row | 2"_s
            << u"# a template\nwindow | w | size: 10 × 10 |\n1 | 甲 | label | 0, 0 | 5 × 5 | yes | caption: \"x y\" |\n# between the rows\n2 | 乙 | label | 0, 0 | 5 × 5 | yes | |\nnonvisual | t | timer | interval: 5 |\n"_s
            << QString();
        // The template's first row gets number 2 and its second number 1, so the two lines change
        // places in the result. The comment between them stays where it was: only rows are put in
        // order.
        QTest::newRow("rows the other way round")
            << u"# comment\ntemplate | t\n\n"_s + all + u"value | a row | 2\nvalue | b row | 1"_s
            << u"# a template\nwindow | w | size: 10 × 10 |\n1 | 乙 | label | 0, 0 | 5 × 5 | yes | |\n# between the rows\n2 | 甲 | label | 0, 0 | 5 × 5 | yes | caption: \"x y\" |\nnonvisual | t | timer | interval: 5 |\n"_s
            << QString();
        // Everything but {b row} is given. A key left open refuses the whole layout instead of
        // staying in the text.
        QTest::newRow("a key without a value") << u"template | t\n"_s + all + u"value | a row | 1"_s
                                               << QString() << u"no value for {b row}"_s;
        // A value without a key is refused too, so a misspelt key cannot go unnoticed.
        QTest::newRow("a value no key takes")
            << u"template | t\n"_s + all + u"value | a row | 1\nvalue | b row | 2\nvalue | c | 3"_s
            << QString() << u"value c stands for nothing in t"_s;
        // Most keys have no value here either, yet the repeated one is reported: the value lines
        // are checked before the template is filled in.
        QTest::newRow("a value given twice")
            << u"template | t\nvalue | a | 1\nvalue | a | 2"_s << QString()
            << u"not a template value: value | a | 2"_s;
        QTest::newRow("a control row beside the values")
            << u"template | t\n1 | a | label | 0, 0 | 5 × 5 | yes | |"_s << QString()
            << u"not a template value: 1 | a | label | 0, 0 | 5 × 5 | yes | |"_s;
        QTest::newRow("a template that does not exist")
            << u"template | none\n"_s + all << QString() << u"no template none"_s;
        QTest::newRow("values without a template")
            << all << QString() << u"values without a template"_s;
    }

    void TemplateIsFilledIn()
    {
        QFETCH(QString, values);
        QFETCH(QString, expanded);
        QFETCH(QString, fault);

        QString error;
        // The lookup answers with an empty text for any name but "t", and that is how an unknown
        // template is told.
        const auto made = ExpandLayoutTemplate(
            values, [](const QString& name) { return name == u"t"_s ? kTemplate : QString(); },
            &error);
        // A refusal becomes an empty text, so these two comparisons cover both outcomes: a result
        // with no message, or a message with no result.
        QCOMPARE(made.value_or(QString()), expanded);
        QCOMPARE(error, fault);
    }

    // A layout of its own goes through unchanged.
    void LayoutWithoutTemplateIsKept()
    {
        const QString text = BuiltInText(u"main.layout"_s);
        // The lookup knows no template, so the text can only come back whole if the layout names
        // none.
        QCOMPARE(ExpandLayoutTemplate(text, [](const QString&) { return QString(); }), text);
    }

    void BuiltInLayoutsParse_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("draggable");

        QTest::newRow("main window") << u"main.layout"_s << u"main"_s << QSize(1000, 585) << true;
        QTest::newRow("history panel")
            << u"history_panel.layout"_s << u"history panel"_s << QSize(120, 585) << false;
        QTest::newRow("favourites panel")
            << u"favourites_panel.layout"_s << u"favourites panel"_s << QSize(120, 585) << false;
    }

    // Every control, non-visual control and menu of the file, in its order.
    void BuiltInLayoutsParse()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, draggable);

        const QString text = ExpandedBuiltInText(file);
        // Keeps a missing file or a refused template apart from a parse error, which is reported
        // below with its own message.
        QVERIFY2(!text.isEmpty(), "layout missing from the resources or its template");
        QString error;
        const auto def = ParseLayout(text, &error);
        QVERIFY2(def, qPrintable(error));
        QCOMPARE(def->name, name);
        // The size is compared as it stands in the file, such as "1000 × 585", with the times sign
        // and not the letter x.
        QCOMPARE(
            def->look.Raw(u"size"_s).trimmed(), u"%1 × %2"_s.arg(size.width()).arg(size.height()));
        QCOMPARE(def->look.Flag(u"draggable"_s), draggable);

        QStringList names;
        for (const ControlDef& c : def->controls)
            names << c.name;
        // Row order is what counts: the parsed controls must match the file's rows sorted by
        // number.
        const QStringList controls = NamesOfLines(text);
        // Two empty lists would compare equal, so there must be at least one control.
        QVERIFY(!controls.isEmpty());
        QCOMPARE(names, controls);

        QStringList nonVisualNames, menuNames;
        for (const ControlDef& c : def->nonVisual)
            nonVisualNames << c.name;
        for (const MenuDef& m : def->menus)
            menuNames << m.name;
        // Unlike the controls, these lists may both be empty, since a window need not have timers
        // or menus.
        QCOMPARE(nonVisualNames, NamesOfLines(text, u"nonvisual"_s));
        QCOMPARE(menuNames, NamesOfLines(text, u"menu"_s));
    }
};

// Creates no application object; parsing text and reading resources work without one.
QTEST_APPLESS_MAIN(TestLayoutFile)
#include "tst_layout_file.moc"
