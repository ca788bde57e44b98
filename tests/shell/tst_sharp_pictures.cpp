// The program's real main window at scale factor 2 (QT_SCALE_FACTOR=2, set by the test's
// environment): what reaches the screen in the title strip is the twice-as-large artwork,
// not the normal pictures pixel-doubled.

#include "program_fixture.h"
#include "program_test_main.h"

#include <QScreen>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {
QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// The largest difference of one colour channel between two images of one size, and the share
// of pixels that differ by more than `noise` in some channel.
struct Difference {
    int largest = 0;
    qreal shareAbove = 0;
};

Difference Compare(const QImage& a, const QImage& b, int noise)
{
    Difference d;
    qint64 above = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int channel = std::max({ std::abs(qRed(p) - qRed(q)),
                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
            d.largest = std::max(d.largest, channel);
            above += channel > noise;
        }
    }
    d.shareAbove = qreal(above) / (qint64(a.width()) * a.height());
    return d;
}

// Every pixel of the picture as a 2 × 2 block: what a screen of ratio 2 shows of a 1x picture.
QImage PixelDoubled(const QImage& image)
{
    return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
}

class TestSharpPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_window = m_program.Start();
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QCOMPARE(m_window->devicePixelRatio(), 2.0);
    }

    void TitleStrip_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QPoint>("pictureOrigin");

        // In window pixels; the strip's label starts at x -2. The left frame bar starts at row 27.
        QTest::newRow("symbol and name on the strip")
            << QRect(0, 0, 146, 27) << u"title_strip"_s << QPoint(2, 0);
        // The current tab, lit whether or not the pointer is over it; 电视 lies over its last
        // two columns.
        QTest::newRow("电影 tab, lit")
            << QRect(207, 0, 60, 27) << u"tab_movies_lit"_s << QPoint(0, 0);
        QTest::newRow("资讯 tab") << QRect(330, 0, 58, 27) << u"tab_news"_s << QPoint(2, 0);
    }

    void TitleStrip()
    {
        QFETCH(QRect, area);
        QFETCH(QString, picture);
        QFETCH(QPoint, pictureOrigin);

        // The screen's own pixels where the window shows, device pixels at twice the count.
        const QRect onScreen = area.translated(m_window->geometry().topLeft());
        const QImage shown = Rgb(
            m_window->screen()
                ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
                .toImage());
        QCOMPARE(shown.size(), area.size() * 2);

        const QRect inPicture(pictureOrigin, area.size());
        const QImage sharp(u":/images/%1@2x.jpg"_s.arg(picture));
        const QImage normal(u":/images/%1.jpg"_s.arg(picture));
        QCOMPARE(sharp.size(), normal.size() * 2);
        const QImage expected
            = Rgb(sharp.copy(QRect(inPicture.topLeft() * 2, inPicture.size() * 2)));
        const QImage doubled = Rgb(PixelDoubled(normal.copy(inPicture)));

        // The same decoded JPEG on both sides: equal but for the screen's colour rounding.
        const Difference fromSharp = Compare(shown, expected, 2);
        QVERIFY2(fromSharp.largest <= 2, qPrintable(u"largest %1"_s.arg(fromSharp.largest)));
        // The doubled 1x picture misses the finer edges of text and glyphs: many pixels are
        // off by more than JPEG noise.
        const Difference fromDoubled = Compare(shown, doubled, 24);
        QVERIFY2(fromDoubled.shareAbove > 0.02,
            qPrintable(
                u"share %1, largest %2"_s.arg(fromDoubled.shareAbove).arg(fromDoubled.largest)));
    }

private:
    ProgramFixture m_program;
    Form* m_window = nullptr;
};

TESSIK_PROGRAM_TEST_MAIN(TestSharpPictures)
#include "tst_sharp_pictures.moc"
