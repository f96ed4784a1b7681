#pragma once
// TPictBtn: the picture button. It shows one of up to four pictures by state, each possibly a
// strip of two or three frames (normal, pointer over, disabled), optionally with a caption.
// With Transparency on, pixels of the picture's corner colour are neither painted nor part
// of the button, so a round picture reacts only where it is visible. It works as a momentary
// push button, a latching toggle (Snap) or a member of a radio group (Group) of its window.
#include "pict_logic.h"
#include "platform/colour.h"
#include "platform/controls.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

namespace kadro {

class TPictBtn : public QWidget {
    Q_OBJECT
  public:
    explicit TPictBtn(QWidget* parent = nullptr);

    // The pictures. A setter copies the picture and fits the button's size to it. A load puts
    // a new picture in place as the screens swap their faces: it keeps the size and the
    // transparent colour until the next size fit, and repaints the button.
    const QImage& pictUp() const { return bo_; }
    void setPictUp(const QImage& img);
    void loadPictUp(const QImage& img);
    const QImage& pictDown() const { return bu_; }
    void setPictDown(const QImage& img);
    void loadPictDown(const QImage& img);
    const QImage& pictUpX() const { return bao_; }
    void setPictUpX(const QImage& img);
    void loadPictUpX(const QImage& img);
    const QImage& pictDownX() const { return by_; }
    void setPictDownX(const QImage& img);
    void loadPictDownX(const QImage& img);

    PictType pictType() const { return glyph_; }
    void setPictType(PictType t);
    // Use PictUpX as the up picture (when it is not empty).
    bool alterPictUp() const { return zz_; }
    void setAlterPictUp(bool on);
    bool transparency() const { return trans_; }
    void setTransparency(bool on);

    bool down() const { return state_.down(); }
    void setDown(bool on);
    bool snap() const { return state_.snap(); }
    void setSnap(bool on);
    // 0: no group; 1..255: the radio group of that number among the buttons of this window.
    // A number above 0 switches Snap on.
    int group() const { return state_.group(); }
    void setGroup(int g);
    // A grouped button may be released by clicking it.
    bool allowUp() const { return state_.allowUp(); }
    void setAllowUp(bool on) { state_.setAllowUp(on); }

    QString caption() const { return caption_; }
    void setCaption(const QString& s);
    // Caption position; a value that puts the whole caption beyond the edge centres it.
    int captionLeft() const { return captLeft_; }
    void setCaptionLeft(int v);
    int captionTop() const { return captTop_; }
    void setCaptionTop(int v);
    bool showAccelChar() const { return accel_; }
    void setShowAccelChar(bool on);
    // Caption colour while disabled.
    TColor disabledFont() const { return not_; }
    void setDisabledFont(TColor c);
    // The caption moves one pixel right and down while the button is down.
    bool captionMove() const { return move_; }
    void setCaptionMove(bool on) { move_ = on; }
    TColor fontColor() const { return fontColor_; }
    void setFontColor(TColor c);
    // Background colour; follows the parent's colour until it is set.
    TColor color() const;
    void setColor(TColor c);
    // Whether the Tab key reaches the button (off by default).
    bool tabStop() const { return focusPolicy() != Qt::NoFocus; }
    void setTabStop(bool on) { setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus); }

    // State, for the screens and for tests.
    bool hovered() const { return drin_; }
    bool focused() const { return grafted_; }
    bool nextRelease() const { return state_.nextRelease(); }
    int frameOffset() const { return left_; }
    TColor transparentColor() const { return tc_; }
    QRect captionRect() const { return rect_; }
    unsigned textFlags() const { return flags_; }
    // True when the point (in control coordinates) belongs to the button.
    bool isSolid(QPoint p) const;

    // Offers a typed character as accelerator; true when taken (the button clicked).
    bool dialogChar(QChar ch);

    // down/up: accepted presses and releases only; click: an accepted release that ends
    // over the button, or the accelerator; move: every pointer move; enter/leave: the pointer
    // entering and leaving the control.
    MouseHandlers mouse;
    // Focus entry and exit.
    std::function<void()> onEnter, onExit;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

  private:
    PictPresence presence() const;
    const QImage* picture(PictSlot s) const;
    void load(QImage& slot, const QImage& img);
    const QImage* reference() const { return picture(referencePicture(presence(), zz_)); }
    std::optional<QRgb> testen(QPoint p) const;
    void fit();
    void setleft();
    void kalkulate();
    void xenter(QPoint p);
    void xexit();
    void setzen(bool on);
    void click();
    void changeDown(bool releaseOthers, bool wasDown);
    void prf();
    void releasedByGroup();

    QImage bo_, bu_, by_, bao_; // up, down, down without focus, alternative up
    PictDownState state_;
    PictType glyph_ = PictType::pbOne;
    QString caption_;
    QRect rect_;
    TColor tc_ = rgbColor(255, 255, 255);
    TColor not_ = rgbColor(128, 128, 128);
    TColor fontColor_ = rgbColor(0, 0, 0);
    TColor color_ = 0;
    unsigned flags_;
    int left_ = 0;
    int accelPos_ = 0;
    int captLeft_ = -1000;
    int captTop_ = -1000;
    bool colorSet_ = false;
    bool grafted_ = false; // holds the focus (also set by every accepted release)
    bool accel_ = true;
    bool trans_ = false;
    bool drin_ = false; // the pointer is over a solid part
    bool yes_ = false;  // the next click raises mouse.click
    bool move_ = true;
    bool zz_ = false;
    bool fitting_ = false;
};

} // namespace kadro
