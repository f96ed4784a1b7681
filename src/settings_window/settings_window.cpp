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
#include <QGuiApplication>
#include <QScreen>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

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

// The same colours as a palette, for a program drawn below one device pixel a pixel (a low
// screen): there the style sheet's own drawing (the fields' frames, the slider) is not fitted to
// the device and landed outside the window, so the slider and the name field did not show. The
// application's style draws every part through the fitted steps.
QPalette gamePalette(QPalette p) {
    const QColor text = toQColor(overlay::kText), title = toQColor(overlay::kTitle);
    const QColor dark = toQColor(overlay::kDark), light = toQColor(overlay::kLight);
    // The fields and the check boxes' squares darker than the plate, as the board is: the plate's
    // own dark green hardly set them off.
    const QColor field = dark.darker(150);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, toQColor(overlay::kPlate));
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, field);
        p.setColor(group, QPalette::AlternateBase, field);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, dark);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, light);
        p.setColor(group, QPalette::HighlightedText, title);
        p.setColor(group, QPalette::PlaceholderText, light);
        p.setColor(group, QPalette::Light, light);
        p.setColor(group, QPalette::Dark, dark);
    }
    // A control that cannot act now: on the same plate, its words dimmed.
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
                            QPalette::Light, QPalette::Dark})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, light);
    return p;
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

int storedSize(const Preferences& p) {
    bool ok = false;
    const int percent = p.string(QString::fromLatin1(kSize)).toInt(&ok);
    if (!ok) return 0;
    for (const int known : kSizes)
        if (known == percent) return percent;
    return 0;
}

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
    // As the program was scaled when it started (main); one screen's ratio serves for all.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool fitted = screen && screen->devicePixelRatio() < 1.0;
    if (fitted)
        setPalette(gamePalette(palette()));
    else
        setStyleSheet(gameStyle());
    const auto asHeading = [fitted](QLabel* l) {
        l->setObjectName(QStringLiteral("heading"));
        if (!fitted) return;
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, toQColor(overlay::kTitle));
        l->setPalette(p);
    };
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(overlay::kFrame + 16, overlay::kFrame + 10, overlay::kFrame + 16, overlay::kFrame + 14);
    auto* heading = new QLabel(QCoreApplication::translate("Settings", "Einstellungen"), this);
    asHeading(heading);
    heading->setFont(pictures::rounded(26));
    heading->setAlignment(Qt::AlignCenter);
    outer->addWidget(heading);

    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto* general = new QGridLayout;
    general->setVerticalSpacing(10);
    general->setHorizontalSpacing(12);
    // Each column as wide as its texts ask: shared out evenly, the keys' column was given less
    // than its longest key needs and cut it.
    columns->addLayout(general);
    columns->addSpacing(24);
    auto* keyGrid = new QGridLayout;
    keyGrid->setVerticalSpacing(4);
    columns->addLayout(keyGrid);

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
    sizes = new QComboBox(this);
    for (const int percent : kSizes)
        sizes->addItem(percent == 0 ? QCoreApplication::translate("Settings", "an den Bildschirm angepasst")
                                   : QCoreApplication::translate("Settings", "%1 %").arg(percent),
                      percent == 0 ? QStringLiteral("fit") : QString::number(percent));
    labelled(QT_TRANSLATE_NOOP("Settings", "Größe"), sizes);
    // Both apply from the next start: every window is made in the language and at the size.
    auto* nextStart = new QLabel(QCoreApplication::translate("Settings", "(ab dem nächsten Start)"), this);
    nextStart->setFont(pictures::rounded(14));
    general->addWidget(nextStart, row++, 1);
    fullScreen = new QCheckBox(QCoreApplication::translate("Settings", "Vollbild (F11)"), this);
    general->addWidget(fullScreen, row++, 0, 1, 2);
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
    asHeading(keysHeading);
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
    connect(sizes, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) prefs_.setString(QString::fromLatin1(kSize), sizes->currentData().toString());
    });
    connect(fullScreen, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_) return;
        target_.setFullScreen(on);
        // As it is now (a switch the game screen could not take stays as it was).
        const QSignalBlocker still(fullScreen);
        fullScreen->setChecked(target_.fullScreen());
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
    {
        // A size at which the game screen would not fit this screen is not offered; the one kept
        // stays shown (the program took the largest that fits instead).
        const int kept = storedSize(prefs_);
        auto* items = qobject_cast<QStandardItemModel*>(sizes->model());
        for (int i = 0; i < sizes->count(); ++i) {
            const int percent = kSizes[i];
            if (QStandardItem* item = items ? items->item(i) : nullptr)
                item->setEnabled(percent == 0 || percent == kept || target_.sizeFits(percent));
            if (percent == kept) sizes->setCurrentIndex(i);
        }
    }
    fullScreen->setChecked(target_.fullScreen());
    // Only with the game screen in front and whole.
    fullScreen->setEnabled(target_.canFullScreen());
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
    // The size the layout asks for, not adjustSize's: that stops at two thirds of the screen and
    // squeezed the controls (a 1280 x 800 screen lost the slider and the name field, and the
    // keys' texts were cut). Only a work area smaller than the window bounds it.
    if (layout()) {
        layout()->invalidate(); // the keys' texts were just set
        layout()->activate();
    }
    const QRect work = desktop_.workArea();
    resize(sizeHint().boundedTo(work.size()));
    const QRect area = screen && screen->isVisible() ? screen->geometry() : work;
    QRect placed(QPoint(), size());
    placed.moveCenter(area.center());
    // Whole on the work area, even over a screen that is partly off it (the start screen gliding).
    placed.moveLeft(std::clamp(placed.left(), work.left(), std::max(work.left(), work.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), work.top(), std::max(work.top(), work.bottom() - placed.height() + 1)));
    move(placed.topLeft());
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
