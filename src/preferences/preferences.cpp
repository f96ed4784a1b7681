/*
 * Keeps the settings in one in-memory document, which is loaded from the file at construction and
 * answers every read. The typed getters parse the stored text on each call, and the setters do
 * nothing when the stored text already means the new value. A real change updates the document,
 * hands its full serialized bytes to the writer thread and then emits changed. Posting depends on
 * keeps_, which becomes true only when the file was missing or parsed. The document itself is
 * never touched by the writer thread; only the bytes cross over, under the writer's mutex.
 */
#include "preferences/preferences.h"

#include "platform/ini.h"
#include "preferences/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace kadro {

namespace {

const QString kShapes = QStringLiteral("Look/Shapes");
const QString kGuide = QStringLiteral("Look/AimingGuide");
const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");

// Anything but the four accepted words is no value rather than false: " TRUE " gives true, while
// "yes" gives nothing and the caller falls back to its default.
std::optional<bool> toBoolean(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(kTrue, Qt::CaseInsensitive) == 0 || t == u'1') return true;
    if (t.compare(kFalse, Qt::CaseInsensitive) == 0 || t == u'0') return false;
    return std::nullopt;
}

// The whole trimmed text must be a decimal number that fits an int: "010" is 10, while "12px" and
// an empty text give nothing.
std::optional<int> toInteger(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// The folders up to the file's, each missing one made for the user alone (as the XDG rules ask
// for the configuration folder). False when one cannot be made.
bool makeFolders(const QString& dir) {
    // Walks up from the wanted folder to the first one that exists. Prepending puts parents first:
    // with /a present and /a/b/c wanted, the list becomes /a/b, /a/b/c, the order in which they
    // can be made.
    QStringList missing;
    QString at = QDir::cleanPath(dir);
    while (!QFileInfo(at).exists()) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        // A root is its own parent, so without this a root that does not exist would keep the loop
        // going for ever.
        if (up == at) break;
        at = up;
    }
    for (const QString& d : missing)
        if (!QDir().mkdir(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
            !QFileInfo(d).isDir())
            return false;
    return QFileInfo(dir).isDir();
}

// Why path could not be written, as far as can be seen from outside.
QString writeProblem(const QString& path) {
    const QFileInfo file(path);
    const QString where = nativePath(path);
    // The link check comes first because exists() and isFile() look at a link's target, so a link
    // to an ordinary file would pass the checks below.
    if (file.isSymLink())
        return QStringLiteral("%1 is a symbolic link, which the program does not write through").arg(where);
    if (file.exists() && !file.isFile()) return QStringLiteral("%1 is not a regular file").arg(where);
    if (file.exists() && !file.isWritable()) return QStringLiteral("%1 is read-only").arg(where);
    return QStringLiteral("%1 cannot be written (its folder is not writable, or the disk is full)").arg(where);
}

} // namespace

// Writes the newest state of the file on a thread of its own: a change never waits for the disk,
// and changes that come faster than the disk are written as one. Says once what went wrong.
class Preferences::Writer {
public:
    Writer(QString path, Report report) : path_(std::move(path)), report_(std::move(report)) {}
    ~Writer() {
        {
            // Set under the mutex so that the thread cannot check its condition, miss the
            // notification and then sleep for good while join() waits.
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // A state still waiting is simply replaced, since each one holds the whole file. The thread
    // starts with the first change, so a run that changes nothing has none.
    void post(QByteArray bytes) {
        const std::lock_guard lock(mutex_);
        pending_ = std::move(bytes);
        ++posted_;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        wake_.notify_all();
    }

    bool flush() {
        std::unique_lock lock(mutex_);
        // With no change posted both counters are 0, so this returns at once and lastOk_ still has
        // its initial true.
        done_.wait(lock, [this] { return written_ == posted_; });
        return lastOk_;
    }

    // Called from the constructor's thread and from the writer thread, hence a mutex of its own.
    // report_ runs while that mutex is held, so it must not call back into say() or said().
    void say(const QString& message) {
        const std::lock_guard lock(sayMutex_);
        if (!said_.isEmpty()) return;
        said_ = message;
        if (report_) report_(message);
    }

    QString said() const {
        const std::lock_guard lock(sayMutex_);
        return said_;
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return pending_ || stop_; });
            // Reached without pending bytes only when stopping; a state posted before the stop is
            // therefore written first.
            if (!pending_) return;
            const QByteArray bytes = std::move(*pending_);
            pending_.reset();
            // Taken under the same lock as the bytes, so it names the newest change they contain.
            // If posts 1 and 2 came before this point and 3 comes during the write, written_
            // becomes 2 and flush() waits for another round.
            const quint64 number = posted_;
            // The disk work runs unlocked; otherwise post() would wait for it.
            lock.unlock();
            const bool ok = write(bytes);
            // Said before done_ is notified, so that once flush() has returned false the reason
            // can already be read through problem().
            if (!ok)
                say(QStringLiteral("the settings are not kept: %1; they last for this run only.").arg(writeProblem(path_)));
            lock.lock();
            lastOk_ = ok;
            written_ = number;
            done_.notify_all();
        }
    }

    bool write(const QByteArray& bytes) const {
        if (!makeFolders(QFileInfo(path_).absolutePath())) return false;
        try {
            replaceFile(path_, bytes);
            return true;
        } catch (const IniWriteError&) {
            return false;
        }
    }

    // Both are const, so the writer thread reads them without the lock.
    const QString path_;
    const Report report_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::optional<QByteArray> pending_;
    quint64 posted_ = 0, written_ = 0;
    bool lastOk_ = true;
    bool stop_ = false;
    std::thread thread_;
    mutable std::mutex sayMutex_;
    QString said_;
};

void Preferences::toStandardError(const QString& message) {
    const QByteArray line = QStringLiteral("kadro: %1\n").arg(message).toLocal8Bit();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
}

// The writer copies path_, which works because path_ is declared, and so initialised, before
// writer_.
Preferences::Preferences(QString path, Report report, QObject* parent)
    : QObject(parent), path_(std::move(path)), doc_(std::make_unique<SettingsDocument>()),
      writer_(std::make_unique<Writer>(path_, std::move(report))) {
    if (path_.isEmpty()) return;
    const FileRead file = readRegularFile(path_);
    const QString where = nativePath(path_);
    QString why;
    switch (file.status) {
    case FileRead::Missing:
        keeps_ = true;
        return;
    case FileRead::Read: {
        SettingsDocument::Rejected rejected;
        // The document is replaced only after a full parse; a rejected file leaves it empty, so
        // reads give the defaults.
        if (auto doc = SettingsDocument::parse(file.bytes, &rejected)) {
            *doc_ = std::move(*doc);
            keeps_ = true;
            return;
        }
        why = rejected.line > 0 ? QStringLiteral("%1 is no settings file of KALEIDROP (line %2 is not of the form)")
                                      .arg(where)
                                      .arg(rejected.line)
                                : QStringLiteral("%1 is no settings file of KALEIDROP (it is not text)").arg(where);
        break;
    }
    case FileRead::TooLarge:
        why = QStringLiteral("%1 is larger than %2 KiB, too large for a settings file").arg(where).arg(kMaxIniFileSize / 1024);
        break;
    case FileRead::Refused: {
        const QFileInfo info(path_);
        why = info.isDir()                     ? QStringLiteral("%1 is a folder").arg(where)
              : info.exists() && !info.isFile() ? QStringLiteral("%1 is not a regular file").arg(where)
                                               : QStringLiteral("%1 cannot be read").arg(where);
        break;
    }
    }
    // keeps_ is still false here, which stops later changes from overwriting the file.
    say(QStringLiteral("%1; the settings are the defaults for this run and the file stays as it is.").arg(why));
}

// Defined here, where Writer is a complete type. writer_ is the last member declared and so the
// first destroyed; its destructor joins the thread.
Preferences::~Preferences() = default;

QString Preferences::defaultPath() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The XDG rules: a relative XDG_CONFIG_HOME is ignored; without a usable home nothing is kept.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home)) return {};
        config = QDir(home).filePath(QStringLiteral(".config"));
    }
#else
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) return {};
#endif
    return QDir::cleanPath(QDir(config).filePath(QStringLiteral("ZEL-Software/KALEIDROP.conf")));
}

std::optional<QString> Preferences::text(const QString& key) const { return doc_->text(key); }

bool Preferences::boolean(const QString& key, bool otherwise) const {
    const auto t = text(key);
    return t ? toBoolean(*t).value_or(otherwise) : otherwise;
}

int Preferences::integer(const QString& key, int otherwise) const {
    const auto t = text(key);
    return t ? toInteger(*t).value_or(otherwise) : otherwise;
}

// The bounds are inclusive and nothing is clamped: with 1 to 5 allowed, a stored "9" gives
// otherwise, not 5.
int Preferences::integer(const QString& key, int otherwise, int low, int high) const {
    const auto t = text(key);
    const auto n = t ? toInteger(*t) : std::nullopt;
    return n && *n >= low && *n <= high ? *n : otherwise;
}

QString Preferences::string(const QString& key, const QString& otherwise) const { return text(key).value_or(otherwise); }

bool Preferences::contains(const QString& key) const { return doc_->contains(key); }

// The signal comes last, so a directly connected slot that reads the key gets the new value.
void Preferences::put(const QString& key, const QString& value) {
    doc_->setText(key, value);
    if (keeps_) writer_->post(doc_->toBytes());
    emit changed(key);
}

// Compares meanings, not texts: a stored "1" is left alone when true is set, while an unreadable
// value differs from both and is replaced.
void Preferences::setBoolean(const QString& key, bool value) {
    const auto t = text(key);
    if (t && toBoolean(*t) == value) return;
    put(key, value ? kTrue : kFalse);
}

void Preferences::setInteger(const QString& key, int value) {
    const auto t = text(key);
    if (t && toInteger(*t) == value) return;
    put(key, QString::number(value));
}

// A missing key differs from an empty string, so setting "" on one stores it and emits changed.
void Preferences::setString(const QString& key, const QString& value) {
    if (text(key) == value) return;
    put(key, value);
}

void Preferences::remove(const QString& key) {
    if (!doc_->remove(key)) return;
    if (keeps_) writer_->post(doc_->toBytes());
    emit changed(key);
}

bool Preferences::shapes() const { return boolean(kShapes, false); }
void Preferences::setShapes(bool on) { setBoolean(kShapes, on); }
bool Preferences::aimingGuide() const { return boolean(kGuide, false); }
void Preferences::setAimingGuide(bool on) { setBoolean(kGuide, on); }

bool Preferences::flush() { return keeps_ && writer_->flush(); }

QString Preferences::problem() const { return writer_->said(); }

void Preferences::say(const QString& message) const { writer_->say(message); }

} // namespace kadro
