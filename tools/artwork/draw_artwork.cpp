// Draws the window pictures and the program icon into ui/images/ (run through the `artwork`
// target), each also at twice the size as name@2x, for screens of device pixel ratio 2.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <array>
#include <cstdio>

namespace {

QString OutputDir;
bool Failed = false;

// The first installed family of a Debian CJK font; the pictures only look the same on machines
// that pick the same one, so the choice is printed.
QString CjkFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& wanted : { QStringLiteral("WenQuanYi Zen Hei"),
                 QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback") }) {
            if (installed.contains(wanted))
                return wanted;
        }
        return QString();
    }();
    return family;
}

QFont CjkFont(qreal pixelSize, bool bold = false)
{
    QFont font(CjkFamily());
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void Save(const QImage& image, const QString& name, int expectedWidth, int expectedHeight)
{
    const QString path = OutputDir + QLatin1Char('/') + name;
    if (image.width() != expectedWidth || image.height() != expectedHeight) {
        std::fprintf(stderr, "%s: drawn at the wrong size\n", qPrintable(name));
        Failed = true;
        return;
    }
    bool saved = false;
    if (name.endsWith(QLatin1String(".jpg"))) {
        // JPEG carries no alpha and the window shows the pictures opaque.
        saved = image.convertToFormat(QImage::Format_RGB32).save(path, "JPEG", 90);
    } else {
        saved = image.save(path, "PNG");
    }
    if (!saved) {
        std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
        Failed = true;
    }
}

// A picture of width × height device-independent pixels, `scale` device pixels to each: the
// drawing code is the same at every scale, and QPainter lays it out on the finer grid.
QImage Canvas(int width, int height, int scale, bool alpha = false)
{
    QImage image(width * scale, height * scale,
        alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(alpha ? Qt::transparent : Qt::black);
    if (scale != 1)
        image.setDevicePixelRatio(scale);
    return image;
}

// ---- the shared symbol: an orange play button on a stack of glossy squares ----

void GlossySquare(QPainter& painter, const QRectF& rect, const QColor& light, const QColor& dark)
{
    const qreal radius = rect.width() * 0.16;
    QPainterPath body;
    body.addRoundedRect(rect, radius, radius);

    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0.0, light);
    fill.setColorAt(1.0, dark);
    painter.fillPath(body, fill);

    // The gloss: a pale cap over the upper half that fades out downwards.
    QPainterPath cap;
    const QRectF capRect(rect.left() + rect.width() * 0.06, rect.top() + rect.height() * 0.04,
        rect.width() * 0.88, rect.height() * 0.5);
    cap.addRoundedRect(capRect, radius * 0.8, radius * 0.8);
    QLinearGradient shine(capRect.topLeft(), capRect.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 255, 255, 170));
    shine.setColorAt(1.0, QColor(255, 255, 255, 20));
    painter.fillPath(cap.intersected(body), shine);

    const qreal edge = qMax<qreal>(1.0, rect.width() / 40.0);
    painter.setPen(QPen(dark.darker(140), edge));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);
}

void PlayButton(QPainter& painter, const QPointF& centre, qreal radius)
{
    // A white rim first, so the button stands off the squares behind it even when small.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(centre, radius, radius);

    const qreal inner = radius * 0.88;
    QRadialGradient fill(centre - QPointF(inner * 0.3, inner * 0.35), inner * 1.4);
    fill.setColorAt(0.0, QColor(255, 196, 92));
    fill.setColorAt(0.55, QColor(247, 128, 16));
    fill.setColorAt(1.0, QColor(196, 72, 0));
    painter.setBrush(fill);
    painter.drawEllipse(centre, inner, inner);

    QPainterPath triangle;
    const qreal t = inner * 0.52;
    triangle.moveTo(centre + QPointF(-t * 0.55, -t * 0.95));
    triangle.lineTo(centre + QPointF(t * 1.05, 0));
    triangle.lineTo(centre + QPointF(-t * 0.55, t * 0.95));
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(255, 255, 255));

    QPainterPath disc;
    disc.addEllipse(centre, inner, inner);
    QPainterPath cap;
    cap.addEllipse(
        QRectF(centre.x() - inner * 0.8, centre.y() - inner * 0.95, inner * 1.6, inner * 1.0));
    QLinearGradient shine(QPointF(0, centre.y() - inner), QPointF(0, centre.y()));
    shine.setColorAt(0.0, QColor(255, 255, 255, 150));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillPath(cap.intersected(disc), shine);
}

// The program's symbol inside `box` (a square). `withGreen` adds the green square of the icon;
// the placeholder shows blue squares only. `buttonShare` is the button's radius over the box side;
// the small icon sizes need a bigger button to stay readable.
void PlayBoxSymbol(QPainter& painter, const QRectF& box, bool withGreen, qreal buttonShare = 0.25)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = box.width();
    const qreal side = s * 0.62;
    const QPointF step(s * 0.12, s * 0.1);
    const QPointF origin = box.topLeft() + QPointF(s * 0.02, s * 0.02);

    struct Tone {
        QColor light, dark;
    };
    const Tone green { QColor(150, 230, 110), QColor(34, 140, 40) };
    const Tone paleBlue { QColor(150, 205, 255), QColor(40, 110, 200) };
    const Tone blue { QColor(110, 180, 255), QColor(16, 78, 180) };
    const Tone deepBlue { QColor(80, 150, 245), QColor(10, 52, 140) };
    const std::array<Tone, 3> tones = withGreen ? std::array<Tone, 3> { green, paleBlue, blue }
                                                : std::array<Tone, 3> { paleBlue, blue, deepBlue };
    for (int i = 0; i < 3; ++i) {
        const QPointF corner = origin + step * i;
        GlossySquare(painter, QRectF(corner, QSizeF(side, side)), tones[i].light, tones[i].dark);
    }
    const qreal radius = s * buttonShare;
    PlayButton(
        painter, box.topLeft() + QPointF(s - radius - s * 0.015, s - radius - s * 0.015), radius);
    painter.restore();
}

// ---- bars ----

void BlueBar(QPainter& painter, const QRectF& rect, const QColor& top, const QColor& middle,
    const QColor& bottom)
{
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0.0, top);
    fill.setColorAt(0.48, middle);
    fill.setColorAt(0.52, middle.darker(108));
    fill.setColorAt(1.0, bottom);
    painter.fillRect(rect, fill);
}

// The window chrome glyphs, in picture coordinates: dash x 957-965 at mid-height of the 28 rows
// the window shows, cross x 983-991, y 10-18.
void ChromeGlyphs(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(957, 13, 9, 2), QColor(255, 255, 255));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255), 1.8, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(QPointF(983.8, 10.8), QPointF(990.2, 17.2));
    painter.drawLine(QPointF(990.2, 10.8), QPointF(983.8, 17.2));
    painter.restore();
}

QImage TitleBar(int scale)
{
    QImage image = Canvas(1004, 33, scale);
    QPainter painter(&image);
    // The window cuts the bar at row 28; the shading is laid out over those rows.
    BlueBar(painter, QRectF(0, 0, 1004, 28), QColor(96, 160, 232), QColor(40, 106, 196),
        QColor(22, 74, 160));
    painter.fillRect(QRect(0, 28, 1004, 5), QColor(18, 62, 140));
    painter.fillRect(QRect(0, 0, 1004, 1), QColor(150, 200, 250));
    return image;
}

QImage TitleStrip(bool withName, int scale)
{
    QImage image = TitleBar(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (withName) {
        // The window shows the strip from its column 2; the tab buttons start at column 149.
        const QPointF centre(15, 14);
        const qreal radius = 7.5;
        QRadialGradient fill(centre - QPointF(2, 3), radius * 1.5);
        fill.setColorAt(0.0, QColor(255, 200, 100));
        fill.setColorAt(1.0, QColor(236, 110, 0));
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1.0));
        painter.setBrush(fill);
        painter.drawEllipse(centre, radius, radius);
        QPainterPath triangle;
        triangle.moveTo(centre + QPointF(-2.5, -4));
        triangle.lineTo(centre + QPointF(4.5, 0));
        triangle.lineTo(centre + QPointF(-2.5, 4));
        triangle.closeSubpath();
        painter.fillPath(triangle, QColor(255, 255, 255));

        const QString name = QStringLiteral("Velmora电影盒子");
        const qreal left = 27;
        const qreal room = 144 - left;
        QFont font = CjkFont(15, true);
        while (QFontMetricsF(font).horizontalAdvance(name) > room && font.pixelSize() > 10)
            font.setPixelSize(font.pixelSize() - 1);
        painter.setFont(font);
        const QRectF textRect(left, 0, room, 28);
        painter.setPen(QColor(10, 40, 100, 160));
        painter.drawText(textRect.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    ChromeGlyphs(painter);
    return image;
}

QImage BottomStrip(int scale)
{
    QImage image = Canvas(1052, 41, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The windows show rows 0 to 37.
    BlueBar(painter, QRectF(0, 0, 1052, 41), QColor(70, 136, 220), QColor(34, 96, 186),
        QColor(20, 66, 150));
    painter.fillRect(QRect(0, 0, 1052, 1), QColor(160, 206, 252));
    painter.fillRect(QRect(0, 1, 1052, 1), QColor(112, 170, 238));

    // Soft light circles over the right end; a fixed seed keeps the picture the same run to run.
    QRandomGenerator random(20);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 26; ++i) {
        const qreal x = 852 + random.bounded(200.0);
        const qreal y = random.bounded(38.0);
        const qreal r = 4 + random.bounded(13.0);
        // Fainter towards the left end of the pattern, so it fades in.
        const int alpha
            = qRound((40 + random.bounded(50)) * qMin<qreal>(1.0, (x - 852) / 80.0 + 0.2));
        QRadialGradient glow(QPointF(x, y), r);
        glow.setColorAt(0.0, QColor(255, 255, 255, alpha));
        glow.setColorAt(0.7, QColor(200, 230, 255, alpha / 2));
        glow.setColorAt(1.0, QColor(200, 230, 255, 0));
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(x, y), r, r);
    }
    return image;
}

QImage FrameBar(int scale)
{
    QImage image = Canvas(6, 563, scale);
    QPainter painter(&image);
    const std::array<QColor, 6> columns { QColor(20, 58, 124), QColor(8, 28, 72),
        QColor(26, 70, 144), QColor(24, 66, 138), QColor(8, 28, 72), QColor(20, 58, 124) };
    for (int x = 0; x < 6; ++x)
        painter.fillRect(QRect(x, 0, 1, 563), columns[x]);
    return image;
}

QImage TabPicture(const QString& name, bool lit, int scale)
{
    QImage image = Canvas(63, 28, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient fill(0, 0, 0, 28);
    if (lit) {
        fill.setColorAt(0.0, QColor(92, 168, 250));
        fill.setColorAt(0.5, QColor(44, 120, 226));
        fill.setColorAt(1.0, QColor(24, 86, 190));
    } else {
        fill.setColorAt(0.0, QColor(36, 84, 160));
        fill.setColorAt(0.5, QColor(20, 56, 122));
        fill.setColorAt(1.0, QColor(12, 38, 92));
    }
    painter.fillRect(QRect(0, 0, 63, 28), fill);

    if (lit) {
        QRadialGradient glow(QPointF(31, 15), 26);
        glow.setColorAt(0.0, QColor(200, 236, 255, 150));
        glow.setColorAt(0.5, QColor(140, 200, 255, 60));
        glow.setColorAt(1.0, QColor(140, 200, 255, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(31, 15), 30, 16);
    }

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, 63, 1), lit ? QColor(170, 220, 255) : QColor(96, 146, 214));
    // Most buttons are 62 wide and cut column 62, so the separator takes 61 and 62.
    painter.fillRect(QRect(61, 0, 2, 28), lit ? QColor(14, 50, 120) : QColor(6, 20, 52));
    painter.fillRect(QRect(0, 1, 1, 27), lit ? QColor(120, 190, 250) : QColor(44, 92, 168));

    painter.setFont(CjkFont(14, true));
    const QRectF first(8, 0, 20, 28);
    const QRectF second(34, 0, 20, 28);
    for (const auto& [rect, ch] :
        { std::pair { first, name.mid(0, 1) }, std::pair { second, name.mid(1, 1) } }) {
        painter.setPen(QColor(0, 20, 60, 140));
        painter.drawText(rect.translated(1, 1), Qt::AlignCenter, ch);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(rect, Qt::AlignCenter, ch);
    }
    return image;
}

QImage PlayPlaceholder(int scale)
{
    QImage image = Canvas(995, 520, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // A faint floor reflection under the symbol keeps the black from looking empty.
    const QRectF symbol(150, 160, 200, 200);
    QRadialGradient halo(symbol.center(), 190);
    halo.setColorAt(0.0, QColor(24, 52, 96));
    halo.setColorAt(1.0, QColor(0, 0, 0));
    painter.fillRect(QRectF(0, 0, 995, 520), halo);
    PlayBoxSymbol(painter, symbol, false);

    const qreal textLeft = 390;
    painter.setFont(CjkFont(20, true));
    painter.setPen(QColor(70, 150, 240));
    painter.drawText(QRectF(textLeft, 208, 560, 30), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Tessik为您收集万部网络电影供您免费观看"));
    painter.setFont(CjkFont(30, true));
    painter.setPen(QColor(255, 138, 20));
    painter.drawText(QRectF(textLeft, 252, 560, 44), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("请先选择您想看的电影后进行播放"));
    return image;
}

// The icon of `size` device-independent pixels, drawn with `scale` device pixels to each; the
// button's share suits the size it is seen at.
QImage ProgramIcon(int size, int scale)
{
    // Drawn large and scaled down, so the small sizes keep smooth edges.
    const int pixels = size * scale;
    const int drawSize = qMax(256, pixels);
    QImage big = Canvas(drawSize, drawSize, 1, true);
    {
        QPainter painter(&big);
        const qreal buttonShare = size <= 16 ? 0.36 : size <= 32 ? 0.32 : 0.27;
        PlayBoxSymbol(painter, QRectF(0, 0, drawSize, drawSize), true, buttonShare);
    }
    QImage icon = big.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return icon.convertToFormat(QImage::Format_ARGB32);
}

// A Windows icon group: one directory entry per size, each image stored as PNG (Vista and later).
void SaveIco(const QList<QImage>& images, const QString& name)
{
    QByteArray header(6, '\0');
    qToLittleEndian<quint16>(1, header.data() + 2);
    qToLittleEndian<quint16>(quint16(images.size()), header.data() + 4);
    QByteArray directory;
    QByteArray payload;
    quint32 offset = quint32(6 + 16 * images.size());
    for (const QImage& image : images) {
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        QByteArray entry(16, '\0');
        entry[0] = char(image.width() >= 256 ? 0 : image.width());
        entry[1] = char(image.height() >= 256 ? 0 : image.height());
        qToLittleEndian<quint16>(1, entry.data() + 4);
        qToLittleEndian<quint16>(32, entry.data() + 6);
        qToLittleEndian<quint32>(quint32(png.size()), entry.data() + 8);
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        offset += quint32(png.size());
        directory += entry;
        payload += png;
    }
    QFile file(OutputDir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(header + directory + payload) < 0) {
        std::fprintf(stderr, "%s: cannot write\n", qPrintable(file.fileName()));
        Failed = true;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: draw_artwork IMAGES_DIR\n");
        return 2;
    }
    OutputDir = args.at(1);
    if (CjkFamily().isEmpty()) {
        std::fprintf(stderr, "no CJK font found (install fonts-wqy-zenhei or fonts-noto-cjk)\n");
        return 1;
    }
    std::printf("font: %s\n", qPrintable(CjkFamily()));
    QDir().mkpath(OutputDir + QStringLiteral("/icon"));

    const std::array<std::pair<const char*, QString>, 6> tabs { {
        { "play", QStringLiteral("播放") },
        { "movies", QStringLiteral("电影") },
        { "tv", QStringLiteral("电视") },
        { "news", QStringLiteral("资讯") },
        { "favourites", QStringLiteral("收藏") },
        { "history", QStringLiteral("历史") },
    } };
    // Qt picks name@2x.ext beside name.ext by the screen's device pixel ratio.
    for (const int scale : { 1, 2 }) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        auto save = [&](const QImage& image, const QString& base, const QString& ext, int w,
                        int h) { Save(image, base + suffix + ext, w * scale, h * scale); };
        const QString jpg = QStringLiteral(".jpg");
        for (const auto& [file, name] : tabs) {
            const QString base = QStringLiteral("tab_") + QLatin1String(file);
            save(TabPicture(name, false, scale), base, jpg, 63, 28);
            save(TabPicture(name, true, scale), base + QStringLiteral("_lit"), jpg, 63, 28);
        }
        save(TitleStrip(true, scale), QStringLiteral("title_strip"), jpg, 1004, 33);
        save(TitleStrip(false, scale), QStringLiteral("panel_title_strip"), jpg, 1004, 33);
        save(BottomStrip(scale), QStringLiteral("bottom_strip"), jpg, 1052, 41);
        save(FrameBar(scale), QStringLiteral("frame_bar"), jpg, 6, 563);
        save(PlayPlaceholder(scale), QStringLiteral("play_placeholder"), jpg, 995, 520);

        QList<QImage> icons;
        for (int size : { 128, 64, 48, 32, 16 }) {
            icons.append(ProgramIcon(size, scale));
            save(icons.last(), QStringLiteral("icon/tessik-%1").arg(size), QStringLiteral(".png"),
                size, size);
        }
        // The Windows icon group holds the five sizes once; Windows scales it itself.
        if (scale == 1)
            SaveIco(icons, QStringLiteral("icon/tessik.ico"));
    }
    return Failed ? 1 : 0;
}
