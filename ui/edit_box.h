#pragma once
// One line of editable text with press, lost-focus and key-down events.

#include <QLineEdit>

#include <functional>

class EditBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EditBox(QWidget* parent);
    QColor TextColour() const;
    void SetTextColour(const QColor& colour);

    std::function<void()> onLeftButtonDown;
    std::function<void()> onLostFocus;
    // Given the key's virtual key code (13 for Enter) before the box handles the key.
    std::function<void(int)> onKeyDown;

    // The virtual key code the window system would give for a Qt key.
    static int VirtualKeyCode(int qtKey);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
};
