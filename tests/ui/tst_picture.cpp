// Pictures on devices of every pixel ratio: the twice-as-large twin above ratio 1, the normal
// picture otherwise, always over the normal picture's size in device-independent pixels and
// anchored at the top-left corner; labels, picture boxes and image buttons draw them so.
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/picture.h"

#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Three clearly different colours, so one pixel tells which picture was drawn or that none was.
// Each picture is a single colour, so scaling does not change it and exact comparison works at
// every ratio.
const QColor kNormal(200, 30, 30);
const QColor kSharp(30, 30, 200);
const QColor kBackground(0, 160, 0);
// The odd width gives fractional device sizes: 63 × 1.25 = 78.75 and 63 × 1.5 = 94.5.
const QSize kSize(63, 28);

QPixmap Solid(QSize size, QColor colour)
{
    QPixmap picture(size);
    picture.fill(colour);
    return picture;
}

enum class Twin { Right, None, WrongSize };

// The normal picture is 63 × 28. The right twin is 126 × 56, the wrong one 189 × 84, and without a
// twin the picture is built from the normal one alone.
Picture Make(Twin twin)
{
    const QPixmap normal = Solid(kSize, kNormal);
    switch (twin) {
    case Twin::Right:
        return Picture(normal, Solid(kSize * 2, kSharp));
    case Twin::WrongSize:
        return Picture(normal, Solid(kSize * 3, kSharp));
    case Twin::None:
        break;
    }
    return Picture(normal);
}

// A device of `ratio`, of the picture's logical size and one more row and column.
QImage Device(qreal ratio)
{
    // The spare row and column stay in the background colour unless something paints beyond the
    // picture's size.
    const QSize logical = kSize + QSize(1, 1);
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_RGB32);
    // From here a painter on the image works in logical coordinates, while pixelColor still counts
    // device pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(kBackground);
    return image;
}

// Rounds to the nearest device pixel: the corner (63, 28) at ratio 1.25 is (78.75, 35) and becomes
// (79, 35).
QPoint DevicePoint(QPointF logical, qreal ratio) { return (logical * ratio).toPoint(); }

enum class Kind { Label, PictureBox, ImageButton };

// The widget has no parent, so the caller owns it.
QWidget* Control(Kind kind, const Picture& picture)
{
    QWidget* widget = nullptr;
    switch (kind) {
    case Kind::Label: {
        auto* label = new Label(nullptr);
        label->SetPicture(picture);
        widget = label;
        break;
    }
    case Kind::PictureBox:
        widget = new PictureBox(picture, nullptr);
        break;
    case Kind::ImageButton:
        widget = new ImageButton({ picture, picture, Picture(), picture }, nullptr);
        break;
    }
    // One row and column more than the picture, so a control that stretched or centred it would
    // fail the pixel checks.
    widget->resize(kSize + QSize(1, 1));
    // The control fills its spare area with the same colour as the device, so the check past the
    // picture holds whether or not the control covers that pixel.
    widget->setAutoFillBackground(true);
    widget->setBackgroundRole(QPalette::Window);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kBackground);
    widget->setPalette(palette);
    return widget;
}
}

// Lets the test data tables carry these enums; the macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Twin)
Q_DECLARE_METATYPE(Kind)

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    void Drawn_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<Twin>("twin");
        QTest::addColumn<QColor>("shown");

        QTest::newRow("ratio 1: the normal picture") << 1.0 << Twin::Right << kNormal;
        QTest::newRow("ratio 2: the twin") << 2.0 << Twin::Right << kSharp;
        QTest::newRow("ratio 1.5: the twin, scaled down") << 1.5 << Twin::Right << kSharp;
        QTest::newRow("ratio 1.25: the twin, scaled down") << 1.25 << Twin::Right << kSharp;
        QTest::newRow("ratio 3: the twin, scaled up") << 3.0 << Twin::Right << kSharp;
        QTest::newRow("ratio 2 with no twin: the normal picture, scaled up")
            << 2.0 << Twin::None << kNormal;
        QTest::newRow("ratio 2, a twin of the wrong size: the normal picture")
            << 2.0 << Twin::WrongSize << kNormal;
    }

    void Drawn()
    {
        QFETCH(qreal, ratio);
        QFETCH(Twin, twin);
        QFETCH(QColor, shown);

        // Has to be registered before the picture is made. It is also a check: the test fails if
        // the warning does not come.
        if (twin == Twin::WrongSize)
            QTest::ignoreMessage(
                QtWarningMsg, "picture in memory is not twice the size of its 1x picture");
        const Picture picture = Make(twin);
        QImage device = Device(ratio);
        {
            // The painter lives in its own block so that painting has ended before the pixels are
            // read.
            QPainter painter(&device);
            DrawPicture(painter, picture);
        }
        // Its first and last device pixels are the picture's; the row and column past its
        // logical size are not.
        QCOMPARE(device.pixelColor(0, 0), shown);
        // The corner just past the picture, one pixel back on both axes. At ratio 1.25 that is
        // (79, 35) - (1, 1) = (78, 34), and the neighbours at x = 79 and y = 35 still lie inside
        // the 80 × 36 image.
        const QPoint last
            = DevicePoint(QPointF(kSize.width(), kSize.height()), ratio) - QPoint(1, 1);
        QCOMPARE(device.pixelColor(last), shown);
        QCOMPARE(device.pixelColor(last + QPoint(1, 0)), kBackground);
        QCOMPARE(device.pixelColor(last + QPoint(0, 1)), kBackground);
    }

    void Controls_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QColor>("shown");

        // Each control is drawn at both ratios, always with a right twin, so the expected colour
        // depends on the ratio alone.
        for (const auto& [name, kind] :
            { std::pair { "label", Kind::Label }, std::pair { "picture box", Kind::PictureBox },
                std::pair { "image button", Kind::ImageButton } }) {
            QTest::addRow("%s at ratio 1", name) << kind << 1.0 << kNormal;
            QTest::addRow("%s at ratio 2", name) << kind << 2.0 << kSharp;
        }
    }

    // A control draws for the device it paints on, at its own top-left corner.
    void Controls()
    {
        QFETCH(Kind, kind);
        QFETCH(qreal, ratio);
        QFETCH(QColor, shown);

        std::unique_ptr<QWidget> control(Control(kind, Make(Twin::Right)));
        QImage device = Device(ratio);
        // Paints the control straight into the image, without a window on screen, at the image's
        // own ratio.
        control->render(&device);
        const QPoint last
            = DevicePoint(QPointF(kSize.width(), kSize.height()), ratio) - QPoint(1, 1);
        QCOMPARE(device.pixelColor(0, 0), shown);
        QCOMPARE(device.pixelColor(last), shown);
        // The diagonal neighbour lies past both edges: at ratio 2 the last pixel is (125, 55) and
        // this one (126, 56), inside the 128 × 58 image.
        QCOMPARE(device.pixelColor(last + QPoint(1, 1)), kBackground);
    }

    void FromResource_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("sharpFirst"); // a sharp screen asks before any other

        QTest::newRow("title strip") << u"title_strip.jpg"_s << QSize(1004, 33) << false;
        QTest::newRow("tab picture") << u"tab_tv_lit.jpg"_s << QSize(63, 28) << false;
        QTest::newRow("play placeholder") << u"play_placeholder.jpg"_s << QSize(995, 520) << false;
        // The same file as above, but the twin is asked for before the normal picture, so the
        // result must not depend on which is read first.
        QTest::newRow("tab picture, sharp first") << u"tab_tv_lit.jpg"_s << QSize(63, 28) << true;
    }

    // A picture of the window definitions, read when first drawn, finds its @2x file beside it;
    // a copy made before the first drawing draws the same.
    void FromResource()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(bool, sharpFirst);

        const Picture original = Picture::FromResource(file);
        QVERIFY(!original.IsNull());
        // Copied before anything is drawn. In the sharp-first row the original is then drawn
        // first, and the copy must still give both pictures.
        const Picture picture = original;
        if (sharpFirst)
            QCOMPARE(original.ForRatio(2.0).size(), size * 2);
        const QPixmap normal = picture.ForRatio(1.0);
        QCOMPARE(normal.size(), size);
        QCOMPARE(normal.devicePixelRatio(), 1.0);
        // Images of different formats never compare equal, so the file is converted to the format
        // the pixmap chose.
        QCOMPARE(normal.toImage(),
            QImage(u":/images/"_s + file).convertToFormat(normal.toImage().format()));

        const QPixmap sharp = picture.ForRatio(2.0);
        QCOMPARE(sharp.size(), size * 2);
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        // Twice the pixels at ratio 2 cover the same logical area: 126 × 56 pixels show as 63 ×
        // 28.
        QCOMPARE(sharp.deviceIndependentSize().toSize(), size);
        const QString twin = QString(file).replace(u".jpg"_s, u"@2x.jpg"_s);
        QImage expected(u":/images/"_s + twin);
        QCOMPARE(sharp.toImage(), expected.convertToFormat(sharp.toImage().format()));
    }

    void MissingResource()
    {
        // The test fails if this warning does not come, so a missing file must be reported as well
        // as give a null picture.
        QTest::ignoreMessage(QtWarningMsg, "missing picture no_such_picture.jpg");
        const Picture picture = Picture::FromResource(u"no_such_picture.jpg"_s);
        QVERIFY(picture.IsNull());
        // Asking a null picture for a pixmap gives a null pixmap.
        QVERIFY(picture.ForRatio(2.0).isNull());
        QVERIFY(Picture::FromResource(QString()).IsNull());
    }
};

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
