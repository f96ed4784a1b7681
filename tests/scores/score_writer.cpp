// Test helper for the crash test: plays one run of the program's use of the score file after
// the other (the start-up steps, read the list, write the sound setting, write the list plain
// after a game, write it scrambled at the end) until it is killed. Usage: kadro_score_writer <file> <first generation>
#include "score_generations.h"
#include "scores/score_file.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv) {
    using namespace kadro;
    if (argc != 3) {
        std::fprintf(stderr, "usage: kadro_score_writer <file> <first generation>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int first = std::atoi(argv[2]);
    std::printf("ready\n");
    std::fflush(stdout);
    try {
        for (int g = first;; ++g) {
            startScoreFile(path);
            ScoreFlags flags;
            lesenBL(path, flags);
            schreiben(path, g % 2 == 0);
            writeList(path, g % 2 == 0, g % 3 == 0, test::generationList(g));
            if (!schreibenBL(path, g % 2 == 0, g % 3 == 0, test::generationList(g))) {
                std::fprintf(stderr, "scrambling failed\n");
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
