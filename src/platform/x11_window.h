#pragma once
// What the program tells the X server beyond what Qt tells it: for a top-level window the colour
// the server fills newly exposed parts with, and that the window has no task-bar entry of its
// own; for the connection a larger send buffer. All do nothing on other window systems, and
// where the program was built without the X headers (libxcb1-dev). On Windows the window's
// background, the task bar and the keys held down are done the Windows way (windows_window.cpp).
#include "platform/colour.h"

#include <QSet>
#include <optional>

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

// Frames go to the X server through the socket (not MIT-SHM, see main.cpp). A frame in which the
// lane band scrolls carries its whole strip (about 92 KB, four times that at scale 2); with the
// socket's default buffer the writer blocks in the middle of such a frame until the server has
// read, and wakes again: a wake-up beyond the 10 ms beat, several times a second. With room for
// a few frames in the buffer a frame is written at once.
//
// Asks for a send buffer of at least `bytes` on the X connection's socket; the system may give
// less (net.core.wmem_max). Returns the buffer size the socket has afterwards, 0 when there is
// no X connection. Never shrinks a larger buffer.
int widenSendBuffer(int bytes);

// A key held down repeats. By default the X server sends each repeat as a release and a press,
// and Qt tells those releases from the real one only when the press has already arrived: the
// others count as releases, so a held key acted again and again. Asks the server (XKB's
// detectable auto-repeat, on this connection) to repeat a held key as presses alone, so that a
// release is always the real one. Returns whether the server does so; false without an X
// connection, without XKB, or built without libxcb-xkb.
bool reportRealReleasesOnly();

// The X key codes of the keys that are down now (one round trip to the server); nothing without
// an X connection.
std::optional<QSet<quint32>> keysDown();

} // namespace kadro::x11
