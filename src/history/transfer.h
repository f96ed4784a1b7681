#pragma once
// `kadro --export-history FILE` and `kadro --import-history FILE`: the history to a CSV file
// (csv.h) and games from one into the history, without a display. The texts are German sources
// in the context "CommandLine", in the language the application has installed.
#include <QString>

namespace kadro::history {

struct Transfer {
    int exitCode = 0;  // 0 done, 1 refused or failed
    QString message;   // one line for standard output (done) or standard error (not)
};

// The games of the history at historyPath (none when it is missing) into csvPath, written in
// one replacement ("-": standard output, and the message stays empty).
Transfer exportHistory(const QString& historyPath, const QString& csvPath);
// The games of csvPath that are not in the history yet, added in one transaction; a file that
// is not such a CSV file adds nothing and is named with its line.
Transfer importHistory(const QString& historyPath, const QString& csvPath);

} // namespace kadro::history
