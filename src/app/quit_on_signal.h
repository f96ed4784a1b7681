#pragma once
// Ends the event loop in an orderly way when the system asks the program to stop (a logout, a
// shutdown, Ctrl+C in a terminal), so the score list is saved as at any other end.
class QObject;

namespace kadro {
void quitOnTerminationSignals(QObject* parent);
// Whether such a request has come: one that came before the main loop ran (while a message of
// the start-up was open) has found no loop to end.
bool terminationSignalled();
}
