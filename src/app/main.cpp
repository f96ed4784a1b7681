// KADRO: the program's entry point. Reads the command line before anything else, refuses a
// second copy, opens the display (or says clearly that there is none), fits the program to a
// low screen, and runs the event loop until the program ends.
#include "accessibility/accessibility.h"
#include "controls/farb_button.h"
#include "app/app.h"
#include "gamepad/test_pad.h"
#include "app/quit_on_signal.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "buses/buses.h"
#include "calm/calm.h"
#include "controls/pict_btn.h"
#include "keys/keys.h"
#include "language/language.h"
#include "platform/device_scale.h"
#include "fullscreen/fullscreen.h"
#include "platform/qt_loop.h"
#include "platform/services.h"
#include "platform/sharp.h"
#include "platform/sound.h"
#include "platform/x11_window.h"
#include "history/recorder.h"
#include "history/transfer.h"
#include "preferences/preferences.h"
#include "settings_window/settings_window.h"
#include "resources/assets.h"
#include "scores/score_file.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>
#include <QtGui/private/qhighdpiscaling_p.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#ifdef Q_OS_WIN
#include "app/windows_console.h"
#else
#include <langinfo.h>
#endif

using namespace kadro;

namespace {

QString userName() {
    SystemServices probe;
    return probe.userName();
}

void printLine(std::FILE* to, const QString& text) {
#ifdef Q_OS_WIN
    windows::printLine(to, text);
#else
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    if (!bytes.endsWith('\n')) std::fputc('\n', to);
    std::fflush(to);
#endif
}

// While the application object is made, Qt's window-system messages are held back: when no
// window system answers, Qt ends the program with an abort and a page of advice; instead the
// player gets one line and an exit status. When it starts, the held messages go out as usual.
class DisplayGuard {
public:
    explicit DisplayGuard(std::function<void()> beforeExit) {
        beforeExit_ = std::move(beforeExit);
        previous_ = qInstallMessageHandler(&DisplayGuard::handle);
    }
    ~DisplayGuard() {
        qInstallMessageHandler(previous_);
        for (const Held& m : held_) previous_(m.type, QMessageLogContext(), m.text);
        held_.clear();
    }
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

private:
    struct Held {
        QtMsgType type;
        QString text;
    };
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const bool windowSystem = context.category && QByteArray(context.category).startsWith("qt.qpa");
        if (type == QtFatalMsg) {
            const QByteArray platform = QGuiApplication::platformName().isEmpty()
                                            ? qgetenv("QT_QPA_PLATFORM")
                                            : QGuiApplication::platformName().toLocal8Bit();
            const QByteArray display = qgetenv("DISPLAY");
            const bool x = platform.isEmpty() || platform.startsWith("xcb");
            printLine(stderr, x && !display.isEmpty()
                                  ? keys::translated("CommandLine", QT_TRANSLATE_NOOP("CommandLine",
                                        "kadro: Der Bildschirm „%1“ lässt sich nicht öffnen; KALEIDROP braucht "
                                        "einen grafischen Desktop."))
                                        .arg(QString::fromLocal8Bit(display))
                                  : keys::translated("CommandLine", QT_TRANSLATE_NOOP("CommandLine",
                                        "kadro: Das Fenstersystem%1 lässt sich nicht starten; KALEIDROP braucht "
                                        "einen grafischen Desktop."))
                                        .arg(platform.isEmpty() ? QString()
                                                                : QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(platform))));
            if (beforeExit_) beforeExit_();
            std::_Exit(1);
        }
        if (windowSystem) {
            held_.push_back({type, text});
            return;
        }
        previous_(type, context, text);
    }
    static inline QtMessageHandler previous_ = nullptr;
    static inline std::function<void()> beforeExit_;
    static inline std::vector<Held> held_;
};

// On a screen too low for the game screen everything is drawn smaller, and at the size the
// player chose (percent, 0 for "fit to screen") larger: Qt's global factor, set before any
// window exists, scales all windows, their text and their cursors alike. Returns the work area
// as it was before.
QRect fitToScreen(int percent) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect area = screen->availableGeometry();
    const double scale = startScale(percent, area.size());
    if (scale != 1.0) QHighDpiScaling::setGlobalFactor(userScaleFactor(qgetenv("QT_SCALE_FACTOR")) * scale);
    return area;
}

// On X11, Qt sends the window's changed rectangles to the server through shared memory
// (MIT-SHM) and waits for the server's completion event after every flush: a wake-up of two
// threads a frame. The game's frames are a few small rectangles, which cost less CPU and far
// fewer wake-ups sent through the socket (bench/e2e/RESULTS.md). The setting lives only while
// the application connects, so that the programs it starts (the document viewer) do not inherit
// it; QT_XCB_NO_MITSHM=1 set by the user stays, =0 keeps MIT-SHM. True when it was set here.
// What the X connection's send buffer is widened to (x11_window.h): a few frames of the
// band at scale 2.
constexpr int kX11SendBuffer = 2 << 20;
// How long the start-up waits at most for the buses around it to answer (a bus answers in a
// few milliseconds).
constexpr std::chrono::milliseconds kBusAnswerLimit{300};

bool sendFramesThroughTheSocket() {
    if (qgetenv("QT_XCB_NO_MITSHM") == "0") {
        qunsetenv("QT_XCB_NO_MITSHM");
        return false;
    }
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) return false;
    qputenv("QT_XCB_NO_MITSHM", "1");
    return true;
}

// Qt has read the locale from the environment; where its character type is not UTF-8 (the
// plain "C" locale of a bare session), it becomes a UTF-8 one, as Qt's own texts are.
void readTextAsUtf8() {
#ifdef Q_OS_WIN
    // Windows has no such locale setting: Qt's text goes through its own conversions there.
#else
    const QByteArray codeset = nl_langinfo(CODESET);
    if (codeset.compare("UTF-8", Qt::CaseInsensitive) == 0 || codeset.compare("utf8", Qt::CaseInsensitive) == 0)
        return;
    for (const QByteArray& name : utf8Locales(std::setlocale(LC_CTYPE, nullptr)))
        if (std::setlocale(LC_CTYPE, name.constData())) return;
#endif
}

// For screen readers: the start screen's pictures that are pressed and the notices' close
// buttons, which have no words of their own (the rest and the game screen are described in
// src/accessibility).
void describeForScreenReaders(App& game) {
    TForm1& start = game.form1();
    // The sound switch is two pictures, the one of the sound off and the one of it on, one
    // shown at a time.
    for (Image* sound : {start.noton, start.notok})
        if (sound) {
            accessibility::pressable(sound); // named by their tool tips
            accessibility::keys(sound, QStringLiteral("L"));
            accessibility::toggle(sound, [on = sound == start.notok] { return on; });
        }
    for (Image* logo : {start.Image1, start.grauco})
        if (logo) accessibility::pressable(logo, QCoreApplication::translate("Accessibility", "Titelbild: Animation an oder aus"));
    accessibility::keys(start.FarbButton1, QStringLiteral("W"));
    accessibility::keys(start.FarbButton2, QStringLiteral("A"));
    accessibility::keys(start.FarbButton3, QStringLiteral("I"));
    for (Form* notice : {static_cast<Form*>(&game.form3()), static_cast<Form*>(&game.form4())}) accessibility::alert(notice);
    for (QWidget* close : {static_cast<QWidget*>(game.form3().aus), static_cast<QWidget*>(game.form4().aus)})
        if (close) {
            close->setAccessibleName(QCoreApplication::translate("Accessibility", "Schließen"));
            accessibility::keys(close, QStringLiteral("Return"));
        }
    accessibility::describe(game.form2());
}

// --export-history and --import-history: the history beside the score file, as the game finds
// it, to or from a CSV file; no display, no lock (the database takes care of a game running).
int transferHistory(int argc, char** argv, const CommandLine& command) {
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KALEIDROP"));
    QCoreApplication::setOrganizationName(QStringLiteral("ZEL-Software"));
    language::install(core, language::choice(command.language));
    const ScoreLocation where = locateScoreFile(QCoreApplication::applicationDirPath(), userDataDir());
    const QString path = history::pathBeside(where.path);
    const history::Transfer done = command.action == CommandLine::Action::ExportHistory
                                       ? history::exportHistory(path, command.historyFile)
                                       : history::importHistory(path, command.historyFile);
    if (!done.message.isEmpty()) printLine(done.exitCode == 0 ? stdout : stderr, QStringLiteral("kadro: ") + done.message);
    return done.exitCode;
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine command = parseCommandLine(arguments, GetVersion());
    if (command.action == CommandLine::Action::ExportHistory || command.action == CommandLine::Action::ImportHistory)
        return transferHistory(argc, argv, command);
    if (command.action != CommandLine::Action::Run) {
        printLine(command.action == CommandLine::Action::Error ? stderr : stdout, command.text);
        return command.exitCode();
    }

    // From here on a termination signal ends the start-up at once, whatever step it is in.
    catchTerminationSignals();

    // Until the application has its catalogues, what the program says on the command line comes
    // from the catalogue of the language it will speak.
    QTranslator earlyCatalogue;
    language::loadCatalogue(earlyCatalogue, language::choice(command.language));
    std::optional<keys::Speaking> speakingEarly(std::in_place, &earlyCatalogue);

    const SessionEnv session = SessionEnv::current();
    if (const QByteArray platform = preferredPlatform(session); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    if (const QString missing = missingDisplay(SessionEnv::current()); !missing.isEmpty()) {
        printLine(stderr, keys::translated("CommandLine", QT_TRANSLATE_NOOP("CommandLine",
                              "kadro: %1; KALEIDROP braucht einen grafischen Desktop.")).arg(missing));
        return 1;
    }

    // The buses around the program are asked, on threads of their own, while the start-up goes on;
    // Qt is given only those that answered (buses.h).
    buses::Look surroundings(buses::Surroundings::fromEnvironment(qgetenv("QT_QPA_PLATFORM")), kBusAnswerLimit);

    // A second copy asks the first to come to the front and ends: no window, no sound, no file.
    std::optional<SingleInstance> instance(std::in_place, SingleInstance::defaultFolder(), userName());
    // --settings asks a copy that runs for its settings window instead.
    if (command.settings) instance->setRequest("settings");
    if (!instance->claim()) return 0;
    if (instance->holdsLock()) removeOnEarlyEnd(instance->lockPath(), instance->serverName());

    {
        const buses::Decision buses = buses::decide(surroundings.surroundings(), surroundings.findings());
        for (const QString& line : buses.said) printLine(stderr, QStringLiteral("kadro: %1").arg(line));
        buses::apply(buses);
    }

    std::optional<QApplication> application;
    {
        DisplayGuard guard([&instance] { instance.reset(); });
        const bool noShmHere = sendFramesThroughTheSocket();
        application.emplace(argc, argv);
        if (noShmHere) qunsetenv("QT_XCB_NO_MITSHM");
    }
    QApplication& app = *application;
    // The program's own settings (beyond the score file): the language as kept is read before
    // anything speaks.
    Preferences preferences(Preferences::defaultPath());
    // Room for a few frames on the X connection's socket: a frame is written without waiting.
    x11::widenSendBuffer(kX11SendBuffer);
    // A held key's repeats come as presses alone: its one release is the real one.
    x11::reportRealReleasesOnly();
    readTextAsUtf8();
    // No display name: Qt would add it to every window title that does not end with it, and the
    // start screen's caption must reach the task bar as it is.
    QApplication::setApplicationName(QStringLiteral("KALEIDROP"));
    QApplication::setApplicationVersion(GetVersion());
    QApplication::setOrganizationName(QStringLiteral("ZEL-Software"));
    QGuiApplication::setDesktopFileName(QStringLiteral(KADRO_APP_ID));
    {
        const QString kept = preferences.string(QString::fromLatin1(settings::kLanguage));
        const QString wanted = !command.language.isEmpty() ? command.language
                               : language::available().contains(kept) ? kept
                                                                      : QString();
        language::install(app, language::choice(wanted));
    }
    speakingEarly.reset();
    // The start screen stays the main window while hidden; the program ends when it says so.
    QApplication::setQuitOnLastWindowClosed(false);

    SystemServices desktop;
    desktop.setUnscaledWorkArea(fitToScreen(settings::storedSize(preferences)));
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        // Below one device pixel per logical pixel Qt's own widgets need their painting fitted;
        // above it the pictures come from their twins drawn at twice the size.
        if (s->devicePixelRatio() < 1.0) QApplication::setStyle(fittedStyle(QApplication::style()));
        sharp::setTwinsWanted(s->devicePixelRatio() > 1.0);
    }
    QApplication::setWindowIcon(assets::windowIcon());
    assets::registerFonts();

    // Screen readers learn the controls the program paints itself.
    accessibility::install();

    QtLoop loop;
    // Every timer of the game on one 10 ms beat: one wake-up and one repaint for all of them.
    loop.setGrid(10);
    // Without a sound server the game plays silently, and the audio library's complaint about it
    // is no business of the player's terminal.
    hushAudioLibrary();
    QtSound sound(loop, [](const QString& n) { return assets::sound(n); }, assets::soundNames());

    // The scores: a portable copy's own file next to the program, otherwise the user's; with no
    // usable folder the player is told once and plays on without them.
    const QString programDir = QFileInfo(desktop.programPath()).absolutePath();
    const ScoreLocation where = locateScoreFile(programDir, userDataDir());
    keepOnEarlyEnd(where.path);

    // Every game's result also goes into the history beside the score file; what keeps it from
    // being kept is told once on standard error, and the game plays on.
    history::Recorder gameHistory(history::pathBeside(where.path),
                                  [](const QString& message) { printLine(stderr, QStringLiteral("kadro: ") + message); });

    App game(loop, sound, desktop, where.path, where.message, where.readOnly);
    game.shared().resultEntered = [&gameHistory](int number, const history::GameRecord& result) {
        gameHistory.record(number, result);
    };
    game.setHistory(&gameHistory);
    game.shared().reportError = [](const QString& message) {
        // An end the system asked for has nobody to close a box: the message goes to standard
        // error, and the end goes on.
        if (terminationSignalled())
            printLine(stderr, QStringLiteral("kadro: %1").arg(message));
        else
            QMessageBox::critical(nullptr, QStringLiteral("KALEIDROP"), message);
    };
    game.exitLoop = [](int code) { QCoreApplication::exit(code); };
    // The look: shapes as stored (or as the command line says, for this run).
    game.usePreferences(preferences);
    game.shared().shapes = chosen(command.shapes, preferences.shapes());
    game.shared().keepShapes = [&preferences](bool on) { preferences.setShapes(on); };
    // Calm effects as the command line says, or as the player chose in the settings, or as the
    // desktop wishes, also when that changes.
    calm::DesktopMotion motion;
    bool screensUp = false;
    std::optional<bool> calmChoice = command.calm ? command.calm : settings::storedCalm(preferences);
    if (command.calm) {
        calm::setWanted(*command.calm);
    } else {
        QObject::connect(&motion, &calm::DesktopMotion::changed, &app, [&game, &screensUp, &calmChoice](bool on) {
            if (calmChoice) return;
            calm::setWanted(on);
            if (screensUp) game.form2().calmChanged();
        });
        motion.start();
        calm::setWanted(calmChoice.value_or(motion.calm()));
    }
    game.onCalmChosen = [&game, &motion, &calmChoice, &screensUp](std::optional<bool> on) {
        calmChoice = on;
        calm::setWanted(on.value_or(motion.calm()));
        if (screensUp) game.form2().calmChanged();
    };
    // The volume of every cue.
    sound.setVolume(command.volume.value_or(preferences.integer(QString::fromLatin1(settings::kVolume), 100, 0, 100)));
    instance->onRaise = [&game] { game.bringToFront(); };
    instance->onSettings = [&game] {
        game.bringToFront();
        game.openSettings();
    };
    instance->listen();
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app,
                     [&game](Qt::ApplicationState s) { game.activationChanged(s == Qt::ApplicationActive); });
    // A signal ends as Esc does: a landing under way stops with the result as it stood.
    quitOnTerminationSignals(&app, [&game] { game.endNow(); });
#ifdef Q_OS_WIN
    // A logoff or a shutdown does not wait for the loop to return: the end completes at once.
    finishOnSessionEnd([&game] { game.shutdown(); });
#endif

    // The display guard: the primary screen's resolution and depth, now and whenever a screen
    // changes.
    // In device pixels: full screen changes the program's own scale of a screen, which is no
    // change of the display.
    const auto watchDisplay = [&game] {
        if (const QScreen* s = QGuiApplication::primaryScreen())
            game.displayModeSeen(fullscreen::nativeSize(*s), s->depth());
    };
    const auto watchScreen = [&](QScreen* s) {
        QObject::connect(s, &QScreen::geometryChanged, &app, watchDisplay);
    };
    for (QScreen* s : QGuiApplication::screens()) watchScreen(s);
    QObject::connect(&app, &QGuiApplication::screenAdded, &app, watchScreen);
    QObject::connect(&app, &QGuiApplication::primaryScreenChanged, &app, watchDisplay);

    game.showMessage = [](const QString& text) { QMessageBox::information(nullptr, QString(), text); };
    game.minimize = [&game] {
        // The game screen minimised in a window of its own, as the rules know it.
        game.fullScreen().setOn(false);
        minimieren();
    };
    game.start(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
    // The aiming guide as kept (or as the command line says, for this run).
    game.aimingGuide().setOn(chosen(command.guide, preferences.aimingGuide()));
    game.aimingGuide().keep = [&preferences](bool on) { preferences.setAimingGuide(on); };
    // The player's name, keys and the question before an end, as kept or for this run.
    {
        const QString name = command.name ? *command.name : settings::storedName(preferences);
        game.form2().setPlayerName(name.isEmpty() ? desktop.userName() : name);
        game.keyMap().setOwn(settings::storedKeys(preferences));
        for (auto it = command.keys.cbegin(); it != command.keys.cend(); ++it)
            game.keyMap().assign(it.key().toLatin1().constData(), it.value());
        game.quitGuard().setOn(
            command.askBeforeQuit.value_or(preferences.boolean(QString::fromLatin1(settings::kAskBeforeQuit), false)));
    }
    // The gamepads, unless the player turned them off; the setting is followed when it changes.
    {
        const QString padKey = QString::fromLatin1(gamepad::kSetting);
        const auto followPads = [&game, &preferences, padKey] {
            if (!game.gamepad().setOn(preferences.boolean(padKey, true)))
                printLine(stderr, QStringLiteral("kadro: gamepads: %1").arg(game.gamepad().pads().problem()));
        };
        if (gamepad::builtIn()) {
            followPads();
            QObject::connect(&preferences, &Preferences::changed, &app, [followPads, padKey](const QString& key) {
                if (key == padKey) followPads();
            });
        }
    }
    // The end-to-end tests' virtual pad (nothing without the variable).
    std::unique_ptr<gamepad::TestPad> testPad;
    if (const QString script = qEnvironmentVariable(gamepad::kTestScriptVariable); !script.isEmpty()) {
        QString why;
        std::vector<gamepad::TestStep> steps = gamepad::parseTestScript(script, &why);
        if (steps.empty() || !game.gamepad().isOn()) {
            printLine(stderr, QStringLiteral("kadro: %1 ignored: %2")
                                  .arg(QString::fromLatin1(gamepad::kTestScriptVariable),
                                       why.isEmpty() ? QStringLiteral("no gamepads") : why));
        } else {
            testPad = std::make_unique<gamepad::TestPad>(loop, game.gamepad().pads(), std::move(steps));
            testPad->start();
        }
    }
    screensUp = true;
    describeForScreenReaders(game);
    watchDisplay();
    // kadro --settings (the desktop entry's action): the settings over the start screen.
    if (command.settings) game.openSettings();

    // An end asked for while the windows were made (Esc while a start-up message was open) has
    // already left its loop: the program ends without entering another.
    startOrderlyEnds();
    const int rc = game.endRequested() || terminationSignalled() ? 0 : QApplication::exec();
    game.shutdown();
    return rc;
}
