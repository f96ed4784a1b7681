#pragma once
// Ends the event loop in an orderly way when the system asks the program to stop (a logout, a
// shutdown, Ctrl+C in a terminal), so the score list is saved as at any other end.
class QObject;

namespace kadro {
void quitOnTerminationSignals(QObject* parent);
}
