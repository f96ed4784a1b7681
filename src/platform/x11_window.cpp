#include "platform/x11_window.h"

#include <QWidget>

#if KADRO_HAVE_XCB
#include <QGuiApplication>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <xcb/xcb.h>
#if KADRO_HAVE_XCB_XKB
// The header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#endif

namespace kadro::x11 {

namespace {

xcb_connection_t* connection() {
    auto* x = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x ? x->connection() : nullptr;
}

// The native window, 0 while there is none (Qt creates it on the first showing or winId()).
xcb_window_t nativeWindow(const QWidget& w) {
    return w.isWindow() ? static_cast<xcb_window_t>(w.internalWinId()) : 0;
}

template <class Reply> struct Freed {
    Reply* p;
    ~Freed() { std::free(p); }
};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const Freed<xcb_intern_atom_reply_t> r{
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr)};
    return r.p ? r.p->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// One colour component placed in a visual's mask, scaled to the mask's bits.
uint32_t component(int value, uint32_t mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t top = mask >> shift;
    return ((static_cast<uint32_t>(value) * top + 127) / 255) << shift;
}

// The pixel value of c in the window's visual; false for a visual that is not true colour.
bool pixelOf(xcb_connection_t* c, xcb_window_t w, TColor colour, uint32_t& pixel) {
    const Freed<xcb_get_window_attributes_reply_t> attrs{
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr)};
    if (!attrs.p) return false;
    for (auto s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                const xcb_visualtype_t& vt = *v.data;
                if (vt.visual_id != attrs.p->visual) continue;
                if (vt._class != XCB_VISUAL_CLASS_TRUE_COLOR) return false;
                const QColor q = toQColor(colour);
                pixel = component(q.red(), vt.red_mask) | component(q.green(), vt.green_mask) |
                        component(q.blue(), vt.blue_mask);
                // A visual with an alpha channel: opaque.
                if (d.data->depth == 32) pixel |= ~(vt.red_mask | vt.green_mask | vt.blue_mask);
                return true;
            }
        }
    }
    return false;
}

} // namespace

void setBackground(QWidget& window, TColor c) {
    xcb_connection_t* conn = connection();
    const xcb_window_t w = nativeWindow(window);
    if (!conn || !w) return;
    uint32_t pixel = 0;
    if (!pixelOf(conn, w, c, pixel)) return;
    xcb_change_window_attributes(conn, w, XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(conn);
}

void skipTaskbar(QWidget& window) {
    xcb_connection_t* conn = connection();
    const xcb_window_t w = nativeWindow(window);
    if (!conn || !w) return;
    // Qt adds its own states to these when it maps the window.
    const xcb_atom_t states[] = {atom(conn, "_NET_WM_STATE_SKIP_TASKBAR"), atom(conn, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, atom(conn, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(conn);
}

int widenSendBuffer(int bytes) {
    xcb_connection_t* conn = connection();
    if (!conn || xcb_connection_has_error(conn)) return 0;
    const int fd = xcb_get_file_descriptor(conn);
    if (fd < 0) return 0;
    const auto current = [fd] {
        int size = 0;
        socklen_t length = sizeof size;
        return getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, &length) == 0 ? size : 0;
    };
    // Linux reports twice what was asked for (its bookkeeping): a buffer reported at least
    // `bytes` is large enough already.
    if (current() >= bytes) return current();
    // Refused or capped by the system: the socket keeps what it has, which still works.
    (void)setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    return current();
}

std::optional<QSet<quint32>> keysDown() {
    xcb_connection_t* conn = connection();
    if (!conn || xcb_connection_has_error(conn)) return std::nullopt;
    const Freed<xcb_query_keymap_reply_t> map{xcb_query_keymap_reply(conn, xcb_query_keymap(conn), nullptr)};
    if (!map.p) return std::nullopt;
    QSet<quint32> down;
    for (quint32 code = 8; code < 256; ++code)
        if (map.p->keys[code / 8] & (1u << (code % 8))) down.insert(code);
    return down;
}

bool reportRealReleasesOnly() {
#if KADRO_HAVE_XCB_XKB
    xcb_connection_t* conn = connection();
    if (!conn || xcb_connection_has_error(conn)) return false;
    const Freed<xcb_xkb_use_extension_reply_t> use{xcb_xkb_use_extension_reply(
        conn, xcb_xkb_use_extension(conn, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr)};
    if (!use.p || !use.p->supported) return false;
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const Freed<xcb_xkb_per_client_flags_reply_t> set{xcb_xkb_per_client_flags_reply(
        conn, xcb_xkb_per_client_flags(conn, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr)};
    return set.p && (set.p->value & flag) != 0;
#else
    return false;
#endif
}

} // namespace kadro::x11

#elif !defined(Q_OS_WIN) // Windows: windows_window.cpp

namespace kadro::x11 {
void setBackground(QWidget&, TColor) {}
void skipTaskbar(QWidget&) {}
int widenSendBuffer(int) { return 0; }
bool reportRealReleasesOnly() { return false; }
std::optional<QSet<quint32>> keysDown() { return std::nullopt; }
} // namespace kadro::x11

#endif
