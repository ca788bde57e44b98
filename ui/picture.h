#pragma once
// A window picture, with its twin at twice the size for screens of device pixel ratio above 1.

#include <QPixmap>
#include <QString>

#include <memory>

class QPainter;

class Picture {
public:
    Picture() = default;
    // A picture in memory; `sharp`, if given, is the same picture at twice the size.
    Picture(const QPixmap& normal, const QPixmap& sharp = {});
    // A picture of the window definitions by file name ("title_strip.jpg"), read the first time
    // it is drawn (a hover picture or the play placeholder may never be); its twin
    // ("title_strip@2x.jpg") the first time a screen of a higher ratio asks for it.
    static Picture FromResource(const QString& file);

    bool IsNull() const { return m_normal.isNull() && !m_file; }
    // What to draw on a device of `ratio`: the twin above ratio 1 where there is one, else the
    // normal picture. Either way it covers the normal picture's size in device-independent
    // pixels. UI thread.
    QPixmap ForRatio(qreal ratio) const;

private:
    struct Twin {
        QString path;
        QPixmap pixmap;
        bool read = false;
    };
    // The normal picture of a file, until it is read.
    struct File {
        QString path;
        QPixmap pixmap;
        bool read = false;
    };
    const QPixmap& Normal() const;

    QPixmap m_normal;
    std::shared_ptr<File> m_file;
    // Shared by the copies of one picture, so the twin is read once for all of them.
    std::shared_ptr<Twin> m_twin;
};

// Draws the picture at its own size from the painter's origin, at the painting device's ratio.
void DrawPicture(QPainter& painter, const Picture& picture);
