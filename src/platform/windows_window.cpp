// What x11_window.h asks of the window system, the Windows way.
#include "platform/x11_window.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QWidget>

#include <windows.h>

namespace kadro::x11 {

namespace {

// Windows asks a window to erase what comes into view (WM_ERASEBKGND) before it paints; Qt
// answers without erasing, so those parts show what lay there before until the program has
// painted. For the windows with a colour given here they are filled with it, as the X server
// fills them with the background pixel.
class Backgrounds : public QAbstractNativeEventFilter {
public:
    static Backgrounds& instance() {
        static Backgrounds b;
        return b;
    }
    void set(HWND window, TColor colour) {
        if (!installed_ && QCoreApplication::instance()) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            installed_ = true;
        }
        colours_.insert(window, colour);
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        if (type != "windows_generic_MSG" || !message) return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_NCDESTROY) {
            colours_.remove(msg->hwnd);
            return false;
        }
        if (msg->message != WM_ERASEBKGND) return false;
        const auto found = colours_.constFind(msg->hwnd);
        if (found == colours_.constEnd()) return false;
        RECT area;
        ::GetClientRect(msg->hwnd, &area);
        // TColor's 0xBBGGRR is a COLORREF.
        if (HBRUSH brush = ::CreateSolidBrush(COLORREF(*found & 0xFFFFFF))) {
            ::FillRect(reinterpret_cast<HDC>(msg->wParam), &area, brush);
            ::DeleteObject(brush);
        }
        if (result) *result = 1;
        return true;
    }

private:
    bool installed_ = false;
    QHash<HWND, TColor> colours_;
};

HWND nativeWindow(const QWidget& w) {
    return w.isWindow() ? reinterpret_cast<HWND>(w.internalWinId()) : nullptr;
}

} // namespace

void setBackground(QWidget& window, TColor c) {
    if (const HWND w = nativeWindow(window)) Backgrounds::instance().set(w, c);
}

void skipTaskbar(QWidget& window) {
    // A tool window has no task-bar button (and no place in Alt+Tab): set before it is shown.
    const HWND w = nativeWindow(window);
    if (!w) return;
    const LONG_PTR style = ::GetWindowLongPtrW(w, GWL_EXSTYLE);
    if (!(style & WS_EX_TOOLWINDOW)) ::SetWindowLongPtrW(w, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
}

int widenSendBuffer(int) { return 0; }

// Windows marks a held key's repeats itself (Qt's isAutoRepeat), so there is nothing to ask.
bool reportRealReleasesOnly() { return false; }

std::optional<QSet<quint32>> keysDown() {
    // The codes are those Qt gives as a key event's native scan code: the scan code, with 0x100
    // for the extended keys (the arrows, the right-hand Ctrl and Alt...).
    QSet<quint32> down;
    for (quint32 code = 1; code < 0x200; ++code) {
        const UINT scan = (code & 0x100) ? (0xE000u | (code & 0xFFu)) : code;
        const UINT vk = ::MapVirtualKeyW(scan, MAPVK_VSC_TO_VK_EX);
        if (vk != 0 && (::GetAsyncKeyState(static_cast<int>(vk)) & 0x8000)) down.insert(code);
    }
    return down;
}

} // namespace kadro::x11
#endif
