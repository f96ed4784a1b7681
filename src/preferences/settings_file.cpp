/*
 * Parses settings text into a list of lines, looks keys up in it, edits it and turns it back into
 * UTF-8. Each line keeps its raw text beside the group and the unescaped name that parse found, so
 * lookups compare plain names while toBytes writes the raw text. Values stay escaped in the raw
 * text and are decoded only when text asks for one. Escaping and unescaping form pairs: what
 * setText writes, parse and text must read back, so a change on one side needs its counterpart on
 * the other.
 */
#include "preferences/settings_file.h"

#include <QStringDecoder>

namespace kadro {

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kEscapedGeneral = QStringLiteral("%General");

// Only ASCII letters and digits pass; QChar::isLetterOrNumber would also accept letters such as
// 'ä', which the file form writes as %E4.
bool plainNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
           u == u'-' || u == u'.';
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// The number written in the count hex digits at from, or -1.
int hexNumber(const QString& s, qsizetype from, int count) {
    // A number cut off by the end of the string is refused here, so callers need no length check
    // of their own.
    if (from + count > s.size()) return -1;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const int d = hexDigit(s[from + i]);
        if (d < 0) return -1;
        n = n * 16 + d;
    }
    return n;
}

QString hex(char16_t u) { return QString::number(u, 16); }

bool blank(QChar c) { return c == u' ' || c == u'\t'; }

} // namespace

// Since '=', ';', '#', '[' and blanks come out as %XX, an escaped name cannot look like a comment
// or a header, and the first '=' of a written entry is the one that ends its name. For example "a
// b/ü" becomes "a%20b\%FC".
QString SettingsDocument::escapedName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'/')
            out += u'\\';
        else if (plainNameChar(c))
            out += c;
        else if (c.unicode() <= 0xFF)
            out += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%U") + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// An incomplete escape stays as it stands, so "100%" reads as "100%".
QString SettingsDocument::unescapedName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == u'\\') {
            out += u'/';
        } else if (c == u'%' && i + 1 < name.size() && name[i + 1] == u'U' && hexNumber(name, i + 2, 4) >= 0) {
            out += QChar(char16_t(hexNumber(name, i + 2, 4)));
            // Skips the U and four digits; the loop's own step covers the '%'. For "%U20AC" at 0,
            // i becomes 5 and then 6.
            i += 5;
        } else if (c == u'%' && hexNumber(name, i + 1, 2) >= 0) {
            out += QChar(char16_t(hexNumber(name, i + 1, 2)));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

QString SettingsDocument::escapedValue(const QString& value) {
    // A text that starts with '@' would read as a typed value: it gets a second one.
    const QString v = value.startsWith(u'@') ? u'@' + value : value;
    QString out;
    out.reserve(v.size() + 2);
    // Without quotes the reader would drop these outer blanks. Tabs need no test, since they are
    // written as \t and escaped characters are kept.
    bool quotes = v.startsWith(u' ') || v.endsWith(u' ');
    bool afterHex = false; // a hex digit after \x.. would join its number
    for (const QChar c : v) {
        const char16_t u = c.unicode();
        if (afterHex && hexDigit(c) >= 0) {
            // afterHex stays set, because this digit is now a \x number that the next one could
            // join. U+0001 followed by "ab" gives \x1\x61\x62; \x1ab would be read back as the
            // single character U+01AB.
            out += QStringLiteral("\\x") + hex(u);
            continue;
        }
        afterHex = false;
        switch (u) {
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += QStringLiteral("\\x") + hex(u);
                afterHex = true;
            } else {
                if (u == u';' || u == u',' || u == u'=') quotes = true;
                out += c;
            }
        }
    }
    return quotes ? u'"' + out + u'"' : out;
}

// Quotes only switch quoted and are not copied, so a value may mix quoted and plain parts. There
// is at least one item, since finish also runs at the end: an empty value gives one empty string,
// and "a," gives "a" and "".
QStringList SettingsDocument::unescapedValue(const QString& written) {
    QStringList items;
    QString current;
    qsizetype keep = 0;     // current's length up to its last character that is no outer blank
    bool started = false;   // current has had something other than leading blanks
    bool quoted = false;
    const auto finish = [&] {
        // Cuts the blanks that were copied in case more text followed: for "a b  " current holds
        // five characters, keep is 3 and the item is "a b".
        current.truncate(keep);
        items << current;
        current.clear();
        keep = 0;
        started = false;
    };
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QChar c = written[i];
        if (c == u'"') {
            quoted = !quoted;
            started = true;
            keep = current.size();
        } else if (c == u'\\' && i + 1 < written.size()) {
            const QChar e = written[++i];
            switch (e.unicode()) {
            case u'a': current += QChar(u'\a'); break;
            case u'b': current += QChar(u'\b'); break;
            case u'f': current += QChar(u'\f'); break;
            case u'n': current += QChar(u'\n'); break;
            case u'r': current += QChar(u'\r'); break;
            case u't': current += QChar(u'\t'); break;
            case u'v': current += QChar(u'\v'); break;
            case u'x': {
                int n = 0, digits = 0;
                // At most four digits, so that the number fits one UTF-16 unit; \x without a digit
                // gives a plain x.
                while (digits < 4 && i + 1 < written.size() && hexDigit(written[i + 1]) >= 0) {
                    n = n * 16 + hexDigit(written[++i]);
                    ++digits;
                }
                current += digits ? QChar(char16_t(n)) : QChar(u'x');
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    int n = e.unicode() - u'0', digits = 1;
                    // At most three octal digits, the first already in n: for \101 n goes 1, 8,
                    // 65, which is 'A'.
                    while (digits < 3 && i + 1 < written.size() && written[i + 1] >= u'0' && written[i + 1] <= u'7') {
                        n = n * 8 + (written[++i].unicode() - u'0');
                        ++digits;
                    }
                    current += QChar(char16_t(n));
                } else {
                    current += e; // \" \\ \' \? and anything else: the character itself
                }
            }
            started = true;
            keep = current.size();
        } else if (!quoted && c == u';') {
            // Leaves the for loop: the rest is a comment, and finish still stores what came before
            // it.
            break;
        } else if (!quoted && c == u',') {
            finish();
        } else if (!quoted && blank(c)) {
            if (started) current += c;
        } else {
            // Quoted blanks, ',' and ';' arrive here as ordinary text, as does a backslash at the
            // very end, which has nothing to escape.
            current += c;
            started = true;
            keep = current.size();
        }
    }
    finish();
    return items;
}

// Only the first slash separates: "a/b/c" gives the group "a" and the name "b/c".
std::pair<QString, QString> SettingsDocument::split(const QString& key) {
    const qsizetype slash = key.indexOf(u'/');
    if (slash < 0) return {QString(), key};
    return {key.left(slash), key.mid(slash + 1)};
}

// One bad line rejects the whole document, so no caller gets a partly read one that would lose
// lines when saved. why may be null and is written only on rejection.
std::optional<SettingsDocument> SettingsDocument::parse(const QByteArray& bytes, Rejected* why) {
    const auto reject = [why](int line) {
        if (why) why->line = line;
        return std::nullopt;
    };
    // NUL is valid UTF-8, so the decoder would not report it.
    if (bytes.contains('\0')) return reject(0);
    // Stateless makes a sequence cut off at the end an error, not the start of input that a later
    // call continues.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) return reject(0);
    // A byte order mark left in the text would stand before the first line's '[' or name.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

    SettingsDocument doc;
    QString group;
    // Lines end in LF, CR LF or a lone CR (as QSettings reads them); a final line end adds no
    // empty line.
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r') continue;
        lines << text.mid(from, i - from);
        // CR LF is one line end; counted as two, it would add blank lines and shift the number
        // that a rejection reports.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        from = i + 1;
    }
    if (from < text.size()) lines << text.mid(from);
    int number = 0;
    for (QString& line : lines) {
        ++number;
        const QString t = line.trimmed();
        // The name stays empty for blank lines, comments and headers; find and keys skip lines by
        // that.
        Line l{line, group, QString(), false};
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#')) {
            // a blank line or a comment
        } else if (t.startsWith(u'[')) {
            if (!t.endsWith(u']') || t.size() < 3) return reject(number);
            const QString name = t.mid(1, t.size() - 2).trimmed();
            // Both spellings are tested before unescaping, because "%General" has no hex digits
            // after its '%' and unescapedName would return it unchanged.
            group = name == kGeneral ? QString() : name == kEscapedGeneral ? kGeneral : unescapedName(name);
            l.group = group;
            l.header = true;
        } else {
            const qsizetype eq = t.indexOf(u'=');
            if (eq <= 0) return reject(number);
            l.name = unescapedName(t.left(eq).trimmed());
            if (l.name.isEmpty()) return reject(number);
        }
        doc.lines_.push_back(std::move(l));
    }
    return doc;
}

// Each line gets one LF, so saving turns CR LF and lone CR into LF and adds a missing final line
// end.
QByteArray SettingsDocument::toBytes() const {
    QByteArray out;
    for (const Line& l : lines_) {
        out += l.text.toUtf8();
        out += '\n';
    }
    return out;
}

// Steps back before it reads, so end() is never dereferenced. Names compare case-sensitively. The
// iterator is valid only until lines_ changes.
std::vector<SettingsDocument::Line>::const_iterator SettingsDocument::find(const QString& key) const {
    const auto [group, name] = split(key);
    // The last of several lines of the same key counts, as it did for QSettings.
    for (auto it = lines_.end(); it != lines_.begin();) {
        --it;
        if (!it->header && !it->name.isEmpty() && it->group == group && it->name == name) return it;
    }
    return lines_.end();
}

bool SettingsDocument::contains(const QString& key) const { return find(key) != lines_.end(); }

std::optional<QString> SettingsDocument::text(const QString& key) const {
    const auto it = find(key);
    if (it == lines_.end()) return std::nullopt;
    const QString& line = it->text;
    const QStringList items = unescapedValue(line.mid(line.indexOf(u'=') + 1));
    if (items.size() != 1) return std::nullopt;
    const QString& v = items.front();
    // The test comes after unescaping, so it also holds for quoted values: "@@home" gives "@home".
    if (v.startsWith(QStringLiteral("@@"))) return v.mid(1);
    if (v.startsWith(u'@')) return std::nullopt; // a typed value of QSettings
    return v;
}

void SettingsDocument::setText(const QString& key, const QString& value) {
    const auto [group, name] = split(key);
    const QString entry = escapedName(name) + u'=' + escapedValue(value);
    if (const auto it = find(key); it != lines_.end()) {
        // The whole line is replaced, including a comment behind the value. Of several lines for
        // the key this is the last, the one that text reads.
        lines_[std::size_t(it - lines_.begin())].text = entry;
        return;
    }
    Line line{entry, group, name, false};
    // After the last line that is not blank of the group's last section.
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].header) {
            if (lines_[i].group == group) at = i + 1;
            continue;
        }
        // Entries above the first header have an empty group too but count as no section, hence
        // the test of at. With "a=1" as the only line, setting b appends a blank line, "[General]"
        // and "b=2".
        if (at && lines_[i].group == group && !lines_[i].text.trimmed().isEmpty()) at = i + 1;
    }
    if (at) {
        lines_.insert(lines_.begin() + std::ptrdiff_t(*at), std::move(line));
        return;
    }
    if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty()) lines_.push_back({QString(), lines_.back().group, {}, false});
    // The reverse of the mapping in parse: the key "x" goes under [General], "General/x" under
    // [%General].
    const QString header = group.isEmpty() ? kGeneral : group == kGeneral ? kEscapedGeneral : escapedName(group);
    lines_.push_back({u'[' + header + u']', group, QString(), true});
    lines_.push_back(std::move(line));
}

// Removes all lines of the key; stopping after one would let an earlier duplicate count again.
// find runs anew each time because erase invalidates its iterator.
bool SettingsDocument::remove(const QString& key) {
    bool any = false;
    while (true) {
        const auto it = find(key);
        if (it == lines_.end()) return any;
        lines_.erase(it);
        any = true;
    }
}

QStringList SettingsDocument::keys() const {
    QStringList out;
    for (const Line& l : lines_) {
        if (l.header || l.name.isEmpty()) continue;
        const QString key = l.group.isEmpty() ? l.name : l.group + u'/' + l.name;
        // A duplicate key is listed once, at its first place, although its value comes from its
        // last line.
        if (!out.contains(key)) out << key;
    }
    return out;
}

} // namespace kadro
