// The platform the program starts on, from the session's environment: X11 through Xwayland in a
// Wayland session that offers it, Qt's own choice everywhere else, the user's choice always.
#include "shell/platform_choice.h"

#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

using Environment = QHash<QByteArray, QByteArray>;
// The alias has no comma, so the macro takes it as one argument; the registration lets addColumn
// and QFETCH carry a whole environment through QVariant.
Q_DECLARE_METATYPE(Environment)

class TestPlatformChoice : public QObject {
    Q_OBJECT
private slots:
    // A row expects "xcb;wayland" only when three things hold: DISPLAY is not empty, the session
    // type is exactly "wayland" or WAYLAND_DISPLAY is not empty, and QT_QPA_PLATFORM is unset or
    // empty. The other rows each break at least one of these.
    void Choice_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QByteArray>("platform");

        // An empty result means that nothing is to be set. It is also expected when the user has
        // chosen: the choice is left alone and not handed back as a result.
        const QByteArray qtChooses;
        // Qt tries the names in a semicolon-separated list in order, so wayland is the fallback if
        // xcb cannot start.
        const QByteArray x11 = "xcb;wayland";
        QTest::newRow("X11 session")
            << Environment { { "DISPLAY", ":0" }, { "XDG_SESSION_TYPE", "x11" } } << qtChooses;
        QTest::newRow("X11 display, no session type")
            << Environment { { "DISPLAY", ":0" } } << qtChooses;
        QTest::newRow("nothing at all") << Environment {} << qtChooses;
        QTest::newRow("Wayland session with Xwayland")
            << Environment { { "XDG_SESSION_TYPE", "wayland" }, { "WAYLAND_DISPLAY", "wayland-0" },
                   { "DISPLAY", ":0" } }
            << x11;
        QTest::newRow("Wayland session type and Xwayland, no socket named")
            << Environment { { "XDG_SESSION_TYPE", "wayland" }, { "DISPLAY", ":1" } } << x11;
        QTest::newRow("compositor socket and Xwayland, no session type")
            << Environment { { "WAYLAND_DISPLAY", "wayland-1" }, { "DISPLAY", ":1" } } << x11;
        // A named compositor socket outweighs the session type, even one that says x11.
        QTest::newRow("compositor socket and Xwayland in an X11-typed session") << Environment {
            { "XDG_SESSION_TYPE", "x11" }, { "WAYLAND_DISPLAY", "w" }, { "DISPLAY", ":1" }
        } << x11;
        QTest::newRow("Wayland session without Xwayland")
            << Environment { { "XDG_SESSION_TYPE", "wayland" }, { "WAYLAND_DISPLAY", "wayland-0" } }
            << qtChooses;
        QTest::newRow("Wayland session, empty DISPLAY") << Environment {
            { "XDG_SESSION_TYPE", "wayland" }, { "WAYLAND_DISPLAY", "wayland-0" }, { "DISPLAY", "" }
        } << qtChooses;
        QTest::newRow("empty WAYLAND_DISPLAY is no compositor")
            << Environment { { "WAYLAND_DISPLAY", "" }, { "DISPLAY", ":0" } } << qtChooses;
        QTest::newRow("session type is matched exactly")
            << Environment { { "XDG_SESSION_TYPE", "Wayland-ish" }, { "DISPLAY", ":0" } }
            << qtChooses;
        QTest::newRow("user chose Wayland in a session with Xwayland")
            << Environment { { "QT_QPA_PLATFORM", "wayland" }, { "XDG_SESSION_TYPE", "wayland" },
                   { "WAYLAND_DISPLAY", "wayland-0" }, { "DISPLAY", ":0" } }
            << qtChooses;
        QTest::newRow("user chose offscreen") << Environment { { "QT_QPA_PLATFORM", "offscreen" },
            { "WAYLAND_DISPLAY", "wayland-0" }, { "DISPLAY", ":0" } }
                                              << qtChooses;
        QTest::newRow("empty QT_QPA_PLATFORM is no choice") << Environment {
            { "QT_QPA_PLATFORM", "" }, { "XDG_SESSION_TYPE", "wayland" }, { "DISPLAY", ":0" }
        } << x11;
    }

    void Choice()
    {
        QFETCH(Environment, environment);
        QFETCH(QByteArray, platform);

        // The lookup is passed in, so a row's hash takes the place of the process environment. A
        // name missing from the hash gives a null QByteArray, which compares equal to an empty
        // one.
        QCOMPARE(
            ChoosePlatform([&](const char* name) { return environment.value(name); }), platform);
    }

    // The process's own environment: the choice is there while the application starts and gone
    // afterwards, unless the user had set it.
    void AppliedAndTakenBack_data()
    {
        QTest::addColumn<QByteArray>("userChoice");
        QTest::addColumn<QByteArray>("whileStarting");

        QTest::newRow("no choice of the user's") << QByteArray() << QByteArray("xcb;wayland");
        QTest::newRow("the user's choice") << QByteArray("wayland") << QByteArray("wayland");
    }

    void AppliedAndTakenBack()
    {
        QFETCH(QByteArray, userChoice);
        QFETCH(QByteArray, whileStarting);

        // Together with DISPLAY this makes a Wayland session with Xwayland, where only the user's
        // choice decides between the two rows. The variables outlive a row, so each row also sets
        // or clears QT_QPA_PLATFORM itself.
        qputenv("XDG_SESSION_TYPE", "wayland");
        qputenv("DISPLAY", ":0");
        if (userChoice.isEmpty())
            qunsetenv("QT_QPA_PLATFORM");
        else
            qputenv("QT_QPA_PLATFORM", userChoice);
        // The returned value has to reach RestorePlatformEnvironment, which takes it to undo this
        // call.
        const QByteArray applied = ApplyPlatformChoice();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), whileStarting);
        RestorePlatformEnvironment(applied);
        // qgetenv gives an empty value both for an unset variable and for one set to nothing, so a
        // separate check shows that the variable is really gone.
        QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !userChoice.isEmpty());
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), userChoice);
    }
};

// No application object is made: one would read QT_QPA_PLATFORM itself, and the tests need only
// the environment.
QTEST_APPLESS_MAIN(TestPlatformChoice)
#include "tst_platform_choice.moc"
