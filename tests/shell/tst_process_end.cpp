// Closing ends the outside player's processes by their executable's name, and nothing else.

#include "shell/chrome.h"
#include "shell/process_end.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestProcessEnd : public QObject {
    Q_OBJECT
private slots:
    void EndsOnlyMatchingProcesses_data();
    void EndsOnlyMatchingProcesses();
};

void TestProcessEnd::EndsOnlyMatchingProcesses_data()
{
    // A copy of sleep under the given file name, or sleep started with the given first word
    // of its command line (as a Windows program under Wine shows), and whether closing ends it.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("commandWord");
    QTest::addColumn<bool>("ended");
    QTest::newRow("player") << u"QvodPlayer.exe"_s << QString() << true;
    // Longer than the 15 characters /proc/PID/comm keeps.
    QTest::newRow("terminal") << u"QvodTerminal.exe"_s << QString() << true;
    QTest::newRow("windows path under wine")
        << QString() << u"C:\\Program Files\\Qvod\\QvodPlayer.exe"_s << true;
    QTest::newRow("other letter case") << u"qvodplayer.exe"_s << QString() << false;
    QTest::newRow("name with a suffix") << u"QvodPlayer.exe.bak"_s << QString() << false;
    QTest::newRow("unrelated program") << u"sleep"_s << QString() << false;
}

void TestProcessEnd::EndsOnlyMatchingProcesses()
{
    QFETCH(QString, fileName);
    QFETCH(QString, commandWord);
    QFETCH(bool, ended);
    QTemporaryDir dir;
    QProcess process;
    if (!fileName.isEmpty()) {
        const QString copy = dir.filePath(fileName);
        QVERIFY(QFile::copy(u"/bin/sleep"_s, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
        process.start(copy, { u"60"_s });
    } else {
        process.start(u"/bin/bash"_s, { u"-c"_s, u"exec -a \"$0\" /bin/sleep 60"_s, commandWord });
    }
    QVERIFY(process.waitForStarted());
    const QString exe = u"/proc/%1/exe"_s.arg(process.processId());
    // bash has to have exec'd into sleep before the name can match.
    const QString expectedExe = u"/"_s + (fileName.isEmpty() ? u"sleep"_s : fileName);
    QTRY_VERIFY(QFileInfo(exe).symLinkTarget().endsWith(expectedExe));

    EndPlayerProcesses();
    QCOMPARE(process.waitForFinished(ended ? 5000 : 300), ended);
    if (ended)
        QCOMPARE(process.exitStatus(), QProcess::CrashExit); // killed, not asked
    process.kill();
    process.waitForFinished();
}

QTEST_GUILESS_MAIN(TestProcessEnd)
#include "tst_process_end.moc"
