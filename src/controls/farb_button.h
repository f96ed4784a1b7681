#pragma once
// TFarbButton: the text button of every screen. It paints itself completely: a rounded face
// filled with a vertical gradient derived from one base colour, text with an optional
// one-pixel drop shadow, an optional hover frame, pressed, latched and disabled looks, and an
// accelerator taken from an "&" in the words. It never takes the keyboard focus. Pure white in
// the face is see-through, so the rounded corners show the parent behind the button.
#include "farb_logic.h"
#include "platform/controls.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace kadro {

class TFarbButton : public QWidget {
    Q_OBJECT
  public:
    explicit TFarbButton(QWidget* parent = nullptr);

    // Base colour of the face. Ignored while disabled; a change re-derives the face colours,
    // repaints at once and raises onColourChange.
    TColor colour() const { return face_.farbe(); }
    void setColour(TColor c);
    // Colour of the hover frame (drawn only with captureFrame on). No repaint.
    TColor frameColour() const { return frameColour_; }
    void setFrameColour(TColor c) { frameColour_ = c; }
    // Shadow colour of the text. Ignored while disabled; near-white is kept off pure white.
    TColor textShadow() const { return schatten_; }
    void setTextShadow(TColor c);
    // Text colour (the font's colour). Pure white is drawn as (240, 255, 255).
    TColor fontColor() const { return fontColor_; }
    void setFontColor(TColor c);

    // Distance of the text from the left / top edge; 10000 or more centres it. A negative
    // value counts by its size.
    int textSpacingLeft() const { return text_.spacingLeft(); }
    void setTextSpacingLeft(int v);
    int textSpacingTop() const { return text_.spacingTop(); }
    void setTextSpacingTop(int v);

    // The words, one entry per line. The returned list is the button's own: changing it in
    // place repaints nothing until the next paint (call repaint() to show it at once).
    QStringList& words() { return words_; }
    const QStringList& words() const { return words_; }
    void setWords(const QStringList& lines);
    void setWords(const QString& text);

    bool showAccelChar() const { return text_.showAccelChar(); }
    void setShowAccelChar(bool on);
    bool gradient() const { return face_.gradient(); }
    void setGradient(bool on);
    bool captureFrame() const { return captureFrame_; }
    void setCaptureFrame(bool on) { captureFrame_ = on; }
    bool text3D() const { return doppel_; }
    void setText3D(bool on);
    bool textMove() const { return move_; }
    void setTextMove(bool on);
    // With Lock on every press toggles the latch: the first click latches the pressed look,
    // the second releases it.
    bool lock() const { return face_.lock(); }
    void setLock(bool on);

    // The text-drawing flags in use (dt::*).
    unsigned textFlags() const { return text_.align(); }
    FarbLook look() const { return face_.look(); }
    bool latched() const { return face_.latched(); }
    bool hovered() const { return drin_; }
    const FarbFace& faceState() const { return face_; }

    // Offers a typed character as accelerator. True when it was taken: the button clicked.
    // The owning form calls this from its key handling.
    bool dialogChar(QChar ch);

    // Paints the face off-screen, as shown before white is made see-through. Like every
    // paint it also settles the line flags (single line or word wrap) for the current words.
    QImage renderFace();

    // down/up/move: any mouse button; click: left button released over the button, or the
    // accelerator; enter/leave: the pointer entering and leaving the button.
    MouseHandlers mouse;
    std::function<void()> onColourChange;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent*) override;

  private:
    void pressed(QMouseEvent* e, bool armClick);
    void click();
    void enabledChanged(bool on);

    FarbFace face_;
    FarbText text_;
    QStringList words_;
    TColor frameColour_ = rgbColor(255, 178, 49);
    TColor fontColor_ = nearWhite;
    TColor fontC_ = 0;    // text colour last used while enabled, restored on enabling
    TColor schatten_ = 0; // shadow colour chosen
    TColor fontS_ = 0;    // shadow colour in use (grey while disabled)
    bool doppel_ = true;
    bool move_ = true;
    bool captureFrame_ = false;
    bool drin_ = false;
    bool clickArmed_ = false; // a left press (not a double click) that a release may complete
};

} // namespace kadro
