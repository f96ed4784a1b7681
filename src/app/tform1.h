#pragma once
// The start screen: the program's first window and its main window for the whole run. It does
// the one-time set-up (paths, version line, cursors, the score file's first read), glides into
// the middle of the work area, and hands over to the game screen, which it lets unfold.
#include "app/start_rules.h"
#include "game/shared.h"
#include "platform/controls.h"
#include "scores/score_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kadro {

class TFarbButton;
class TForm2;

// The version shown on the start screen: major.minor of the build, empty when the build has none.
QString GetVersion();

class TForm1 : public Form {
    Q_OBJECT
public:
    explicit TForm1(Shared& shared, QWidget* parent = nullptr);
    ~TForm1() override;

    // Creation and first showing, run back to back before any other window exists.
    void FormCreate();
    void FormShow();
    // The end of the program, after the game screen's end: the closing cue.
    void FormDestroy();
    // A close request (from the window manager): both screens leave the screen, the score file
    // goes back to its stored form unless the game screen has taken it over.
    void FormClose();

    void FormKeyPress(QChar key);
    void FormKeyUp(int key);

    void FarbButton1Click(); // "Weiter": the hand-over
    void FarbButton2Click(); // "Abbruch": ends the program
    void FarbButton3Click(); // "Info"
    // Asks the desktop to open the information document, with the busy cursor; true when it
    // took the request, or when the program began to end before the request went out (it is
    // then dropped).
    bool Info();
    // Info, and when it is refused: both information buttons go for the rest of the run, the
    // game pauses, the notice comes. auch: called from the start screen.
    void getinfo(bool auch);
    void TimerxTimer();
    void TimeryTimer(); // the glide
    void MyTimer();     // the game screen unfolding
    void f3();
    void frbn(bool b);
    // Registers the animated busy cursor 101 from its data; "FEHLER" when it cannot be read.
    void lad();
    void lad(const QByteArray& ani);
    void umsch();
    void Image1Click();
    void notonMouseDown();
    void notonMouseUp();
    void higMouseDown();
    void higMouseMove();
    void higMouseUp();

    // The look while the program has the focus (true) or not, as long as the game screen is
    // not shown.
    void setActiveLook(bool active);
    // The game screen's first showing lets the decorative controls go.
    void releaseDecorations();
    // Stops the glide, the unfolding and the logo (the program is about to end).
    void stopTimers();
    // Puts the score file back into its stored form; does it once per run, whoever asks.
    void storeScoreFile();

    void setGameScreen(TForm2* f) { Form2 = f; }
    const StartSettings& settings() const { return settings_; }
    bool gliding() const { return gliding_; }
    bool handedOver() const { return handedOver_; }
    bool logoRunning() const { return logoRunning_; }
    void setLogoRunning(bool on);
    int logoFrame() const { return logoFrame_; }
    const QString& infoPath() const { return Inf; }
    bool infoThere() const { return da; }
    int scoreFileStores() const { return stores_; }
    // What the score file's start-up steps have to tell the player ("" when all went well).
    const QString& scoreMessage() const { return scoreMessage_; }

    // What the program around the screen provides.
    std::function<void()> showInfoNotice;    // the information notice, over the screen in front
    std::function<void()> onEndNow;          // end the process at once (destruction handlers run)
    std::function<void()> onClosed;          // the close request has been handled: end the loop
    std::function<void(const QString&)> showMessage; // the plain message box
    std::function<void()> onFormActivate;    // the window has been activated

    // Controls, bottom to top. The decorative ones are null once released.
    Image* hig = nullptr;
    TFarbButton *FarbButton1 = nullptr, *FarbButton2 = nullptr, *FarbButton3 = nullptr;
    Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    Image *Image2 = nullptr, *Image3 = nullptr, *Image4 = nullptr;
    Image *grauco = nullptr, *Image1 = nullptr, *noton = nullptr, *notok = nullptr;
    std::unique_ptr<Timer> Timerx, Timery;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void createControls();
    void logoTick();
    void wave(const QString& n, int a, bool k);

    Shared& sh;
    TForm2* Form2 = nullptr;
    QList<QImage> logo_;
    std::unique_ptr<Timer> logoTimer_;
    int logoFrame_ = 0;
    bool logoRunning_ = false;
    std::optional<Glide> glide_;
    bool gliding_ = false;
    bool handedOver_ = false;
    bool closing_ = false;
    bool stored_ = false;
    int stores_ = 0;
    StartSettings settings_;
    QString scoreMessage_;

    bool da = false;   // the information document exists
    QString Pfad;      // the program's file
    QString Inf;       // the information document
};

} // namespace kadro
