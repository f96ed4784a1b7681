#pragma once
// A larger send buffer on the X connection's socket.
//
// Frames go to the X server through the socket (not MIT-SHM, see main.cpp). A frame in which the
// lane band scrolls carries its whole strip (about 92 KB, four times that at scale 2); with the
// socket's default buffer the writer blocks in the middle of such a frame until the server has
// read, and wakes again: a wake-up beyond the 10 ms beat, several times a second. With room for
// a few frames in the buffer a frame is written at once.

namespace kadro {

// Asks for a send buffer of at least `bytes` on the X connection's socket, when the program
// runs on X11 (xcb); the system may give less (net.core.wmem_max). Returns the buffer size the
// socket has afterwards, 0 when there is no X connection (another platform, or no xcb headers
// at build time). Never shrinks a larger buffer.
int widenX11SendBuffer(int bytes);

} // namespace kadro
