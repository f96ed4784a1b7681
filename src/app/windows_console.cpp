#include "app/windows_console.h"

#ifdef Q_OS_WIN
#include <QString>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace kadro::windows {

namespace {

bool leadsSomewhere(DWORD which) {
    const HANDLE h = ::GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// Once: the parent's console for the streams that lead nowhere; every stream in binary mode,
// so that the C library adds no CR to the line ends written here.
void prepareStreams() {
    static bool done = false;
    if (done) return;
    done = true;
    const bool out = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool err = leadsSomewhere(STD_ERROR_HANDLE);
    if ((!out || !err) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out) std::freopen("CONOUT$", "w", stdout);
        if (!err) std::freopen("CONOUT$", "w", stderr);
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

} // namespace

void printLine(std::FILE* to, const QString& text) {
    prepareStreams();
    // The same bytes as on every other system: lines end in LF alone (which every console
    // takes), never a CR added by the C library's text mode.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!lines.endsWith(QLatin1Char('\n'))) lines += QLatin1Char('\n');
    std::fflush(to);
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(to)));
    DWORD mode = 0;
    if (h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode)) {
        DWORD written = 0;
        ::WriteConsoleW(h, reinterpret_cast<const wchar_t*>(lines.utf16()), DWORD(lines.size()), &written, nullptr);
        return;
    }
    const QByteArray bytes = lines.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    std::fflush(to);
}

} // namespace kadro::windows
#endif
