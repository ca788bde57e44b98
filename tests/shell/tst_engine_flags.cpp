// The engine's flags: the user's own kept, the engine's desktop media player switched off.

#include "shell/engine_flags.h"

#include <QTest>

// Checks the flag string EngineFlags builds from the user's own. HardwareMediaKeyHandling ends up
// disabled by a new flag at the end or by an entry added to the user's disable list, unless the
// user's flags already name that feature. Each row pairs an input with the full expected output.
class TestEngineFlags : public QObject {
    Q_OBJECT
private slots:
    void UserFlagsKept_data();
    void UserFlagsKept();
};

void TestEngineFlags::UserFlagsKept_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("engine");
    QTest::newRow("none") << QByteArray()
                          << QByteArray("--disable-features=HardwareMediaKeyHandling");
    // Blank input counts as none: the spaces don't survive in front of the added flag.
    QTest::newRow("spaces only") << QByteArray("   ")
                                 << QByteArray("--disable-features=HardwareMediaKeyHandling");
    QTest::newRow("others kept") << QByteArray("--proxy-server=127.0.0.1:9 --no-sandbox")
                                 << QByteArray("--proxy-server=127.0.0.1:9 --no-sandbox "
                                               "--disable-features=HardwareMediaKeyHandling");
    // A second disable-features would replace the user's list.
    QTest::newRow("user's disable list extended")
        << QByteArray("--disable-features=Foo,Bar --x")
        << QByteArray("--disable-features=Foo,Bar,HardwareMediaKeyHandling --x");
    // The one-dash spelling is recognised as the same flag and kept as written, instead of a
    // second list being added.
    QTest::newRow("single dash") << QByteArray("-disable-features=Foo")
                                 << QByteArray("-disable-features=Foo,HardwareMediaKeyHandling");
    // Only the last list is extended; the first, with A, stays as it was.
    QTest::newRow("the last of two lists is the one in force")
        << QByteArray("--disable-features=A --disable-features=B")
        << QByteArray("--disable-features=A --disable-features=B,HardwareMediaKeyHandling");
    // The name follows the equals sign directly, with no comma before it.
    QTest::newRow("empty list") << QByteArray("--disable-features=")
                                << QByteArray("--disable-features=HardwareMediaKeyHandling");
    QTest::newRow("already off") << QByteArray("--disable-features=HardwareMediaKeyHandling,A")
                                 << QByteArray("--disable-features=HardwareMediaKeyHandling,A");
    // The user's wish to have the feature on wins, so no disable flag is added.
    QTest::newRow("switched on by the user")
        << QByteArray("--enable-features=A,HardwareMediaKeyHandling")
        << QByteArray("--enable-features=A,HardwareMediaKeyHandling");
    // Feature names are compared whole: the longer name is another feature, so the disable flag is
    // still added.
    QTest::newRow("a name that only begins the same")
        << QByteArray("--enable-features=HardwareMediaKeyHandlingX")
        << QByteArray("--enable-features=HardwareMediaKeyHandlingX "
                      "--disable-features=HardwareMediaKeyHandling");
}

void TestEngineFlags::UserFlagsKept()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, engine);
    // The comparison is byte for byte, so spacing and flag order count too.
    QCOMPARE(EngineFlags(user), engine);
}

QTEST_APPLESS_MAIN(TestEngineFlags)
#include "tst_engine_flags.moc"
