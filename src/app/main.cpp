// KADRO: the program's entry point. One copy per user; the first builds the platform services
// and the windows and runs the event loop until the program ends.
#include "app/app.h"
#include "app/quit_on_signal.h"
#include "app/single_instance.h"
#include "platform/qt_loop.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "resources/assets.h"
#include "scores/score_file.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

using namespace kadro;

namespace {

QString userName() {
    SystemServices probe;
    return probe.userName();
}

// Wayland lets no window place itself, and the start screen's glide and the dragging of the
// borderless windows need that: run through XWayland unless the user chose a platform.
void preferX11OnWayland() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland") return;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
    qputenv("QT_QPA_PLATFORM", "xcb");
}

// On X11, Qt sends the window's changed rectangles to the server through shared memory
// (MIT-SHM) and waits for the server's completion event after every flush: a wake-up of two
// threads a frame. The game's frames are a few small rectangles, which cost less CPU and far
// fewer wake-ups sent through the socket (bench/e2e/RESULTS.md). The setting lives only while
// the application connects, so that the programs it starts (the document viewer) do not inherit
// it; QT_XCB_NO_MITSHM=1 set by the user stays, =0 keeps MIT-SHM. True when it was set here.
bool sendFramesThroughTheSocket() {
    if (qgetenv("QT_XCB_NO_MITSHM") == "0") {
        qunsetenv("QT_XCB_NO_MITSHM");
        return false;
    }
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) return false;
    qputenv("QT_XCB_NO_MITSHM", "1");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // A second copy asks the first to come to the front and ends: no window, no sound, no file.
    SingleInstance instance(SingleInstance::defaultFolder(), userName());
    if (!instance.claim()) return 0;

    preferX11OnWayland();
    const bool noShmHere = sendFramesThroughTheSocket();
    QApplication app(argc, argv);
    if (noShmHere) qunsetenv("QT_XCB_NO_MITSHM");
    QApplication::setApplicationName(QStringLiteral("KALEIDROP"));
    QApplication::setApplicationDisplayName(QStringLiteral("KALEIDROP"));
    QApplication::setOrganizationName(QStringLiteral("ZEL-Software"));
    // The start screen stays the main window while hidden; the program ends when it says so.
    QApplication::setQuitOnLastWindowClosed(false);
    assets::registerFonts();

    QtLoop loop;
    // Every timer of the game on one 10 ms beat: one wake-up and one repaint for all of them.
    loop.setGrid(10);
    SystemServices desktop;
    QtSound sound(loop, [](const QString& n) { return assets::sound(n); }, assets::soundNames());

    const QString programDir = QFileInfo(desktop.programPath()).absolutePath();
    const ScoreLocation where = locateScoreFile(programDir, userDataDir());

    App game(loop, sound, desktop, where.path, where.message);
    game.shared().reportError = [](const QString& message) {
        QMessageBox::critical(nullptr, QStringLiteral("KALEIDROP"), message);
    };
    game.exitLoop = [](int code) { QCoreApplication::exit(code); };
    instance.onRaise = [&game] { game.bringToFront(); };
    instance.listen();
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app,
                     [&game](Qt::ApplicationState s) { game.activationChanged(s == Qt::ApplicationActive); });
    quitOnTerminationSignals(&app);

    // The display guard: the primary screen's resolution and depth, now and whenever a screen
    // changes.
    const auto watchDisplay = [&game] {
        if (const QScreen* s = QGuiApplication::primaryScreen()) game.displayModeSeen(s->size(), s->depth());
    };
    const auto watchScreen = [&](QScreen* s) {
        QObject::connect(s, &QScreen::geometryChanged, &app, watchDisplay);
    };
    for (QScreen* s : QGuiApplication::screens()) watchScreen(s);
    QObject::connect(&app, &QGuiApplication::screenAdded, &app, watchScreen);
    QObject::connect(&app, &QGuiApplication::primaryScreenChanged, &app, watchDisplay);

    game.showMessage = [](const QString& text) { QMessageBox::information(nullptr, QString(), text); };
    game.minimize = [] { minimieren(); };
    game.start(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
    watchDisplay();

    const int rc = QApplication::exec();
    game.shutdown();
    return rc;
}
