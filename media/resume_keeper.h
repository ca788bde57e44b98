#pragma once
// Keeps where the play pane's film was left, and takes it back there when it is opened again.

#include <QElapsedTimer>
#include <QObject>

#include <optional>

class PageVideo;

class ResumeKeeper : public QObject {
    Q_OBJECT
public:
    // Follows video for as long as it lives. UI thread, like everything here.
    explicit ResumeKeeper(PageVideo* video);

signals:
    // The film's kept position has been looked at: resumed at target, or left to play from where
    // it is (target negative).
    void Decided(double target);

private:
    void OnReported(const QString& event);
    void OnKeptPosition(quint64 generation, std::optional<double> kept);
    void TryResume();
    void Save(const QString& address, double seconds);

    PageVideo* m_video;
    quint64 m_generation = 0;
    bool m_keptArrived = false;
    bool m_decided = false;
    std::optional<double> m_kept;
    QElapsedTimer m_sinceWrite;
};
