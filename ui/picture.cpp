#include "ui/picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {
constexpr qreal kTwinRatio = 2.0;

// A twin of another size would be drawn at the wrong logical size: it is not used at all.
QPixmap CheckedTwin(QPixmap twin, const QPixmap& normal, const QString& name)
{
    if (twin.isNull())
        return {};
    if (twin.size() != normal.size() * kTwinRatio) {
        qWarning("picture %s is not twice the size of its 1x picture", qPrintable(name));
        return {};
    }
    twin.setDevicePixelRatio(kTwinRatio);
    return twin;
}
}

Picture::Picture(const QPixmap& normal, const QPixmap& sharp)
    : m_normal(normal)
{
    if (!sharp.isNull())
        m_twin
            = std::make_shared<Twin>(Twin { {}, CheckedTwin(sharp, normal, u"in memory"_s), true });
}

Picture Picture::FromResource(const QString& file)
{
    if (file.isEmpty())
        return {};
    const QString path = u":/images/"_s + file;
    Picture picture;
    // The header only: a missing or unreadable picture is said at load, as before any drawing.
    if (!QImageReader(path).canRead()) {
        qWarning("missing picture %s", qPrintable(file));
        return picture;
    }
    picture.m_file = std::make_shared<File>(File { path, {}, false });
    const QFileInfo info(path);
    const QString twinPath
        = info.path() + u'/' + info.completeBaseName() + u"@2x."_s + info.suffix();
    picture.m_twin = std::make_shared<Twin>(Twin { twinPath, {}, false });
    return picture;
}

const QPixmap& Picture::Normal() const
{
    if (!m_file)
        return m_normal;
    if (!m_file->read) {
        m_file->read = true;
        m_file->pixmap = QPixmap(m_file->path);
    }
    return m_file->pixmap;
}

QPixmap Picture::ForRatio(qreal ratio) const
{
    const QPixmap& normal = Normal();
    if (ratio <= 1.0 || !m_twin)
        return normal;
    if (!m_twin->read) {
        m_twin->read = true;
        if (QFileInfo::exists(m_twin->path))
            m_twin->pixmap = CheckedTwin(QPixmap(m_twin->path), normal, m_twin->path);
    }
    return m_twin->pixmap.isNull() ? normal : m_twin->pixmap;
}

void DrawPicture(QPainter& painter, const Picture& picture)
{
    if (picture.IsNull())
        return;
    // The device painted on: the window's backing store, or what a widget is rendered into
    // (painter.device() names the widget then).
    const QPaintDevice* device
        = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = (device ? device : painter.device())->devicePixelRatio();
    // At a ratio between whole numbers the twin is drawn scaled down; smoothly, not by dropping
    // rows. At whole ratios it is copied pixel for pixel either way.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio != qFloor(ratio));
    painter.drawPixmap(0, 0, picture.ForRatio(ratio));
}
