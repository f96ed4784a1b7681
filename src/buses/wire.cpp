/*
 * A small D-Bus client for the probes: it parses bus addresses, connects within a deadline, logs
 * in and makes single method calls. Connection::open tries the endpoints from parseAddress, goes
 * through the text login and then the binary Hello; call can follow on the same socket. Received
 * bytes pass through one buffer, in_, from which line takes text lines and replyTo whole messages,
 * so bytes read ahead are kept for the next step. Writer and Reader take care of the wire format's
 * alignment. On systems other than Unix, open reports Refused and call gives no reply.
 */
#include "buses/wire.h"

#include <QtEndian>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace kadro::buses {

namespace {

// The largest message taken from a probe's bus: its answers are a few dozen bytes.
constexpr qsizetype kMaxMessage = 64 * 1024;
// The longest line of the authentication.
constexpr qsizetype kMaxLine = 1024;

// These numbers are fixed by the D-Bus protocol and go over the wire as they are.
enum : char { kMethodCall = 1, kMethodReturn = 2, kError = 3 };
enum : char { kPath = 1, kInterface = 2, kMember = 3, kErrorName = 4, kReplySerial = 5, kDestination = 6,
              kSender = 7, kSignature = 8 };

// Turns "%2f" into a slash. A percent sign with no hex pair after it is kept as it stands and does
// not spoil the address.
QByteArray unescape(const QByteArray& v) {
    QByteArray out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == '%' && i + 2 < v.size()) {
            bool ok = false;
            const int c = v.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(c);
                i += 2;
                continue;
            }
        }
        out += v[i];
    }
    return out;
}

// Writes the wire format: little-endian, each value aligned to its size from the message's start.
class Writer {
public:
    QByteArray bytes;
    // Alignment counts from the start of bytes, so a Writer has to hold a message from its first
    // byte, or a body, which itself starts at a multiple of 8.
    void pad(int n) {
        while (bytes.size() % n) bytes += '\0';
    }
    void byte(char c) { bytes += c; }
    void u32(quint32 v) {
        pad(4);
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    // The length leaves out the closing NUL: "Hello" becomes a length of 5, five letters and a
    // NUL, ten bytes in all.
    void text(const QByteArray& s) {
        u32(quint32(s.size()));
        bytes += s;
        bytes += '\0';
    }
    // The length is a single byte without alignment, unlike in text().
    void signature(const QByteArray& s) {
        byte(char(s.size()));
        bytes += s;
        bytes += '\0';
    }
    // A header field is a struct aligned to 8: its code, then a variant made of a signature and a
    // value. Code and signature fill 4 bytes, so the length of a text value follows without
    // padding. Types s and o are written alike; g has the short form.
    void field(char code, char type, const QByteArray& value) {
        pad(8);
        byte(code);
        signature(QByteArray(1, type));
        if (type == 'g')
            signature(value);
        else
            text(value);
    }
};

// Reads the wire format of either byte order; a read past the end makes ok false.
class Reader {
public:
    // Keeps a reference to d, which must outlive the Reader and stay unchanged while it reads.
    // Alignment counts from the start of d, so d has to begin where a message or a body begins.
    Reader(const QByteArray& d, qsizetype from, qsizetype to, bool le) : d_(d), pos_(from), end_(to), le_(le) {}
    bool ok = true;
    qsizetype pos() const { return pos_; }
    void align(int n) {
        // Rounds up to a multiple of n: for n = 8, 17 becomes 24 and 24 stays 24.
        pos_ = (pos_ + n - 1) / n * n;
        if (pos_ > end_) ok = false;
    }
    quint8 byte() {
        if (pos_ + 1 > end_) return fail(), 0;
        return quint8(d_[pos_++]);
    }
    quint32 u32() {
        align(4);
        if (!ok || pos_ + 4 > end_) return fail(), 0;
        const auto* p = reinterpret_cast<const uchar*>(d_.constData() + pos_);
        pos_ += 4;
        return le_ ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }
    QByteArray text() {
        const quint32 n = u32();
        // The 1 keeps room for the closing NUL. A length that runs past the end fails here, before
        // anything is copied.
        if (!ok || qsizetype(n) > end_ - pos_ - 1) return fail(), QByteArray();
        QByteArray s = d_.mid(pos_, n);
        pos_ += n + 1;
        return s;
    }
    QByteArray signature() {
        const quint8 n = byte();
        if (!ok || qsizetype(n) > end_ - pos_ - 1) return fail(), QByteArray();
        QByteArray s = d_.mid(pos_, n);
        pos_ += n + 1;
        return s;
    }

private:
    // Nothing in the class sets ok back to true, so a caller can read several values and test
    // once.
    void fail() { ok = false; }
    const QByteArray& d_;
    qsizetype pos_, end_;
    bool le_;
};

#ifdef Q_OS_UNIX
int remainingMs(Deadline until) {
    // Cut to whole milliseconds: 0.4 ms left counts as 0. A deadline in the past must not give a
    // negative number, which poll takes as waiting without end.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, 60'000));
}

bool waitFor(int fd, short events, Deadline until) {
    while (true) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, remainingMs(until));
        // A signal ends poll early. The time left is worked out anew on each pass, so signals do
        // not stretch the deadline.
        if (n < 0 && errno == EINTR) continue;
        // Also true for a closed or failed socket, which poll reports as an event; the recv or
        // getsockopt that follows finds out.
        return n > 0;
    }
}
#endif

} // namespace

const char* toString(Answer a) {
    switch (a) {
    case Answer::Answered: return "answered";
    case Answer::Silent: return "silent";
    case Answer::Refused: return "refused";
    }
    return "?";
}

Address parseAddress(const QByteArray& address) {
    Address out;
    for (const QByteArray& one : address.split(';')) {
        if (one.trimmed().isEmpty()) continue;
        const qsizetype colon = one.indexOf(':');
        if (colon < 0) {
            out.unchecked = true;
            continue;
        }
        const QByteArray transport = one.left(colon);
        QByteArray path, abstract, host, port, runtime;
        for (const QByteArray& pair : one.mid(colon + 1).split(',')) {
            const qsizetype eq = pair.indexOf('=');
            if (eq < 0) continue;
            const QByteArray key = pair.left(eq), value = unescape(pair.mid(eq + 1));
            if (key == "path") path = value;
            else if (key == "abstract") abstract = value;
            else if (key == "host") host = value;
            else if (key == "port") port = value;
            else if (key == "runtime") runtime = value;
        }
        // Where an entry has several of these keys, path wins over abstract, and abstract over
        // runtime.
        if (transport == "unix" && !path.isEmpty()) {
            out.endpoints.push_back({Endpoint::UnixPath, path, {}});
        } else if (transport == "unix" && !abstract.isEmpty()) {
            out.endpoints.push_back({Endpoint::UnixAbstract, abstract, {}});
        } else if (transport == "unix" && runtime == "yes" && !qgetenv("XDG_RUNTIME_DIR").isEmpty()) {
            out.endpoints.push_back({Endpoint::UnixPath, qgetenv("XDG_RUNTIME_DIR") + "/bus", {}});
        } else if (transport == "tcp" && !port.isEmpty()) {
            // Given as a number, so that these two do not end up as a name to look up.
            if (host.isEmpty() || host == "localhost") host = "127.0.0.1";
#ifdef Q_OS_UNIX
            in6_addr any6{};
            in_addr any4{};
            if (::inet_pton(AF_INET, host.constData(), &any4) == 1 || ::inet_pton(AF_INET6, host.constData(), &any6) == 1)
                out.endpoints.push_back({Endpoint::Tcp, host, port});
            else
                out.unchecked = true; // a name to look up: that may wait on the network
#endif
        } else {
            out.unchecked = true;
        }
    }
    return out;
}

// Builds the message in little-endian order whatever the machine; arguments can only be strings.
QByteArray methodCall(quint32 serial, const QString& destination, const QString& path, const QString& interface,
                      const QString& member, const QStringList& arguments) {
    Writer body;
    for (const QString& a : arguments) body.text(a.toUtf8());
    Writer m;
    m.byte('l');
    m.byte(kMethodCall);
    // No flags, so a reply is expected; the byte after it is the protocol version.
    m.byte(0);
    m.byte(1);
    m.u32(quint32(body.bytes.size()));
    m.u32(serial);
    m.u32(0); // the header fields' length, filled in below
    m.field(kPath, 'o', path.toUtf8());
    if (!interface.isEmpty()) m.field(kInterface, 's', interface.toUtf8());
    m.field(kMember, 's', member.toUtf8());
    if (!destination.isEmpty()) m.field(kDestination, 's', destination.toUtf8());
    if (!arguments.isEmpty()) m.field(kSignature, 'g', QByteArray(arguments.size(), 's'));
    char length[4];
    // Counts from offset 16 to the end of the last field, without the padding after it. In the
    // Hello call made by open the last field ends at 125: 109 goes in at offset 12, and pad(8)
    // then brings the header to 128.
    qToLittleEndian(quint32(m.bytes.size() - 16), length);
    m.bytes.replace(12, 4, length, 4);
    m.pad(8);
    return m.bytes + body.bytes;
}

std::optional<QString> textOf(const Reply& r) {
    // An error reply can carry a string too, its message, so the signature alone would not do.
    if (r.error || r.signature != "s") return std::nullopt;
    Reader in(r.body, 0, r.body.size(), r.littleEndian);
    const QByteArray s = in.text();
    if (!in.ok) return std::nullopt;
    return QString::fromUtf8(s);
}

std::optional<bool> booleanOf(const Reply& r) {
    if (r.error) return std::nullopt;
    Reader in(r.body, 0, r.body.size(), r.littleEndian);
    QByteArray type = r.signature;
    if (type == "v") type = in.signature();
    if (!in.ok || type != "b") return std::nullopt;
    const quint32 v = in.u32();
    if (!in.ok || v > 1) return std::nullopt;
    return v == 1;
}

#ifdef Q_OS_UNIX

Connection::~Connection() {
    if (fd_ >= 0) ::close(fd_);
}

// The socket does not block, so one call may take just a part of the bytes; done marks where the
// next goes on.
bool Connection::send(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE, which by default
        // ends the program.
        const ssize_t n = ::send(fd_, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The probe's few bytes fit any socket buffer; a full one is a bus that reads nothing.
            return false;
        }
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Waits for input and appends what one read gives to in_. False stands for the deadline, the end
// of the stream or too much data. Of these only the end, or a failed read, sets eof_, by which
// open tells Refused from Silent.
bool Connection::receive(Deadline until) {
    if (!waitFor(fd_, POLLIN, until)) return false;
    char block[4096];
    while (true) {
        const ssize_t n = ::recv(fd_, block, sizeof block, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true; // woken for nothing
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        in_.append(block, n);
        // Both limits added up: a bus that keeps sending without completing a line or message is
        // cut off beyond 66560 bytes.
        return in_.size() <= kMaxMessage + kMaxLine;
    }
}

std::optional<QByteArray> Connection::line(Deadline until) {
    while (true) {
        const qsizetype end = in_.indexOf("\r\n");
        if (end >= 0) {
            QByteArray l = in_.left(end);
            // Only the line and its CR LF leave the buffer; what stands behind them belongs to the
            // next step.
            in_.remove(0, end + 2);
            return l;
        }
        if (in_.size() > kMaxLine || !receive(until)) return std::nullopt;
    }
}

// Leaves the socket in fd_ even on failure; open closes it before the next endpoint, the
// destructor at the end. Answered means connected here, not that the bus has said anything.
Answer Connection::connectTo(const Endpoint& e, Deadline until) {
    if (e.kind == Endpoint::Tcp) {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        // Numbers only: a name lookup inside getaddrinfo could not be held to the deadline.
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        addrinfo* found = nullptr;
        if (::getaddrinfo(e.where.constData(), e.port.constData(), &hints, &found) != 0 || !found) return Answer::Refused;
        fd_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int rc = fd_ < 0 ? -1 : ::connect(fd_, found->ai_addr, found->ai_addrlen);
        // Kept because freeaddrinfo may change errno, which the test after both branches reads.
        const int err = errno;
        ::freeaddrinfo(found);
        if (fd_ < 0) return Answer::Refused;
        if (rc == 0) return Answer::Answered;
        errno = err;
    } else {
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        // A path with its NUL, an abstract name after its leading NUL.
        if (e.where.isEmpty() || e.where.size() >= qsizetype(sizeof sa.sun_path)) return Answer::Refused;
        socklen_t length = 0;
        if (e.kind == Endpoint::UnixAbstract) {
            std::memcpy(sa.sun_path + 1, e.where.constData(), size_t(e.where.size()));
            // Ends with the name's last character: NULs count in an abstract name, so passing the
            // whole structure would name another socket.
            length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(e.where.size()));
        } else {
            std::memcpy(sa.sun_path, e.where.constData(), size_t(e.where.size()));
            // The zeroed structure supplies the NUL that ends the path.
            length = socklen_t(sizeof sa);
        }
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return Answer::Refused;
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&sa), length) == 0) return Answer::Answered;
    }
    // Under way (a full backlog, a TCP handshake): wait for it, within the deadline.
    if (errno != EINPROGRESS && errno != EAGAIN) return Answer::Refused;
    if (!waitFor(fd_, POLLOUT, until)) return Answer::Silent;
    // For a TCP handshake, writable says just that the attempt has ended; SO_ERROR says how, with
    // 0 for success.
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return Answer::Refused;
    return Answer::Answered;
}

// The first endpoint that takes the connection decides; later ones are tried only while connecting
// fails. If none connects, Silent outranks Refused: one that hangs followed by one that refuses
// gives Silent.
Answer Connection::open(const QByteArray& address, Deadline until) {
    const Address parsed = parseAddress(address);
    Answer best = Answer::Refused;
    for (const Endpoint& e : parsed.endpoints) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        // Leftovers from an earlier endpoint would be read as the start of this one's answer.
        in_.clear();
        eof_ = false;
        const Answer connected = connectTo(e, until);
        if (connected == Answer::Silent) best = Answer::Silent;
        if (connected != Answer::Answered) continue;

        // EXTERNAL: the kernel tells the bus who we are; we say the same, as the decimal uid in hex.
        const QByteArray uid = QByteArray::number(::getuid()).toHex();
        // The protocol wants one NUL byte ahead of the login text. User 1000 is then sent as
        // 31303030.
        if (!send(QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n")) return Answer::Refused;
        const std::optional<QByteArray> said = line(until);
        if (!said) return eof_ ? Answer::Refused : Answer::Silent;
        if (said->startsWith("REJECTED")) return Answer::Answered; // it wants another way; Qt knows them
        if (!said->startsWith("OK ")) return Answer::Refused;
        ++serial_;
        // BEGIN gets no reply, so the first message goes out in the same write. It has to be
        // Hello, whose reply carries the connection's unique name.
        if (!send("BEGIN\r\n" + methodCall(serial_, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("Hello"), {})))
            return Answer::Refused;
        const std::optional<Reply> hello = replyTo(serial_, until);
        if (!hello) return eof_ ? Answer::Refused : Answer::Silent;
        if (hello->error) return Answer::Refused;
        unique_ = textOf(*hello).value_or(QString());
        return Answer::Answered;
    }
    return best;
}

// Takes messages off the front of in_ until the reply to serial turns up, and reads more when no
// whole one is there. Nullopt stands for the deadline, the end of the stream or malformed bytes;
// an error reply is returned like any other, with error set.
std::optional<Reply> Connection::replyTo(quint32 serial, Deadline until) {
    while (true) {
        // One whole message in the buffer?
        if (in_.size() >= 16) {
            const bool le = in_[0] == 'l';
            if (!le && in_[0] != 'B') return std::nullopt;
            // The fixed part holds the body's length at offset 4, the message's own serial at 8
            // and the length of the fields at 12.
            Reader head(in_, 4, 16, le);
            const quint32 bodyLength = head.u32();
            head.u32(); // its serial
            const quint32 fieldsLength = head.u32();
            // An oversized length ends the exchange at once instead of waiting for the rest until
            // the deadline.
            if (bodyLength > kMaxMessage || fieldsLength > kMaxMessage) return std::nullopt;
            // Fields of 109 bytes end at 125, and the body starts at the next multiple of 8, which
            // is 128.
            const qsizetype headerEnd = (16 + qsizetype(fieldsLength) + 7) / 8 * 8;
            const qsizetype total = headerEnd + qsizetype(bodyLength);
            if (in_.size() >= total) {
                const char type = in_[1];
                Reply r;
                r.littleEndian = le;
                r.error = type == kError;
                quint32 replySerial = 0;
                Reader f(in_, 16, 16 + qsizetype(fieldsLength), le);
                while (f.ok && f.pos() < 16 + qsizetype(fieldsLength)) {
                    f.align(8);
                    const char code = char(f.byte());
                    const QByteArray sig = f.signature();
                    if (!f.ok) break;
                    // The value is read even when its code is of no interest, since the next field
                    // starts behind it.
                    if (sig == "s" || sig == "o") {
                        const QString v = QString::fromUtf8(f.text());
                        if (code == kSender) r.sender = v;
                        if (code == kErrorName) r.errorName = v;
                    } else if (sig == "g") {
                        const QByteArray v = f.signature();
                        if (code == kSignature) r.signature = v;
                    } else if (sig == "u") {
                        const quint32 v = f.u32();
                        if (code == kReplySerial) replySerial = v;
                    } else {
                        return std::nullopt; // no header field of the protocol
                    }
                }
                if (!f.ok) return std::nullopt;
                r.body = in_.mid(headerEnd, bodyLength);
                // Removed whether it matches or not, so that in_ begins with a message again, as
                // the Readers need.
                in_.remove(0, total);
                if ((type == kMethodReturn || type == kError) && replySerial == serial) return r;
                continue; // a signal (NameAcquired) or another reply
            }
        }
        if (!receive(until)) return std::nullopt;
    }
}

std::optional<Reply> Connection::call(const QString& destination, const QString& path, const QString& interface,
                                      const QString& member, const QStringList& arguments, Deadline until) {
    if (fd_ < 0) return std::nullopt;
    // A new serial for each call keeps a late reply to an earlier one from being taken for this
    // one's.
    ++serial_;
    if (!send(methodCall(serial_, destination, path, interface, member, arguments))) return std::nullopt;
    return replyTo(serial_, until);
}

#else

Connection::~Connection() = default;
// Without sockets here an address counts as a bus that is not there, not as one that hangs.
Answer Connection::open(const QByteArray&, Deadline) { return Answer::Refused; }
std::optional<Reply> Connection::call(const QString&, const QString&, const QString&, const QString&, const QStringList&,
                                      Deadline) {
    return std::nullopt;
}

#endif

} // namespace kadro::buses
