#pragma once
// What a top-level window tells the X server beyond what Qt tells it: the colour the server
// fills newly exposed parts with, and that the window has no task-bar entry of its own. Both do
// nothing on other window systems, and where the program was built without the X headers.
#include "platform/colour.h"

class QWidget;

namespace kadro::x11 {

// The server fills what comes into view of the window (when it grows, when it is mapped) with c
// until the program has painted it. Qt leaves the native window without a background, so those
// parts show whatever lay there before: white under many window managers.
void setBackground(QWidget& window, TColor c);

// Asks for no task-bar or pager entry: the window belongs to one that has it. Takes effect when
// the window is next mapped (a window manager drops the state when a window is withdrawn), so it
// is set anew before every showing.
void skipTaskbar(QWidget& window);

} // namespace kadro::x11
