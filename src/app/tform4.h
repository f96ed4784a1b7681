#pragma once
// The information notice: shown when the information document could not be opened. It stands
// over the window it belongs to, keeps the focus while it is open and lets the game go on when
// it closes.
#include "game/shared.h"
#include "platform/controls.h"

#include <QPointer>
#include <functional>

namespace kadro {

class TPictBtn;

class TForm4 : public Form {
    Q_OBJECT
public:
    explicit TForm4(Shared& shared, QWidget* parent = nullptr);
    ~TForm4() override;

    // over: the window the notice belongs to (the game screen if it is shown, else the start screen).
    void FormShow(QWidget* over);
    void FormClose();
    void FormKeyPress(QChar key);
    void ausMouseUp();
    void higMouseDown();
    void higMouseMove();
    void higMouseUp();

    bool jetztda() const { return jetztda_; }
    QWidget* owner() const { return fm; }

    // What closing the notice and its Esc do to the rest of the program.
    std::function<void()> onClosed;  // resume what the failure paused
    std::function<void()> onLogo;    // before the hand-over: the start screen's logo moves again
    std::function<void()> onEscape;  // end the program at once, silently

    Image* hig = nullptr;
    Label* Label2 = nullptr;
    Image* kln = nullptr;
    TPictBtn* aus = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Shared& sh;
    QPointer<QWidget> fm;
    bool jetztda_ = false;
};

} // namespace kadro
