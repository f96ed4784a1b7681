/*
 * Shows a panel of keys and their actions over a screen and holds back that screen's keyboard
 * input, except Esc, while it is up. On construction it puts its own handlers in front of the
 * screen's, and a key they decline goes on to the saved ones. From the keyboard it opens and
 * closes on a key's release or on the character ?, with a callback for each. Text positions come
 * from one layout function that runs again at each paint, and the painter recognises the heading
 * and the closing line by their place in its list.
 */
#include "keys_panel/keys_panel.h"

#include "game/pictures.h"
#include "platform/controls.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

namespace kadro::keys_panel {

namespace {
// The marks below repeat this literal because the tools that collect texts read the source and
// don't resolve the constant; the two have to stay equal.
const char* const kContext = "Keys";
const char* const kHeading = QT_TRANSLATE_NOOP("Keys", "Tasten");
const char* const kClosing = QT_TRANSLATE_NOOP("Keys", "F1, ? oder Eingabetaste: schließen");
constexpr int kPadding = 14, kGap = 6;

QString words(const char* text) { return keys::translated(kContext, text); }
} // namespace

QRect room(keys::Screen screen, QSize s) {
    // On the game screen: from below the points to above the start button; on the start screen
    // the whole window inside its frame.
    if (screen == keys::Screen::Game) return QRect(16, 70, s.width() - 32, s.height() - 70 - 66);
    return QRect(9, 9, s.width() - 18, s.height() - 18);
}

std::vector<overlay::PlacedText> layout(keys::Screen screen, const keys::KeyMap& map, QSize panel, bool* fits,
                                        keys::PadFamily family) {
    const QRect inner = QRect(QPoint(), panel).adjusted(overlay::kFrame + kPadding, overlay::kFrame + 6,
                                                        -overlay::kFrame - kPadding, -overlay::kFrame - 6);
    const bool small = screen == keys::Screen::Start;
    const QFont heading = pictures::rounded(small ? 22 : 26), keyFont = pictures::rounded(small ? 15 : 16),
                wordFont = pictures::rounded(small ? 15 : 16);
    std::vector<overlay::PlacedText> out;
    const int headingHeight = QFontMetrics(heading).height() + 4;
    out.push_back({kContext, kHeading, heading, QRect(inner.left(), inner.top(), inner.width(), headingHeight)});
    // With an inner width of 300 the keys get 94 and the words start 100 in, 200 wide.
    int keyWidth = inner.width() / 3 - kGap;
    QFont rowKeys = keyFont, rowWords = wordFont;
    int y = inner.top() + headingHeight + (small ? 2 : 4);
    int rowGap = small ? 1 : 3;
    // Reads the fonts, keyWidth, rowGap and y by reference, so changing them further down restyles
    // the gamepad's rows. The 1000 pixels added give wrapped text room to be measured, and the
    // taller column sets the height of both.
    const auto row = [&](const QString& k, const char* text) {
        const QFontMetrics km(rowKeys), wm(rowWords);
        const QRect keyRoom(inner.left(), y, keyWidth, 0), wordRoom(inner.left() + keyWidth + kGap, y,
                                                                    inner.width() - keyWidth - kGap, 0);
        const int kh = km.boundingRect(keyRoom.adjusted(0, 0, 0, 1000), Qt::TextWordWrap, k).height();
        const int wh = wm.boundingRect(wordRoom.adjusted(0, 0, 0, 1000), Qt::TextWordWrap, words(text)).height();
        const int h = std::max(kh, wh);
        // The null source marks a text that is already translated; paintContent() picks the colour
        // by it.
        out.push_back({kContext, nullptr, rowKeys, QRect(keyRoom.topLeft(), QSize(keyRoom.width(), h)), {}, true, k});
        out.push_back({kContext, text, rowWords, QRect(wordRoom.topLeft(), QSize(wordRoom.width(), h)), {}, true});
        y += h + rowGap;
    };
    for (const keys::Binding& b : keys::bindings(screen)) row(keys::keysText(map.binding(b)), b.text);
    // The gamepad's buttons beneath, under a heading in the keys' column.
    const QList<keys::PadBinding> pad = keys::padBindings(screen);
    if (!pad.isEmpty()) {
        // A size smaller than the keys', so that both fit on the game screen in either language.
        rowKeys = rowWords = pictures::rounded(14);
        rowGap = 0;
        keyWidth = inner.width() * 9 / 20 - kGap; // the buttons' names are longer than the keys'
        const int h = QFontMetrics(rowKeys).height();
        out.push_back({kContext, nullptr, rowKeys, QRect(inner.left(), y, keyWidth, h), {}, false, keys::padHeading()});
        y += h;
        for (const keys::PadBinding& b : pad) row(keys::padButtonsText(b, family), b.text);
    }
    const int closingHeight = QFontMetrics(wordFont).height();
    out.push_back({kContext, kClosing, wordFont, QRect(inner.left(), inner.bottom() - closingHeight + 1, inner.width(),
                                                       closingHeight)});
    if (fits) *fits = y <= inner.bottom() - closingHeight;
    return out;
}

// The screen's own handlers have to be set before this runs; assigned later, they would replace
// the panel's. Only references to screen and map are kept, so both must outlive the panel.
KeysPanel::KeysPanel(Form& screen, keys::Screen which, const keys::KeyMap& map)
    : Plate(&screen), screen_(screen), which_(which), map_(map) {
    hide();
    setAccessibleName(words(kHeading));
    beforeDown_ = std::move(screen.onKeyDown);
    beforeUp_ = std::move(screen.onKeyUp);
    beforePress_ = std::move(screen.onKeyPress);
    screen.onKeyDown = [this](int k) {
        if (!keyDown(k) && beforeDown_) beforeDown_(k);
    };
    screen.onKeyUp = [this](int k) {
        if (!keyUp(k) && beforeUp_) beforeUp_(k);
    };
    screen.onKeyPress = [this](QChar c) {
        if (!keyPress(c) && beforePress_) beforePress_(c);
    };
}

QString KeysPanel::spoken() const {
    QStringList lines;
    for (const keys::Binding& b : keys::bindings(which_))
        lines << QStringLiteral("%1: %2").arg(keys::keysText(map_.binding(b)), keys::actionText(b));
    const keys::PadFamily family = padFamily ? padFamily() : keys::PadFamily::Generic;
    for (const keys::PadBinding& b : keys::padBindings(which_))
        lines << QStringLiteral("%1 %2: %3").arg(keys::padHeading(), keys::padButtonsText(b, family), keys::padActionText(b));
    return lines.join(QLatin1Char('\n'));
}

// Size and description are renewed at each opening, as either may have changed. The guard keeps a
// repeated call from running onOpened twice.
void KeysPanel::open() {
    if (isOpen()) return;
    setGeometry(room(which_, screen_.size()));
    setAccessibleDescription(spoken());
    show();
    raise();
    if (onOpened) onOpened();
}

void KeysPanel::close() {
    if (!isOpen()) return;
    hide();
    if (onClosed) onClosed();
}

// F1 acts on release, so its press is swallowed even while the panel is closed.
bool KeysPanel::keyDown(int vkey) {
    if (vkey == vk::F1) return true;
    // Esc ends the program as ever; every other key waits while the panel is open.
    return isOpen() && vkey != vk::Escape;
}

bool KeysPanel::keyUp(int vkey) {
    if (vkey == vk::F1) {
        toggle();
        return true;
    }
    if (!isOpen()) return false;
    if (vkey == vk::Enter) {
        close();
    } else if (vkey == 'O' && onSettings) {
        // Closing first lets onClosed run before the settings open.
        close();
        onSettings();
    }
    // Doesn't ask isOpen() again: the key that has just closed the panel must still count as
    // taken, or the screen would act on it too.
    return vkey != vk::Escape;
}

bool KeysPanel::keyPress(QChar c) {
    if (c == QLatin1Char('?')) {
        toggle();
        return true;
    }
    // Enter's character would press the start screen's "Weiter" beneath the panel.
    return isOpen() && c.unicode() != 27;
}

void KeysPanel::paintContent(QPainter& p) {
    const auto texts =
        keys_panel::layout(which_, map_, size(), nullptr, padFamily ? padFamily() : keys::PadFamily::Generic);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const overlay::PlacedText& t = texts[i];
        const bool heading = i == 0, last = i + 1 == texts.size();
        const bool keyColumn = !heading && !last && !t.source; // the keys' and the buttons' names
        // Rows need the wrap flag because layout() measured their heights with it.
        const int flags = heading || last ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignTop) | int(Qt::TextWordWrap);
        overlay::paintText(p, t.room, t.words(), t.font,
                           heading ? overlay::kTitle : keyColumn ? overlay::kMarked : overlay::kText, flags);
    }
}

} // namespace kadro::keys_panel
