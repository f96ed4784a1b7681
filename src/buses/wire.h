#pragma once
// Just enough of D-Bus to ask a bus whether it answers, with every step bounded by a deadline:
// the address forms, the socket's connection, the EXTERNAL authentication, Hello and a few
// method calls with text arguments. Qt's own connection (QDBusConnection) waits without limit
// while it authenticates and 25 s for each answer, on whichever thread asks first; this is
// asked first, off the user-interface thread, so that Qt only ever connects to what answered.
// Unix only (elsewhere there is no session bus to ask).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

namespace kadro::buses {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// One place where a bus listens.
struct Endpoint {
    enum Kind { UnixPath, UnixAbstract, Tcp };
    Kind kind = UnixPath;
    QByteArray where; // the path, the abstract name, or the numeric host
    QByteArray port;
    bool operator==(const Endpoint&) const = default;
};

// The endpoints of an address ("unix:path=/run/user/1000/bus;tcp:host=127.0.0.1,port=4"), in
// its order, values unescaped (%XX). What a client cannot check here (autolaunch:, unixexec:,
// nonce-tcp:, launchd:, a host name that would need a look-up) is left out and makes unchecked
// true.
struct Address {
    std::vector<Endpoint> endpoints;
    bool unchecked = false;
};
Address parseAddress(const QByteArray& address);

// How a bus met a connection.
enum class Answer {
    Answered, // authenticated and answered Hello (or said it wants another authentication)
    Silent,   // took the connection but said nothing before the deadline
    Refused,  // nothing listens there, it hung up, or what answered is no bus
};
const char* toString(Answer a);

// A reply's body and what its header says.
struct Reply {
    bool error = false; // an error reply
    QString errorName;
    QString sender;
    QByteArray signature;
    QByteArray body;
    bool littleEndian = true;
};
// The reply's single text ('s'); nullopt for any other body.
std::optional<QString> textOf(const Reply& r);
// The reply's single boolean: 'b', or a variant holding one (as Properties.Get gives it).
std::optional<bool> booleanOf(const Reply& r);

// One connection to a bus; closed when destroyed.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects to the first endpoint of address that takes the connection, authenticates and
    // says Hello, all before until.
    Answer open(const QByteArray& address, Deadline until);
    // The unique name the bus gave in its answer to Hello.
    const QString& uniqueName() const { return unique_; }
    // A method call with text arguments; nullopt when no reply came before until.
    std::optional<Reply> call(const QString& destination, const QString& path, const QString& interface,
                              const QString& member, const QStringList& arguments, Deadline until);

private:
    Answer connectTo(const Endpoint& e, Deadline until);
    bool send(const QByteArray& bytes);
    // Reads more bytes; false at the deadline, an error or the end of the stream (eof_ says).
    bool receive(Deadline until);
    std::optional<QByteArray> line(Deadline until);
    std::optional<Reply> replyTo(quint32 serial, Deadline until);

    int fd_ = -1;
    quint32 serial_ = 0;
    QByteArray in_;
    bool eof_ = false;
    QString unique_;
};

// A method call as it goes over the wire (little-endian), for the probe and its tests.
QByteArray methodCall(quint32 serial, const QString& destination, const QString& path, const QString& interface,
                      const QString& member, const QStringList& arguments);

} // namespace kadro::buses
