// The compositing chosen from the OpenGL driver's name and the user's own scene-graph variables.

#include "shell/graphics_backend.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Runs ChooseCompositing on one driver name and two user settings per data row, then checks the
// compositing it returns and the text of its reason. Qt Test calls the _data slot first and the
// test slot once for each row; the two are tied by name, and the QFETCH names and types must match
// the columns. Driver names are plain strings here, so no display or GPU is needed.
class TestCompositing : public QObject {
    Q_OBJECT
private slots:
    void ChoiceFollowsDriverUnlessUserChose_data();
    void ChoiceFollowsDriverUnlessUserChose();
};

void TestCompositing::ChoiceFollowsDriverUnlessUserChose_data()
{
    QTest::addColumn<QString>("renderer");
    QTest::addColumn<QString>("quickBackend");
    QTest::addColumn<QString>("rhiBackend");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("reasonNames");

    const int software = int(Compositing::Software), openGl = int(Compositing::OpenGl),
              user = int(Compositing::UserChoice);
    QTest::newRow("llvmpipe") << u"llvmpipe (LLVM 15.0.6, 256 bits)"_s << QString() << QString()
                              << software << u"llvmpipe"_s;
    QTest::newRow("softpipe") << u"softpipe"_s << QString() << QString() << software
                              << u"softpipe"_s;
    QTest::newRow("old swrast") << u"Mesa X11 Software Rasterizer"_s << QString() << QString()
                                << software << u"Software Rasterizer"_s;
    // The telling name sits deep inside a string that starts with ANGLE, so a match on the
    // beginning alone would miss it.
    QTest::newRow("SwiftShader")
        << u"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)"_s
        << QString() << QString() << software << u"SwiftShader"_s;
    QTest::newRow("Intel GPU") << u"Mesa Intel(R) UHD Graphics 620 (KBL GT2)"_s << QString()
                               << QString() << openGl << u"Intel"_s;
    // This name holds "LLVM 15.0.6" just as the llvmpipe row does, yet expects OpenGL: LLVM in a
    // name must not count as software drawing.
    QTest::newRow("AMD GPU") << u"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)"_s
                             << QString() << QString() << openGl << u"Radeon"_s;
    QTest::newRow("NVIDIA GPU") << u"NVIDIA GeForce GTX 1660/PCIe/SSE2"_s << QString() << QString()
                                << openGl << u"GeForce"_s;
    // A virtual machine's GPU passed through to the host draws on the host's GPU.
    QTest::newRow("virgl") << u"virgl (Mesa Intel(R) UHD Graphics)"_s << QString() << QString()
                           << openGl << u"virgl"_s;
    QTest::newRow("no context") << QString() << QString() << QString() << software
                                << u"no OpenGL context"_s;
    // Without the variable this driver gives Software. With it the result is UserChoice, not the
    // backend named, and the reason quotes the setting.
    QTest::newRow("user: QT_QUICK_BACKEND on llvmpipe")
        << u"llvmpipe (LLVM 15.0.6, 256 bits)"_s << u"opengl"_s << QString() << user
        << u"QT_QUICK_BACKEND=opengl"_s;
    QTest::newRow("user: QT_QUICK_BACKEND on a GPU")
        << u"NVIDIA GeForce GTX 1660"_s << u"software"_s << QString() << user
        << u"QT_QUICK_BACKEND=software"_s;
    QTest::newRow("user: QSG_RHI_BACKEND on llvmpipe")
        << u"llvmpipe"_s << QString() << u"opengl"_s << user << u"QSG_RHI_BACKEND=opengl"_s;
}

void TestCompositing::ChoiceFollowsDriverUnlessUserChose()
{
    QFETCH(QString, renderer);
    QFETCH(QString, quickBackend);
    QFETCH(QString, rhiBackend);
    QFETCH(int, expected);
    QFETCH(QString, reasonNames);

    // Both settings are QStrings, so swapping them would still compile; the reason, which quotes
    // the variable's name, would show the mix-up.
    const CompositingChoice choice = ChooseCompositing(renderer, { quickBackend, rhiBackend });
    QCOMPARE(int(choice.compositing), expected);
    QVERIFY2(choice.reason.contains(reasonNames), qPrintable(choice.reason));
}

QTEST_APPLESS_MAIN(TestCompositing)
#include "tst_compositing.moc"
