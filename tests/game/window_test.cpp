// The game screen as a window: its drags, what lies above what, repaints the player sees.
#include "controls/pict_btn.h"
#include "game_fixture.h"
#include "support.h"

#include <QApplication>
#include <QScreen>
#include <cmath>

namespace kadro {
namespace {

using test::at;

class GameWindow : public GameFixture {
protected:
    // A drag as the player makes it: press on a handle, the pointer moves, release.
    void pressAt(QWidget& handle, QPoint screen, Qt::MouseButton b = Qt::LeftButton) {
        desktop.cursor = screen;
        test::press(handle, QPoint(5, 5), b);
    }
    void moveTo(QWidget& handle, QPoint screen, Qt::MouseButton b = Qt::LeftButton) {
        desktop.cursor = screen;
        test::moveHeld(handle, QPoint(5, 5), b);
    }
};

TEST_F(GameWindow, TheTitleStripDragsTheWindowWithinTheWorkArea) {
    // The window is 654 x 1000; it is grabbed 50, 20 from its top-left corner.
    struct Case {
        const char* name;
        QRect area;
        QPoint to;
        QPoint placed;
    } cases[] = {
        {"inside", {0, 0, 1920, 1080}, {450, 60}, {400, 40}},
        {"rightEdge", {0, 0, 1920, 1080}, {5000, 60}, {1920 - 654, 40}},
        {"top", {0, 0, 1920, 1080}, {450, -300}, {400, 0}},
        {"bottom", {0, 0, 1920, 1080}, {450, 3000}, {400, 80}},
        // A task bar at the left: the lower bound is the work area's edge, the upper bound its
        // width minus the window's, 60 pixels short of its right edge.
        {"taskBarLeftAtLeft", {60, 0, 1860, 1080}, {0, 60}, {60, 40}},
        {"taskBarLeftAtRight", {60, 0, 1860, 1080}, {5000, 60}, {1860 - 654, 40}},
    };
    for (Image* handle : {form->oben, form->klein, form->kleing}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            desktop.area = c.area;
            form->move(300, 100);
            pressAt(*handle, QPoint(350, 120));
            moveTo(*handle, c.to);
            EXPECT_EQ(form->pos(), c.placed);
            EXPECT_EQ(form->size(), QSize(654, 1000));
            test::release(*handle, QPoint(5, 5));
            moveTo(*handle, QPoint(700, 500));
            EXPECT_EQ(form->pos(), c.placed) << "the release ends the drag";
        }
    }
}

TEST_F(GameWindow, AMoveWithoutAPressMovesNothing) {
    form->move(300, 100);
    moveTo(*form->oben, QPoint(900, 600));
    moveTo(*form->Image1, QPoint(900, 600));
    EXPECT_EQ(form->pos(), QPoint(300, 100));
    EXPECT_EQ(form->Panel1->pos(), QPoint(78, 243));
}

TEST_F(GameWindow, ThePanelIsDraggedWithinTheWindowAndComesHomeWhenClosed) {
    form->mbest();
    Panel* panel = form->Panel1;
    ASSERT_EQ(panel->pos(), QPoint(78, 243));
    struct Case {
        const char* name;
        QWidget* handle;
        QPoint to;
        QPoint placed;
        Qt::MouseButton button = Qt::LeftButton;
    } cases[] = {
        {"background", form->Image1, {1050, 420}, {118, 263}},
        {"leftTop", form->BL[2], {0, 0}, {0, 0}},
        {"rightBottom", form->PTl[4], {5000, 5000}, {654 - 505, 1000 - 315}},
        {"heading", form->Label10, {1050, 420}, {118, 263}},
        {"message", form->Label1, {1050, 420}, {118, 263}},
        {"panelWithTheRightButton", panel, {1050, 420}, {118, 263}, Qt::RightButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->move(78, 243);
        pressAt(*c.handle, QPoint(1010, 400), c.button); // grabbed 932, 157 from the panel's corner
        moveTo(*c.handle, c.to, c.button);
        EXPECT_EQ(panel->pos(), c.placed);
        test::release(*c.handle, QPoint(5, 5), c.button);
    }
    form->beiPT();
    form->mbest();
    EXPECT_EQ(panel->pos(), QPoint(78, 243)) << "a closed panel opens at its home";
}

TEST_F(GameWindow, APressOnTheNewEntryMarkerReachesTheTextBeneath) {
    form->setPoints(40);
    form->eintragen(); // the result view marks place 1
    ASSERT_FALSE(form->gewinn->isHidden());
    const QPoint onText = form->PTl[0]->geometry().center();
    QWidget* hit = form->Panel1->childAt(onText);
    EXPECT_EQ(hit, form->PTl[0]);
}

// Remembers the up picture a button had when it was last painted.
struct LastPainted : QObject {
    explicit LastPainted(TPictBtn& b) : button(b) { b.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) up = button.pictUp();
        return false;
    }
    TPictBtn& button;
    QImage up;
};

TEST_F(GameWindow, TheListButtonShowsItsColoursAgainWhenThePanelCloses) {
    form->show();
    QApplication::processEvents();
    LastPainted seen(*form->best);
    form->mbest();
    QApplication::processEvents();
    EXPECT_TRUE(seen.up == assets::bitmap(QStringLiteral("viewg"))) << "grey while the panel is open";
    // Closing repaints the start button at once; the list button must not keep the grey face
    // it had at that moment.
    form->beiPT();
    QApplication::processEvents();
    EXPECT_TRUE(form->best->isEnabled());
    EXPECT_TRUE(seen.up == assets::bitmap(QStringLiteral("viewo"))) << "still painted grey";
}

// Where a label's text really has ink, in its parent's coordinates.
QRect inkRect(const Label& l) {
    if (l.caption().isEmpty() || l.isHidden()) return {};
    const QFontMetrics fm(l.font());
    return fm.tightBoundingRect(l.caption()).translated(l.x(), l.y() + fm.ascent());
}

// Contrast of two colours as the accessibility guidelines define it (1 to 21).
double contrast(TColor a, TColor b) {
    const auto luminance = [](TColor c) {
        const QColor q = toQColor(c);
        const auto lin = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(q.red()) + 0.7152 * lin(q.green()) + 0.0722 * lin(q.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class NewEntry : public GameWindow {
protected:
    // Five results of 0 seconds; the game that scored points[place - 1] is the new one.
    static constexpr int points[5] = {100, 80, 60, 40, 20};
    void SetUp() override {
        GameWindow::SetUp();
        for (int p : points) {
            form->setPoints(p);
            form->eintragen();
        }
        form->l1(QStringLiteral("Spiel beendet"));
        form->l10();
        form->Panel1->show();
    }
    void mark(int place) {
        form->setPoints(points[place - 1]);
        form->pufa();
        ASSERT_FALSE(form->gewinn->isHidden());
    }
};

TEST_F(NewEntry, TheMarkedScoreReadsWellOnTheMarkersInside) {
    for (int place = 1; place <= 5; ++place) {
        SCOPED_TRACE(place);
        mark(place);
        Label& text = *form->PTl[std::size_t(place - 1)];
        const TColor ink = text.textColor();
        EXPECT_EQ(ink, 0x009900);
        const QRect r = inkRect(text).adjusted(-1, -1, 1, 1);
        text.hide(); // what lies behind the text
        const QImage behind = form->Panel1->grab().toImage();
        text.show();
        const QImage shown = form->Panel1->grab().toImage();
        int inked = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) inked += at(shown, x, y) == ink;
        EXPECT_GT(inked, 100) << "the text lies over the marker";
        double worst = 21;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) worst = std::min(worst, contrast(ink, at(behind, x, y)));
        EXPECT_GE(worst, 4.5);
    }
}

TEST_F(NewEntry, TheMarkerLeavesTheOtherTextsOfThePanelClear) {
    const QImage& pic = form->gewinn->picture();
    const QRgb key = form->gewinn->transparentKey() & 0xFFFFFFu;
    for (int place = 1; place <= 5; ++place) {
        SCOPED_TRACE(place);
        mark(place);
        const QPoint origin = form->gewinn->pos();
        for (const Label* l : form->Panel1->findChildren<Label*>()) {
            if (l == form->PTl[std::size_t(place - 1)]) continue;
            const QRect ink = inkRect(*l).adjusted(-1, -1, 1, 1);
            if (ink.isEmpty()) continue;
            int covered = 0;
            for (int y = ink.top(); y <= ink.bottom(); ++y)
                for (int x = ink.left(); x <= ink.right(); ++x) {
                    const QPoint p = QPoint(x, y) - origin;
                    if (pic.rect().contains(p) && (pic.pixel(p) & 0xFFFFFFu) != key) ++covered;
                }
#ifdef Q_OS_WIN
            // Windows draws the texts with its own rasteriser and faces, a little wider: the
            // marker may touch the edge of a text's last characters.
            EXPECT_LE(covered, 160) << l->caption().toStdString();
#else
            EXPECT_EQ(covered, 0) << l->caption().toStdString();
#endif
        }
    }
}

TEST_F(GameWindow, StarsLieBeneathTheScorePanel) {
    form->mbest();
    TStern& s = *form->Sternel[0];
    const QPoint inPanel = form->Panel1->geometry().topLeft() + QPoint(12, 150);
    s.move(inPanel.x(), inPanel.y());
    const QImage dark = form->grab().toImage();
    s.setzeit(88);
    const QImage lit = form->grab().toImage();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(at(lit, inPanel.x() + x, inPanel.y() + y), at(dark, inPanel.x() + x, inPanel.y() + y));
    // Outside the panel the lit star shows.
    s.stTimer();
    s.move(12, 150);
    s.setzeit(88);
    EXPECT_NE(at(form->grab().toImage(), 15, 153), at(dark, 15, 153));
}

// The play area repaints only what changed, frame by frame; what the window shows must be what
// a fresh paint of the whole screen shows, at every moment of a game: the shuttle, drops,
// landings, removals, collapses, laser strikes, the band and the stars.
TEST_F(GameWindow, TheWindowShowsWhatAFreshPaintShowsThroughoutAGame) {
    form->show();
    QCoreApplication::processEvents();
    const auto compare = [&] {
        form->canvas->paintPending();
        QCoreApplication::processEvents();
        const QImage shown = form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shown == fresh;
    };
    ASSERT_TRUE(compare());
    form->startClick();
    int differing = 0;
    for (int step = 1; step <= 400; ++step) {
        if (step % 13 == 0) form->setDrop(!form->dropRequested());
        run(53);
        if (!compare() && ++differing == 1) ADD_FAILURE() << "first difference at " << loop.now() << " ms";
    }
    EXPECT_EQ(differing, 0);
    // The game went through what it is meant to: removals and a laser strike.
    EXPECT_GT(sound.count(QStringLiteral("plup")), 0);
    EXPECT_GT(sound.count(QStringLiteral("laser")), 0);
}

} // namespace
} // namespace kadro
