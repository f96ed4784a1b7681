// The best list on the game screen: results reach the score file and come back, damage shows,
// the sound switch writes its setting at once, a refused write is reported.
#include "controls/pict_btn.h"
#include "game_fixture.h"
#include "platform/ini.h"
#include "scores/score_file.h"
#include "scores/score_text.h"

#include <QFile>
#include <functional>

namespace kadro {
namespace {

class ScorePanel : public GameFixture {
protected:
    // A new game screen on the same score file, as at the next start of the program.
    void restart() {
        unscrambleAtStart(shared.ini);
        const StartSettings s = lesen(shared.ini);
        shared.ton = s.ton;
        shared.flags = {};
        shared.flags.nix = s.nix;
        form = std::make_unique<TForm2>(shared);
        form->setClockMinutes(s.anz);
        form->FormCreate();
        form->resize(654, 1000);
    }

    void writePlain(const QByteArray& text) {
        QFile f(shared.ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(ScorePanel, AResultReachesTheFileAndComesBackAtTheNextStart) {
    desktop.user = QStringLiteral("Jürgen");
    restart(); // the user name is read while the screen is created
    form->startClick();
    form->setStone(2);
    dropInto(3);
    form->setStone(5);
    dropInto(5);
    run(2000);
    form->startClick(); // stopping enters the result
    const int points = form->points();
    ASSERT_GT(points, 0);
    EXPECT_TRUE(form->BL[0]->caption().startsWith(QStringLiteral("1 Jürgen.")));
    form->schreibenBL();
    EXPECT_FALSE(isPlainScoreFile(shared.ini)); // scrambled between runs

    restart();
    EXPECT_EQ(form->BL[0]->caption(), nameText(1, QStringLiteral("Jürgen")));
    EXPECT_TRUE(form->PTl[0]->caption().startsWith(threeDigits(points)));
    EXPECT_FALSE(shared.flags.falsch);
}

TEST_F(ScorePanel, EveryGameEndLeavesTheResultInThePlainFile) {
    form->FormShow(); // shown: the list is the program's to save
    form->startClick();
    form->setStone(6);
    dropInto(2);
    form->startClick(); // stop
    ASSERT_GT(form->points(), 0);
    // Killed now, the next start reads the plain file as it stands.
    EXPECT_TRUE(isPlainScoreFile(shared.ini));
    ScoreFlags flags;
    const BestList onDisk = lesenBL(shared.ini, flags);
    EXPECT_FALSE(flags.falsch);
    EXPECT_EQ(onDisk.pu[0], form->points());
}

TEST_F(ScorePanel, AnEditedFileOpensTheListAsDamagedAtTheFirstShowing) {
    const QString name = nameText(1, QStringLiteral("anna"));
    const QString edited = QString(name).replace(QStringLiteral("anna"), QStringLiteral("otto"));
    writePlain("[Setup]\r\nTon=1\r\nBL1=" + (edited + hash(name)).toUtf8() + "\r\n");
    restart();
    form->FormShow();
    EXPECT_TRUE(shared.flags.falsch);
    EXPECT_TRUE(form->panelVisible());
    EXPECT_EQ(form->panelMessage(), QStringLiteral("Die Datei KD_MRK ist beschädigt"));
    for (Label* l : form->BL) {
        EXPECT_TRUE(l->caption().mid(2).startsWith(QStringLiteral("•FEHLER")));
        EXPECT_EQ(l->textColor(), 0x000000);
    }
    // Closing the panel leaves ordinary entries with 0 points that any result beats.
    form->beiPT();
    EXPECT_FALSE(form->panelVisible());
    EXPECT_FALSE(shared.flags.einmal);
}

TEST_F(ScorePanel, AFileWithoutAUsableLineIsReportedDamaged) {
    writePlain("\r\n\r\n  \r\n");
    restart();
    EXPECT_TRUE(shared.flags.nix);
    form->FormShow();
    EXPECT_TRUE(shared.flags.falsch);
    EXPECT_EQ(form->panelMessage(), QStringLiteral("Die Datei KD_MRK ist beschädigt"));
}

TEST_F(ScorePanel, TheSoundSwitchWritesItsSettingAtOnce) {
    form->laut(); // off: nothing plays
    EXPECT_FALSE(shared.ton);
    EXPECT_FALSE(IniFile(shared.ini).readBool(QStringLiteral("Setup"), QStringLiteral("Ton"), true));
    EXPECT_EQ(sound.count(QStringLiteral("blub")), 0);
    form->laut(); // on: "blub"
    EXPECT_TRUE(shared.ton);
    EXPECT_TRUE(IniFile(shared.ini).readBool(QStringLiteral("Setup"), QStringLiteral("Ton"), false));
    EXPECT_EQ(sound.count(QStringLiteral("blub")), 1);
}

TEST_F(ScorePanel, WithSoundOffNothingPlaysAndTheStartButtonDoesNotWait) {
    form->laut();
    const qint64 before = loop.now();
    form->startClick();
    EXPECT_EQ(loop.now(), before);
    run(5000);
    EXPECT_TRUE(sound.rec.played().empty());
}

TEST_F(ScorePanel, ARefusedWriteIsReportedWithThePath) {
    QString reported;
    shared.reportError = [&](const QString& m) { reported = m; };
    shared.ini = QDir(dir.path()).filePath(QStringLiteral("missing/dir/KD_MRK"));
    form->schreiben();
    EXPECT_TRUE(reported.startsWith(QStringLiteral("In ")));
    EXPECT_TRUE(reported.endsWith(QStringLiteral(" kann nicht geschrieben werden")));
    EXPECT_TRUE(reported.contains(QStringLiteral("KD_MRK")));
}

TEST_F(ScorePanel, TheListViewPausesAndClosingResumes) {
    form->startClick();
    run(2000);
    form->mbest();
    EXPECT_EQ(form->panelMessage(), QStringLiteral("Punkteliste vor diesem Spiel"));
    EXPECT_FALSE(form->best->isEnabled());
    EXPECT_FALSE(form->start->isEnabled());
    const int x = form->stein->x();
    run(3000);
    EXPECT_EQ(form->stein->x(), x); // the shuttle stands still
    form->beiPT();
    run(500);
    EXPECT_NE(form->stein->x(), x);
    EXPECT_TRUE(form->best->isEnabled());
}

// A second close of the list view within the first one's 100 ms wait (B B, B then Enter, a double
// click on the close button) does nothing: the game keeps its points and goes on, no result is
// entered, and one "blub" sounds.
TEST_F(ScorePanel, ASecondCloseDuringTheFirstDoesNothing) {
    struct Case {
        const char* what;
        std::function<void(TForm2&)> first, second;
    };
    const auto key = [](int k) { return [k](TForm2& f) { f.FormKeyUp(k); }; };
    const auto click = [](TForm2& f) { f.PTMouseUp(); };
    const Case cases[] = {
        {"B B", key('B'), key('B')},
        {"P B", key('P'), key('B')},
        {"B Enter", key('B'), key(vk::Enter)},
        {"double click", click, click},
        {"Enter click", key(vk::Enter), click},
    };
    for (const Case& c : cases) {
        for (const int gap : {0, 1, 40, 99}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << gap << " ms apart");
            form->startClick();
            run(1500);
            form->setPoints(7);
            form->FormKeyUp('B');
            ASSERT_TRUE(form->panelVisible());
            const std::size_t before = sound.rec.played().size();
            const qint64 t0 = loop.now() + 10;
            loop.post(t0, [&] { c.first(*form); });
            loop.post(t0 + gap, [&] { c.second(*form); });
            run(1000);
            EXPECT_EQ(form->points(), 7);
            EXPECT_TRUE(form->running());
            EXPECT_FALSE(form->paused());
            EXPECT_FALSE(form->panelVisible());
            EXPECT_EQ(form->bestList().pu[0], 0); // nothing entered
            int blubs = 0;
            for (std::size_t i = before; i < sound.rec.played().size(); ++i)
                blubs += sound.rec.played()[i].name == QLatin1String("blub");
            EXPECT_EQ(blubs, 1);
            form->startClick(); // stop
            form->beiPT();      // and close its result for the next case
            run(500);
            form->bestList() = BestList::empty();
        }
    }
}

} // namespace
} // namespace kadro
