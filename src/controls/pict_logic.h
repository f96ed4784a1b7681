#pragma once
// The parts of the picture button that need no painting: strip frames, which picture shows,
// which presses and releases count, the down/latch/group state, and the caption's place.
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>
#include <cstdint>

namespace kadro {

// Layout of the picture strips: how many frames sit side by side and what each one shows.
enum class PictType {
    pbOne,        // one frame for every state
    pbOver,       // normal, pointer over the button (enabled only)
    pbNotEnabled, // normal, disabled
    pbAll         // normal, pointer over, disabled
};

int frameCount(PictType t);
// How far the strip is shifted left when drawn, so the control shows the frame for its state.
int frameOffset(PictType t, int width, bool enabled, bool hovered);

// Which of the four pictures a button has (a picture counts when it is not empty).
struct PictPresence {
    bool up = false, down = false, upX = false, downX = false;
    // Presses and releases are only tested against a picture when one of these is there.
    bool any() const { return up || down || upX; }
};
enum class PictSlot { None, Up, Down, UpX, DownX };

// The picture that decides size, transparent colour and hit test.
PictSlot referencePicture(const PictPresence& have, bool alterPictUp);
// The picture painted for the current state.
PictSlot shownPicture(const PictPresence& have, bool down, bool focused, bool alterPictUp);

// A press counts when made with the left button on a solid point of an enabled button, or
// with any button anywhere on a button without pictures.
bool pressAccepted(Qt::MouseButton button, bool solid, bool enabled, bool hasPictures);

struct ReleaseInput {
    Qt::MouseButton button = Qt::LeftButton;
    bool hovered = false;
    bool snap = false;
    bool down = false;
    bool enabled = true;
    bool solid = true;
    int group = 0;
    bool allowUp = false;
    bool hasPictures = true;
};
bool releaseAccepted(const ReleaseInput& in);

// Down state of a picture button, with the latch of Snap and the radio group of Group.
class PictDownState {
  public:
    bool down() const { return down_; }
    // For latching buttons: the down state the next accepted release sets.
    bool nextRelease() const { return fz_; }
    bool snap() const { return snap_; }
    int group() const { return group_; }
    bool allowUp() const { return allowUp_; }
    void setAllowUp(bool on) { allowUp_ = on; }

    // Each returns true when the other members of the group must be released.
    bool press();   // an accepted press
    bool release(); // an accepted release
    bool setDownByProgram(bool b);
    bool setGroup(int g);
    // Another member of the group went down.
    void releasedByGroup() { makedown(false); }
    // Switching Snap off also leaves the group and sets the button up.
    void setSnap(bool on);

  private:
    bool setDown(bool b);
    void builddown(bool b);
    void makedown(bool b);

    bool down_ = false;
    bool fz_ = false;
    bool ff_ = false; // the latest request came from the mouse
    bool snap_ = false;
    std::uint8_t group_ = 0;
    bool allowUp_ = false;
};

// The caption as laid out: a lone "&" gets a blank after it (with ShowAccelChar on), and the
// measured text leaves out the first "&".
struct CaptionText {
    QString caption;  // the caption after the adjustment
    QString measured; // the text whose extent places the caption
    int accelPos = 0; // 1-based position of the first "&", 0 if none
};
CaptionText captionText(const QString& caption, bool showAccelChar);

// Top-left placement of a caption of the given extent: a position that would put the whole
// caption beyond the left (top) edge means centred. The rectangle is one control large.
QRect captionRect(QSize extent, QSize control, int captionLeft, int captionTop);

} // namespace kadro
