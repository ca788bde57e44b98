#pragma once
// Image buttons: four picture slots (normal, hover, pressed, disabled).

#include "ui/focus_ring.h"
#include "ui/picture.h"

#include <QAbstractButton>

class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    // Slots in order normal, hover, pressed, disabled; an empty pressed slot shows the hover one.
    // Each is drawn in the twin that suits the screen's device pixel ratio. Tab reaches an
    // enabled button, and Enter or Space click it.
    ImageButton(const QList<Picture>& pictures, QWidget* parent);

    bool Disabled() const { return !isEnabled(); }
    void SetDisabled(bool disabled) { setEnabled(!disabled); }
    // The slot being drawn now, for checks of what the user sees.
    int ShownSlot() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;

private:
    QList<Picture> m_pictures;
    KeyboardFocusShown m_focusRing;
};
