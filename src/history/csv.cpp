/*
 * Writes a list of games as CSV text and reads such text back. Both directions share kColumns: it
 * gives the header line, the number of fields and the column names in error messages. Reading goes
 * through the bytes once, splitting a record into unquoted fields and then checking them before
 * the game joins the list. The first bad record ends the reading, and the games read before it are
 * dropped, so a caller gets the whole file or nothing.
 */
#include "history/csv.h"

#include <QStringList>

namespace kadro::history {

namespace {

constexpr const char* kColumns[] = {"ended_at", "player", "points", "seconds", "ending", "landed",
                                    "removed",  "struck", "shapes", "calm",    "aiming"};
constexpr int kFields = int(std::size(kColumns));

// Quotes just where a reader would otherwise split the field wrongly: a,b becomes "a,b" and a"b
// becomes "a""b", while a plain name stays as it is.
QByteArray quoted(const QByteArray& field) {
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') && !field.contains('\n')) return field;
    QByteArray out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// The conversion to UTC makes Qt end the text with "Z", which fromCsv needs as the zone.
QByteArray isoUtc(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs).toLatin1(); }

} // namespace

QByteArray csvHeader() {
    QByteArray out;
    for (int i = 0; i < kFields; ++i) out += (i ? "," : "") + QByteArray(kColumns[i]);
    return out;
}

QByteArray toCsv(const std::vector<GameRecord>& games) {
    QByteArray out = csvHeader() + "\r\n";
    for (const GameRecord& g : games) {
        // In the order of kColumns, one entry for each: the loop below runs to kFields and would
        // read past the end of a shorter array. The player's name is the one free text here, so it
        // alone goes through quoted().
        const QByteArray fields[] = {isoUtc(g.endedAt),
                                     quoted(g.player.toUtf8()),
                                     QByteArray::number(g.points),
                                     QByteArray::number(g.seconds),
                                     endingWord(g.ending).toLatin1(),
                                     QByteArray::number(g.landed),
                                     QByteArray::number(g.removed),
                                     QByteArray::number(g.struck),
                                     g.shapes ? "1" : "0",
                                     g.calm ? "1" : "0",
                                     g.aiming ? "1" : "0"};
        for (int i = 0; i < kFields; ++i) out += (i ? "," : "") + fields[i];
        out += "\r\n";
    }
    return out;
}

std::optional<std::vector<GameRecord>> fromCsv(const QByteArray& bytes, CsvError* error) {
    std::vector<GameRecord> games;
    int line = 1;
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0; // a byte-order mark some tools write
    const auto fail = [&](int where, const char* what, const QString& value = {}) {
        if (error) *error = {where, QString::fromUtf8(what), value};
        return std::nullopt;
    };
    bool header = true;
    while (at < bytes.size()) {
        // One record: its fields, over several lines where a quoted field holds a line break.
        const int starts = line;
        QList<QByteArray> fields;
        QByteArray field;
        bool inQuotes = false, wasQuoted = false, ended = false;
        while (at < bytes.size() && !ended) {
            const char c = bytes[at++];
            if (inQuotes) {
                if (c == '"') {
                    // Two quotes in a row inside a quoted field stand for one; a single one closes
                    // the field. So "a""b" is read as a"b.
                    if (at < bytes.size() && bytes[at] == '"') {
                        field += '"';
                        ++at;
                    } else {
                        inQuotes = false;
                    }
                } else {
                    if (c == '\n') ++line;
                    field += c;
                }
            } else if (c == '"') {
                // A quote may open a field just at its very start: ab"c is refused.
                if (!field.isEmpty() || wasQuoted) return fail(starts, QT_TRANSLATE_NOOP("CommandLine", "ein Anführungszeichen mitten im Feld"));
                inQuotes = wasQuoted = true;
            } else if (c == ',') {
                fields << field;
                field.clear();
                wasQuoted = false;
            } else if (c == '\r' || c == '\n') {
                // CRLF is taken as one line end, so it counts one line; a lone LF or CR ends the
                // record too.
                if (c == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
                ++line;
                ended = true;
            } else {
                if (wasQuoted) return fail(starts, QT_TRANSLATE_NOOP("CommandLine", "Zeichen nach dem Anführungszeichen am Ende des Felds"));
                field += c;
            }
        }
        if (inQuotes) return fail(starts, QT_TRANSLATE_NOOP("CommandLine", "ein Anführungszeichen wird nicht geschlossen"));
        // The last field has no comma behind it, so it is added here, also when the file ends
        // without a line end.
        fields << field;
        if (header) {
            header = false;
            // Compared after unquoting, so column names written in quotes are accepted as well.
            if (fields.join(',') != csvHeader())
                return fail(starts, QT_TRANSLATE_NOOP("CommandLine", "die Kopfzeile muss „%1“ sein"),
                            QString::fromLatin1(csvHeader()));
            continue;
        }
        if (fields.size() == 1 && fields[0].isEmpty()) continue; // an empty line
        if (fields.size() != kFields)
            return fail(starts, QT_TRANSLATE_NOOP("CommandLine", "%1 Felder statt 11"), QString::number(fields.size()));

        GameRecord g;
        g.endedAt = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODateWithMs);
        // A time without its zone would mean a different moment on every computer.
        const bool zoned = fields[0].endsWith('Z') || fields[0].lastIndexOf('+') > 10 || fields[0].lastIndexOf('-') > 10;
        if (!g.endedAt.isValid() || !zoned)
            return fail(starts, QT_TRANSLATE_NOOP("CommandLine", "„%1“ ist keine Zeit nach ISO 8601 mit Zeitzone"),
                        QString::fromUtf8(fields[0]));
        g.endedAt = g.endedAt.toUTC();
        g.player = QString::fromUtf8(fields[1]);
        // The length is counted in QString's UTF-16 units, not in the bytes of the file.
        if (g.player.size() > kMaxPlayerName || g.player.contains(QChar(0)))
            return fail(starts, QT_TRANSLATE_NOOP("CommandLine", "der Name ist länger als 200 Zeichen"));
        // Writes the target once the value has passed. toInt would take "+5", which toCsv does not
        // write, so a leading plus is refused.
        const auto number = [&](int i, int max, int* to) {
            bool ok = false;
            const int v = fields[i].toInt(&ok);
            if (!ok || v < 0 || v > max || fields[i].startsWith('+')) return false;
            *to = v;
            return true;
        };
        // The three switches are read as numbers up to 1, so they pass through the same check as
        // the counts.
        int flags[3] = {};
        struct Column {
            int index;
            int max;
            int* to;
        } numbers[] = {{2, kMaxPoints, &g.points}, {3, kMaxSeconds, &g.seconds}, {5, 1000000, &g.landed},
                       {6, 1000000, &g.removed},   {7, 1000000, &g.struck},     {8, 1, &flags[0]},
                       {9, 1, &flags[1]},          {10, 1, &flags[2]}};
        for (const Column& c : numbers)
            if (!number(c.index, c.max, c.to))
                return fail(starts, QT_TRANSLATE_NOOP("CommandLine", "„%1“ ist in der Spalte %2 kein erlaubter Wert"),
                            QString::fromUtf8(fields[c.index]) + QLatin1Char('\n') + QLatin1String(kColumns[c.index]));
        const auto ending = endingFromWord(QString::fromLatin1(fields[4]));
        if (!ending)
            return fail(starts, QT_TRANSLATE_NOOP("CommandLine", "„%1“ ist in der Spalte %2 kein erlaubter Wert"),
                        QString::fromUtf8(fields[4]) + QStringLiteral("\nending"));
        g.ending = *ending;
        g.shapes = flags[0];
        g.calm = flags[1];
        g.aiming = flags[2];
        games.push_back(std::move(g));
    }
    // Reached with header still set when there was no record at all: an empty file, or one with
    // just the byte-order mark.
    if (header) return fail(1, QT_TRANSLATE_NOOP("CommandLine", "die Kopfzeile muss „%1“ sein"), QString::fromLatin1(csvHeader()));
    return games;
}

} // namespace kadro::history
