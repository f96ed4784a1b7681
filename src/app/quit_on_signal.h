#pragma once
// Termination signals (SIGTERM, SIGINT, SIGHUP: a logout, a shutdown, Ctrl+C in a terminal).
//
// Until the main loop runs, a signal ends the process at once, from the handler itself: a step
// of the start-up that blocks (a score file that never opens, a display that does not answer, a
// start-up message) must not keep the program alive, and nothing the start-up began needs
// finishing. Before it ends, the handler puts back what the start-up changed: the score file's
// bytes as they were, and the one-copy guard's lock and socket go. Only async-signal-safe calls
// are made there, on buffers prepared beforehand.
//
// Once the main loop runs, a signal ends every running event loop, so the program ends in order
// and the score list is saved as at any other end. A second signal ends the process at once,
// whatever the first end is waiting for.
class QObject;
class QString;

#include <QtGlobal>
#include <functional>

namespace kadro {

// First thing in main: from here on a signal ends the start-up at once.
void catchTerminationSignals();
// The score file as it is now (a regular file of at most kKeptScoreFileLimit bytes) is what an
// end during the start-up leaves behind. Call it before the start-up changes the file.
void keepOnEarlyEnd(const QString& scoreFile);
// The guard's lock file and socket, which an end during the start-up removes.
void removeOnEarlyEnd(const QString& lock, const QString& socket);
// Once the application object exists: a signal calls beforeQuit (the program's own end, which
// tells the animations under way to stop at their next wait) and ends the event loops (the
// self-pipe's notifier).
void quitOnTerminationSignals(QObject* parent, std::function<void()> beforeQuit = {});
#ifdef Q_OS_WIN
// Windows: what completes the end when the session ends (logoff, shutdown): saving, the closing
// cue; called after beforeQuit, then the process ends.
void finishOnSessionEnd(std::function<void()> finish);
#endif
// The main loop is about to run: from now on the first signal ends the program in order and the
// second at once; the kept score file is no longer put back (games may have changed it).
void startOrderlyEnds();
// Whether a termination signal has come: such an end has nobody to answer a message box.
bool terminationSignalled();

// Larger score files are not kept (no valid one comes near it).
inline constexpr long kKeptScoreFileLimit = 64 * 1024;
// The exit status of an end at once after a second signal: 128 + the signal, as a shell reports
// a program ended by it.
inline constexpr int kSignalExitBase = 128;

} // namespace kadro
