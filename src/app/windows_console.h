#pragma once
// The Windows program is a GUI program (no console window opens when the player starts it), so
// it has no console of its own. What it prints (--help, --version, a refused argument, the
// messages of an end) goes to where its standard handles lead when they lead somewhere (a pipe,
// a file), otherwise to the console of the program that started it, when that has one.
#include <QtGlobal>
#ifdef Q_OS_WIN
#include <cstdio>

class QString;

namespace kadro::windows {

// Writes text and a line end to stdout or stderr, lines ended by LF as on every other system
// (a CR LF in the text becomes LF; nothing is doubled): as UTF-16 to a console, as UTF-8 bytes
// elsewhere.
void printLine(std::FILE* to, const QString& text);

} // namespace kadro::windows
#endif
