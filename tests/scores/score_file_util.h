#pragma once
// What the program does with the score file at start-up, for the score-file tests.
#include "scores/score_config.h"
#include "scores/score_file.h"

#include <QByteArray>

namespace kadro::test {

inline QByteArray scrambled(QByteArray bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ scrambleKey()[i % kScrambleKeyLength]);
    return bytes;
}

struct Start {
    StartForm form;
    StartSettings settings;
    BestList list;
    ScoreFlags flags;
};

// The start-up sequence of a run up to the first showing of the game screen.
inline Start startUp(const QString& path) {
    Start s;
    s.form = unscrambleAtStart(path);
    s.settings = lesen(path);
    s.flags.nix = s.settings.nix;
    s.list = lesenBL(path, s.flags);
    if (s.flags.nix) fehler(s.list, s.flags);
    return s;
}

} // namespace kadro::test
