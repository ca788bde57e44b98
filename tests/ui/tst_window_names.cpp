// Each built-in window's definition, control and menu names are spelled in one source file of the
// program, its names file; every other file reaches them through it. A name written a second time
// would drift from the layout unseen, since only the names file's table is checked at load.
#include "source_literals.h"
#include "ui/window_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each built-in window with its names file.
const QList<std::pair<QString, QString>> kNamesFiles = {
    { u"main"_s, u"ui/main_window_names.cpp"_s },
    { u"history panel"_s, u"ui/history_panel_names.cpp"_s },
    { u"favourites panel"_s, u"ui/favourites_panel_names.cpp"_s },
};

// Texts that are the same words as a name but no name: file, literal.
const QList<std::pair<QString, QString>> kTextsLikeNames = {
    // The rights statement box's title, which is also the label's name and caption.
    { u"shell/chrome.cpp"_s, u"版权申明"_s },
    // SQLite's name for the file a connection opened, and a start-up trace step: no window.
    { u"library/sqlite.cpp"_s, u"main"_s },
    { u"library/library_file_check.cpp"_s, u"main"_s },
    { u"shell/main.cpp"_s, u"main"_s },
};

// The definition names of the built-in layouts that are windows, not templates of others.
QStringList BuiltInWindows()
{
    QStringList files;
    QStringList templates;
    for (const QFileInfo& file : QDir(u":/layouts"_s).entryInfoList({ u"*.layout"_s })) {
        files << file.completeBaseName().replace(u'_', u' ');
        QFile text(file.filePath());
        if (!text.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.filePath()));
        static const QRegularExpression templateLine(
            u"^template\\s*\\|\\s*(.+?)\\s*$"_s, QRegularExpression::MultilineOption);
        for (auto it = templateLine.globalMatch(QString::fromUtf8(text.readAll())); it.hasNext();)
            templates << it.next().captured(1);
    }
    for (const QString& name : templates)
        files.removeAll(name);
    return files;
}

// The definition's own name and every control, menu and menu item name of it.
QStringList NamesOf(const WindowDef& definition)
{
    QStringList names { definition.name };
    for (const ControlDef& control : definition.controls)
        names << control.name;
    for (const ControlDef& control : definition.nonVisual)
        names << control.name;
    for (const MenuDef& menu : definition.menus) {
        names << menu.name;
        for (const MenuItemDef& item : menu.items)
            names << item.name;
    }
    return names;
}

// Each name of the built-in windows with the names files that may spell it (a name of a shared
// template belongs to every window made from it).
QHash<QString, QStringList> NameOwners()
{
    QHash<QString, QStringList> owners;
    for (const auto& [window, file] : kNamesFiles) {
        for (const QString& name : NamesOf(BuiltInDefinition(window))) {
            if (!owners[name].contains(file))
                owners[name] << file;
        }
    }
    return owners;
}

// The names that source, the text of the file at path, spells although they are not its own.
QStringList MisplacedNames(
    const QString& path, const QString& source, const QHash<QString, QStringList>& owners)
{
    QStringList faults;
    for (const QString& literal : StringLiterals(source)) {
        const auto owner = owners.constFind(literal);
        if (owner == owners.cend() || owner->contains(path)
            || kTextsLikeNames.contains(std::pair(path, literal)))
            continue;
        faults << path + u": \""_s + literal + u"\" belongs in "_s + owner->join(u" or "_s);
    }
    return faults;
}

} // namespace

class TestWindowNames : public QObject {
    Q_OBJECT
private slots:
    void EveryBuiltInWindowHasANamesFile()
    {
        QStringList tabled;
        for (const auto& [window, file] : kNamesFiles) {
            tabled << window;
            QVERIFY2(QFileInfo::exists(QStringLiteral(TESSIK_SOURCE_DIR) + u'/' + file),
                qPrintable(file));
        }
        QStringList windows = BuiltInWindows();
        windows.sort();
        tabled.sort();
        QCOMPARE(windows, tabled);
    }

    void FindsANameOutsideItsFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("misplaced");

        QTest::newRow("a pane in browse")
            << u"browse/panes.cpp"_s << u"Get<BrowserPane>(u\"主WEB窗口\"_s);"_s << true;
        QTest::newRow("a database control in the library")
            << u"library/library_controls.cpp"_s << u"const QString k = u\"记录集\"_s;"_s << true;
        QTest::newRow("a menu item")
            << u"shell/handlers.cpp"_s << u"MenuItem(m, u\"加入收藏\"_s)"_s << true;
        QTest::newRow("a panel's list")
            << u"library/side_panels.cpp"_s << u"{ u\"历史记录列表框\"_s }"_s << true;
        QTest::newRow("in another window's names file")
            << u"ui/favourites_panel_names.cpp"_s << u".list = u\"历史记录列表框\"_s,"_s << true;
        QTest::newRow("a raw string") << u"ui/form.cpp"_s << u"uR\"(播放页右键)\"_s"_s << true;
        QTest::newRow("after a digit separator")
            << u"media/library_queue.cpp"_s << u"int k = 1'000; Find(u\"记录集\"_s);"_s << true;
        QTest::newRow("after a hexadecimal digit separator")
            << u"media/library_queue.cpp"_s << u"int k = 0xFF'FF; Find(u\"记录集\"_s);"_s << true;
        QTest::newRow("after a prefixed character literal")
            << u"ui/labels.cpp"_s << u"c == u'\"'; Find(u\"搜索框\"_s);"_s << true;
        QTest::newRow("after a quote character")
            << u"ui/labels.cpp"_s << u"c == '\"'; Find(u\"搜索框\"_s);"_s << true;
        QTest::newRow("the title text in another file")
            << u"shell/main_window.cpp"_s << u"Title(u\"版权申明\"_s)"_s << true;
        QTest::newRow("a window's definition")
            << u"library/side_panel.cpp"_s << u"FindWindow(u\"history panel\"_s);"_s << true;
        QTest::newRow("the main window's definition")
            << u"shell/handlers.cpp"_s << u"LoadWindow(u\"main\"_s, handlers);"_s << true;
        QTest::newRow("in its own names file")
            << u"ui/main_window_names.cpp"_s << u".recordset = u\"记录集\"_s,"_s << false;
        QTest::newRow("a shared template's name in a panel's file")
            << u"ui/favourites_panel_names.cpp"_s << u".tick = u\"时钟1\"_s,"_s << false;
        QTest::newRow("in a line comment")
            << u"browse/panes.cpp"_s << u"// shows 主WEB窗口 \"主WEB窗口\"\nint x;"_s << false;
        QTest::newRow("in a block comment")
            << u"browse/panes.cpp"_s << u"/* \"主WEB窗口\" */ int x;"_s << false;
        QTest::newRow("inside a longer text")
            << u"browse/panes.cpp"_s << u"Say(u\"主WEB窗口加载中\"_s);"_s << false;
        QTest::newRow("the rights box's title")
            << u"shell/chrome.cpp"_s << u"ShowMessage(text, u\"版权申明\"_s);"_s << false;
        QTest::newRow("SQLite's main database")
            << u"library/sqlite.cpp"_s << u"sqlite3_db_readonly(db, \"main\")"_s << false;
    }

    void FindsANameOutsideItsFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, source);
        QFETCH(bool, misplaced);

        const QStringList faults = MisplacedNames(path, source, NameOwners());
        QVERIFY2(faults.isEmpty() != misplaced, qPrintable(faults.join(u'\n')));
    }

    void NoSecondFileSpellsAWindowsNames()
    {
        const QString root = QStringLiteral(TESSIK_SOURCE_DIR);
        const QHash<QString, QStringList> owners = NameOwners();
        QStringList faults;
        for (const QString& path : ProductSources(root)) {
            QFile source(root + u'/' + path);
            QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(path));
            faults << MisplacedNames(path, QString::fromUtf8(source.readAll()), owners);
        }
        // QtTest cuts a long message short: each fault has its own line.
        for (const QString& fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(),
            qPrintable(u"%1 names spelled outside their window's names file"_s.arg(faults.size())));
    }
};

QTEST_GUILESS_MAIN(TestWindowNames)
#include "tst_window_names.moc"
