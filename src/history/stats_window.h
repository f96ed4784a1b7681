#pragma once
// The statistics page: a window of the game's own look over the game screen (opened with V
// from the score panel, or by whoever calls StatsWindow::open: a settings window). Its figures
// are texts a screen reader reads as they are shown; the chart is painted with the game's own
// painter and describes its points as text too.
#include "history/statistics.h"
#include "platform/controls.h"

#include <functional>

namespace kadro {
class TPictBtn;
}

namespace kadro::history {

// The points of the last games as bars, their moving average as a line.
class Chart : public QWidget {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    void setGames(std::vector<int> points, std::vector<double> moving);
    // The most points of a game shown (the scale reaches the next hundred above it).
    int chartTop() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<int> points_;
    std::vector<double> moving_;
};

class StatsWindow : public Form {
    Q_OBJECT
public:
    explicit StatsWindow(QWidget* parent = nullptr);

    // Shows the figures (problem: why there are none, when the history is not kept).
    void showFigures(const Statistics& s, const QString& problem = {});
    // Shows the window over the screen `over` (a window of the program), in front, with the focus.
    void showOver(QWidget* over);
    // The figures' texts as they are on the page, one a line (tests and the screen reader's view).
    QStringList texts() const;

    std::function<void()> onClosed;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void layoutTexts();
    Label* text(const QFont& font, TColor colour);

    Label* title_ = nullptr;
    std::vector<std::pair<Label*, Label*>> figures_; // caption, value
    Label* bestHead_ = nullptr;
    std::vector<Label*> best_;
    std::vector<Label*> bestColumns_; // over the points, the seconds, the date
    Label* weeksHead_ = nullptr;
    std::vector<Label*> weeks_;
    Label* chartHead_ = nullptr;
    Label* legend_ = nullptr;
    Label* note_ = nullptr;
    Chart* chart_ = nullptr;
    TPictBtn* close_ = nullptr;
};

// Reads the figures from store (nullptr: the history is not kept, for the reason problem) and
// shows them on the window over the screen `over`.
void openStatistics(StatsWindow& window, const Store* store, const QString& problem, QWidget* over);

} // namespace kadro::history
