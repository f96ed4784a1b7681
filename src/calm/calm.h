#pragma once
// Calm effects: for players whom flashing and moving decorations trouble, the game draws its
// effects without flashing (the laser's beam is left out) and still (the stars stand, the band
// stays). Only the drawing changes; timers, random draws and rules run as always, so a game
// plays the same either way.
//
// Like the twins of sharp.h this is a wish of the person at the screen for the whole program:
// one process-wide choice, set at the start from the desktop or the command line.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <memory>
#endif

class QDBusMessage;

namespace kadro::calm {

void setWanted(bool on);
bool wanted();

// What the desktop's settings say, each on its own; nullopt when it says nothing.
// The freedesktop settings portal's org.freedesktop.appearance reduced-motion: 1 reduce, 0 none.
std::optional<bool> fromPortal(const QVariant& value);
// GNOME's org.gnome.desktop.interface enable-animations as gsettings prints it ("false").
std::optional<bool> fromGnome(const QByteArray& gsettingsOutput);
// KDE's kdeglobals: [KDE] AnimationDurationFactor, 0 for no animations.
std::optional<bool> fromKdeGlobals(const QString& path);

// The desktop's wish, as well as it can be learnt without waiting: KDE's file at once, the
// portal over D-Bus and GNOME's setting by their answers, which come in the event loop (short
// timeouts; no bus or no answer means no wish). The portal wins over GNOME and GNOME over KDE;
// a change of the portal's setting while the game runs is followed: only as the portal itself
// sends it (its unique name, from its answer), and changes that come in a burst count once.
// On Windows the one wish is Windows' own "Show animations in Windows" (off: calm), also
// followed when it changes.
class DesktopMotion : public QObject {
    Q_OBJECT
public:
    explicit DesktopMotion(QObject* parent = nullptr);
    ~DesktopMotion() override;
    // Starts asking. kdeglobals: KDE's file ("" to look where KDE keeps it).
    void start(const QString& kdeglobals = {});
    bool calm() const;

signals:
    void changed(bool calm);

private slots:
    // The portal's SettingChanged(namespace, key, value), from the portal's own connection.
    void portalSettingChanged(const QDBusMessage& m);
    // The bus's NameOwnerChanged for the portal's name.
    void portalOwnerChanged(const QString& name, const QString& before, const QString& now);

private:
    void settle();
    void askPortal();
    void askGnome();
    // Follows the changes sent by owner (the portal's unique name; empty: none).
    void follow(const QString& owner);
    std::optional<bool> portal_, gnome_, kde_;
    std::optional<bool> heard_; // the portal's last word, taken when the settle timer fires
    QTimer settleTimer_;
    QString owner_;
    bool watchingOwner_ = false;
#ifdef Q_OS_WIN
    // Windows: "Show animations in Windows" (SPI_GETCLIENTAREAANIMATION), followed when it changes.
    void askWindows();
    std::optional<bool> windows_;
    std::unique_ptr<QAbstractNativeEventFilter> windowsWatch_;
#endif
    bool last_ = false;
};

} // namespace kadro::calm
