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

// No X server to ask (x11_window.h): the keys repeat as Windows sends them, and the keys down
// are not known.
bool reportRealReleasesOnly() { return false; }
std::optional<QSet<quint32>> keysDown() { return std::nullopt; }

} // namespace kadro::x11
#endif
