#include "settings_window/settings_window.h"

#include "game/pictures.h"
#include "gamepad/gamepad.h"
#include "overlay/plate.h"
#include "platform/device_scale.h"
#include "platform/services.h"
#include "preferences/preferences.h"
#include "scores/score_text.h"
#include "window/borderless.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace kadro::settings {

namespace {

QString words(const char* text) { return QCoreApplication::translate("Settings", text); }

QString rgb(TColor c) { return toQColor(c).name(); }

// The game's colours on Qt's own controls: the plate's green, the list's light text, the
// heading's yellow where a control has the keyboard.
QString gameStyle() {
    return QStringLiteral(
               "QLabel { color: %1; }"
               "QLabel#heading { color: %2; }"
               "QCheckBox { color: %1; spacing: 8px; }"
               "QCheckBox:focus { color: %2; }"
               "QComboBox, QLineEdit, QPushButton { color: %1; background: %3; border: 2px solid %4;"
               " border-radius: 4px; padding: 2px 8px; }"
               "QComboBox:focus, QLineEdit:focus, QPushButton:focus { border-color: %2; color: %2; }"
               "QComboBox QAbstractItemView { color: %1; background: %3; selection-background-color: %4; }"
               "QSlider::groove:horizontal { height: 6px; background: %3; border: 1px solid %4; }"
               "QSlider::handle:horizontal { width: 16px; margin: -6px 0; background: %1; border-radius: 4px; }"
               "QSlider:focus::handle:horizontal { background: %2; }")
        .arg(rgb(overlay::kText), rgb(overlay::kTitle), rgb(overlay::kDark), rgb(overlay::kLight));
}

} // namespace

QString keyOf(const char* action) { return QStringLiteral("Keys/%1").arg(QString::fromLatin1(action)); }

QMap<QString, int> storedKeys(const Preferences& p) {
    QMap<QString, int> out;
    for (const keys::Binding& b : keys::bindings(keys::Screen::Game))
        if (keys::changeable(b))
            if (const int k = keys::keyOfWord(p.string(keyOf(b.id)))) out.insert(QString::fromLatin1(b.id), k);
    return out;
}

void storeKeys(Preferences& p, const keys::KeyMap& map) {
    for (const keys::Binding& b : keys::bindings(keys::Screen::Game)) {
        if (!keys::changeable(b)) continue;
        const auto it = map.own().constFind(QString::fromLatin1(b.id));
        if (it == map.own().cend())
            p.remove(keyOf(b.id));
        else
            p.setString(keyOf(b.id), keys::keyWord(*it));
    }
}

QString storedName(const Preferences& p) { return p.string(QString::fromLatin1(kName)).trimmed().left(kNameFieldLength); }

std::optional<bool> storedCalm(const Preferences& p) {
    const QString c = p.string(QString::fromLatin1(kCalm));
    if (c == QLatin1String("on")) return true;
    if (c == QLatin1String("off")) return false;
    return std::nullopt;
}

// A key of the list: Enter or Space (or a click) waits for the key to give the action.
class KeyButton final : public QPushButton {
public:
    KeyButton(SettingsWindow& window, const keys::Binding& b, QWidget* parent)
        : QPushButton(parent), window_(window), binding_(b) {
        connect(this, &QPushButton::clicked, this, [this] { listen(true); });
    }
    const keys::Binding& binding() const { return binding_; }
    bool listening() const { return listening_; }
    void show(const QString& keys) {
        setText(keys);
        setAccessibleName(QStringLiteral("%1: %2").arg(keys::shortName(binding_), keys));
    }
    void listen(bool on) {
        listening_ = on;
        if (on) {
            setText(QCoreApplication::translate("Settings", "Taste drücken …"));
            setAccessibleName(QStringLiteral("%1: %2").arg(keys::shortName(binding_), text()));
        }
    }
    std::function<void()> refresh;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!listening_) {
            QPushButton::keyPressEvent(e);
            return;
        }
        e->accept();
        if (e->isAutoRepeat()) return;
        listening_ = false;
        // Esc leaves the key as it was; a key with a modifier is no key of the game.
        if (e->key() != Qt::Key_Escape && e->modifiers() == Qt::NoModifier) window_.giveKey(binding_.id, e->key());
        if (refresh) refresh();
    }
    void focusOutEvent(QFocusEvent* e) override {
        if (listening_) {
            listening_ = false;
            if (refresh) refresh();
        }
        QPushButton::focusOutEvent(e);
    }

private:
    SettingsWindow& window_;
    keys::Binding binding_;
    bool listening_ = false;
};

SettingsWindow::SettingsWindow(Preferences& prefs, Target& target, keys::KeyMap& map, DragState& drag,
                               const DesktopServices& desktop)
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint), prefs_(prefs), target_(target), map_(map),
      drag_(drag), desktop_(desktop) {
    setWindowTitle(QCoreApplication::translate("Settings", "KALEIDROP – Einstellungen"));
    setAccessibleName(QCoreApplication::translate("Settings", "Einstellungen"));
    setFont(pictures::rounded(17));
    setStyleSheet(gameStyle());
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(overlay::kFrame + 16, overlay::kFrame + 10, overlay::kFrame + 16, overlay::kFrame + 14);
    auto* heading = new QLabel(QCoreApplication::translate("Settings", "Einstellungen"), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(pictures::rounded(26));
    heading->setAlignment(Qt::AlignCenter);
    outer->addWidget(heading);

    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto* general = new QGridLayout;
    general->setVerticalSpacing(10);
    general->setHorizontalSpacing(12);
    columns->addLayout(general, 1);
    columns->addSpacing(24);
    auto* keyGrid = new QGridLayout;
    keyGrid->setVerticalSpacing(4);
    columns->addLayout(keyGrid, 1);

    int row = 0;
    const auto labelled = [&](const char* text, QWidget* control) {
        auto* l = new QLabel(words(text), this);
        l->setBuddy(control);
        control->setAccessibleName(words(text));
        general->addWidget(l, row, 0);
        general->addWidget(control, row, 1);
        ++row;
    };
    language = new QComboBox(this);
    language->addItem(QCoreApplication::translate("Settings", "wie der Desktop"), QString());
    language->addItem(QStringLiteral("Deutsch"), QStringLiteral("de"));
    language->addItem(QStringLiteral("English"), QStringLiteral("en"));
    labelled(QT_TRANSLATE_NOOP("Settings", "Sprache"), language);
    auto* languageNote = new QLabel(QCoreApplication::translate("Settings", "(ab dem nächsten Start)"), this);
    languageNote->setFont(pictures::rounded(14));
    general->addWidget(languageNote, row++, 1);
    shapes = new QCheckBox(QCoreApplication::translate("Settings", "Formen auf den Steinen"), this);
    general->addWidget(shapes, row++, 0, 1, 2);
    calm = new QComboBox(this);
    calm->addItem(QCoreApplication::translate("Settings", "wie der Desktop"), QStringLiteral("desktop"));
    calm->addItem(QCoreApplication::translate("Settings", "an"), QStringLiteral("on"));
    calm->addItem(QCoreApplication::translate("Settings", "aus"), QStringLiteral("off"));
    labelled(QT_TRANSLATE_NOOP("Settings", "Ruhige Effekte"), calm);
    guide = new QCheckBox(QCoreApplication::translate("Settings", "Zielhilfe"), this);
    general->addWidget(guide, row++, 0, 1, 2);
    volume = new QSlider(Qt::Horizontal, this);
    volume->setRange(0, 100);
    volume->setSingleStep(5);
    volume->setPageStep(20);
    labelled(QT_TRANSLATE_NOOP("Settings", "Lautstärke"), volume);
    name = new QLineEdit(this);
    name->setMaxLength(kNameFieldLength);
    labelled(QT_TRANSLATE_NOOP("Settings", "Name"), name);
    askBeforeQuit = new QCheckBox(QCoreApplication::translate("Settings", "Vor dem Beenden eines Spiels nachfragen"), this);
    general->addWidget(askBeforeQuit, row++, 0, 1, 2);
    const int gamepadRow = gamepad::builtIn() ? row++ : -1;
    general->setRowStretch(row, 1);

    auto* keysHeading = new QLabel(QCoreApplication::translate("Settings", "Tasten im Spielfenster"), this);
    keysHeading->setObjectName(QStringLiteral("heading"));
    keyGrid->addWidget(keysHeading, 0, 0, 1, 2);
    int keyRow = 1;
    for (const keys::Binding& b : keys::bindings(keys::Screen::Game)) {
        if (!keys::changeable(b)) continue;
        auto* l = new QLabel(keys::shortName(b), this);
        auto* button = new KeyButton(*this, b, this);
        button->setMinimumWidth(150);
        button->refresh = [this] { showKeys(); };
        l->setBuddy(button);
        keyGrid->addWidget(l, keyRow, 0);
        keyGrid->addWidget(button, keyRow, 1);
        keyButtons.push_back(button);
        ++keyRow;
    }
    defaultKeys = new QPushButton(QCoreApplication::translate("Settings", "Standardtasten"), this);
    keyGrid->addWidget(defaultKeys, keyRow, 1);

    closeButton = new QPushButton(QCoreApplication::translate("Settings", "Schließen"), this);
    // The gamepad's switch last in the keyboard's order (the keys before it stay where they were).
    if (gamepadRow >= 0) {
        gamepad = new QCheckBox(QCoreApplication::translate("Settings", "Gamepad benutzen"), this);
        general->addWidget(gamepad, gamepadRow, 0, 1, 2);
        connect(gamepad, &QCheckBox::toggled, this, [this](bool on) {
            if (!loading_) prefs_.setBoolean(QString::fromLatin1(gamepad::kSetting), on);
        });
    }
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(closeButton);
    bottom->addStretch(1);
    outer->addSpacing(8);
    outer->addLayout(bottom);

    // Each change at once, and kept.
    connect(language, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) prefs_.setString(QString::fromLatin1(kLanguage), language->currentData().toString());
    });
    connect(shapes, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) target_.setShapes(on);
    });
    connect(calm, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_) return;
        const QString c = calm->currentData().toString();
        prefs_.setString(QString::fromLatin1(kCalm), c);
        target_.setCalm(c == QLatin1String("desktop") ? std::nullopt : std::optional<bool>(c == QLatin1String("on")));
    });
    connect(guide, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) target_.setGuide(on);
    });
    connect(volume, &QSlider::valueChanged, this, [this](int v) {
        if (loading_) return;
        prefs_.setInteger(QString::fromLatin1(kVolume), v);
        target_.setVolume(v);
    });
    connect(name, &QLineEdit::textEdited, this, [this](const QString& text) {
        prefs_.setString(QString::fromLatin1(kName), text.trimmed());
        target_.setPlayerName(text.trimmed());
    });
    connect(askBeforeQuit, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_) return;
        prefs_.setBoolean(QString::fromLatin1(kAskBeforeQuit), on);
        target_.setAskBeforeQuit(on);
    });
    connect(defaultKeys, &QPushButton::clicked, this, [this] {
        map_.reset();
        storeKeys(prefs_, map_);
        target_.keysChanged();
        showKeys();
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    tell = [](QWidget* over, const QString& text) {
        (void)over;
        (void)text;
    };
}

void SettingsWindow::load() {
    loading_ = true;
    language->setCurrentIndex(std::max(0, language->findData(prefs_.string(QString::fromLatin1(kLanguage)))));
    shapes->setChecked(target_.shapes());
    const std::optional<bool> c = storedCalm(prefs_);
    calm->setCurrentIndex(!c ? 0 : *c ? 1 : 2);
    guide->setChecked(target_.guide());
    volume->setValue(prefs_.integer(QString::fromLatin1(kVolume), 100, 0, 100));
    const QString stored = storedName(prefs_);
    name->setPlaceholderText(target_.loginName());
    name->setText(stored);
    askBeforeQuit->setChecked(prefs_.boolean(QString::fromLatin1(kAskBeforeQuit), false));
    if (gamepad) gamepad->setChecked(prefs_.boolean(QString::fromLatin1(gamepad::kSetting), true));
    showKeys();
    loading_ = false;
}

void SettingsWindow::showKeys() {
    for (KeyButton* b : keyButtons) b->show(map_.keysText(keys::Screen::Game, b->binding().id));
}

bool SettingsWindow::giveKey(const char* action, int qtKey, QString* why) {
    QString reason;
    if (!map_.assign(action, qtKey, &reason)) {
        refusal_ = reason;
        if (why) *why = reason;
        if (tell) tell(this, reason);
        showKeys();
        return false;
    }
    refusal_.clear();
    storeKeys(prefs_, map_);
    target_.keysChanged();
    showKeys();
    return true;
}

void SettingsWindow::showOver(QWidget* screen) {
    load();
    adjustSize();
    const QRect area = screen && screen->isVisible() ? screen->geometry() : desktop_.workArea();
    move(area.center() - rect().center());
    show();
    raise();
    activateWindow();
    language->setFocus();
}

void SettingsWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    fitToDevice(p);
    overlay::paintPlate(p, rect());
}

void SettingsWindow::keyPressEvent(QKeyEvent* e) {
    // Esc (and Enter outside a control that takes it) closes the window; a key being chosen
    // takes its own Esc.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void SettingsWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) festlegen(drag_, desktop_, *this);
}

void SettingsWindow::mouseMoveEvent(QMouseEvent*) {
    if (drag_.isdown) verschieben(drag_, desktop_, *this, desktop_.workArea());
}

void SettingsWindow::mouseReleaseEvent(QMouseEvent*) { drag_.isdown = false; }

} // namespace kadro::settings
