#include "quit_on_signal.h"

#include <QCoreApplication>
#include <QObject>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kadro {

#ifdef Q_OS_UNIX
namespace {
int signalPipe[2] = {-1, -1};
bool signalled = false;

void onSignal(int) {
    // Only async-signal-safe work here: wake the event loop.
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[0], &c, 1);
}
} // namespace

void quitOnTerminationSignals(QObject* parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [notifier] {
        char c;
        [[maybe_unused]] const auto n = ::read(signalPipe[1], &c, 1);
        notifier->setEnabled(false);
        signalled = true;
        // Every loop ends, as at any other end: also one of a message open before the main loop
        // runs, which quit() would leave waiting.
        QCoreApplication::exit(0);
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}
bool terminationSignalled() { return signalled; }
#else
void quitOnTerminationSignals(QObject*) {}
bool terminationSignalled() { return false; }
#endif

} // namespace kadro
