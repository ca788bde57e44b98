// The program's own tables agree with its built-in window definitions: every handler name bound
// on either side, and every control the code reaches by accessor, there with the kind it is used
// as.

#include "browse/main_window_controls.h"
#include "inert_handlers.h"
#include "library/library_controls.h"
#include "library/recordset.h"
#include "library/side_panels.h"
#include "program_test_main.h"
#include "shell/handlers.h"
#include "ui/browser_pane.h"
#include "ui/edit_box.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/window_loader.h"

#include <QAction>
#include <QTest>

using namespace Qt::StringLiterals;

using Accessor = QObject* (*)();
// Two table-driven tests over the built-in window definitions. One hands a window's definition,
// its handler table and its list of needs to DefinitionFaults and expects an empty list back. The
// other calls an accessor before and after loading the main window and compares the class name of
// what it returns. Accessors travel through QTest's data table as plain function pointers, so that
// pointer type has to be known to the metatype system.
Q_DECLARE_METATYPE(Accessor)

class TestWindowTables : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this once before the first test function, so the registration is in place for
    // both the fault check and LoadWindow.
    void initTestCase() { RegisterLibraryControlKinds(); }

    void BuiltInDefinitionsAgreeWithTheHandlers_data()
    {
        QTest::addColumn<QString>("window");
        // The column type has to match the one QFETCH names exactly, const included.
        QTest::addColumn<const Handlers*>("handlers");

        // The row stores the address of what the function returns, so that table has to outlive
        // the row.
        QTest::newRow("main") << u"main"_s << &MainWindowHandlers();
        QTest::newRow("history panel") << u"history panel"_s << &HistoryPanelHandlers();
        QTest::newRow("favourites panel") << u"favourites panel"_s << &FavouritesPanelHandlers();
    }

    void BuiltInDefinitionsAgreeWithTheHandlers()
    {
        QFETCH(QString, window);
        QFETCH(const Handlers*, handlers);

        const WindowNeeds& needs = BuiltInWindowNeeds(window);
        // With no needed controls the check below would have none to look for and could pass
        // without proving anything.
        QVERIFY(!needs.controls.isEmpty());
        const QStringList faults = DefinitionFaults(BuiltInDefinition(window), *handlers, needs);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u" / "_s)));
    }

    void AccessorsFindTheirControls_data()
    {
        QTest::addColumn<Accessor>("accessor");
        QTest::addColumn<QString>("className");

        // The typed parameter turns each captureless lambda into an Accessor; streamed directly, a
        // lambda would arrive as its own closure type and not fit the column.
        auto row = [](const char* name, Accessor accessor, const char* className) {
            QTest::newRow(name) << accessor << QString::fromLatin1(className);
        };
        // The cast makes the lambda return exactly QObject*. A function returning a pointer to a
        // derived class does not convert to Accessor, even though the pointers themselves would
        // convert.
        row(
            "MainPane", [] { return static_cast<QObject*>(MainPane()); }, "BrowserPane");
        row(
            "PlayPane", [] { return static_cast<QObject*>(PlayPane()); }, "BrowserPane");
        row(
            "NewsPane", [] { return static_cast<QObject*>(NewsPane()); }, "BrowserPane");
        row(
            "TvPane", [] { return static_cast<QObject*>(TvPane()); }, "BrowserPane");
        row(
            "PlayPlaceholder", [] { return static_cast<QObject*>(PlayPlaceholder()); },
            "PictureBox");
        row(
            "PlayHintStrip", [] { return static_cast<QObject*>(PlayHintStrip()); }, "Label");
        row(
            "LoadingMask", [] { return static_cast<QObject*>(LoadingMask()); }, "Label");
        row(
            "TvListHint", [] { return static_cast<QObject*>(TvListHint()); }, "TransparentLabel");
        row(
            "TipsLabel", [] { return static_cast<QObject*>(TipsLabel()); }, "TransparentLabel");
        row(
            "AnnouncementLabel", [] { return static_cast<QObject*>(AnnouncementLabel()); },
            "LinkLabel");
        row(
            "SearchBox", [] { return static_cast<QObject*>(SearchBox()); }, "EditBox");
        row(
            "PlayTab", [] { return static_cast<QObject*>(PlayTab()); }, "ImageButton");
        row(
            "MoviesTab", [] { return static_cast<QObject*>(MoviesTab()); }, "ImageButton");
        row(
            "TvTab", [] { return static_cast<QObject*>(TvTab()); }, "ImageButton");
        row(
            "NewsTab", [] { return static_cast<QObject*>(NewsTab()); }, "ImageButton");
        row(
            "FavouritesTab", [] { return static_cast<QObject*>(FavouritesTab()); }, "ImageButton");
        // QAction is a QObject but not a QWidget, so the accessors' common return type can be no
        // narrower than QObject.
        row(
            "AddToFavouritesItem", [] { return static_cast<QObject*>(AddToFavouritesItem()); },
            "QAction");
        row(
            "FavouritesConnection", [] { return static_cast<QObject*>(FavouritesConnection()); },
            "DatabaseConnection");
        row(
            "HistoryConnection", [] { return static_cast<QObject*>(HistoryConnection()); },
            "DatabaseConnection");
        row(
            "MainWindowRecordset", [] { return static_cast<QObject*>(MainWindowRecordset()); },
            "Recordset");
    }

    // Each gives nullptr while the main window is gone, and its own control once it is loaded.
    void AccessorsFindTheirControls()
    {
        QFETCH(Accessor, accessor);
        QFETCH(QString, className);

        // Holds for each row because the previous row's window went with its unique_ptr, even if
        // that row returned early on a failed check.
        QVERIFY(!MainWindow());
        QCOMPARE(accessor(), nullptr);
        const WindowDef& main = BuiltInDefinition(u"main"_s);
        const std::unique_ptr<Form> window(
            LoadWindow(main, InertHandlers(main), BuiltInWindowNeeds(u"main"_s)));
        QVERIFY(window);
        QObject* control = accessor();
        QVERIFY(control);
        // metaObject() is virtual and gives the object's own class, so a subclass of the expected
        // kind fails here too.
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    }
};

TESSIK_PROGRAM_TEST_MAIN(TestWindowTables)
#include "tst_window_tables.moc"
