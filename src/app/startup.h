#pragma once
// What the program decides before its windows exist: the command line, the window system to
// use, whether there is a display at all, and how far the whole program must shrink to fit a
// low screen. Plain functions of their inputs, so every rule is tested without a display.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace kadro {

struct CommandLine {
    // ExportHistory, ImportHistory: the game history to or from historyFile, without a display.
    enum class Action { Run, Help, Version, Error, ExportHistory, ImportHistory };
    Action action = Action::Run;
    // What to print before ending: the help, the version line or the error message.
    QString text;
    // --language: the language to speak instead of the desktop's; empty without the option.
    QString language;
    // 0 after the help and the version, 2 after a bad command line.
    int exitCode() const { return action == Action::Error ? 2 : 0; }
    // --shapes / --no-shapes, --calm / --no-calm and --guide / --no-guide, when given (the
    // last one counts).
    std::optional<bool> shapes, calm, guide;
    // --export-history / --import-history: the CSV file.
    QString historyFile;
    // --volume, --name, --ask-before-quit / --no-ask-before-quit, --key (for this run), when given.
    std::optional<int> volume;
    std::optional<QString> name;
    std::optional<bool> askBeforeQuit;
    QMap<QString, int> keys; // action -> Qt::Key
    // --settings: the settings window at once (in the copy already running, if there is one).
    bool settings = false;
};

// arguments: the whole command line, the program's name first. The game takes --help and
// --version (and their short forms), --language and the look's options above; Qt's own options are refused like any other, the
// environment (QT_QPA_PLATFORM, DISPLAY) chooses the window system.
CommandLine parseCommandLine(const QStringList& arguments, const QString& version);

// The environment the window-system choice depends on.
struct SessionEnv {
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray display;        // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    static SessionEnv current();
};

// The value QT_QPA_PLATFORM is to get, empty to leave it as it is. In a Wayland session the
// game runs through XWayland (xcb) when X is there and the user chose no platform: Wayland
// lets no window place itself, and the start screen's glide and the dragging need that.
QByteArray preferredPlatform(const SessionEnv& env);

// Why the window system cannot be reached, in one line; empty when a display may be there
// (Qt itself still finds out whether it answers). Only the plain case is seen here: the X
// platform on Linux with no DISPLAY named.
QString missingDisplay(const SessionEnv& env);

// Where the information document (name) is: next to the program first, then in the data
// folder, given relative to the program's folder as installed (dataFromProgram). When neither
// holds it, the place next to the program, where it is then missing.
QString infoDocumentPath(const QString& programDir, const QString& dataFromProgram, const QString& name);

// The character-type locales to try, in order, when the one the environment chose (current, as
// setlocale names it) does not read UTF-8: the same language in UTF-8, then the plain UTF-8
// locale under its two spellings. Qt hands its texts to Xlib as UTF-8 and Xlib reads them in
// the character type of the locale, so the window titles the X server keeps for older readers
// (WM_NAME) come out right only in a UTF-8 locale.
QList<QByteArray> utf8Locales(const QByteArray& current);

// The height of work area the game needs: the game screen is 1000 pixels high and stands 10
// pixels below the top; and its width.
inline constexpr int kNeededHeight = 1010;
inline constexpr int kNeededWidth = 654;
// While it unfolds the game screen is 1009 pixels high for one step: a scaled program makes
// room for that too, so that no window manager pushes the screen up to keep it in the work area.
inline constexpr int kFittedHeight = 10 + 1009;
// The factor by which the whole program is scaled so the game screen fits a work area of this
// size (in the units Qt gives before the program scales itself): 1 when the work area is
// kNeededHeight x kNeededWidth or more, otherwise a little under the exact fit of
// kFittedHeight x kNeededWidth, so that the scaled work area holds that after Qt's rounding.
// Never below kMinScale; 1 for an empty area.
inline constexpr double kMinScale = 0.25;
double fitScale(QSize workArea);

// The sizes a player may choose for the whole program, in percent of its own pixels; 0 stands
// for "fit to screen", the size the program takes by itself (fitScale).
inline constexpr int kChosenSizes[] = {100, 125, 150, 200};
// Whether the game screen stands whole in a work area of this size (Qt's units before the
// program scales itself) at percent.
bool sizeFits(int percent, QSize workArea);
// The factor the program is drawn at: fitted to the screen for 0 or a size it does not know; a
// chosen size where the game screen fits at it, otherwise the largest smaller one that fits (a
// size kept from a larger screen must not put the game screen out of reach), otherwise fitted.
double startScale(int percent, QSize workArea);

// The global scale factor the user gave Qt (QT_SCALE_FACTOR), 1 without one; the fitted factor
// multiplies it.
double userScaleFactor(const QByteArray& qtScaleFactor);

} // namespace kadro
