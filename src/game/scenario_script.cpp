#include "game/scenario_script.h"

#include <QIODevice>
#include <QVarLengthArray>
#include <initializer_list>

namespace kadro {

namespace {

QString lineTooLong() {
    return QStringLiteral("the line is longer than %1 characters").arg(kScenarioLineLimit);
}

// Checks bytes for the limits as they come: the line length (in bytes, at least the characters)
// and the total size.
class LimitCheck {
  public:
    // False when a limit is passed; error then names the line.
    bool add(const char* data, qint64 n, ScenarioError* error) {
        for (qint64 i = 0; i < n; ++i) {
            // Counts the byte before comparing, so a script of exactly 1048576 bytes passes and
            // one more byte fails. The three counters outlive the call: a line split between two
            // chunks is still measured as one.
            if (++size_ > kScenarioSizeLimit)
                return fail(error, QStringLiteral("the script is longer than %1 bytes").arg(kScenarioSizeLimit));
            if (data[i] == '\n') {
                ++line_;
                length_ = 0;
                continue;
            }
            // A UTF-8 continuation byte adds no character.
            if ((static_cast<unsigned char>(data[i]) & 0xC0) != 0x80) ++length_;
            if (length_ > kScenarioLineLimit) return fail(error, lineTooLong());
        }
        return true;
    }

    int line() const { return line_; }

  private:
    // Returns false so that add() can report and stop in one statement; error may be null.
    bool fail(ScenarioError* error, const QString& message) const {
        if (error) *error = {line_, message};
        return false;
    }
    qint64 size_ = 0;
    qint64 length_ = 0;
    int line_ = 1;
};

} // namespace

std::optional<Scenario> parseScenario(const QString& text, ScenarioError* error) {
    Scenario s;
    qint64 last = 0;
    const auto fail = [&](int line, const QString& msg) {
        if (error) *error = {line, msg};
        return std::nullopt;
    };
    // A time in ms: digits, at most the limit.
    enum class Time { Ok, Bad, TooLate };
    const auto time = [](QStringView t, qint64* out) {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok || v < 0) return Time::Bad;
        if (v > kScenarioTimeLimit) return Time::TooLate;
        *out = v;
        return Time::Ok;
    };
    const QString tooLate = QStringLiteral("time %1 is beyond the limit of %2 ms");
    // The words of a line: what lies between runs of white space (QChar::isSpace). Views into
    // the text, so that a long script costs no allocation a line.
    QVarLengthArray<QStringView, 8> w;
    const QStringView all(text);
    int ln = 0;
    for (qsizetype from = 0; from <= all.size();) {
        ++ln;
        qsizetype end = all.indexOf(QLatin1Char('\n'), from);
        if (end < 0) end = all.size();
        QStringView l = all.sliced(from, end - from);
        from = end + 1;
        if (l.size() > kScenarioLineLimit && l.toUcs4().size() > kScenarioLineLimit) return fail(ln, lineTooLong());
        if (const qsizetype hash = l.indexOf(QLatin1Char('#')); hash >= 0) l.truncate(hash);
        w.clear();
        for (qsizetype p = 0; p < l.size();) {
            while (p < l.size() && l[p].isSpace()) ++p;
            const qsizetype start = p;
            while (p < l.size() && !l[p].isSpace()) ++p;
            if (p > start) w.append(l.sliced(start, p - start));
        }
        if (w.isEmpty()) continue;
        qint64 v = 0;
        if (w[0] == QLatin1String("seed")) {
            bool ok = false;
            const qint64 seed = w.size() == 2 ? w[1].toLongLong(&ok) : -1;
            if (!ok || seed < 0 || seed > 0xFFFFFFFFLL)
                return fail(ln, QStringLiteral("seed needs one number from 0 to 4294967295"));
            s.seed = std::uint32_t(seed);
        } else if (w[0] == QLatin1String("until")) {
            const Time t = w.size() == 2 ? time(w[1], &v) : Time::Bad;
            if (t == Time::Bad) return fail(ln, QStringLiteral("until needs one time in ms"));
            if (t == Time::TooLate) return fail(ln, tooLate.arg(w[1]).arg(kScenarioTimeLimit));
            s.until = v;
        } else if (w[0] == QLatin1String("at")) {
            const Time t = w.size() >= 3 ? time(w[1], &v) : Time::Bad;
            if (t == Time::Bad) return fail(ln, QStringLiteral("expected: at T <command>"));
            if (t == Time::TooLate) return fail(ln, tooLate.arg(w[1]).arg(kScenarioTimeLimit));
            if (v < last) return fail(ln, QStringLiteral("time %1 goes backwards (previous %2)").arg(v).arg(last));
            last = v;
            ScenarioCommand c{v, ScenarioCommand::Start, ln};
            // The command: the words after the time, one space between them.
            const auto is = [&w](std::initializer_list<const char*> words) {
                if (qsizetype(words.size()) != w.size() - 2) return false;
                qsizetype i = 2;
                for (const char* word : words)
                    if (w[i++] != QLatin1String(word)) return false;
                return true;
            };
            if (is({"start"}))
                c.kind = ScenarioCommand::Start;
            else if (is({"drop", "on"}))
                c.kind = ScenarioCommand::DropOn;
            else if (is({"drop", "off"}))
                c.kind = ScenarioCommand::DropOff;
            else if (is({"clock"}))
                c.kind = ScenarioCommand::Clock;
            else {
                QString cmd;
                for (qsizetype i = 2; i < w.size(); ++i) {
                    if (i > 2) cmd += QLatin1Char(' ');
                    cmd += w[i];
                }
                return fail(ln, QStringLiteral("unknown command '%1'").arg(cmd));
            }
            s.commands.push_back(c);
        } else {
            return fail(ln, QStringLiteral("unknown command '%1'").arg(w[0]));
        }
    }
    return s;
}

std::optional<QString> readScenarioText(QIODevice& in, ScenarioError* error) {
    constexpr qint64 kChunk = 64 * 1024;
    LimitCheck check;
    QByteArray bytes;
    char chunk[kChunk];
    for (;;) {
        const qint64 n = in.read(chunk, kChunk);
        if (n < 0) {
            if (error) *error = {check.line(), QStringLiteral("cannot read the script: %1").arg(in.errorString())};
            return std::nullopt;
        }
        if (n == 0) break;
        // Checked before it is appended, so bytes never grows beyond the size limit.
        if (!check.add(chunk, n, error)) return std::nullopt;
        bytes.append(chunk, n);
    }
    // Decoded in one go at the end, since a chunk may stop in the middle of a UTF-8 character.
    return QString::fromUtf8(bytes);
}

std::optional<QString> scenarioText(const QByteArray& bytes, ScenarioError* error) {
    LimitCheck check;
    if (!check.add(bytes.constData(), bytes.size(), error)) return std::nullopt;
    return QString::fromUtf8(bytes);
}

} // namespace kadro
