#pragma once
// The text and picture kinds: label, transparent label, link label, picture box.

#include "ui/focus_ring.h"
#include "ui/picture.h"

#include <QColor>
#include <QWidget>

#include <functional>

// Caption and/or picture; the picture is drawn at its own size from the top-left corner, in the
// twin that suits the screen's device pixel ratio.
class Label : public QWidget {
    Q_OBJECT
public:
    explicit Label(QWidget* parent);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    void SetPicture(const Picture& picture);
    void SetColours(const QColor& text, const QColor& background);
    void SetAlignment(Qt::Alignment alignment, bool wordWrap);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_caption;
    Picture m_picture;
    QColor m_text = Qt::black;
    QColor m_background; // invalid: none
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_wordWrap = false;
};

// Draws only its caption; takes presses over its whole rectangle, even with no caption.
class TransparentLabel : public QWidget {
    Q_OBJECT
public:
    explicit TransparentLabel(QWidget* parent);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    void SetTextColour(const QColor& colour);
    void SetAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // Without a handler the press goes on to the window (which may then be dragged). With one,
    // the label also takes the keyboard focus by Tab, and Enter or Space press it.
    void SetLeftButtonDown(std::function<void()> handler);
    bool Pressable() const { return bool(m_onLeftButtonDown); }
    // Runs the left-button-down handler, if any. UI thread.
    void Press();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    QString m_caption;
    QColor m_text = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<void()> m_onLeftButtonDown;
    KeyboardFocusShown m_focusRing;
};

// A caption that opens its link target in the system browser when clicked.
class LinkLabel : public QWidget {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QString LinkTarget() const { return m_target; }
    void SetLinkTarget(const QString& target);
    // Normal, hover and visited colours.
    void SetColours(const QColor& normal, const QColor& hover, const QColor& visited);
    // Opens the link target, as a click does (Enter or Space while it has the focus, which Tab
    // gives it while it has a target). UI thread.
    void Activate();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QString m_caption;
    QString m_target;
    QColor m_normal = Qt::blue, m_hover = Qt::blue, m_visited = Qt::darkMagenta;
    bool m_wasVisited = false;
    KeyboardFocusShown m_focusRing;
};

class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const Picture& picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picture m_picture;
};
