#include "ui/accessible_faces.h"

#include "ui/labels.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
constexpr char kNamedByDefinition[] = "tessikNamedByDefinition";
constexpr char kPolite[] = "tessikPolite";

bool Polite(const QWidget* control) { return control->property(kPolite).toBool(); }

QString NameOf(const QWidget* control, const QString& caption)
{
    return control->property(kNamedByDefinition).toBool() ? control->accessibleName() : caption;
}

// One face for the painted kinds; what differs is their role, caption and what a press does.
// Each is asked when needed: a face may be made while its control is still being set up. A press
// runs after the call has returned: a handler may open a modal box, and the screen reader waits
// for the answer to its call.
class PaintedTextFace : public QAccessibleWidget {
public:
    PaintedTextFace(QWidget* control, std::function<QAccessible::Role()> role,
        std::function<QString()> caption, std::function<bool()> canPress,
        std::function<void()> press)
        : QAccessibleWidget(control)
        , m_role(std::move(role))
        , m_caption(std::move(caption))
        , m_canPress(std::move(canPress))
        , m_press(std::move(press))
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return NameOf(widget(), m_caption());
        return QAccessibleWidget::text(t);
    }

    QAccessible::Role role() const override
    {
        const QAccessible::Role own = m_role();
        // A picture with no words is decoration: a filler that a screen reader passes over.
        if ((own == QAccessible::StaticText || own == QAccessible::Graphic)
            && text(QAccessible::Name).isEmpty())
            return QAccessible::Client;
        return own;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (m_canPress && m_canPress())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && m_canPress && m_canPress()) {
            QTimer::singleShot(0, widget(), m_press);
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    std::function<QAccessible::Role()> m_role;
    std::function<QString()> m_caption;
    std::function<bool()> m_canPress;
    std::function<void()> m_press;
};

QAccessibleInterface* MakeFace(const QString& className, QObject* object)
{
    if (className == u"Label"_s) {
        auto* label = static_cast<Label*>(object);
        return new PaintedTextFace(
            label,
            [label] { return Polite(label) ? QAccessible::StatusBar : QAccessible::StaticText; },
            [label] { return label->Caption(); }, {}, {});
    }
    if (className == u"TransparentLabel"_s) {
        auto* label = static_cast<TransparentLabel*>(object);
        auto role = [label] {
            return Polite(label)     ? QAccessible::StatusBar
                : label->Pressable() ? QAccessible::Button
                                     : QAccessible::StaticText;
        };
        return new PaintedTextFace(
            label, role, [label] { return label->Caption(); },
            [label] { return label->Pressable(); }, [label] { label->Press(); });
    }
    if (className == u"LinkLabel"_s) {
        auto* link = static_cast<LinkLabel*>(object);
        return new PaintedTextFace(
            link, [link] { return Polite(link) ? QAccessible::StatusBar : QAccessible::Link; },
            [link] { return link->Caption(); }, [link] { return !link->LinkTarget().isEmpty(); },
            [link] { link->Activate(); });
    }
    // A window of ours is a frame, named by its caption (or its accessible name).
    if (className == u"Form"_s)
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (className == u"PictureBox"_s)
        return new PaintedTextFace(
            static_cast<QWidget*>(object), [] { return QAccessible::Graphic; },
            [] { return QString(); }, {}, {});
    return nullptr;
}
}

void InstallAccessibleFaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(MakeFace);
        return true;
    }();
    Q_UNUSED(installed);
}

void SetNameFromDefinition(QWidget* control, const QString& name)
{
    control->setProperty(kNamedByDefinition, true);
    control->setAccessibleName(name);
}

void SetPolite(QWidget* control, bool polite) { control->setProperty(kPolite, polite); }

void AnnounceTextChange(QObject* control)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent nameChanged(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}
