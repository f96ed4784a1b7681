#pragma once
// The display notice: shown when the display settings change while the program runs, since
// its windows are laid out for the screen it started on. Closing it ends the program in order.
#include "game/shared.h"
#include "platform/controls.h"

#include <functional>

namespace kadro {

class TPictBtn;

class TForm3 : public Form {
    Q_OBJECT
public:
    explicit TForm3(Shared& shared, QWidget* parent = nullptr);
    ~TForm3() override;

    void FormCreate();
    // over: the screen the notice belongs to.
    void FormShow(QWidget* over = nullptr);
    void FormKeyPress(QChar key);
    void weg();
    void higMouseDown();
    void higMouseMove();
    void higMouseUp();

    // Closes the game screen, whose close handler ends the program.
    std::function<void()> closeGameScreen;

    Image* hig = nullptr;
    Image* klein = nullptr;
    Label *Label5 = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    TPictBtn* aus = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Shared& sh;
    bool leaving_ = false;
};

} // namespace kadro
