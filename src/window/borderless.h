#pragma once
// Helpers that give the program's borderless windows what a window frame would: dragging a
// window (or a panel inside one) with the mouse, minimising the whole application, a 3-D
// frame painted into a picture and a tiled background.
#include "platform/colour.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <vector>

class QWidget;

namespace kadro {

class DesktopServices;
class Image;
class Pictured;
struct MouseHandlers;

// The drag in progress; one for all windows together, owned by the application object.
struct DragState {
    bool isdown = false; // a drag is in progress
    int diffw = 0;       // mouse x minus the dragged control's left edge when the drag began
    int diffs = 0;       // mouse y minus its top edge
};

// Begins dragging tco: remembers where the mouse (screen coordinates) grabbed it. A window on
// a system that places windows itself is handed to the system's own move instead (without
// bounds), and no drag of ours begins.
void festlegen(DragState& drag, const DesktopServices& desk, const QWidget& tco);

// Where a drag puts a control of the given size for the mouse at 'mouse'. The lower bound is
// the rectangle's left (top) edge, the upper bound its width (height) minus the control's
// size; when the lower bound applies the upper one is not tested. A rectangle that does not
// start at 0, 0 must be built by the caller to suit.
QPoint dragTarget(const DragState& drag, QPoint mouse, QSize control, const QRect& bounds);

// Moves tco with the mouse while a drag is in progress, kept within bounds as above.
// Does nothing when no drag is in progress. Ending a drag is the caller's: isdown = false.
void verschieben(const DragState& drag, const DesktopServices& desk, QWidget& tco, const QRect& bounds);

// True where the window system places the windows itself (Wayland): a program's own move of
// a window is ignored there.
bool systemPlacesWindows();

// Makes the handles drag `moved`: a press with any button on one of them begins the drag, a
// move while it is held moves `moved` kept within bounds() (asked at every move), the release
// ends it. Handlers the handles had before still run, first.
void dragWith(DragState& drag, const DesktopServices& desk, QWidget& moved, std::function<QRect()> bounds,
              const std::vector<MouseHandlers*>& handles);

// Minimises every visible top-level window of the application.
void minimieren();

// Paints a 3-D frame of rand + 1 one-pixel lines along the picture's edges: hell on the left
// and top, then dunkel on the right and bottom, each line one pixel further inside. Lines
// leave out their end point. Nothing is drawn for rand below 0.
void Rahmen(QImage& picture, TColor hell, TColor dunkel, int rand);
// The same on a control's or sprite's picture and its twin, which are then shown.
void Rahmen(Pictured& control, TColor hell, TColor dunkel, int rand);

// Turns img into a framed backdrop over a whole client area of that size and colour: filled
// with the colour, framed light 0x77CF77 and dark 0x008F00. The notices draw their frame with a
// pen two pixels wide, so every one of the nine lines is doubled inwards.
void H23(QSize client, TColor colour, Image& img);

// Number of tile columns and rows that cover an area: one more than fits in each direction,
// so the right and bottom edges get a cut tile. Throws std::invalid_argument for an empty tile.
QSize tileCounts(QSize area, QSize tile);

// Covers the control's or sprite's picture with copies of tile, drawn opaque from the top-left
// corner, over the area it is shown in (one without a picture gets one of that size); with the
// tile's twin, the picture gets a twin too. Throws std::invalid_argument for an empty tile,
// leaving the picture untouched.
void hintergrund(Pictured& H, const QImage& tile);

} // namespace kadro
