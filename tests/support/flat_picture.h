// Whether a picture is one colour throughout: a pane with nothing drawn on it.
#pragma once

#include <QImage>

inline bool IsFlat(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}
