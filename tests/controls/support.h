#pragma once
// Helpers for widget tests: synthetic mouse and pointer events, pixel colours as TColor.
#include "platform/colour.h"

#include <QImage>
#include <QPoint>
#include <Qt>

class QWidget;

namespace kadro::test {

void press(QWidget& w, QPoint p, Qt::MouseButton b = Qt::LeftButton);
void release(QWidget& w, QPoint p, Qt::MouseButton b = Qt::LeftButton);
void doubleClick(QWidget& w, QPoint p, Qt::MouseButton b = Qt::LeftButton);
void move(QWidget& w, QPoint p);
// A move with a button held (Qt gives moves without one only to controls that track the mouse).
void moveHeld(QWidget& w, QPoint p, Qt::MouseButton b = Qt::LeftButton);
// A left click: press and release at the same point.
void click(QWidget& w, QPoint p);
void enter(QWidget& w);
void leave(QWidget& w);

inline TColor at(const QImage& img, int x, int y) {
    return fromQColor(img.pixelColor(x, y));
}

} // namespace kadro::test
