#include "browse/last_frame.h"

#include "ui/browser_pane.h"

#include <QBuffer>
#include <QEvent>
#include <QGuiApplication>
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
// A new renderer's first frame after its load can be the page's background alone: the picture
// stays over it this much longer, so the pane never shows a flat frame between the two.
constexpr int kCoverAfterLoadMs = 100;

// The picture over the pane; stays on top of the page widget the engine adds to the pane for the
// new renderer, which would otherwise stand above it as the pane's newest child. Put up before
// the pane shows, it stands in the pane's place among the pane's siblings until it is moved in.
class Cover : public QLabel {
public:
    enum class Place { InPane, InPanesPlace };

    Cover(BrowserPane* pane, const QPixmap& frame, Place place)
        : QLabel(place == Place::InPane ? pane : pane->parentWidget())
        , m_pane(pane)
    {
        setObjectName(kCoverName);
        setPixmap(frame);
        // The picture fills it: nothing beneath need be painted first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (place == Place::InPane)
            MoveIn();
        else
            setGeometry(pane->geometry());
    }

    BrowserPane* Pane() const { return m_pane; }

    void MoveIn()
    {
        if (parentWidget() != m_pane)
            setParent(m_pane);
        setGeometry(m_pane->rect());
        m_pane->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
            raise();
        return QLabel::eventFilter(watched, event);
    }

private:
    BrowserPane* m_pane;
};

QLabel* CoverOf(const BrowserPane* pane)
{
    return pane ? pane->findChild<QLabel*>(kCoverName, Qt::FindDirectChildrenOnly) : nullptr;
}

// A cover put up in the pane's place before it showed.
Cover* CoverInPlaceOf(const BrowserPane* pane)
{
    QWidget* parent = pane ? pane->parentWidget() : nullptr;
    if (!parent)
        return nullptr;
    for (QObject* child : parent->children()) {
        auto* cover = dynamic_cast<Cover*>(child);
        if (cover && cover->Pane() == pane)
            return cover;
    }
    return nullptr;
}

QPixmap KeptFrame(const BrowserPane* pane)
{
    QPixmap frame;
    if (!frame.loadFromData(pane->property(kFrameProperty).toByteArray(), "JPG"))
        return {};
    return frame;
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

void ShowLastFrameInPlace(BrowserPane* pane)
{
    if (!pane || pane->isVisible() || !pane->parentWidget() || CoverOf(pane)
        || CoverInPlaceOf(pane))
        return;
    const QPixmap frame = KeptFrame(pane);
    if (frame.isNull())
        return;
    auto* cover = new Cover(pane, frame, Cover::Place::InPanesPlace);
    cover->show();
    cover->raise();
    cover->repaint();
    // The paint waits in the connection to the window system until the event loop next runs,
    // after the work of showing the pane: send it now.
    QGuiApplication::sync();
}

void DropLastFrameInPlace(BrowserPane* pane) { delete CoverInPlaceOf(pane); }

void CoverUntilLoaded(BrowserPane* pane)
{
    if (!pane)
        return;
    if (CoverOf(pane)) {
        DropLastFrameInPlace(pane);
        return;
    }
    Cover* cover = CoverInPlaceOf(pane);
    if (cover) {
        cover->MoveIn();
    } else {
        const QPixmap frame = KeptFrame(pane);
        if (frame.isNull())
            return;
        cover = new Cover(pane, frame, Cover::Place::InPane);
    }
    cover->show();
    cover->raise();
    // Goes when a load started after it has ended: an earlier load (the blank page a hidden TV
    // pane was given) may still report its end first.
    QObject::connect(
        pane, &QWebEngineView::loadStarted, cover,
        [pane, cover] {
            QObject::connect(pane, &QWebEngineView::loadFinished, cover, [pane, cover] {
                if (!pane->page() || !pane->page()->isLoading())
                    QTimer::singleShot(kCoverAfterLoadMs, cover, &QObject::deleteLater);
            });
        },
        Qt::SingleShotConnection);
    QTimer::singleShot(kCoverTimeoutMs, cover, &QObject::deleteLater);
}

bool IsCoveredByLastFrame(const BrowserPane* pane) { return CoverOf(pane) != nullptr; }
