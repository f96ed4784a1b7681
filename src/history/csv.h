#pragma once
// The history as CSV (RFC 4180): a header line, then one game a line, CRLF line ends, a field
// with a comma, a quote or a line break in quotes (a quote doubled inside). Times are ISO 8601 in
// UTC with milliseconds ("2027-01-03T17:44:00.194Z"); the look's switches are 0 or 1.
//
//   ended_at,player,points,seconds,ending,landed,removed,struck,shapes,calm,aiming
#include "history/record.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace kadro::history {

QByteArray csvHeader(); // the header line's fields, without the line end
QByteArray toCsv(const std::vector<GameRecord>& games);

// What is wrong with a file, and where: line is the (1-based) line the bad record begins on.
struct CsvError {
    int line = 0;
    QString what; // German source text, translated in the context "CommandLine"
    QString value;
};
// The games of a CSV file as toCsv writes it (LF line ends are taken too, and a last line
// without one); nullopt with *error at the first line that is not such a game.
std::optional<std::vector<GameRecord>> fromCsv(const QByteArray& bytes, CsvError* error);

inline constexpr qint64 kMaxCsvSize = qint64(64) << 20; // 100,000 games take about 7 MiB
inline constexpr int kMaxPlayerName = 200;

} // namespace kadro::history
