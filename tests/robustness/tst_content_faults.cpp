// Each content-server text misbehaving in each way: the program comes up, takes events, shows
// what a failed text shows, and the close label still ends it with exit code 0. Each case is a
// whole program run in a child process, since the start-up runs once per process.

#include "fault_case.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The child's own waits are bounded by a minute each; this only catches a child that hangs.
constexpr int kChildBoundMs = 240000;
}

class TestContentFaults : public QObject {
    Q_OBJECT
private slots:
    void ProgramSurvivesFault_data();
    void ProgramSurvivesFault();
};

void TestContentFaults::ProgramSurvivesFault_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fault");
    // refused: the text's request is sent on to a loopback port where nothing listens.
    // drip: one byte a second. 20 MB: chunked, no length. junk: 4 KB of binary bytes.
    const QStringList faults { u"refused"_s, u"hang"_s, u"drip"_s, u"20 MB"_s, u"junk"_s,
        u"invalid GBK"_s, u"empty"_s };
    for (const QString& path :
        { u"/vistor/wangzhi.txt"_s, u"/vistor/gonggao.txt"_s, u"/vistor/bangzhutishi.txt"_s }) {
        for (const QString& fault : faults) {
            const QString row = path.mid(path.lastIndexOf(u'/') + 1) + u' ' + fault;
            QTest::newRow(qPrintable(row)) << path << fault;
        }
    }
    QTest::newRow("whole server refused") << QString() << u"server down"_s;
}

void TestContentFaults::ProgramSurvivesFault()
{
    QFETCH(QString, path);
    QFETCH(QString, fault);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFaultPathVariable), path);
    environment.insert(QString::fromLatin1(kFaultVariable), fault);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer sinceStart;
    sinceStart.start();
    child.start(QStringLiteral(PROGRAM_UNDER_FAULT), { u"ContentServerFault"_s });
    QVERIFY(child.waitForStarted());
    const bool finished = child.waitForFinished(kChildBoundMs);
    const QByteArray output = child.readAll();
    for (const QString& line : ReportLines(output))
        qInfo().noquote() << line;
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    DumpFailedChild(output, finished, child.exitStatus(), child.exitCode());
    QVERIFY2(finished, "the child hung");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(output.contains(kClosingLine), "the child did not reach the close label");
    qInfo().noquote() << u"the whole run took %1 ms"_s.arg(sinceStart.elapsed());
}

QTEST_GUILESS_MAIN(TestContentFaults)
#include "tst_content_faults.moc"
