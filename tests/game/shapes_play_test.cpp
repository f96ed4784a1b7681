// Shapes on the stones during play: the board, the stone in play, falling parts and struck
// stones carry their marks when the shapes are on, and nothing changes when they are off; the
// key F switches them at once, or after a landing that is under way.
#include "game_fixture.h"
#include "game/pictures.h"
#include "shapes/shapes.h"

namespace kadro {
namespace {

class ShapesPlay : public GameFixture {
protected:
    // What the board's picture shows in cell (x, y).
    QImage cell(int x, int y) const { return form->Feld->copyPicture(QRect(C * x + rnd + 1, C * (y + 1) + 2 * rnd, C, C)); }
    QImage plainStone(int code) const { return faerben(shared.blckTemplate, blockf[std::size_t(code - 1)]); }
    QImage markedStone(int code) const { return shapes::marked(plainStone(code), shapes::markOf(code)); }
    static bool same(const QImage& a, const QImage& b) {
        return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
    }
    void pressF() {
        form->simulateKeyDown('F', QChar('f'));
        form->simulateKeyUp('F');
    }
    std::vector<bool> kept;
    void SetUp() override {
        GameFixture::SetUp();
        shared.keepShapes = [this](bool on) { kept.push_back(on); };
    }
};

TEST_F(ShapesPlay, OffByDefaultTheStonesAreAsTheyWere) {
    EXPECT_FALSE(shared.shapes);
    form->startClick();
    form->setCell(2, 13, 5);
    EXPECT_TRUE(same(cell(2, 13), plainStone(5)));
    form->setStone(3, 6);
    EXPECT_TRUE(same(form->stein->copyPicture(QRect(0, 0, C, C)), plainStone(3)));
    EXPECT_TRUE(same(form->stein->copyPicture(QRect(C, 0, C, C)), plainStone(6)));
}

TEST_F(ShapesPlay, OnEveryStoneShowsItsMarkInEachCell) {
    shared.shapes = true;
    form->startClick();
    for (int code = 1; code <= 7; ++code) {
        form->setCell(code - 1, 13, code);
        EXPECT_TRUE(same(cell(code - 1, 13), markedStone(code))) << code;
    }
    form->setCell(8, 13, cell::Struck);
    EXPECT_TRUE(same(cell(8, 13), shapes::marked(pictures::bitmap(QStringLiteral("tot")), shapes::Mark::Struck)));
    // The stone in play: each of its two cells.
    form->setStone(2, 7);
    EXPECT_TRUE(same(form->stein->copyPicture(QRect(0, 0, C, C)), markedStone(2)));
    EXPECT_TRUE(same(form->stein->copyPicture(QRect(C, 0, C, C)), markedStone(7)));
    // New stones as they are made, and a landed one in the board.
    for (int n = 0; n < 4; ++n) {
        const int tag = form->stein->tag();
        EXPECT_TRUE(same(form->stein->copyPicture(QRect(0, 0, C, C)), markedStone(tag & 15)));
        if (tag >> 4) {
            EXPECT_TRUE(same(form->stein->copyPicture(QRect(C, 0, C, C)), markedStone(tag >> 4)));
        }
        dropInto(2 * n);
    }
    EXPECT_TRUE(same(cell(0, 12), markedStone(cellAt(0, 12))));
}

TEST_F(ShapesPlay, AFallingPartAndAStruckRowKeepTheirMarks) {
    shared.shapes = true;
    form->startClick();
    // A two-cell stone whose left cell is taken by a run: the right cell falls alone.
    form->setCell(0, 12, 4);
    form->setCell(0, 13, 4);
    form->setStone(4, 6);
    dropInto(0);
    EXPECT_EQ(cellAt(1, 13), 6);
    EXPECT_TRUE(same(cell(1, 13), markedStone(6)));
    // The laser's row: every stone of it struck, with the struck mark.
    form->setCell(5, 13, 2);
    form->setPoints(10);
    ASSERT_TRUE(runUntil([&] { return cellAt(5, 13) == cell::Struck; }, 120000));
    run(200);
    EXPECT_TRUE(same(cell(5, 13), shapes::marked(pictures::bitmap(QStringLiteral("tot")), shapes::Mark::Struck)));
}

TEST_F(ShapesPlay, FSwitchesTheBoardAndTheStoneAtOnceAndKeepsTheChoice) {
    form->startClick();
    form->setCell(4, 13, 3);
    form->setCell(4, 12, cell::Struck);
    const int tag = form->stein->tag();
    const int left = form->stein->x();
    pressF();
    EXPECT_TRUE(shared.shapes);
    EXPECT_EQ(kept, std::vector<bool>{true});
    EXPECT_TRUE(same(cell(4, 13), markedStone(3)));
    EXPECT_FALSE(same(cell(4, 12), pictures::bitmap(QStringLiteral("tot"))));
    EXPECT_TRUE(same(form->stein->copyPicture(QRect(0, 0, C, C)), markedStone(tag & 15)));
    EXPECT_EQ(form->stein->x(), left); // the stone goes on from where it was
    EXPECT_EQ(form->stein->tag(), tag);
    pressF();
    EXPECT_FALSE(shared.shapes);
    EXPECT_EQ(kept, (std::vector<bool>{true, false}));
    EXPECT_TRUE(same(cell(4, 13), plainStone(3)));
    EXPECT_TRUE(same(cell(4, 12), pictures::bitmap(QStringLiteral("tot"))));
    // Empty cells stay empty.
    EXPECT_TRUE(same(cell(0, 13), [] {
        QImage g(C, C, QImage::Format_RGB32);
        g.fill(toQColor(0x004400));
        return g;
    }()));
    // Outside a game too (the last game's board stays to be seen), and with the panel open.
    form->startClick();
    EXPECT_FALSE(form->running());
    pressF();
    EXPECT_TRUE(shared.shapes);
}

TEST_F(ShapesPlay, FDuringALandingTakesEffectWhenItIsOver) {
    form->startClick();
    form->setStone(5);
    form->setCell(6, 13, 1);
    // F while the stone has come to rest and waits for its click: the board's picture does not
    // yet show it, and the stone's old picture is still to be drawn into it.
    bool pressed = false;
    sound.onPlay = [&](const QString& name) {
        if (name != QStringLiteral("klick") || pressed) return;
        pressed = true;
        EXPECT_EQ(cellAt(6, 12), 5);
        pressF();
        EXPECT_TRUE(same(cell(6, 13), plainStone(1))); // not yet
    };
    dropInto(6);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(shared.shapes);
    EXPECT_TRUE(same(cell(6, 12), markedStone(5)));
    EXPECT_TRUE(same(cell(6, 13), markedStone(1)));
    const int tag = form->stein->tag();
    EXPECT_TRUE(same(form->stein->copyPicture(QRect(0, 0, C, C)), markedStone(tag & 15)));
}

TEST_F(ShapesPlay, TheRulesAreTheSameEitherWay) {
    // One game with a held drop, once without shapes and once with them switched on and off.
    const auto play = [this](bool toggle) {
        form->random().seed(77);
        form->startClick();
        form->setDrop(true);
        for (int i = 0; i < 40 && form->running(); ++i) {
            run(500);
            if (toggle) pressF();
        }
        const Board b = form->board();
        const int p = form->points();
        if (form->running()) form->startClick();
        return std::pair{b, p};
    };
    const auto plain = play(false);
    const auto switched = play(true);
    EXPECT_EQ(plain.first, switched.first);
    EXPECT_EQ(plain.second, switched.second);
}

} // namespace
} // namespace kadro
