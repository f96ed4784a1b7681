#include "borderless.h"

#include "platform/controls.h"
#include "platform/services.h"
#include "platform/sharp.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

namespace kadro {

void festlegen(DragState& drag, const DesktopServices& desk, const QWidget& tco) {
    // Where the program cannot place its windows, the system moves this one for it.
    if (tco.isWindow() && systemPlacesWindows())
        if (QWindow* w = tco.windowHandle(); w && w->startSystemMove()) {
            drag.isdown = false;
            return;
        }
    const QPoint m = desk.cursorPos();
    drag.diffw = m.x() - tco.x();
    drag.diffs = m.y() - tco.y();
    drag.isdown = true;
}

namespace {
int bounded(int v, int low, int span, int size) {
    if (v < low) return low;
    if (v > span - size) return span - size;
    return v;
}
} // namespace

QPoint dragTarget(const DragState& drag, QPoint mouse, QSize control, const QRect& bounds) {
    return QPoint(bounded(mouse.x() - drag.diffw, bounds.left(), bounds.width(), control.width()),
                  bounded(mouse.y() - drag.diffs, bounds.top(), bounds.height(), control.height()));
}

void verschieben(const DragState& drag, const DesktopServices& desk, QWidget& tco, const QRect& bounds) {
    if (!drag.isdown) return;
    tco.move(dragTarget(drag, desk.cursorPos(), tco.size(), bounds));
}

bool systemPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void dragWith(DragState& drag, const DesktopServices& desk, QWidget& moved, std::function<QRect()> bounds,
              const std::vector<MouseHandlers*>& handles) {
    for (MouseHandlers* h : handles) {
        h->down = [before = h->down, &drag, &desk, &moved](Qt::MouseButton b, QPoint p) {
            if (before) before(b, p);
            festlegen(drag, desk, moved);
        };
        h->move = [before = h->move, &drag, &desk, &moved, bounds](QPoint p) {
            if (before) before(p);
            verschieben(drag, desk, moved, bounds());
        };
        h->up = [before = h->up, &drag](Qt::MouseButton b, QPoint p) {
            if (before) before(b, p);
            drag.isdown = false;
        };
    }
}

void minimieren() {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        const Qt::WindowType type = w->windowType();
        if (!w->isVisible() || (type != Qt::Window && type != Qt::Dialog)) continue;
        w->showMinimized();
    }
}

namespace {
// Pixel setters clipped to the picture; lines include both given ends.
// The pictures are 32-bit (RGB32 or ARGB32) and c is opaque: a pixel is written as setPixel
// would, straight into the lines rather than one checked call a pixel.
void hLine(QImage& img, int y, int x0, int x1, QRgb c) {
    if (y < 0 || y >= img.height()) return;
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, img.width() - 1);
    if (x0 > x1) return;
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    std::fill(line + x0, line + x1 + 1, c);
}
void vLine(QImage& img, int x, int y0, int y1, QRgb c) {
    if (x < 0 || x >= img.width()) return;
    if (y0 > y1) std::swap(y0, y1);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, img.height() - 1);
    if (y0 > y1) return;
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int y = y0; y <= y1; ++y)
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = c;
}
} // namespace

void Rahmen(QImage& picture, TColor hell, TColor dunkel, int rand) {
    if (picture.isNull() || rand < 0) return;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    const int right = picture.width(), bottom = picture.height(); // exclusive edges
    const QRgb light = toQColor(hell).rgb();
    const QRgb dark = toQColor(dunkel).rgb();
    // The frame is a path of lines that each leave out their end point (the usual rule for
    // drawn lines); the ranges below are the pixels those lines cover.
    for (int i = 0; i <= rand; ++i) {
        vLine(picture, i, bottom - i, i + 1, light); // left edge upwards, to (i, i) excluded
        hLine(picture, i, i, right - i - 1, light);  // top edge to (right - i, i) excluded
    }
    for (int i = 0; i <= rand; ++i) {
        vLine(picture, right - i - 1, i, bottom - i - 2, dark);     // right edge downwards
        hLine(picture, bottom - i - 1, right - i - 1, i + 1, dark); // bottom edge to the left
    }
}

void Rahmen(Pictured& control, TColor hell, TColor dunkel, int rand) {
    if (!control.hasTwin()) {
        Rahmen(control.picture(), hell, dunkel, rand);
    } else {
        // The frame on a see-through sheet, laid over the picture and, doubled, over its twin.
        QImage frame(control.picture().size(), QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        Rahmen(frame, hell, dunkel, rand);
        control.drawPicture(QPoint(0, 0), frame);
    }
    control.pictureChanged();
}

void H23(QSize client, TColor colour, Image& img) {
    img.setAutoSize(true);
    img.move(0, 0);
    QImage pic(client, QImage::Format_RGB32);
    pic.fill(toQColor(colour));
    Rahmen(pic, 0x77CF77, 0x008F00, 8 + 1);
    img.setPicture(pic);
}

QSize tileCounts(QSize area, QSize tile) {
    if (tile.width() <= 0 || tile.height() <= 0) throw std::invalid_argument("background tile is empty");
    return QSize(std::max(area.width(), 0) / tile.width() + 1,
                 std::max(area.height(), 0) / tile.height() + 1);
}

void hintergrund(Pictured& H, const QImage& tile) {
    const QSize counts = tileCounts(H.pictureArea(), tile.size());
    QImage& pic = H.picture();
    if (pic.isNull()) {
        pic = QImage(H.pictureArea(), QImage::Format_RGB32);
        pic.fill(Qt::white);
    }
    const QImage t = tile.convertToFormat(QImage::Format_RGB32);
    // With a twin of the tile, the backdrop gets one as well.
    const QImage tileTwin = sharp::twinOf(tile);
    if (!tileTwin.isNull()) H.makeTwin();
    H.paintBoth([&](QPainter& p, bool twin) {
        for (int y = 0; y < counts.height(); ++y)
            for (int x = 0; x < counts.width(); ++x)
                p.drawImage(x * t.width(), y * t.height(), twin ? tileTwin : t);
    });
    H.pictureChanged();
}

} // namespace kadro
