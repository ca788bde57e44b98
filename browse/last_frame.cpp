#include "browse/last_frame.h"

#include "ui/browser_pane.h"

#include <QBuffer>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {
// The cover's object name, for finding it again among the pane's children.
const QString kCoverName = u"tessik-last-frame"_s;
// The picture rides on the pane as a property, so it goes with the pane; as a JPEG of about
// 100 KB rather than a 2-MB pixmap for each hidden pane (a few milliseconds to make and to read).
constexpr const char* kFrameProperty = "tessikLastFrame";
constexpr int kJpegQuality = 90;

QByteArray Compressed(const QPixmap& picture)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "JPG", kJpegQuality) ? jpeg : QByteArray();
}
// A load that never ends leaves the old picture no longer than this.
constexpr int kCoverTimeoutMs = 5000;

// The picture over the pane; stays on top of the page widget the engine adds to the pane for the
// new renderer, which would otherwise stand above it as the pane's newest child.
class Cover : public QLabel {
public:
    explicit Cover(BrowserPane* pane)
        : QLabel(pane)
    {
        pane->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
            raise();
        return QLabel::eventFilter(watched, event);
    }
};

QLabel* CoverOf(const BrowserPane* pane)
{
    return pane ? pane->findChild<QLabel*>(kCoverName, Qt::FindDirectChildrenOnly) : nullptr;
}
}

void KeepLastFrame(BrowserPane* pane)
{
    if (!pane)
        return;
    // A cover still up shows the picture kept before: keep that one, not a grab of the cover.
    if (CoverOf(pane))
        return;
    const bool showsPage
        = pane->isVisible() && pane->page() && !pane->url().isEmpty() && !pane->page()->isLoading();
    pane->setProperty(kFrameProperty, showsPage ? Compressed(pane->grab()) : QByteArray());
}

void CoverUntilLoaded(BrowserPane* pane)
{
    if (!pane)
        return;
    if (CoverOf(pane))
        return;
    QPixmap frame;
    if (!frame.loadFromData(pane->property(kFrameProperty).toByteArray(), "JPG"))
        return;
    auto* cover = new Cover(pane);
    cover->setObjectName(kCoverName);
    cover->setPixmap(frame);
    cover->setGeometry(pane->rect());
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->show();
    cover->raise();
    // Goes when a load started after it has ended: an earlier load (the blank page a hidden TV
    // pane was given) may still report its end first.
    QObject::connect(
        pane, &QWebEngineView::loadStarted, cover,
        [pane, cover] {
            QObject::connect(pane, &QWebEngineView::loadFinished, cover, [pane, cover] {
                if (!pane->page() || !pane->page()->isLoading())
                    cover->deleteLater();
            });
        },
        Qt::SingleShotConnection);
    QTimer::singleShot(kCoverTimeoutMs, cover, &QObject::deleteLater);
}

bool IsCoveredByLastFrame(const BrowserPane* pane) { return CoverOf(pane) != nullptr; }
