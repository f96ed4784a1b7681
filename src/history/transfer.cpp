/*
 * Carries games between the stored history and a CSV file, one function per direction, and turns
 * the outcome into an exit code with a translated message. Export reads the games from the store,
 * formats them and writes them to standard output or a file. Import reads and parses the whole CSV
 * before it opens the store, so a file that does not parse never touches the history.
 */
#include "history/transfer.h"

#include "history/csv.h"
#include "history/store.h"
#include "platform/ini.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace kadro::history {

namespace {

QString say(const char* source) { return QCoreApplication::translate("CommandLine", source); }

Transfer failed(const QString& text) { return {1, text}; }

QString notKept(const QString& historyPath, const QString& why) {
    return say(QT_TRANSLATE_NOOP("CommandLine", "Der Spielverlauf %1 ist nicht zu gebrauchen: %2"))
        .arg(QDir::toNativeSeparators(historyPath), why);
}

} // namespace

Transfer exportHistory(const QString& historyPath, const QString& csvPath) {
    // Stays empty when there is no history yet, and the export then still writes a CSV, just
    // without games.
    std::vector<GameRecord> games;
    if (historyPath.isEmpty()) return failed(notKept(historyPath, refusal(historyPath)));
    QString why;
    // Three outcomes: a store; no store with a reason in why, which is a failure; no store and an
    // empty why, which counts as no games.
    if (auto store = Store::open(historyPath, &why, Store::Access::ReadOnly)) {
        games = store->games(&why);
        if (!why.isEmpty()) return failed(notKept(historyPath, why));
    } else if (!why.isEmpty()) {
        return failed(notKept(historyPath, why));
    }
    const QByteArray bytes = toCsv(games);
    if (csvPath == QLatin1String("-")) {
        // Output to stdout is buffered, so a full disk or closed pipe may only show at the flush;
        // both results are checked.
        if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) != std::size_t(bytes.size()) ||
            std::fflush(stdout) != 0)
            return failed(say(QT_TRANSLATE_NOOP("CommandLine", "Die Standardausgabe kann nicht geschrieben werden.")));
        // The CSV itself went to standard output, so a message there would end up in the data.
        return {};
    }
    try {
        replaceFile(csvPath, bytes);
    } catch (const IniWriteError& e) {
        return failed(say(QT_TRANSLATE_NOOP("CommandLine", "%1 kann nicht geschrieben werden (%2)."))
                          .arg(QDir::toNativeSeparators(csvPath), QString::fromUtf8(e.what())));
    }
    return {0, games.size() == 1 ? say(QT_TRANSLATE_NOOP("CommandLine", "1 Spiel nach %1 geschrieben."))
                                       .arg(QDir::toNativeSeparators(csvPath))
                                 : say(QT_TRANSLATE_NOOP("CommandLine", "%1 Spiele nach %2 geschrieben."))
                                       .arg(games.size())
                                       .arg(QDir::toNativeSeparators(csvPath))};
}

Transfer importHistory(const QString& historyPath, const QString& csvPath) {
    const QString shown = QDir::toNativeSeparators(csvPath);
    const FileRead file = readRegularFile(csvPath, kMaxCsvSize);
    switch (file.status) {
    case FileRead::Read: break;
    case FileRead::Missing:
        return failed(say(QT_TRANSLATE_NOOP("CommandLine", "%1 gibt es nicht.")).arg(shown));
    case FileRead::TooLarge:
        return failed(say(QT_TRANSLATE_NOOP("CommandLine", "%1 ist größer als jeder Spielverlauf (64 MiB).")).arg(shown));
    case FileRead::Refused:
        return failed(say(QT_TRANSLATE_NOOP("CommandLine", "%1 ist keine lesbare Datei.")).arg(shown));
    }
    CsvError error;
    const auto games = fromCsv(file.bytes, &error);
    if (!games) {
        QString what = QCoreApplication::translate("CommandLine", error.what.toUtf8().constData());
        // A parse error carries its details in one string: "3\n5" splits in two and fills %1 and
        // %2, while a value without a line break fills %1 if the text has one.
        const QStringList parts = error.value.split(QLatin1Char('\n'));
        if (parts.size() == 2)
            what = what.arg(parts[0], parts[1]);
        else if (what.contains(QLatin1String("%1")))
            what = what.arg(error.value);
        return failed(say(QT_TRANSLATE_NOOP("CommandLine", "%1, Zeile %2: %3; nichts wurde übernommen."))
                          .arg(shown)
                          .arg(error.line)
                          .arg(what));
    }
    QString why;
    auto store = Store::open(historyPath, &why);
    if (!store) return failed(notKept(historyPath, why));
    // A negative result means failure; 0 is a success in which every game was already there.
    const int added = store->addAll(*games, &why);
    if (added < 0) return failed(notKept(historyPath, why));
    // With 10 games in the file and 7 added, the message reports 7 and 10 - 7 = 3.
    return {0, say(QT_TRANSLATE_NOOP("CommandLine", "Aus %1: %2 Spiele hinzugefügt, %3 waren schon da."))
                   .arg(shown)
                   .arg(added)
                   .arg(int(games->size()) - added)};
}

} // namespace kadro::history
