#include "pause/pause.h"

#include "game/pictures.h"
#include "game/tform2.h"

#include <QCoreApplication>
#include <QPainter>

namespace kadro::pause {

bool isPauseKey(int vkey) { return vkey == 'H' || vkey == vk::Pause; }

QString stateText(bool held) {
    return held ? QCoreApplication::translate("Accessibility", "Spiel angehalten")
                : QCoreApplication::translate("Accessibility", "Spiel geht weiter");
}

namespace {
const char* const kContext = "Pause";
const char* const kTitle = QT_TRANSLATE_NOOP("Pause", "Pause");
const char* const kHint = QT_TRANSLATE_NOOP("Pause", "%1: weiterspielen");
} // namespace

std::vector<overlay::PlacedText> signTexts(QSize sign) {
    const QRect inner = QRect(QPoint(), sign).adjusted(overlay::kFrame + 1, overlay::kFrame + 1, -overlay::kFrame - 1,
                                                       -overlay::kFrame - 1);
    const QRect title(inner.left(), inner.center().y() - 60, inner.width(), 80);
    return {{kContext, kTitle, pictures::rounded(64), title, {}},
            {kContext, kHint, pictures::rounded(24), QRect(inner.left(), title.bottom() + 20, inner.width(), 40),
             QStringLiteral("H")}};
}

// The sign over the board: the board's own size, so nothing of it shows.
class PauseSign final : public overlay::Plate {
public:
    explicit PauseSign(QWidget* parent) : Plate(parent) {
        setAccessibleName(QCoreApplication::translate(kContext, kTitle));
    }

protected:
    void paintContent(QPainter& p) override {
        const auto texts = signTexts(size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const overlay::PlacedText& t = texts[i];
            overlay::paintText(p, t.room, t.words(), t.font, i == 0 ? overlay::kTitle : overlay::kText);
        }
    }
};

GamePause::GamePause(TForm2& form) : QObject(&form), form_(form) {
    sign_ = new PauseSign(&form);
    sign_->hide();
    form.pauseHeld = [this] { return held_; };
    // The screen's own key handlers run for every key the pause does not keep.
    beforeDown_ = std::move(form.onKeyDown);
    beforeUp_ = std::move(form.onKeyUp);
    beforeResult_ = std::move(form.onResultShown);
    form.onKeyDown = [this](int k) {
        if (!keyDown(k) && beforeDown_) beforeDown_(k);
    };
    form.onKeyUp = [this](int k) {
        if (!keyUp(k) && beforeUp_) beforeUp_(k);
    };
    // A game that ends while paused (stopped, or topped out by a landing under way) takes the
    // pause with it.
    form.onResultShown = [this] {
        if (held_) letGo();
        if (beforeResult_) beforeResult_();
    };
}

const QWidget* GamePause::sign() const { return sign_; }

bool GamePause::keyDown(int vkey) {
    if (isPauseKey(vkey)) return true;
    // The drop key pressed during the pause would drop the stone the moment the game goes on.
    return held_ && (vkey == vk::Space || vkey == vk::Down);
}

bool GamePause::keyUp(int vkey) {
    if (isPauseKey(vkey)) {
        toggle();
        return true;
    }
    return held_ && (vkey == vk::Space || vkey == vk::Down);
}

void GamePause::hold(bool sign) {
    if (held_ || !form_.running() || form_.shared().ending) return;
    held_ = true;
    // As when the focus goes: the shuttle, the laser, the band and the clock stop, the title
    // goes grey. Disabled as well, every timer stays still, whatever a landing or a strike that
    // is under way sets on its last step.
    form_.Mydeactivate();
    for (Timer* t : form_.timers()) t->setEnabled(false);
    sign_->setGeometry(form_.Feld->geometry());
    sign_->setVisible(sign);
    sign_->raise();
    // The score list, when it is open, stays on top.
    if (form_.panelVisible()) form_.Panel1->raise();
    if (changed) changed(true);
}

void GamePause::release() {
    if (!held_) return;
    letGo();
    if (changed) changed(false);
}

void GamePause::letGo() {
    held_ = false;
    sign_->hide();
    for (Timer* t : form_.timers()) t->setEnabled(true);
    const bool active = screenActive ? screenActive() : form_.isActiveWindow();
    // Without the focus the game stays paused as any game without the focus does, until the
    // focus comes back.
    if (!active) return;
    form_.Myactivate();
    if (!form_.running() || form_.panelVisible()) return;
    form_.setGameControlsVisible(true);
    // A stone that was falling goes on falling; the shuttle starts with the next stone.
    if (form_.Timer2->interval() > 0) form_.Timer1->setInterval(0);
}

} // namespace kadro::pause
