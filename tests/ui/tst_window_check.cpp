// A definition that does not agree with the code that loads it is refused at load, each fault
// named: kinds, look keys and events the loader does not know, handlers missing on either side,
// and controls or menu items the code reaches by name.
#include "ui/edit_box.h"
#include "ui/form.h"
#include "ui/labels.h"
#include "ui/list_box.h"
#include "ui/window_loader.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The definition that the fault rows edit by plain text replacement. A fragment is replaced
// wherever it occurs, so a row's fragment has to be long enough to hit just the cells it means.
// Taken as it stands, with SoundHandlers() and kNeeds, it must give no fault.
const QString kSound = uR"(
window | 试验窗口 | caption: ""; position: 0, 0; size: 100 × 100; visible: no | created: Made
1 | 按钮 | transparent label | 0, 0 | 10 × 10 | yes | caption: "按"; cursor: hand | left button down: Press
2 | 列表 | list box | 0, 10 | 10 × 10 | yes | text: #000000; background: #FFFFFF; border: thin; accessible name: "列表" | item activated: Pick
3 | 输入 | edit box | 0, 20 | 10 × 10 | yes | text: "输入"; background: #FFFFFF; border: sunken | key down: Type
nonvisual | 时钟 | timer | interval: 5 | tick: Tick
nonvisual | 别的 | kind of another layer | |
menu | 菜单 |
item | 菜单 | 项 | yes | selected: Choose
)"_s;

// Supplies exactly the handler names kSound binds. A name added here but not there would be
// reported as bound by nothing, and one left out as missing. The bodies are empty because only the
// names matter to these tests.
Handlers SoundHandlers()
{
    Handlers h;
    for (const QString& name : { u"Made"_s, u"Press"_s, u"Pick"_s, u"Tick"_s, u"Choose"_s })
        h.actions[name] = [] {};
    // Key-down handlers take the key and live in a table of their own, so a name present in the
    // actions does not satisfy a key down event.
    h.keyDown[u"Type"_s] = [](int) {};
    return h;
}

// The edit box is left out on purpose of the comparison below: a wrong kind for the list gives two
// faults, one of them from here, while a wrong kind for the edit box gives one.
const WindowNeeds kNeeds {
    .controls = { { u"按钮"_s, u"transparent label"_s }, { u"列表"_s, u"list box"_s } },
    .menuItems = { { u"菜单"_s, u"项"_s } },
};

// A text that does not parse ends the whole test program, so an edited definition must stay well
// formed: its faults have to be ones of meaning, not of syntax.
WindowDef Parsed(const QString& text)
{
    const auto def = ParseLayout(text);
    if (!def)
        qFatal("fixture does not parse");
    return *def;
}

// A window of one control row, loaded with no handlers.
Form* LoadOneRow(const QString& row)
{
    // The row starts at the kind and ends inside the look cell; the closing bar ends that cell and
    // leaves the events empty. "edit box | 0, 0 | 100 × 20 | yes | " thus becomes a whole row for
    // the control 控件.
    const WindowDef def
        = Parsed(u"window | 一行 | size: 200 × 200 |\n1 | 控件 | "_s + row + u" |"_s);
    return LoadWindow(def, Handlers {});
}

// Where a caption's drawn rows begin and end, in a label of white text on black.
std::pair<int, int> DrawnRows(QWidget* label)
{
    // Scans from the top, so the first light row stays in first and the latest one in last: light
    // pixels in rows 70 to 79 give { 70, 79 }. With no light pixel both stay -1, which callers
    // must check.
    const QImage image = label->grab().toImage();
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Text edges are blended with the black behind them; only pixels brighter than middle
            // grey count as drawn.
            if (qGray(image.pixel(x, y)) > 128) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return { first, last };
}
}

// Faults are tested on the parsed text alone, through DefinitionFaults(), without making a window.
// The look tests go the whole way, from a row through LoadWindow() to the finished widget. The
// last test joins the two: a fault has to stop LoadWindow() itself.
class TestWindowCheck : public QObject {
    Q_OBJECT

private slots:
    // Each row names a fragment of kSound, what replaces it, and the complete list of faults in
    // the order they are reported.
    void FaultsAreNamed_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("faults");

        QTest::newRow("sound") << QString() << QString() << QStringList {};
        QTest::newRow("unknown key of a control")
            << u"cursor: hand"_s << u"cursor: hand; valgin: top"_s
            << QStringList { u"按钮: unknown key \"valgin\""_s };
        QTest::newRow("key of another kind")
            << u"caption: \"按\""_s << u"caption: \"按\"; border: thin"_s
            << QStringList { u"按钮: unknown key \"border\""_s };
        QTest::newRow("unknown key of the window")
            << u"visible: no"_s << u"visible: no; colour: red"_s
            << QStringList { u"window: unknown key \"colour\""_s };
        // A non-visual kind that the loader does not provide is no fault in itself, as the sound
        // row shows, but a key given to it is.
        QTest::newRow("key of a kind no layer provides")
            << u"kind of another layer | |"_s << u"kind of another layer | size: 3 |"_s
            << QStringList { u"别的: unknown key \"size\""_s };
        // Press is not listed as unbound here: a handler named under an unknown event still counts
        // as bound.
        QTest::newRow("unknown event") << u"left button down: Press"_s << u"clicked: Press"_s
                                       << QStringList { u"按钮: unknown event \"clicked\""_s };
        QTest::newRow("unknown window event")
            << u"created: Made"_s << u"created: Made; shown: Made"_s
            << QStringList { u"window: unknown event \"shown\""_s };
        // The unknown kind is reported once for the row and once for kNeeds, which asks for a list
        // box. The row's look keys and event add no faults of their own.
        QTest::newRow("unknown kind")
            << u"| list box |"_s << u"| list boxes |"_s
            << QStringList { u"列表: unknown kind \"list boxes\""_s,
                   u"列表 is a list boxes, the code uses it as a list box"_s };
        QTest::newRow("non-visual kind in a control row")
            << u"| edit box |"_s << u"| timer |"_s
            << QStringList { u"输入: kind \"timer\" belongs in a nonvisual row"_s };
        QTest::newRow("visual kind in a nonvisual row")
            << u"| 时钟 | timer |"_s << u"| 时钟 | label |"_s
            << QStringList { u"时钟: kind \"label\" belongs in a control row"_s };
        QTest::newRow("handler renamed in the definition")
            << u"tick: Tick"_s << u"tick: Tock"_s
            << QStringList { u"no handler Tock for tick"_s, u"handler Tick is bound by nothing"_s };
        // Press exists, but as an action, so the key down event does not find it; Type loses its
        // only binding at the same time.
        QTest::newRow("key-down handler given as an action")
            << u"key down: Type"_s << u"key down: Press"_s
            << QStringList { u"no handler Press for key down"_s,
                   u"handler Type is bound by nothing"_s };
        QTest::newRow("menu item's handler missing")
            << u"selected: Choose"_s << u"selected: Chose"_s
            << QStringList { u"no handler Chose for selected"_s,
                   u"handler Choose is bound by nothing"_s };
        QTest::newRow("control the code uses renamed")
            << u"| 列表 |"_s << u"| 列表框 |"_s
            << QStringList { u"no control 列表 (list box), which the code uses"_s };
        // The replacement drops the press event along with the kind, so Press loses its only
        // binding and is reported before the mismatch of kinds.
        QTest::newRow("control the code uses of another kind")
            << u"| transparent label | 0, 0 | 10 × 10 | yes | caption: \"按\"; cursor: hand | left button down: Press"_s
            << u"| label | 0, 0 | 10 × 10 | yes | caption: \"按\"; cursor: hand | "_s
            << QStringList { u"handler Press is bound by nothing"_s,
                   u"按钮 is a label, the code uses it as a transparent label"_s };
        QTest::newRow("menu item the code uses renamed")
            << u"| 项 |"_s << u"| 条 |"_s
            << QStringList { u"no item 项 in menu 菜单, which the code uses"_s };
        QTest::newRow("button with neither caption nor accessible name")
            << u"caption: \"按\"; cursor: hand"_s << u"caption: \"\"; cursor: hand"_s
            << QStringList { u"按钮: no accessible name or caption"_s };
        QTest::newRow("list with an empty accessible name")
            << u"accessible name: \"列表\""_s << u"accessible name: \"\""_s
            << QStringList { u"列表: no accessible name or caption"_s };
        // kSound gives no focus order and has no fault for it; once one is given, a control
        // missing from it is reported.
        QTest::newRow("control left out of the focus order")
            << u"visible: no |"_s << u"visible: no; focus order: 按钮, 输入 |"_s
            << QStringList { u"列表: not in the focus order"_s };
        // The fragment occurs in the menu's row and in its item's row, so both are renamed
        // together. The missing menu is then the one fault, with none for the item inside it.
        QTest::newRow("menu the code uses renamed")
            << u"| 菜单 |"_s << u"| 选单 |"_s
            << QStringList { u"no menu 菜单, which the code uses"_s };
    }

    void FaultsAreNamed()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, faults);

        QString text = kSound;
        // Without this check, a fragment that no longer occurs in kSound would leave the text
        // unedited and the row would test the sound definition instead.
        QVERIFY(from.isEmpty() || text.contains(from));
        text.replace(from, to);
        const QStringList found = DefinitionFaults(Parsed(text), SoundHandlers(), kNeeds);
        // The order of the faults counts, and a missing or additional one fails the row. The
        // joined list shows what was found.
        QVERIFY2(found == faults, qPrintable(found.join(u" / "_s)));
    }

    void EditAndListBoxLookFromTheRow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("framed");
        QTest::addColumn<QColor>("base");

        // The colour a control must keep when its row gives no background.
        const QColor styleBase = QPalette().color(QPalette::Base);
        QTest::newRow("edit box, sunken, white")
            << u"edit box | 0, 0 | 100 × 20 | yes | background: #FFFFFF; border: sunken"_s << true
            << QColor(Qt::white);
        QTest::newRow("edit box, no border, red")
            << u"edit box | 0, 0 | 100 × 20 | yes | background: #FF0000; border: none"_s << false
            << QColor(Qt::red);
        // With no border given, an edit box has its frame; only "border: none" in these rows takes
        // it away.
        QTest::newRow("edit box, neither given")
            << u"edit box | 0, 0 | 100 × 20 | yes | "_s << true << styleBase;
        QTest::newRow("list box, thin")
            << u"list box | 0, 0 | 100 × 100 | yes | background: #FFFFFF; border: thin"_s << true
            << QColor(Qt::white);
        QTest::newRow("list box, no border")
            << u"list box | 0, 0 | 100 × 100 | yes | background: #00FF00; border: none"_s << false
            << QColor(Qt::green);
    }

    void EditAndListBoxLookFromTheRow()
    {
        QFETCH(QString, row);
        QFETCH(bool, framed);
        QFETCH(QColor, base);

        // The loaded window belongs to the caller, so it is destroyed at the end of each row, also
        // when a check returns early.
        const std::unique_ptr<Form> window(LoadOneRow(row));
        QVERIFY(window);
        QWidget* control = window->Get<QWidget>(u"控件"_s);
        QVERIFY(control);
        QCOMPARE(control->palette().color(QPalette::Base), base);
        if (auto* edit = qobject_cast<EditBox*>(control)) {
            QCOMPARE(edit->hasFrame(), framed);
        } else {
            // Anything that is not an edit box must be a list box; another class fails here
            // instead of passing without a check of its frame.
            auto* list = qobject_cast<ListBox*>(control);
            QVERIFY(list);
            QCOMPARE(list->frameShape(), framed ? QFrame::Box : QFrame::NoFrame);
        }
    }

    void LabelCaptionPlacedByValign_data()
    {
        QTest::addColumn<QString>("valign");
        QTest::addColumn<int>("third"); // 0 top, 1 middle, 2 bottom of the label's height

        QTest::newRow("top") << u"; valign: top"_s << 0;
        QTest::newRow("center") << u"; valign: center"_s << 1;
        QTest::newRow("bottom") << u"; valign: bottom"_s << 2;
        QTest::newRow("not given") << QString() << 1;
    }

    void LabelCaptionPlacedByValign()
    {
        QFETCH(QString, valign);
        QFETCH(int, third);

        for (const QString& kind : { u"label"_s, u"transparent label"_s }) {
            const std::unique_ptr<Form> window(LoadOneRow(kind
                + u" | 0, 0 | 40 × 150 | yes | caption: \"X\"; font: default 12 normal; text: #FFFFFF"_s
                + valign));
            QVERIFY(window);
            // A transparent label may show what lies behind it, so the window is made black as
            // well as the label; otherwise a light background would count as drawn text.
            window->setPalette(QPalette(Qt::black));
            QWidget* label = window->Get<QWidget>(u"控件"_s);
            QVERIFY(label);
            label->setAutoFillBackground(true);
            label->setPalette(QPalette(Qt::black));
            const auto [first, last] = DrawnRows(label);
            // This has to come before the divisions: -1 / 50 is 0 in C++, so a label that drew
            // nothing would pass as placed at the top.
            QVERIFY2(first >= 0, qPrintable(kind));
            // The label is 150 high, which makes each third 50 rows. Rows 70 to 79 give 1 and 1,
            // the middle; a caption drawn over rows 45 to 55 would give 0 and 1 and fail.
            QCOMPARE(first / 50, third);
            QCOMPARE(last / 50, third);
        }
    }

    // A caller's own definition with a fault makes no window at all and says why.
    void FaultyDefinitionLoadsNothing()
    {
        WindowDef def = Parsed(kSound);
        // The test also fails if this warning never comes. The pattern is tied to the start of the
        // message only, so more text may follow.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(u"^window definition 试验窗口: no control 网格 \\(list box\\)"_s));
        WindowNeeds needs = kNeeds;
        needs.controls.append({ u"网格"_s, u"list box"_s });
        QCOMPARE(LoadWindow(def, SoundHandlers(), needs), nullptr);
        QCOMPARE(FindWindow(def.name), nullptr);

        // The same definition loads once the added need is gone, which shows that the need alone
        // stopped it and that the failed attempt left nothing in the way.
        Form* window = LoadWindow(def, SoundHandlers(), kNeeds);
        QVERIFY(window);
        QCOMPARE(FindWindow(def.name), window);
        delete window;
    }
};

QTEST_MAIN(TestWindowCheck)
#include "tst_window_check.moc"
