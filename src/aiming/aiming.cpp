#include "aiming/aiming.h"

#include "calm/calm.h"
#include "game/tform2.h"

#include <QPainter>
#include <algorithm>

namespace kadro::aiming {

std::optional<Aim> aimOf(const TForm2& form) {
    if (!form.running() || !form.stoneInLane()) return std::nullopt;
    Aim a;
    a.width = form.stoneWidth();
    // As the drop does it (Timer1Timer): a drop asked for now is taken at the shuttle's next
    // step, after the stone has moved on (or bounced), and snaps its left edge to the nearest
    // column.
    int left = form.stein->x();
    if (form.shuttlingRight()) {
        if (left + C * a.width < form.laneRight()) left += ShuttleStep;
    } else if (left > form.laneLeft() + 2) {
        left -= ShuttleStep;
    }
    a.column = std::clamp(snapColumn(left, form.laneLeft()), 0, Columns - a.width);
    const Board& b = form.board();
    // As the fall does it (Timer2Timer): it comes to rest above the first cell that is not free
    // beneath one of its columns; the floor is row 14.
    const auto blocked = [&](int row) {
        for (int c = a.column; c < a.column + a.width; ++c)
            if (b[std::size_t(c)][std::size_t(row)] > 0) return true;
        return false;
    };
    a.row = 0;
    while (a.row < Rows - 2 && !blocked(a.row + 1)) ++a.row;
    return a;
}

// The marks on the board: the columns from the lane down to the resting cell, and that cell.
class GuideMarks final : public Sprite {
public:
    GuideMarks(SpriteCanvas& canvas, const TForm2& form) : Sprite(canvas), form_(form) {}

    void show(const std::optional<Aim>& a) {
        if (a == aim_) return;
        if (aim_) changed(area(*aim_));
        aim_ = a;
        if (aim_) changed(area(*aim_));
    }
    void refresh() {
        if (aim_) changed(area(*aim_));
    }
    bool covers(const QRect&) const override { return false; }
    // Only the marks: the lane above the board stays as it is.
    QRect drawnArea() const override { return aim_ ? area(*aim_) & geometry() : QRect(); }

    void paint(QPainter& p, const QRect& clip) const override {
        if (!aim_) return;
        (void)clip;
        const QRect cell = restingCell(*aim_);
        const QRect strip(cell.left(), laneBottom(), cell.width(), cell.top() - laneBottom());
        const bool calmly = calm::wanted();
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // Calm: no lit column, fainter lines; nothing that lights up as the stone passes.
        if (!calmly && strip.height() > 0) p.fillRect(strip, QColor(255, 255, 255, 26));
        QPen edge(QColor(255, 255, 255, calmly ? 60 : 110));
        edge.setWidthF(1.0);
        p.setPen(edge);
        if (strip.height() > 0) {
            p.drawLine(QPointF(strip.left() + 0.5, strip.top()), QPointF(strip.left() + 0.5, strip.bottom() + 1));
            p.drawLine(QPointF(strip.right() + 0.5, strip.top()), QPointF(strip.right() + 0.5, strip.bottom() + 1));
        }
        QPen outline(QColor(255, 255, 255, calmly ? 150 : 220));
        outline.setWidthF(calmly ? 2.0 : 3.0);
        p.setPen(outline);
        p.setBrush(QColor(255, 255, 255, calmly ? 20 : 45));
        p.drawRoundedRect(QRectF(cell).adjusted(4, 4, -4, -4), 6, 6);
        p.restore();
    }

private:
    int laneBottom() const { return form_.Feld->y() + C + rnd + 6; }
    QRect restingCell(const Aim& a) const {
        return QRect(form_.Feld->x() + C * a.column + rnd + 1, form_.Feld->y() + C * (a.row + 1) + 2 * rnd,
                     C * a.width, C);
    }
    QRect area(const Aim& a) const {
        const QRect cell = restingCell(a);
        return QRect(QPoint(cell.left(), laneBottom()), cell.bottomRight()).adjusted(-1, -1, 1, 1);
    }
    const TForm2& form_;
    std::optional<Aim> aim_;
};

AimingGuide::AimingGuide(TForm2& form) : QObject(&form), form_(form) {
    marks_ = new GuideMarks(*form.canvas, form);
    marks_->setGeometry(form.Feld->geometry());
    // Over the board, beneath the stone (which the lane's stone never overlaps anyway).
    marks_->stackUnder(*form.stein);
    beforeUp_ = std::move(form.onKeyUp);
    form.onKeyUp = [this](int k) {
        if (k == 'G')
            toggle();
        else if (beforeUp_)
            beforeUp_(k);
    };
    beforeMoved_ = std::move(form.onStoneMoved);
    form.onStoneMoved = [this] {
        if (beforeMoved_) beforeMoved_();
        if (on_) follow();
    };
    beforeResult_ = std::move(form.onResultShown);
    form.onResultShown = [this] {
        if (beforeResult_) beforeResult_();
        follow();
    };
}

void AimingGuide::setOn(bool on) {
    on_ = on;
    // The game's record of the look it was played in.
    form_.shared().aimingGuide = on;
    follow();
}

void AimingGuide::toggle() {
    setOn(!on_);
    if (keep) keep(on_);
}

void AimingGuide::follow() {
    shown_ = on_ ? aimOf(form_) : std::nullopt;
    marks_->show(shown_);
}

} // namespace kadro::aiming
