#pragma once
// The game screen. One class; its implementation is split by concern:
//   board.cpp     the board, its picture and the stones (erstellen, leer, rc)
//   shuttle.cpp   the shuttle and the fall (Timer1Timer, Timer2Timer)
//   matching.cpp  matching and collapse (testen, reihedurch)
//   flow.cpp      start, stop and end of a game, the clock, the points and the panel texts
//   effects.cpp   sound cues, the sound switch, the laser, band and stars (TStern)
//   setup.cpp     creation of the screen and its first showing
//   input.cpp     keys, the drop button, the clock click
//   score_panel.cpp  the best list on the score panel
//   stone_shapes.cpp shapes on the stones (the key F)
#include "game/rules.h"
#include "game/shared.h"
#include "platform/controls.h"
#include "platform/loop.h"
#include "platform/sprites.h"
#include "scores/best_list.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace kadro {

class TFarbButton;
class TPictBtn;
class TForm2;

class StarField;

// A star of the side margins: a small round picture with its own timer that lights it for a
// while. The stars of one margin are drawn by one StarField.
class TStern {
public:
    TStern(StarField& field, Loop& loop, GameRandom& rng);
    ~TStern();
    unsigned zeit() const { return FZ; }
    void setzeit(unsigned c);
    void stTimer();
    bool lit() const { return FZ != 0; }
    // Position in the game screen's coordinates.
    void move(int left, int top);
    QRect geometry() const { return QRect(pos_, picture_.size()); }
    const QImage& picture() const { return picture_; }

private:
    StarField& field_;
    std::unique_ptr<Timer> FTimer;
    unsigned FZ = 0;
    QPoint pos_;
    QImage picture_; // 6 x 6, transparent outside the round star
};

// One margin's stars, on the screen's canvas: paints the lit ones.
class StarField : public Sprite {
public:
    explicit StarField(SpriteCanvas& canvas) : Sprite(canvas) {}
    void add(TStern* s) { stars_.push_back(s); }
    void starChanged(const TStern& s);
    void refresh() { changed(geometry()); }
    void paint(QPainter& p, const QRect& area) const override;
    // A star's picture: a 6 x 6 disc in this colour.
    const QImage& starPicture(const QColor& fill);
    // Nothing will look at the field (the scenario runner's screen): its stars stay dark.
    void setUnseen(bool on) { unseen_ = on; }
    bool unseen() const { return unseen_; }

private:
    std::vector<TStern*> stars_;
    std::vector<std::pair<QColor, QImage>> pictures_; // by fill colour
    bool unseen_ = false;
};

// How the last game ended (for the scenario runner and tests).
enum class GameEnd { None, Time, TopOut, Maximum, Stopped };

class TForm2 : public Form {
    Q_OBJECT
public:
    explicit TForm2(Shared& shared, QWidget* parent = nullptr);
    ~TForm2() override;

    // ---- set-up (setup.cpp)
    void FormCreate();
    void FormShow();
    void nullen();

    // ---- board and stones (board.cpp)
    void erstellen();
    void leer();
    void rc(int i, int j);
    int PlatzX(int X) const;
    int PlatzY(int Y) const;

    // ---- shuttle and fall (shuttle.cpp)
    void Timer1Timer();
    void Timer2Timer();

    // ---- matching and collapse (matching.cpp)
    void testen(int s, int z, int b);
    void reihedurch();

    // ---- game flow (flow.cpp)
    void go();
    void startClick();
    void starten();
    void no();
    void amende();
    void komplett(const QString& txt, const QString& tn);
    void durch();
    void Timer3Timer(bool count);
    void anzeigen(bool b);
    void l1(const QString& s);
    void l10();
    void Pfarbe(TColor c);
    void pause(int ms);
    void dreioben();
    void Kursor();

    // ---- sound and effects (effects.cpp)
    void wave(const QString& n, int a, bool k);
    void laut();
    void umschalten();
    void grau();
    void Timer4Timer();
    // The laser's strike at a row (Timer4Timer): the beam, the struck stones.
    void strike(int row);
    void Timer5Timer();
    void Timer6Timer();
    void Timer7Timer();
    void verz();
    // The wish for calm effects (calm/calm.h) has changed: the effects are drawn anew.
    void calmChanged();

    // ---- input (input.cpp)
    void FormKeyDown(int key);
    void FormKeyPress(QChar key);
    void FormKeyUp(int key);
    void dreieckMouseDown();
    void dreieckMouseUp();
    void Label6MouseDown();

    // ---- shapes on the stones (stone_shapes.cpp)
    void formen();     // the key F: shapes on or off, kept for the next run
    void showShapes(); // the board and the stone in play in the look sh.shapes asks for
    // A stone's picture (tinted template or struck stone) in the current look, for its code.
    QImage look(const QImage& stone, int code) const;
    QImage stonePicture(int code) const;

    // ---- score list and score file (score_panel.cpp)
    void lesenBL();
    void fehler();
    void schreiben();
    void schreibenBL();
    void sichern();
    void eintragen();
    void pufa();
    void mbest();
    void beiPT();
    void bestg();
    void bestMouseUp();
    void PTMouseUp();
    void panelpos();

    // ---- the game's result for the history (game_record.cpp)
    // Counts of the game under way: stones landed, cells removed, rows the laser struck.
    struct Tally {
        int landed = 0, removed = 0, struck = 0;
    };
    const Tally& tally() const { return tally_; }
    // Hands the result just entered to Shared::resultEntered (a game that landed a stone).
    void noteResult();

    // ---- the window: focus, minimise, the end (game_window.cpp)
    void Myminimize();
    void wieder();
    void Myactivate();
    void Mydeactivate();
    void MyRestore();
    void prfact(TColor c);
    void minblau();
    void parentwechsel();
    void PEnde();
    void FormClose();
    // A change of the display settings while the program runs.
    void WMDisplayChange();
    bool endAnnounced() const { return endAnnounced_; }

    // What the program around the screen provides.
    std::function<void()> onEnd;      // end the program at once (its end handlers run)
    std::function<void()> onMinimize; // minimise the whole application
    std::function<void()> onInfo;     // the information button
    std::function<void()> onInfoKey;  // the key I: the request alone, whatever its answer
    std::function<void()> onFormActivate; // the window has been activated
    std::function<void()> onFirstShow; // the first showing: the start screen lets its decorations go
    std::function<void(bool active)> onStartScreenLook; // focus changes before the game screen shows
    std::function<bool()> displayNoticeShown; // the display notice is up
    std::function<void()> showDisplayNotice;  // and this shows it
    std::function<bool()> infoNoticeOpen;     // the information notice is open (it keeps the pause)
    std::function<bool()> pauseHeld;          // the pause key holds the game (src/pause; it keeps the pause)
    std::function<void()> onRestored;         // the screen is back from being minimised
    // Whether the window is still on the screen and active a moment after a minimise request;
    // unset: asks the window system.
    std::function<bool()> stillShown;
    // How long a window manager may take to minimise before the request counts as ignored.
    static constexpr int kMinimiseCheckMs = 500;
    std::function<void()> onResultShown;      // a game's end and its result are on the panel
    std::function<void()> onStatistics;       // the key V on the panel: the history's statistics
    std::function<void()> onStoneMoved;       // the stone in play has moved (the aiming guide follows it)
    std::function<void()> onSwitched;         // the sound or the shapes have been switched
    std::function<void()> onGameStarted;      // a new game runs: the last result is no news

    // ---- hooks for tests and tools: a cell's code with its picture; the stone in play
    void setCell(int x, int y, int code);
    void setStone(int c1, int c2 = 0);
    void setPoints(int p) { punkte = p; }
    // The name the list enters results under (the login name unless the player chose one).
    void setPlayerName(const QString& name) { usr = name; }
    const QString& playerName() const { return usr; }

    // ---- state, readable by tests and the scenario runner
    const Board& board() const { return gitter; }
    int points() const { return punkte; }
    int secondsLeft() const { return value; }
    bool running() const { return lauf; }
    bool paused() const { return nona; }
    // The start button offers a new game ("Neu", the key N) rather than a start (S).
    bool newGameOffered() const;
    bool clockMinutes() const { return anz; }
    void setClockMinutes(bool on) { anz = on; }
    QString clockCaption() const;
    int stonesCreated() const { return stones_; }
    int stoneWidth() const { return breite; }
    // The screen's width once unfolded (its height is always 1000).
    int fullWidth() const { return fbreit; }
    int fallColumn() const { return spalte; }
    // The shuttle's bounds: the left edge of column 0 and the right edge of column 8 in the
    // screen's coordinates; its direction.
    int laneLeft() const { return links; }
    int laneRight() const { return rechts; }
    bool shuttlingRight() const { return richtung; }
    bool stoneInLane() const { return !stein->isHidden() && stein->y() == Feld->y() + rnd + 3; }
    bool dropRequested() const { return drop; }
    bool laserMayStrike() const { return erlaubt; }
    GameEnd lastEnd() const { return end_; }
    GameRandom& random() { return rng; }
    Shared& shared() { return sh; }
    void setDrop(bool on) { drop = on; }
    QString panelMessage() const;
    bool panelVisible() const;
    // The laser, the clock and its backdrop, which the information notice hides and its closing
    // shows again while a game runs.
    void setGameControlsVisible(bool on);
    BestList& bestList() { return list; }

    // Controls (children of the form). The pictures of the play area are sprites on one canvas
    // beneath every other control: backdrop, stars, board, band, stone, marker, laser, beam.
    SpriteCanvas* canvas = nullptr;
    Sprite *hig = nullptr, *Feld = nullptr, *stein = nullptr, *band = nullptr, *laser = nullptr,
           *strich = nullptr, *ziel = nullptr;
    Image *oben = nullptr, *klein = nullptr, *kleing = nullptr, *glow = nullptr, *dreieck = nullptr,
          *ell = nullptr, *Image1 = nullptr, *gewinn = nullptr;
    Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
          *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
          *Label11 = nullptr, *Label12 = nullptr;
    std::array<Label*, 5> BL{}; // name texts of places 1..5
    std::array<Label*, 5> PTl{}; // score texts of places 1..5
    TFarbButton* start = nullptr;
    TPictBtn *aus = nullptr, *min = nullptr, *best = nullptr, *lsp = nullptr, *ifo = nullptr, *PT = nullptr;
    Panel* Panel1 = nullptr;
    std::unique_ptr<Timer> Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7;
    std::array<Timer*, 7> timers() const {
        return {Timer1.get(), Timer2.get(), Timer3.get(), Timer4.get(), Timer5.get(), Timer6.get(), Timer7.get()};
    }
    std::vector<std::unique_ptr<TStern>> Sterner, Sternel; // stars of the right and left margin

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void createControls();
    // After a wait of an animation of game number `game`: true when that game is no longer the
    // one being played, because the player stopped it (the stop cleared the board and entered
    // the result) or another game has started since. The animation then ends at once.
    bool stoppedMeanwhile(int game) const;
    // True when another game has started since game number `game`, or the program is ending:
    // nothing of the older game's animation may then reach the board, the points, the stone or
    // the sound.
    bool newGameSince(int game) const { return game != game_ || sh.ending; }
    void showList();
    // The game stays paused whatever else happens: the information notice or the pause key
    // holds it, and their end lets it go on.
    bool keptPaused() const { return (infoNoticeOpen && infoNoticeOpen()) || (pauseHeld && pauseHeld()); }
    // A moment after a minimise request: the window is still shown and active, so no window
    // manager minimised it; the game goes on.
    void minimiseRefused();
    bool shownAndActive() const;
    // Draws into the board picture and its twin; imgTwin: img at twice the size, when known.
    void drawToBoard(const QImage& img, int x, int y, const QImage& imgTwin = QImage());
    void fillBoard(const QRect& r);
    // The stone to a place (a step of the shuttle or the fall); inline: it is a hundred
    // times a second.
    void moveStein(int left, int top) {
        if (left == stein->x() && top == stein->y()) return;
        stein->move(left, top);
        if (onStoneMoved) onStoneMoved();
    }
    // While a landing runs (it draws the stone and moves parts of the board's picture).
    struct Landing {
        explicit Landing(TForm2& f);
        ~Landing();
        Landing(const Landing&) = delete;
        Landing& operator=(const Landing&) = delete;
        TForm2& form;
    };

    Shared& sh;
    GameRandom rng;

    // board and stone
    Board gitter{};
    bool bo = true;
    int breite = 1;
    bool richtung = true;
    int spalte = 0;
    QImage hlp, bb;

    // geometry
    int fbreit = 654, links = 112, rechts = 545, unten = 733, l6t = 565, l6f = 571;

    // game flow
    bool lauf = false, nona = false, drop = false, view = false, geradeeben = true;
    bool erlaubt = false, laserda = false, lari = true, anz = false, dreiv = false;
    int punkte = 0, value = GameSeconds, davor = 0, bandl = 0;
    TColor stcol1 = 0x00DD00, stcol2 = 0x0055DD;

    StarField *starsLeft = nullptr, *starsRight = nullptr;

    // score list
    BestList list;
    QString usr;

    int stones_ = 0;
    int landing_ = 0;            // landings under way (one may start inside another's wait)
    bool shapesPending_ = false; // a change of the look waits for the landing's end
    int game_ = 0; // counts the games started (go)
    bool endAnnounced_ = false; // the program's end has stopped the game (PEnde's first step)
    bool closingPanel_ = false; // beiPT runs (its wait lets other input in)
    std::unique_ptr<Timer> minimiseCheck_; // see minimiseRefused
    bool unminimising_ = false;             // the window's state is put back without a restore
    GameEnd end_ = GameEnd::None;
    Tally tally_;
};

} // namespace kadro
