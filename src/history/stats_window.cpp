/*
 * Shows the history's figures in a window of fixed size: sums, the five best, the best of recent
 * weeks and a chart. The constructor creates the labels once; showFigures later changes their
 * captions, hands the chart its numbers and then calls layoutTexts, since the positions depend on
 * the widths of the new texts. openStatistics is the way in: it reads the figures, fills the
 * window and places it over another one. Closing hides the window and then calls onClosed.
 */
#include "history/stats_window.h"

#include "controls/pict_btn.h"
#include "game/pictures.h"
#include "platform/device_scale.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace kadro::history {

namespace {

// The score panel's colours (0xBBGGRR): its green, its frame, its headings, its list.
constexpr TColor kPageGreen = 0x007800;
constexpr TColor kFrameLight = 0x60C060, kFrameDark = 0x006600;
// Red is the lowest byte: kTitle has red F4, green EB and blue 79, a pale yellow.
constexpr TColor kTitle = 0x79EBF4, kHeading = 0x49B0F5, kList = 0xA6FFA6, kValue = 0xFFFFFF;
constexpr int kFrame = 6;
constexpr int kWidth = 560, kHeight = 830;
constexpr int kLeft = 40;

// 3725 seconds give "1:02:05". The hours are not folded into days, so a long history shows a large
// number there.
QString clockOf(qint64 seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString dayOf(const QDate& d) { return QLocale::system().toString(d, QLocale::ShortFormat); }

// Draws width nested outlines, one pixel further in each time. The dark lines start one pixel
// later, so the corners they share with the light ones stay light. The chart passes a darker
// colour first and a lighter one second, which makes its frame look sunken.
void frame(QPainter& p, const QRect& r, TColor light, TColor dark, int width) {
    for (int i = 0; i < width; ++i) {
        p.setPen(toQColor(light));
        p.drawLine(r.left() + i, r.bottom() - i, r.left() + i, r.top() + i);
        p.drawLine(r.left() + i, r.top() + i, r.right() - i, r.top() + i);
        p.setPen(toQColor(dark));
        p.drawLine(r.right() - i, r.top() + i + 1, r.right() - i, r.bottom() - i);
        p.drawLine(r.right() - i, r.bottom() - i, r.left() + i + 1, r.bottom() - i);
    }
}

class FramedPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        fitToDevice(p);
        p.fillRect(rect(), toQColor(kPageGreen));
        frame(p, rect(), kFrameLight, kFrameDark, kFrame);
    }
};

} // namespace

// Qt does not clear the background of an opaque widget, so paintEvent must go on filling the whole
// rectangle.
Chart::Chart(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// moving needs at least one value whenever points has one, because its last value is read for the
// description. statisticsOf and readStatistics deliver both with the same length.
void Chart::setGames(std::vector<int> points, std::vector<double> moving) {
    points_ = std::move(points);
    moving_ = std::move(moving);
    QStringList each;
    for (int p : points_) each << QLocale::system().toString(p);
    // What a screen reader says of the chart: its points as text.
    const auto say = [](const char* source) { return QCoreApplication::translate("Accessibility", source); };
    setAccessibleName(points_.size() == 1 ? say("Punkte des letzten Spiels")
                                          : say("Punkte der letzten %1 Spiele").arg(points_.size()));
    setAccessibleDescription(
        points_.empty() ? say("Noch keine Spiele.")
                        : say("Vom ältesten zum letzten: %1. Gleitender Mittelwert zuletzt: %2.")
                              .arg(each.join(QStringLiteral(", ")), QLocale::system().toString(moving_.back(), 'f', 1)));
    update();
}

// The best game shown, or 0 without games.
int Chart::chartTop() const {
    int top = 0;
    for (int p : points_) top = std::max(top, p);
    return top;
}

void Chart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    fitToDevice(p);
    const QRect all = rect();
    // A board of its own: the board's dark green in its sunken frame.
    p.fillRect(all, toQColor(0x004400));
    frame(p, all, 0x336633, 0x77BB77, 3);
    // The 34 pixels on the left hold the scale's numbers, which end 2 pixels before the plot; the
    // other sides keep 10 free.
    const QRectF plot(all.left() + 34, all.top() + 10, all.width() - 44, all.height() - 20);
    // The scale reaches the next hundred above the best game shown (100 at least, 500 at most).
    const int top = std::clamp((chartTop() + 99) / 100 * 100, 100, kMaxPoints);
    // Widget coordinates grow downwards: 0 points lie on the plot's bottom edge, top points on its
    // upper edge.
    const auto yOf = [&](double points) { return plot.bottom() - plot.height() * points / top; };

    QFont small = pictures::rounded(13);
    p.setFont(small);
    // Up to 200 there is a line at every 50, but numbers stand at the full hundreds alone.
    const int step = top <= 200 ? 50 : 100;
    for (int level = 0; level <= top; level += step) {
        const double y = yOf(level);
        p.setPen(QPen(toQColor(level == 0 ? 0x00A000 : 0x006600), 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (level % 100 == 0) {
            p.setPen(toQColor(kHeading));
            p.drawText(QRectF(all.left() + 4, y - 9, 28, 18), Qt::AlignRight | Qt::AlignVCenter,
                       QLocale::system().toString(level));
        }
    }
    if (points_.empty()) return;
    // The slot's width comes from the 50 games there is room for, not from those present: a plot
    // 436 pixels wide gives 8.72 a game, and a short history fills the chart from the left. More
    // than 50 points would run out of the plot.
    const double slot = plot.width() / kChartGames;
    const double bar = std::max(1.0, slot - 2.0);
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const double x = plot.left() + slot * double(i) + (slot - bar) / 2;
        // This top is the bar's upper edge in pixels and hides the scale's top inside the loop;
        // yOf still uses the scale's.
        const double top = yOf(points_[i]);
        p.fillRect(QRectF(x, top, bar, plot.bottom() - top), toQColor(kList));
    }
    QPainterPath line;
    for (std::size_t i = 0; i < moving_.size(); ++i) {
        // Half a slot further, so the line passes over the middle of the bars.
        const QPointF at(plot.left() + slot * (double(i) + 0.5), yOf(moving_[i]));
        if (i == 0)
            line.moveTo(at);
        else
            line.lineTo(at);
    }
    // Switched on after the grid and the bars, so it smooths just the line.
    p.setRenderHint(QPainter::Antialiasing);
    // The same path twice: 5 pixels dark, then 3 light on top, which leaves a dark edge of one
    // pixel that sets the line off from the bars.
    p.setPen(QPen(toQColor(0x003300), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    p.setPen(QPen(toQColor(kTitle), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
}

Label* StatsWindow::text(const QFont& font, TColor colour) {
    auto* l = new Label(this);
    l->setLabelFont(font);
    l->setTextColor(colour);
    return l;
}

StatsWindow::StatsWindow(QWidget* parent) : Form(parent, Qt::Dialog) {
    setWindowTitle(tr("KALEIDROP – Spielverlauf"));
    setColor(kPageGreen);
    // layoutTexts and the chart use fixed pixel positions, so the window must not change its size.
    setFixedSize(kWidth, kHeight);
    // Created before the labels, so Qt stacks it beneath them. The labels are its siblings, not
    // its children, and mouse events pass through it to the window.
    auto* page = new FramedPage(this);
    page->setGeometry(0, 0, kWidth, kHeight);
    page->setAttribute(Qt::WA_TransparentForMouseEvents);

    const QFont f24 = pictures::rounded(24), heading = pictures::rounded(17), f21 = pictures::rounded(21),
                f15 = pictures::rounded(15), mono = pictures::mono(19);
    title_ = text(f24, kTitle);
    title_->setCaption(tr("Spielverlauf"));
    // In the same order as values in showFigures, which are matched to these by index.
    const QString captions[] = {tr("Spiele"), tr("Gespielte Zeit"), tr("Punkte im Durchschnitt"), tr("Bestes Spiel"),
                                tr("Serie über dem Durchschnitt")};
    for (const QString& c : captions) {
        Label* caption = text(heading, kHeading);
        caption->setCaption(c);
        figures_.emplace_back(caption, text(f21, kValue));
    }
    bestHead_ = text(heading, kHeading);
    bestHead_->setCaption(tr("Die fünf Besten"));
    for (const QString& c : {tr("Punkte"), tr("Sek."), tr("Datum")}) {
        Label* head = text(pictures::rounded(15), kHeading);
        head->setCaption(c);
        bestColumns_.push_back(head);
    }
    // Digits of one width keep the columns aligned; layoutTexts measures the column heads' places
    // with this font.
    for (int i = 0; i < 5; ++i) best_.push_back(text(mono, kList));
    weeksHead_ = text(heading, kHeading);
    weeksHead_->setCaption(tr("Die Besten der letzten Wochen"));
    for (int i = 0; i < kWeeks; ++i) weeks_.push_back(text(mono, kList));
    chartHead_ = text(heading, kHeading);
    legend_ = text(f15, kValue);
    legend_->setCaption(tr("Balken: Punkte eines Spiels · Linie: Mittel aus %1 Spielen").arg(kMovingWindow));
    note_ = text(f21, kValue);
    chart_ = new Chart(this);
    chart_->setGeometry(kLeft, 620, kWidth - 2 * kLeft, 160);

    close_ = new TPictBtn(this);
    close_->setPictUp(pictures::bitmap(QStringLiteral("pto")));
    close_->setPictDown(pictures::bitmap(QStringLiteral("ptu")));
    close_->setTransparency(true);
    close_->setToolTip(tr("Anzeige schließen"));
    close_->setAccessibleName(tr("Anzeige schließen"));
    close_->mouse.up = [this](Qt::MouseButton, QPoint) { close(); };
    close_->move(kWidth - close_->width() - 15, 15);

    // Keys and the button both go through close() and so through closeEvent, which tells onClosed.
    onKeyUp = [this](int key) {
        if (key == 'V' || key == vk::Enter || key == vk::Escape || key == vk::Space) close();
    };
    // Gives the labels their captions and places before there are figures to show.
    showFigures(Statistics());
}

// Has to run after the captions are set: centred and right-aligned texts are placed by their
// current width.
void StatsWindow::layoutTexts() {
    title_->move((kWidth - title_->width()) / 2, 20);
    int y = 72;
    for (auto& [caption, value] : figures_) {
        caption->move(kLeft, y + 4);
        value->move(kWidth - kLeft - value->width(), y);
        y += 32;
    }
    y += 12;
    bestHead_->move(kLeft, y);
    // The column heads centred over the columns of "1  097  030  13.12.26".
    const QFontMetrics m(best_.front()->font());
    // Counted in characters of that sample: the points start at 3, the seconds at 8 and the date
    // at 13. This holds while the rank has one digit.
    const int columnStarts[] = {3, 8, 13};
    const int columnChars[] = {3, 3, 8};
    for (std::size_t i = 0; i < bestColumns_.size(); ++i) {
        const int from = kLeft + 10 + m.horizontalAdvance(QString(columnStarts[i], QLatin1Char('0')));
        const int width = m.horizontalAdvance(QString(columnChars[i], QLatin1Char('0')));
        bestColumns_[i]->move(from + (width - bestColumns_[i]->width()) / 2, y + 27);
    }
    y += 48;
    for (Label* l : best_) {
        l->move(kLeft + 10, y);
        y += 26;
    }
    y += 8;
    weeksHead_->move(kLeft, y);
    y += 30;
    // The first half goes into the left column, the second into the right: of 8 weeks, index 5
    // stands on the right in row 1. kWeeks must stay even; with 7 the half would be 3, and index 6
    // would land on index 3.
    for (std::size_t i = 0; i < weeks_.size(); ++i)
        weeks_[i]->move(i < weeks_.size() / 2 ? kLeft + 10 : kWidth / 2 + 10, y + 26 * int(i % (weeks_.size() / 2)));
    // Fixed, not carried on from y: the week rows start at 460 and four of them end at 564. More
    // figures or rows above would run into the chart, which begins at 620.
    chartHead_->move(kLeft, 588);
    legend_->move((kWidth - legend_->width()) / 2, 788);
    // Where the weeks would be: there are none.
    note_->move((kWidth - note_->width()) / 2, weeksHead_->y() + 44);
}

void StatsWindow::showFigures(const Statistics& s, const QString& problem) {
    const QLocale here = QLocale::system();
    // One value for each caption of the constructor, in its order; the loop below indexes this
    // array by the number of figures.
    const QString values[] = {here.toString(s.games), clockOf(s.secondsPlayed),
                              here.toString(s.average, 'f', 1), here.toString(s.best),
                              s.streak == 1 ? tr("1 Spiel") : tr("%1 Spiele").arg(here.toString(s.streak))};
    for (std::size_t i = 0; i < figures_.size(); ++i) figures_[i].second->setCaption(values[i]);
    for (std::size_t i = 0; i < best_.size(); ++i) {
        if (i < s.fiveBest.size()) {
            const GameRecord& g = s.fiveBest[i];
            best_[i]->setCaption(QStringLiteral("%1  %2  %3  %4")
                                     .arg(i + 1)
                                     .arg(g.points, 3, 10, QLatin1Char('0'))
                                     .arg(g.seconds, 3, 10, QLatin1Char('0'))
                                     .arg(dayOf(g.endedAt.toLocalTime().date())));
        } else {
            best_[i]->setCaption(QStringLiteral("%1  ---  ---").arg(i + 1));
        }
    }
    // Labels without a week get an empty caption, which texts() leaves out.
    for (std::size_t i = 0; i < weeks_.size(); ++i)
        weeks_[i]->setCaption(i < s.weeks.size() ? QStringLiteral("%1  %2").arg(dayOf(s.weeks[i].monday),
                                                                               QStringLiteral("%1").arg(s.weeks[i].points, 3, 10, QLatin1Char('0')))
                                                 : QString());
    chartHead_->setCaption(s.chart.size() == 1 ? tr("Punkte des letzten Spiels")
                                               : tr("Punkte der letzten %1 Spiele").arg(s.chart.size()));
    chart_->setGames(s.chart, s.moving);
    // A problem goes before an empty history. Its wording is not shown here; what counts is
    // whether the text is empty.
    note_->setCaption(!problem.isEmpty() ? tr("Der Spielverlauf wird nicht geführt.")
                      : s.games == 0      ? tr("Noch keine Spiele im Verlauf.")
                                          : QString());
    note_->setVisible(!note_->caption().isEmpty());
    // The note lies in the area of the week labels, so it must be above them.
    note_->raise();
    layoutTexts();
}

// The window's texts in reading order, a figure as "caption: value".
QStringList StatsWindow::texts() const {
    QStringList out{title_->caption()};
    for (const auto& [caption, value] : figures_) out << caption->caption() + QStringLiteral(": ") + value->caption();
    out << bestHead_->caption();
    QStringList heads;
    for (const Label* l : bestColumns_) heads << l->caption();
    out << heads.join(QStringLiteral("  "));
    for (const Label* l : best_) out << l->caption();
    out << weeksHead_->caption();
    for (const Label* l : weeks_)
        if (!l->caption().isEmpty()) out << l->caption();
    out << chartHead_->caption() << legend_->caption();
    // isHidden() tells whether the note itself was hidden; isVisible() would also be false while
    // the window is not shown yet.
    if (!note_->isHidden()) out << note_->caption();
    return out;
}

void StatsWindow::showOver(QWidget* over) {
    if (over) {
        QWidget* w = over->window();
        // In a window lower than this one the offset would be negative: 600 against 830 gives
        // -115. It is held at 0, so the upper edge does not go above the other window's.
        move(w->x() + (w->width() - width()) / 2, w->y() + std::max(0, (w->height() - height()) / 2));
        belongTo(w);
    }
    show();
    raise();
    activateWindow();
}

void StatsWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    hide();
    // Called after hide(), so the receiver finds the window already hidden.
    if (onClosed) onClosed();
}

void openStatistics(StatsWindow& window, const Store* store, const QString& problem, QWidget* over) {
    Statistics s;
    QString why = problem;
    // A read that fails part of the way may have filled some figures; they are replaced by empty
    // ones.
    if (store && !readStatistics(*store, s, &why)) s = Statistics();
    // Without a store the text must not be empty, or showFigures would announce an empty history;
    // "-" stands in when no reason is known.
    window.showFigures(s, store ? QString() : (why.isEmpty() ? QStringLiteral("-") : why));
    window.showOver(over);
}

} // namespace kadro::history
