// Labels that take input: the link label's hand-over to the system browser, and transparent
// labels that take a press only when a handler is bound.
#include "ui/external_link.h"
#include "ui/labels.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Stands for the window: sees whatever press a child lets through.
class PressSurface : public QWidget {
public:
    // Counts only presses that arrive here, so 0 means that the child kept the press to itself.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        // The press ends here. A plain QWidget would ignore it and pass it on to its own parent.
        event->accept();
    }
};
}

// Link tests look at what would have been opened, through a recording opener; label tests count
// handler calls and the presses or keys that got past the label.
class TestLabels : public QObject {
    Q_OBJECT

private:
    // The addresses handed to the opener in the current row, in order.
    QList<QUrl> m_opened;

private slots:
    void initTestCase()
    {
        // Replaces the real opener for the whole run, so no row starts a browser. The list it
        // fills is shared by all tests, which is why init() empties it before each row.
        SetExternalLinkOpener([this](const QUrl& url) { m_opened << url; });
    }

    void init() { m_opened.clear(); }

    void LinkTargetHandedOn_data()
    {
        QTest::addColumn<QString>("target");
        // Only http and https addresses with a host are handed on; for the others the click must
        // do nothing.
        QTest::addColumn<bool>("handedOn");

        QTest::newRow("http address") << u"http://127.0.0.1:8765/bbs/"_s << true;
        QTest::newRow("https address") << u"https://127.0.0.1/notice?id=3"_s << true;
        // QUrl stores the scheme in lower case, so the comparison with QUrl(target) holds for this
        // spelling too.
        QTest::newRow("upper-case scheme") << u"HTTP://127.0.0.1/bbs/"_s << true;
        QTest::newRow("file address") << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("http without a host") << u"http:///bbs/"_s << false;
        QTest::newRow("relative path") << u"/bbs/"_s << false;
        QTest::newRow("empty target") << QString() << false;
        // Text without a scheme parses as a relative address, so it is turned away like the
        // relative path above.
        QTest::newRow("not an address at all") << u"公告获取失败"_s << false;
    }

    void LinkTargetHandedOn()
    {
        QFETCH(QString, target);
        QFETCH(bool, handedOn);

        // The label is never shown: QTest delivers the events straight to the widget, so no window
        // is needed.
        LinkLabel link(nullptr);
        link.resize(200, 16);
        link.SetCaption(u"公告"_s);
        link.SetLinkTarget(target);
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(20, 8));
        if (handedOn) {
            // Checked before first(), which must not be called on an empty list; a failed QCOMPARE
            // leaves the function.
            QCOMPARE(m_opened.size(), 1);
            QCOMPARE(m_opened.first(), QUrl(target));
        } else {
            // value(0) gives an empty address when the list is empty, so the message can be built
            // in either case.
            QVERIFY2(m_opened.isEmpty(), qPrintable(m_opened.value(0).toString()));
        }
    }

    void LinkOpensOnlyOnALeftClickInside_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("opened");

        QTest::newRow("left click inside") << Qt::LeftButton << QPoint(20, 8) << 1;
        // The label is 16 high, so a release at y 40 is below it. The press was inside, which
        // alone must not open the link.
        QTest::newRow("released outside") << Qt::LeftButton << QPoint(20, 40) << 0;
        QTest::newRow("right click") << Qt::RightButton << QPoint(20, 8) << 0;
    }

    void LinkOpensOnlyOnALeftClickInside()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, releaseAt);
        QFETCH(int, opened);

        LinkLabel link(nullptr);
        link.resize(200, 16);
        link.SetLinkTarget(u"http://127.0.0.1/bbs/"_s);
        // Press and release are sent apart so that the release can fall elsewhere; both go to the
        // label, as they do when a pressed widget holds the mouse.
        QTest::mousePress(&link, button, {}, QPoint(20, 8));
        QTest::mouseRelease(&link, button, {}, releaseAt);
        QCOMPARE(m_opened.size(), opened);
    }

    void TransparentLabelPress_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("handled");
        // Handled and reachesWindow add up to 1 in each row: a press is either taken by the label
        // or seen by the window, never both and never lost.
        QTest::addColumn<int>("reachesWindow");

        QTest::newRow("empty caption with a handler")
            << QString() << true << Qt::LeftButton << 1 << 0;
        QTest::newRow("caption with a handler") << u"搜"_s << true << Qt::LeftButton << 1 << 0;
        // A handler is bound, but it is for the left button only, so the right press has to pass
        // through.
        QTest::newRow("right button with a handler")
            << QString() << true << Qt::RightButton << 0 << 1;
        QTest::newRow("empty caption without a handler")
            << QString() << false << Qt::LeftButton << 0 << 1;
        QTest::newRow("caption without a handler")
            << u"版本号"_s << false << Qt::LeftButton << 0 << 1;
    }

    // The press goes through the window's own event path, so an ignored press reaches the window.
    void TransparentLabelPress()
    {
        QFETCH(QString, caption);
        QFETCH(bool, bound);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, handled);
        QFETCH(int, reachesWindow);

        PressSurface window;
        window.resize(100, 60);
        auto* label = new TransparentLabel(&window);
        // Covers x 10 to 25 and y 10 to 33 of the window, so the press at (18, 20) falls on it.
        label->setGeometry(10, 10, 16, 24);
        label->SetCaption(caption);
        int calls = 0;
        // Without a handler the setter is not called at all: the label stays as constructed.
        if (bound)
            label->SetLeftButtonDown([&] { ++calls; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Sent to the window's handle, so Qt finds the label under the point and offers the press
        // to its parent only if the label ignores it.
        QTest::mousePress(window.windowHandle(), button, {}, QPoint(18, 20));
        QTest::mouseRelease(window.windowHandle(), button, {}, QPoint(18, 20));
        QCOMPARE(calls, handled);
        QCOMPARE(window.presses, reachesWindow);
    }

    // Only a label that does something takes the focus by Tab; Enter and Space then press it.
    void TransparentLabelKeys_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("handled");

        QTest::newRow("Enter") << true << int(Qt::Key_Return) << 1;
        QTest::newRow("keypad Enter") << true << int(Qt::Key_Enter) << 1;
        QTest::newRow("Space") << true << int(Qt::Key_Space) << 1;
        QTest::newRow("a letter") << true << int(Qt::Key_A) << 0;
        QTest::newRow("no handler: not reached") << false << int(Qt::Key_Return) << 0;
    }

    void TransparentLabelKeys()
    {
        QFETCH(bool, bound);
        QFETCH(int, key);
        QFETCH(int, handled);

        QWidget window;
        window.resize(100, 60);
        // The place Tab starts from. It is created before the label, and the default tab order
        // follows creation, so one Tab leads to the label if it accepts the focus.
        auto* before = new QLineEdit(&window);
        before->setGeometry(0, 40, 50, 20);
        auto* label = new TransparentLabel(&window);
        label->setGeometry(10, 10, 16, 24);
        int calls = 0;
        if (bound)
            label->SetLeftButtonDown([&] { ++calls; });
        window.show();
        // Keyboard focus needs an active window, not just an exposed one.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        // An unbound label is skipped by Tab, and with no other stop in the window the focus comes
        // back to the line edit.
        QCOMPARE(label->hasFocus(), bound);
        // The key goes to whatever has the focus now: the label when it is bound, otherwise the
        // line edit, where Enter must not reach any handler.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(calls, handled);
    }
};

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
