#include "fullscreen/fullscreen.h"

#include "platform/colour.h"
#include "platform/controls.h"
#include "platform/device_scale.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <cmath>
#include <qpa/qplatformscreen.h>

namespace kadro::fullscreen {

double fillScale(int deviceHeight, int height) {
    if (deviceHeight <= 0 || height <= 0) return 0.0;
    return double(deviceHeight) / height;
}

QSize nativeSize(const QScreen& s) {
    if (const QPlatformScreen* p = s.handle()) return p->geometry().size();
    return s.size();
}

// The full-screen window: the backdrop in the game's green, the game screen in its middle. It
// watches the pointer on its native window only (no filter on the whole application).
class Stage final : public QWidget {
public:
    Stage(QColor colour, std::function<void()> onResized) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
        colour_(colour), onResized_(std::move(onResized)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowTitle(QStringLiteral("KALEIDROP"));
        rest_.setSingleShot(true);
        rest_.setInterval(kPointerRestMs);
        connect(&rest_, &QTimer::timeout, this, [this] { hidePointer(true); });
    }
    ~Stage() override { hidePointer(false); }

    void watchPointer() {
        winId();
        if (QWindow* w = windowHandle()) w->installEventFilter(this);
        rest_.start();
    }
    bool pointerHidden() const { return hidden_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::Enter:
            hidePointer(false);
            rest_.start();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(o, e);
    }
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        fitToDevice(p);
        p.fillRect(e->rect(), colour_);
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (onResized_) onResized_();
    }

private:
    void hidePointer(bool hide) {
        if (hide == hidden_) return;
        hidden_ = hide;
        if (hide)
            QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }
    QColor colour_;
    std::function<void()> onResized_;
    QTimer rest_;
    bool hidden_ = false;
};

FullScreen::FullScreen(Form& screen) : screen_(screen) { installKeys(); }

FullScreen::~FullScreen() {
    if (on()) leave(false);
}

QWidget* FullScreen::stage() const { return stage_.get(); }

bool FullScreen::pointerHidden() const { return stage_ && stage_->pointerHidden(); }

void FullScreen::installKeys() {
    auto down = std::move(screen_.onKeyDown);
    auto up = std::move(screen_.onKeyUp);
    auto press = std::move(screen_.onKeyPress);
    screen_.onKeyDown = [this, down](int k) {
        if (k == vk::F11) return; // acts when let go, as the screen's keys do
        if (down) down(k);
    };
    screen_.onKeyUp = [this, up](int k) {
        if (k == vk::F11) {
            toggle();
            return;
        }
        if (up) up(k);
    };
    // Esc (the character) ends the program at once; in full screen it only leaves full screen.
    screen_.onKeyPress = [this, press](QChar c) {
        if (c.unicode() == 27 && on()) {
            setOn(false);
            return;
        }
        if (press) press(c);
    };
}

void FullScreen::setOn(bool wanted) {
    if (wanted == on() || switching_) return;
    if (wanted && (!screen_.isVisible() || (allowed && !allowed()))) return;
    switching_ = true;
    if (wanted)
        enter();
    else
        leave();
    switching_ = false;
    if (changed) changed(on());
}

void FullScreen::enter() {
    QScreen* s = screen_.screen();
    if (!s) return;
    windowed_ = screen_.geometry();
    windowFlags_ = int(screen_.windowFlags());
    // The whole height of the screen for the game screen: the program's scale on this screen
    // goes from what it is to the screen's device pixels over the game screen's height.
    const qreal now = s->devicePixelRatio();
    const double wanted = fillScale(nativeSize(*s).height(), screen_.height());
    if (wanted <= 0.0) return;
    scaled_ = s;
    QHighDpiScaling::setScreenFactor(s, wanted / now);

    // A shade darker than the screen's own colour, so that the screen's frame stands out.
    stage_ = std::make_unique<Stage>(toQColor(screen_.color()).darker(125), [this] {
        if (stage_) screen_.move((stage_->width() - screen_.width()) / 2, (stage_->height() - screen_.height()) / 2);
    });
    stage_->setGeometry(s->geometry());
    screen_.setParent(stage_.get(), Qt::Widget);
    screen_.move((stage_->width() - screen_.width()) / 2, (stage_->height() - screen_.height()) / 2);
    screen_.show();
    stage_->showFullScreen();
    stage_->watchPointer();
    stage_->raise();
    stage_->activateWindow();
    screen_.setFocus(Qt::OtherFocusReason);
}

void FullScreen::leave(bool show) {
    if (scaled_) QHighDpiScaling::setScreenFactor(scaled_, 1.0);
    scaled_ = nullptr;
    const bool shown = screen_.isVisible();
    screen_.setParent(nullptr, Qt::WindowFlags(windowFlags_));
    screen_.setGeometry(windowed_);
    // The stage goes once the event that switched (a key on a widget in it) is over; at the end
    // of the program at once.
    if (!show) {
        stage_.reset();
        return;
    }
    stage_->hide();
    stage_.release()->deleteLater();
    if (!shown) return;
    screen_.show();
    screen_.raise();
    screen_.activateWindow();
    screen_.setFocus(Qt::OtherFocusReason);
}

} // namespace kadro::fullscreen
