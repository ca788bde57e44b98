#pragma once
// The mini player's window: small, frameless, above the other windows on every desktop, showing
// one pane's page (its film) filling it. It keeps 16:9 when resized from its edges, moves when
// dragged anywhere, and draws its play/pause, back and close buttons while the pointer is over
// it; a double-click fills the screen and back, Space plays or pauses.

#include <QPointer>
#include <QWidget>

class BrowserPane;
class MiniPlayerControls;

class MiniPlayerWindow : public QWidget {
    Q_OBJECT
public:
    MiniPlayerWindow();

    // Takes the pane in, filling the window, and lets the window manager keep the window above
    // the others on every desktop; false where it cannot be asked (no X11). UI thread.
    bool Hold(BrowserPane* pane);
    // The pane held, or nullptr.
    BrowserPane* Pane() const { return m_pane; }
    void SetPlaying(bool playing);
    bool Playing() const { return m_playing; }
    // Keeps `size` at 16:9 and at least the smallest size. Any thread.
    static QSize KeptRatio(QSize size);
    static QSize DefaultSize() { return { 480, 270 }; }

signals:
    void PlayPauseAsked();
    // The back button, the close button, or the window system closing the window.
    void BackAsked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<BrowserPane> m_pane;
    MiniPlayerControls* m_controls;
    bool m_playing = false;
};
