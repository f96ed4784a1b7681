#include "shapes/marks.h"

#include <QPainter>
#include <QtMath>

namespace kadro::shapes {

namespace {

constexpr qreal kCentre = 24.0;

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// A regular star with `n` points, the first pointing up.
QPainterPath star(int n, qreal outer, qreal inner, QPointF c) {
    QPolygonF poly;
    for (int i = 0; i < 2 * n; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / n;
        const qreal r = i % 2 ? inner : outer;
        poly << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

QPainterPath cross(qreal arm, qreal thick, qreal degrees) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(QRectF(-arm, -thick / 2, 2 * arm, thick));
    path.addRect(QRectF(-thick / 2, -arm, thick, 2 * arm));
    QTransform t;
    t.translate(kCentre, kCentre);
    t.rotate(degrees);
    return t.map(path).simplified();
}

} // namespace

Mark markOf(int code) {
    if (code >= 1 && code <= 7) return Mark(code);
    if (code == 100) return Mark::Struck;
    return Mark::None;
}

QPainterPath outline(Mark m) {
    // About the same weight each, within the stone's glassy face (5..43).
    const QPointF c(kCentre, kCentre);
    QPainterPath path;
    switch (m) {
    case Mark::None: break;
    case Mark::Ring:
        // A ring rather than a disc: a disc covers most of the square and the diamond.
        path.addEllipse(c, 10.5, 10.5);
        path.addEllipse(c, 5.0, 5.0);
        break;
    case Mark::Square: path.addRoundedRect(QRectF(kCentre - 8.5, kCentre - 8.5, 17, 17), 1.5, 1.5); break;
    // Its centre of area at the stone's centre.
    case Mark::Triangle: path = polygon({{kCentre, 12.5}, {kCentre + 11.5, 32.5}, {kCentre - 11.5, 32.5}}); break;
    case Mark::Diamond: path = polygon({{kCentre, 11}, {kCentre + 10, kCentre}, {kCentre, 37}, {kCentre - 10, kCentre}}); break;
    case Mark::Cross: path = cross(11, 6.5, 0); break;
    case Mark::Star: path = star(5, 13, 5.4, c + QPointF(0, 1)); break;
    case Mark::Bar: path.addRoundedRect(QRectF(kCentre - 12.5, kCentre - 4, 25, 8), 1.5, 1.5); break;
    case Mark::Struck: path = cross(10.5, 4.5, 45); break;
    }
    return path;
}

void cut(QPainter& p, Mark m) {
    const QPainterPath shape = outline(m);
    if (shape.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Cut into the glass, lit from the upper left like the stone: a light lip below and right,
    // a dark floor that keeps the stone's hue, a darker edge that keeps it crisp.
    // The struck stone is charred dark: its mark is the other way round, a pale scratch.
    const bool struck = m == Mark::Struck;
    const int lip = struck ? 0 : 255, floor = struck ? 255 : 0;
    p.setBrush(QColor(lip, lip, lip, struck ? 150 : 120));
    p.drawPath(shape.translated(0.9, 0.9));
    p.setBrush(QColor(floor, floor, floor, struck ? 105 : 118));
    p.drawPath(shape);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(floor, floor, floor, struck ? 60 : 70), 0.8));
    p.drawPath(shape);
    p.restore();
}

} // namespace kadro::shapes
