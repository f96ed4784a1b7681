// Writes the stones as the game draws them, for the end-to-end check of the real screen:
//   kadro-shape-stones DIR
// gives DIR/stone<k>.png and DIR/stone<k>@2x.png (k = 1..7 the colours' codes, 100 the struck
// stone), each with its mark, as the board shows them at 1x and from their twins at 2x.
#include "game/pictures.h"
#include "game/rules.h"
#include "platform/sharp.h"
#include "shapes/shapes.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

using namespace kadro;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kadro-shape-stones DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) return 1;
    sharp::setTwinsWanted(true);
    const QImage templ = pictures::bitmap(QStringLiteral("blck"));
    for (int code : {1, 2, 3, 4, 5, 6, 7, 100}) {
        const QImage stone = code == 100 ? pictures::bitmap(QStringLiteral("tot"))
                                         : faerben(templ, blockf[std::size_t(code - 1)]);
        const QImage marked = shapes::marked(stone, shapes::markOf(code));
        QImage twin = sharp::twinOf(marked);
        twin.setDevicePixelRatio(1.0);
        if (!marked.save(dir.filePath(QStringLiteral("stone%1.png").arg(code))) ||
            !twin.save(dir.filePath(QStringLiteral("stone%1@2x.png").arg(code))))
            return 1;
    }
    return 0;
}
