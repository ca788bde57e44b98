// One pass of the real announcement cycle over a published file, as the main window's line
// shows it.

#include "change_runtime_settings.h"
#include "fixture_server.h"
#include "inert_handlers.h"
#include "program_test_main.h"
#include "remote/content_server.h"
#include "remote/gbk.h"
#include "shell/text_cycles.h"
#include "ui/form.h"
#include "ui/labels.h"
#include "ui/window_loader.h"

#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
const QString kAnnouncementPath = u"/vistor/gonggao.txt"_s;
const QString kFailure = u"公告获取失败，请点此登录官方论坛查看 "_s;
// What the line reads before the cycle starts; never one of its texts.
const QString kBefore = u"<before>"_s;

// Notes what the line reads before every call that reaches the UI thread from another one: a
// worker changes widgets only through such calls, so no text the line shows is missed, however
// briefly it shows. A run of the same text is one showing.
class LineRecorder : public QObject {
public:
    explicit LineRecorder(const LinkLabel* line)
        : m_line(line)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    QStringList Captions()
    {
        Note();
        return m_captions.mid(1);
    }
    QStringList Targets()
    {
        Note();
        return m_targets.mid(1);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            Note();
        return false;
    }

private:
    void Note()
    {
        if (m_captions.isEmpty() || m_captions.last() != m_line->Caption())
            m_captions << m_line->Caption();
        if (m_targets.isEmpty() || m_targets.last() != m_line->LinkTarget())
            m_targets << m_line->LinkTarget();
    }

    const LinkLabel* m_line;
    QStringList m_captions;
    QStringList m_targets;
};
}

class TestAnnouncementCycle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void OnePass_data();
    void OnePass();

private:
    LinkLabel* m_line = nullptr;
};

void TestAnnouncementCycle::initTestCase()
{
    const WindowDef& main = BuiltInDefinition(u"main"_s);
    Form* window = LoadWindow(main, InertHandlers(main));
    QVERIFY(window);
    m_line = window->Get<LinkLabel>(u"公告"_s);
    QVERIFY(m_line);
    ChangeRuntimeSettings([](RuntimeSettings& s) { s.entryShowTime = 1ms; });
}

void TestAnnouncementCycle::OnePass_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("targets"); // "<server>" stands for the fixture's address

    QTest::newRow("two entries") << u"一@@http://a.test/1!!二@@http://a.test/2"_s << 200
                                 << QStringList { u"公告：一"_s, u"公告：二"_s }
                                 << QStringList { u"http://a.test/1"_s, u"http://a.test/2"_s };
    QTest::newRow("failed download: one failure line")
        << u"一@@http://a.test/1"_s << 404 << QStringList { kFailure }
        << QStringList { u"<server>/bbs/"_s };
    QTest::newRow("empty file: one failure line")
        << QString() << 200 << QStringList { kFailure } << QStringList { u"<server>/bbs/"_s };
    QTest::newRow("trailing separator: failure line last")
        << u"一@@http://a.test/1!!"_s << 200 << QStringList { u"公告：一"_s, kFailure }
        << QStringList { u"http://a.test/1"_s, u"<server>/bbs/"_s };
    QTest::newRow("@@ and @ do not end an entry")
        << u"a@b@@http://a.test/1@@x!!二@@http://a.test/2"_s << 200
        << QStringList { u"公告：a@b"_s, u"公告：二"_s }
        << QStringList { u"http://a.test/1"_s, u"http://a.test/2"_s };
}

void TestAnnouncementCycle::OnePass()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, targets);

    FixtureServer server;
    QVERIFY(server.Port() != 0);
    // The first download gets the file; the next one, which begins the second pass, is held
    // until the end, so what the line showed by then is exactly one pass.
    std::atomic<int> asked = 0;
    server.On(kAnnouncementPath, [&](const httplib::Request&, httplib::Response& response) {
        if (asked++ > 0) {
            server.WaitForStop(60s);
            response.status = 503;
            return;
        }
        response.status = status;
        response.set_content(EncodeGbk(file).toStdString(), "text/plain");
    });
    ChangeRuntimeSettings([&](RuntimeSettings& s) { s.contentServer = server.Address({}); });
    for (QString& target : targets)
        target.replace(u"<server>"_s, server.Address({}));

    m_line->SetCaption(kBefore);
    m_line->SetLinkTarget(kBefore);
    LineRecorder recorder(m_line);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread cycle([finished](std::stop_token stop) {
        CycleAnnouncementsUntil(stop);
        *finished = true;
    });
    // Never joined here: when a check fails it may be waiting for this thread.
    const auto abandon = qScopeGuard([&] {
        cycle.request_stop();
        cycle.detach();
        ChangeRuntimeSettings([](RuntimeSettings& s) { s.contentServer.clear(); });
    });
    QTRY_COMPARE_WITH_TIMEOUT(asked.load(), 2, 20000);
    const QStringList shownCaptions = recorder.Captions();
    const QStringList shownTargets = recorder.Targets();

    // Stopped while the second download is held, the cycle shows nothing more and ends.
    cycle.request_stop();
    server.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(finished->load(), 20000);
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(shownTargets, targets);
}

TESSIK_PROGRAM_TEST_MAIN(TestAnnouncementCycle)
#include "tst_announcement_cycle.moc"
