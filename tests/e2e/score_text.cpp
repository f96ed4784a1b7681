// Prints a score file's bytes through the file's scrambling, which is its own inverse: the plain
// text of a stored file, the stored form of a plain one. The end-to-end tests read with it what
// the program left behind and make the files they start from. The file itself is not changed.
// Usage: kadro-score-text <file>
#include "scores/score_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kadro-score-text <file>\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("KD_MRK"));
    if (!dir.isValid() || !QFile::copy(QString::fromLocal8Bit(argv[1]), copy) || !kadro::verschl(copy)) {
        std::fprintf(stderr, "kadro-score-text: cannot read %s\n", argv[1]);
        return 1;
    }
    QFile f(copy);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const QByteArray text = f.readAll();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    return 0;
}
