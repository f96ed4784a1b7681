#include "app/x11_send_buffer.h"

#include <QGuiApplication>

#ifdef KADRO_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <sys/socket.h>
#include <xcb/xcb.h>
#endif

namespace kadro {

int widenX11SendBuffer(int bytes) {
#ifdef KADRO_HAVE_XCB
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection)) return 0;
    const int fd = xcb_get_file_descriptor(connection);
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
#else
    (void)bytes;
    return 0;
#endif
}

} // namespace kadro
