/*
 * Stands in front of the form's key handlers and holds an end key back until a second key confirms
 * it. While no question is up, presses pass through; the release of an end key holds the pause and
 * shows the panel, after which presses are noted and releases answer. A yes hands an end key to
 * the earlier release handler, a no leaves the pause held. The panel's visibility is itself the
 * asking state.
 */
#include "quit_guard/quit_guard.h"

#include "game/pictures.h"
#include "game/tform2.h"
#include "pause/pause.h"

#include <QCoreApplication>
#include <QPainter>

namespace kadro::quit_guard {

namespace {
// Must equal the context in the QT_TRANSLATE_NOOP lines, which only mark the texts for
// translation.
const char* const kContext = "QuitGuard";
const char* const kQuestion = QT_TRANSLATE_NOOP("QuitGuard", "Das Spiel beenden?");
const char* const kYes = QT_TRANSLATE_NOOP("QuitGuard", "Eingabetaste oder E: ja, beenden");
const char* const kNo = QT_TRANSLATE_NOOP("QuitGuard", "jede andere Taste: zurück zum Spiel");

bool isEndKey(int vkey) { return vkey == 'E' || vkey == 'A'; }
} // namespace

QRect room(QSize screen) { return QRect(60, 360, screen.width() - 120, 200); }

std::vector<overlay::PlacedText> questionTexts(QSize panel) {
    const QRect inner = QRect(QPoint(), panel).adjusted(overlay::kFrame + 10, overlay::kFrame + 10,
                                                        -overlay::kFrame - 10, -overlay::kFrame - 10);
    return {{kContext, kQuestion, pictures::rounded(32), QRect(inner.left(), inner.top() + 10, inner.width(), 50)},
            {kContext, kYes, pictures::rounded(20), QRect(inner.left(), inner.top() + 80, inner.width(), 30)},
            {kContext, kNo, pictures::rounded(20), QRect(inner.left(), inner.top() + 115, inner.width(), 30)}};
}

class Question final : public overlay::Plate {
public:
    explicit Question(QWidget* parent) : Plate(parent) {
        setAccessibleName(QCoreApplication::translate(kContext, kQuestion));
        hide();
    }
    QString spoken() const {
        QStringList lines;
        for (const auto& t : questionTexts(size())) lines << t.words();
        return lines.join(QLatin1Char(' '));
    }

protected:
    void paintContent(QPainter& p) override {
        const auto texts = questionTexts(size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            overlay::paintText(p, texts[i].room, texts[i].words(), texts[i].font,
                               i == 0 ? overlay::kTitle : overlay::kText);
    }
};

// Takes over the handlers the form has at this moment; one assigned later would replace the
// guard's. The earlier ones may be empty and are tested before each call.
QuitGuard::QuitGuard(TForm2& form, pause::GamePause& pause) : QObject(&form), form_(form), pause_(pause) {
    question_ = new Question(&form);
    beforeDown_ = std::move(form.onKeyDown);
    beforeUp_ = std::move(form.onKeyUp);
    form.onKeyDown = [this](int k) {
        if (!keyDown(k) && beforeDown_) beforeDown_(k);
    };
    form.onKeyUp = [this](int k) {
        if (!keyUp(k) && beforeUp_) beforeUp_(k);
    };
}

bool QuitGuard::asking() const { return question_->isVisible(); }

bool QuitGuard::keyDown(int vkey) {
    if (!asking()) return false;
    // Esc stays the end at once.
    if (vkey == vk::Escape) return false;
    pressedWhileAsking_ = vkey;
    return true;
}

bool QuitGuard::keyUp(int vkey) {
    if (asking()) {
        if (vkey == vk::Escape) return false;
        // Only a key pressed while the question was up answers it: the release of the end key
        // that asked does not.
        if (vkey != pressedWhileAsking_) return true;
        answer(vkey == vk::Enter || isEndKey(vkey), vkey);
        return true;
    }
    // False passes the release on to the earlier handler, so the end key then acts without a
    // question, as it also does when the pause does not take hold.
    if (!on_ || !isEndKey(vkey) || !form_.running() || form_.shared().ending) return false;
    pause_.hold();
    if (!pause_.held()) return false;
    question_->setGeometry(room(form_.size()));
    question_->show();
    question_->raise();
    // Forgets earlier presses, so an end key must be pressed and released anew to confirm.
    pressedWhileAsking_ = 0;
    if (asked) asked(question_->spoken());
    return true;
}

// Hides the panel first, so asking() is already false when the earlier handler runs. That handler
// is called directly, since keyUp would ask again, and Enter is passed as 'E'.
void QuitGuard::answer(bool end, int key) {
    question_->hide();
    pressedWhileAsking_ = 0;
    if (!end) return; // back to the paused game
    // The end as the key asked for it, the game still held: nothing of it moves before it ends.
    if (beforeUp_) beforeUp_(isEndKey(key) ? key : 'E');
    pause_.release();
}

} // namespace kadro::quit_guard
