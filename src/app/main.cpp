// KADRO: the program's entry point.
#include "platform/qt_loop.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KALEIDROP"));
    kadro::QtLoop loop;
    return QApplication::exec();
}
