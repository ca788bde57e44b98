// Image buttons: which of the four pictures shows, that a disabled button ignores clicks, the
// keys that click a focused button and the ring that shows the keyboard focus.
#include "ui/image_button.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QPixmap Solid(QColor colour)
{
    // As high as the button and one pixel wider than its 62, so the picture covers the button up
    // to its last column.
    QPixmap picture(63, 28);
    picture.fill(colour);
    return picture;
}

// One colour per slot; the pressed slot is empty, as in every button of the program.
const QList<QColor> kSlotColours { Qt::blue, Qt::cyan, QColor(), Qt::yellow };

// What a row can do to the button; ShownPicture() plays a list of these in order.
enum class Step { PointerOver, PointerAway, Disable, Enable, Press, Release };
}

// Lets a list of steps travel through a test data column. It has to stand at global scope, outside
// the unnamed namespace that holds Step.
Q_DECLARE_METATYPE(QList<Step>)

class TestImageButton : public QObject {
    Q_OBJECT

private:
    // Made anew by init() for every row and deleted by cleanup(), which takes the button with it
    // as its child.
    QWidget* m_window = nullptr;
    ImageButton* m_button = nullptr;
    // Both points are in window coordinates. The button covers x 10 to 71 and y 10 to 37, so (40,
    // 24) is on it and (150, 80) is off it but still inside the 200 × 100 window.
    const QPoint m_over { 40, 24 };
    const QPoint m_away { 150, 80 };
    // True from a Press step to its Release, so cleanup() knows when a row has ended with the
    // mouse button still down.
    bool m_held = false;

private slots:
    void init()
    {
        m_window = new QWidget;
        m_window->resize(200, 100);
        QList<Picture> pictures;
        // The invalid colour of slot 2 becomes an empty Picture and not a solid one, which gives
        // the held-down row its case.
        for (const QColor& colour : kSlotColours)
            pictures << (colour.isValid() ? Picture(Solid(colour)) : Picture());
        m_button = new ImageButton(pictures, m_window);
        m_button->setGeometry(10, 10, 62, 28);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Starts every row with the pointer off the button, wherever the previous row left it.
        QTest::mouseMove(m_window->windowHandle(), m_away);
    }

    void cleanup()
    {
        // Released while the window still exists, so the held mouse button does not carry over
        // into the next row.
        if (m_held)
            QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, {}, m_over);
        m_held = false;
        QTest::mouseMove(m_window->windowHandle(), m_away);
        delete m_window;
    }

    void ShownPicture_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        // Slot 0 is the plain picture, 1 the one under the pointer, 2 the pressed one and 3 the
        // disabled one.
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("clicks");

        using S = Step;
        // The element type is spelled out because an empty list gives nothing to deduce it from.
        QTest::newRow("enabled, pointer elsewhere") << QList<Step> {} << 0 << 0;
        QTest::newRow("enabled, pointer over") << QList { S::PointerOver } << 1 << 0;
        QTest::newRow("enabled, pointer over then away")
            << QList { S::PointerOver, S::PointerAway } << 0 << 0;
        // Slot 2 is empty, so the button keeps showing slot 1 while held. Without a release there
        // is no click either.
        QTest::newRow("enabled, held down with no pressed picture")
            << QList { S::PointerOver, S::Press } << 1 << 0;
        QTest::newRow("enabled, clicked")
            << QList { S::PointerOver, S::Press, S::Release } << 1 << 1;
        QTest::newRow("disabled, pointer elsewhere") << QList { S::Disable } << 3 << 0;
        QTest::newRow("disabled, pointer over") << QList { S::Disable, S::PointerOver } << 3 << 0;
        // Disabling wins over the pointer: slot 3 shows at once, without waiting for the pointer
        // to move.
        QTest::newRow("disabled while the pointer is over it")
            << QList { S::PointerOver, S::Disable } << 3 << 0;
        QTest::newRow("disabled, clicked")
            << QList { S::Disable, S::PointerOver, S::Press, S::Release } << 3 << 0;
        QTest::newRow("enabled again, pointer elsewhere")
            << QList { S::Disable, S::Enable } << 0 << 0;
        QTest::newRow("enabled again, pointer comes over")
            << QList { S::Disable, S::Enable, S::PointerOver } << 1 << 0;
        QTest::newRow("enabled again, clicked")
            << QList { S::Disable, S::Enable, S::PointerOver, S::Press, S::Release } << 1 << 1;
    }

    void ShownPicture()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(int, slot);
        QFETCH(int, clicks);

        QSignalSpy clicked(m_button, &QAbstractButton::clicked);
        // Mouse events go to the window, not straight to the button, so Qt itself works out which
        // widget is entered, left or pressed.
        QWindow* window = m_window->windowHandle();
        for (Step step : steps) {
            switch (step) {
            case Step::PointerOver:
                QTest::mouseMove(window, m_over);
                break;
            case Step::PointerAway:
                QTest::mouseMove(window, m_away);
                break;
            case Step::Disable:
                m_button->SetDisabled(true);
                break;
            case Step::Enable:
                m_button->SetDisabled(false);
                break;
            case Step::Press:
                QTest::mousePress(window, Qt::LeftButton, {}, m_over);
                m_held = true;
                break;
            case Step::Release:
                QTest::mouseRelease(window, Qt::LeftButton, {}, m_over);
                m_held = false;
                break;
            }
        }
        QCOMPARE(m_button->ShownSlot(), slot);
        // Slot 3 is expected in exactly the rows that end disabled, so the slot also tells the
        // expected state.
        QCOMPARE(m_button->Disabled(), slot == 3);
        // What is drawn is that slot's picture.
        const QImage drawn = m_button->grab().toImage();
        QCOMPARE(drawn.pixelColor(5, 5), kSlotColours[slot]);
        // (61, 27) is the last pixel of a 62 × 28 button at a device pixel ratio of 1, so the
        // picture has to reach the far corner.
        QCOMPARE(drawn.pixelColor(61, 27), kSlotColours[slot]);
        QCOMPARE(clicked.count(), clicks);
    }

    void KeysClick_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        // Qt has separate codes for the two Enter keys: Key_Return is the main one and Key_Enter
        // the one on the keypad.
        QTest::newRow("Enter") << int(Qt::Key_Return) << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << 1;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0;
    }

    void KeysClick()
    {
        QFETCH(int, key);
        QFETCH(int, clicks);
        QSignalSpy clicked(m_button, &QAbstractButton::clicked);
        // A widget has the focus only while its window is active, and activation can take a while,
        // hence the polling below.
        m_window->activateWindow();
        m_button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(m_button->hasFocus());
        // Sends both press and release, so a button that clicked on each of them would be counted
        // twice and fail.
        QTest::keyClick(m_button, Qt::Key(key));
        QCOMPARE(clicked.count(), clicks);
    }

    // The ring is whole pixels of white and then dark at every scale, never blended with the
    // picture, and only for a focus the keyboard brought.
    void FocusRing_data()
    {
        QTest::addColumn<int>("scale");
        // Focus reasons travel as int and are cast back before setFocus(); the reason alone
        // decides whether a ring is expected.
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("ring");
        QTest::newRow("1x, Tab") << 1 << int(Qt::TabFocusReason) << true;
        QTest::newRow("2x, Tab") << 2 << int(Qt::TabFocusReason) << true;
        QTest::newRow("2x, Shift+Tab") << 2 << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("1x, a click") << 1 << int(Qt::MouseFocusReason) << false;
        QTest::newRow("2x, the window's own") << 2 << int(Qt::ActiveWindowFocusReason) << false;
    }

    void FocusRing()
    {
        QFETCH(int, scale);
        QFETCH(int, reason);
        QFETCH(bool, ring);
        m_window->activateWindow();
        // The focus comes from elsewhere, as Tab brings it.
        QTRY_VERIFY(m_window->isActiveWindow());
        // Setting the focus on a widget that already has it sends no new focus event, and the
        // reason would never reach the button.
        m_button->clearFocus();
        m_button->setFocus(Qt::FocusReason(reason));
        QTRY_VERIFY(m_button->hasFocus());
        // At scale 2 the image is 124 × 56 pixels; with its pixel ratio set, painting still
        // happens in the button's 62 × 28 units.
        QImage image(m_button->size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
        image.fill(Qt::transparent);
        m_button->render(&image);
        const QColor picture = kSlotColours[0];
        // Walks through every device pixel of one ring width. At scale 2 white is expected at (0,
        // 0) and (1, 1), and dark at (2, 20) and (3, 20).
        for (int d = 0; d < scale; ++d) {
            QCOMPARE(image.pixelColor(d, d), ring ? QColor(Qt::white) : picture);
            QCOMPARE(
                image.pixelColor(scale + d, 10 * scale), ring ? QColor(0x10, 0x10, 0x10) : picture);
        }
        // The ring is two units deep, so at scale 2 pixel (4, 4) is the picture again.
        QCOMPARE(image.pixelColor(2 * scale, 2 * scale), picture);
        // The right edge must carry the white line too: the ring follows the button's width, not
        // that of the wider picture.
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() / 2),
            ring ? QColor(Qt::white) : picture);
    }
};

QTEST_MAIN(TestImageButton)
#include "tst_image_button.moc"
