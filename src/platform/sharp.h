#pragma once
// Sharp pictures on screens with more device pixels than logical ones. A picture may have a
// twin: the same picture drawn at twice its size (device pixel ratio 2), which the controls
// draw instead of enlarging the picture itself. The program's rules only ever see the picture;
// the twin is for the eye.
//
// A twin belongs to the picture's data as it is: copies of the picture share it, and a change
// to the picture (or a converted copy) has none. Only the user-interface thread uses this.
#include <QImage>
#include <functional>

namespace kadro::sharp {

// Whether twins are made and drawn at all: on when the screen's device pixel ratio is above 1.
// Off by default, so nothing is decoded or drawn twice on an ordinary screen.
void setTwinsWanted(bool on);
bool twinsWanted();

enum class Keep {
    Always, // pictures of the program's assets and their tinted forms: few, used all the time
    Recent, // pictures made while playing (a stone): only the last few are kept
};
// Makes twin the picture's twin. twin must be twice the picture's size in pixels; it is given
// the device pixel ratio 2. Ignored while twins are not wanted.
void setTwin(const QImage& picture, const QImage& twin, Keep keep = Keep::Always);
// The same with a twin that is made (decoded) only when it is first asked for: most pictures
// are not on screen at once, and the first window comes sooner.
void setTwin(const QImage& picture, std::function<QImage()> make);
// The picture's twin, a null image when it has none.
QImage twinOf(const QImage& picture);

// How many recent twins are kept.
inline constexpr int kRecentTwins = 16;

} // namespace kadro::sharp
