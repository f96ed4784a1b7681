// KADRO: the program's entry point. Builds the platform services, runs the score file's
// start-up steps and opens the game screen.
#include "resources/assets.h"
#include "game/shared.h"
#include "game/tform2.h"
#include "app/quit_on_signal.h"
#include "platform/qt_loop.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "scores/score_file.h"
#include "window/borderless.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

using namespace kadro;

namespace {

void registerCursors(CursorTable& cursors) {
    const std::pair<int, const char*> table[] = {{95, "lila"},  {96, "yellow"}, {97, "red"},
                                                 {98, "green"}, {99, "black"},  {100, "blue"}};
    for (const auto& [number, name] : table) cursors.set(number, assets::cursor(QString::fromLatin1(name)));
    QString error;
    if (const auto ani = assets::readAcon(assets::animatedCursorData(), &error)) cursors.set(101, assets::frameCursor(*ani, 0));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KALEIDROP"));
    QApplication::setOrganizationName(QStringLiteral("ZEL-Software"));
    assets::registerFonts();

    QtLoop loop;
    // Every timer of the game on one 10 ms beat: one wake-up and one repaint for all of them.
    loop.setGrid(10);
    SystemServices desktop;
    QtSound sound(loop, [](const QString& n) { return assets::sound(n); }, assets::soundNames());
    Shared shared(loop, sound, desktop);
    shared.reportError = [](const QString& message) {
        QMessageBox::critical(nullptr, QStringLiteral("KALEIDROP"), message);
    };

    const QString programDir = QFileInfo(desktop.programPath()).absolutePath();
    shared.ini = scoreFilePath(programDir, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    shared.infoThere = QFileInfo::exists(QDir(programDir).filePath(assets::infoDocumentName()));
    unscrambleAtStart(shared.ini);
    const StartSettings settings = lesen(shared.ini);
    shared.ton = settings.ton;
    shared.flags.nix = settings.nix;

    registerCursors(shared.cursors);
    shared.blckTemplate = assets::bitmap(QStringLiteral("blck"));
    shared.blck = shared.blckTemplate;

    TForm2 form(shared);
    form.random().seed(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
    form.setClockMinutes(settings.anz);
    form.FormCreate();

    bool saved = false;
    const auto save = [&] {
        if (saved || !shared.flags.hier) return;
        saved = true;
        form.eintragen();
        form.schreibenBL();
    };
    form.onEnd = [&] { form.close(); };
    form.onEscape = [&] { form.close(); };
    form.onClose = [&] { form.close(); };
    form.onMinimize = [] { minimieren(); };
    form.onInfo = [&] {
        desktop.openDocument(QDir(programDir).filePath(assets::infoDocumentName()));
    };
    QObject::connect(&app, &QCoreApplication::aboutToQuit, save);
    quitOnTerminationSignals(&app);

    // Shown at full size where the screen's set-up placed it.
    form.resize(654, 1000);
    form.show();
    form.FormShow();
    const int rc = QApplication::exec();
    save();
    return rc;
}
