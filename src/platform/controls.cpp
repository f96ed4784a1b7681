#include "controls.h"

#include "platform/device_scale.h"
#include "platform/widget_tree.h"
#include "platform/x11_window.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QSet>
#include <optional>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace kadro {

// ---------------------------------------------------------------- Image

Image::Image(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
}

void Image::pictureChanged() {
    // The picture may have been replaced through picture(): auto-size follows it.
    if (autoSize_ && !picture().isNull() && size() != picture().size()) resize(picture().size());
    refreshKeyed();
    refreshOpaque();
    update();
}

void Image::pictureChanged(const QRect& r) {
    if (autoSize_ && !picture().isNull() && size() != picture().size()) resize(picture().size());
    if (transparent()) {
        pictureChanged();
    } else {
        update(r);
    }
}

void Image::setAutoSize(bool on) {
    autoSize_ = on;
    if (autoSize_ && !picture().isNull()) resize(picture().size());
}

void Image::refreshOpaque() {
    // A picture that covers the whole control without see-through pixels lets Qt skip painting
    // whatever lies beneath it: the backdrop under the board, the form under the backdrop.
    const bool covers = !picture().isNull() && !transparent() &&
                        (stretch_ || QRect(offset_, picture().size()).contains(rect()));
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

void Image::resizeEvent(QResizeEvent* e) {
    refreshOpaque();
    QWidget::resizeEvent(e);
}

void Image::paintEvent(QPaintEvent* e) {
    if (picture().isNull()) return;
    QPainter p(this);
    fitToDevice(p);
    const QImage& img = shown(devicePixelRatioF() > 1.0);
    if (stretch_)
        p.drawImage(rect(), img);
    else
        drawPart(p, img, offset_, e->rect());
}

void Image::mousePressEvent(QMouseEvent* e) {
    // A click is the left button's; the others still report their presses and releases.
    if (e->button() == Qt::LeftButton) pressed_ = true;
    if (mouse.down) mouse.down(e->button(), e->position().toPoint());
}

void Image::mouseReleaseEvent(QMouseEvent* e) {
    const bool wasPressed = pressed_ && e->button() == Qt::LeftButton;
    if (e->button() == Qt::LeftButton) pressed_ = false;
    if (mouse.up) mouse.up(e->button(), e->position().toPoint());
    if (wasPressed && rect().contains(e->position().toPoint()) && mouse.click) mouse.click();
}

void Image::mouseMoveEvent(QMouseEvent* e) {
    if (mouse.move) mouse.move(e->position().toPoint());
}

void Image::enterEvent(QEnterEvent*) {
    if (mouse.enter) mouse.enter();
}

void Image::leaveEvent(QEvent*) {
    if (mouse.leave) mouse.leave();
}

// ---------------------------------------------------------------- Label

Label::Label(QWidget* parent) : QWidget(parent) {}

void Label::setCaption(const QString& s) {
    if (s == caption_) return;
    caption_ = s;
    fit();
    update();
    // A screen reader hears the new text (src/accessibility: a label's name is its text).
    if (QAccessible::isActive()) {
        QAccessibleEvent name(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
    }
}

void Label::setTextColor(TColor c) {
    color_ = c;
    update();
}

void Label::setLabelFont(const QFont& f) {
    setFont(f); // a changed font refits the label (changeEvent)
    update();
}

void Label::setTransparent(bool on) {
    transparent_ = on;
    update();
}

void Label::setBackground(TColor c) {
    background_ = c;
    transparent_ = false;
    update();
}

void Label::setWordWrap(bool on) {
    wordWrap_ = on;
    update();
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    fit();
}

void Label::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        measures_.reset();
        fit();
    }
    QWidget::changeEvent(e);
}

namespace {
// Measuring text is slow next to everything else a clock tick does. The labels in one font
// show few different texts, and a screen made again (the scenario runner plays game after
// game on new screens) shows the same ones, so each width is measured once in each font.
constexpr int kMeasuredTexts = 4096; // forgets them all beyond this many, to stay small
std::shared_ptr<Label::Measures> measuresFor(const QFont& f) {
    static QHash<QString, std::shared_ptr<Label::Measures>> fonts;
    auto& m = fonts[f.key()];
    if (!m) {
        m = std::make_shared<Label::Measures>();
        m->lineHeight = QFontMetrics(f).height();
    }
    return m;
}
} // namespace

void Label::fit() {
    if (!autoSize_) return;
    if (!measures_) measures_ = measuresFor(font());
    QHash<QString, int>& widths = measures_->widths;
    auto it = widths.constFind(caption_);
    if (it == widths.cend()) {
        if (widths.size() >= kMeasuredTexts) widths.clear();
        it = widths.insert(caption_, QFontMetrics(font()).horizontalAdvance(caption_));
    }
    resize(std::max(1, *it), measures_->lineHeight);
}

void Label::paintEvent(QPaintEvent*) {
    QPainter p(this);
    fitToDevice(p);
    if (!transparent_) p.fillRect(rect(), toQColor(background_));
    p.setPen(toQColor(color_));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | (wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine), caption_);
}

void Label::mousePressEvent(QMouseEvent* e) {
    if (mouse.down) mouse.down(e->button(), e->position().toPoint());
}
void Label::mouseReleaseEvent(QMouseEvent* e) {
    if (mouse.up) mouse.up(e->button(), e->position().toPoint());
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && mouse.click) mouse.click();
}
void Label::mouseMoveEvent(QMouseEvent* e) {
    if (mouse.move) mouse.move(e->position().toPoint());
}

// ---------------------------------------------------------------- Panel

Panel::Panel(QWidget* parent) : QWidget(parent) {}

void Panel::setColor(TColor c) {
    color_ = c;
    update();
}

void Panel::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    fitToDevice(p);
    p.fillRect(e->rect(), toQColor(color_));
}

void Panel::mousePressEvent(QMouseEvent* e) {
    if (mouse.down) mouse.down(e->button(), e->position().toPoint());
}
void Panel::mouseReleaseEvent(QMouseEvent* e) {
    if (mouse.up) mouse.up(e->button(), e->position().toPoint());
}
void Panel::mouseMoveEvent(QMouseEvent* e) {
    if (mouse.move) mouse.move(e->position().toPoint());
}

// ---------------------------------------------------------------- Form

int virtualKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Enter;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Pause: return vk::Pause;
    case Qt::Key_F1: return vk::F1;
    case Qt::Key_F11: return vk::F11;
    default: return 0;
    }
}

namespace {
// The keys held down now, as the program's windows saw them (the X key code of each). With XKB's
// detectable auto-repeat (x11::reportRealReleasesOnly) a held key repeats as presses alone, which
// Qt does not mark as repeats; and a key held while the focus moves on (Enter hands the start
// screen over) repeats on the next window, whose press it is not.
QHash<int, quint32>& heldKeys() {
    static QHash<int, quint32> held;
    return held;
}

// A window that becomes active takes the keys that are down now from the server: a release that
// went elsewhere (to a window hidden meanwhile) leaves no key held.
void forgetReleasedKeys() {
    QHash<int, quint32>& held = heldKeys();
    if (held.isEmpty()) return;
    const std::optional<QSet<quint32>> down = x11::keysDown();
    for (auto it = held.begin(); it != held.end();) {
        if (down && it.value() != 0 && down->contains(it.value()))
            ++it;
        else
            it = held.erase(it);
    }
}
} // namespace

Form::Form(QWidget* parent, Qt::WindowType type) : QWidget(parent, type | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The keys of the form's own controls, as they are made.
    filterTree(this, this);
}

Form::~Form() = default;

void Form::setColor(TColor c) {
    color_ = c;
    x11::setBackground(*this, c);
    update();
}

void Form::belongTo(QWidget* owner) {
    if (!owner || !owner->window()) return;
    winId();
    owner->window()->winId();
    windowHandle()->setTransientParent(owner->window()->windowHandle());
}

bool Form::event(QEvent* e) {
    // A new native window: it gets the form's colour as its background.
    if (e->type() == QEvent::WinIdChange) x11::setBackground(*this, color_);
    if (e->type() == QEvent::WindowActivate) forgetReleasedKeys();
    return QWidget::event(e);
}

void Form::showEvent(QShowEvent* e) {
    // The native window exists and is not mapped yet.
    if (windowType() == Qt::Dialog) x11::skipTaskbar(*this);
    QWidget::showEvent(e);
}

void Form::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    fitToDevice(p);
    p.fillRect(e->rect(), toQColor(color_));
}

void Form::simulateKeyDown(int vkey, QChar ch) {
    if (onKeyDown) onKeyDown(vkey);
    if (!ch.isNull() && onKeyPress) onKeyPress(ch);
}

void Form::simulateKeyUp(int vkey) {
    if (onKeyUp) onKeyUp(vkey);
}

bool Form::handleKey(QKeyEvent* e) {
    const int code = virtualKey(e->key());
    if (e->type() == QEvent::KeyPress) {
        QHash<int, quint32>& held = heldKeys();
        const bool repeat = e->isAutoRepeat() || held.contains(e->key());
        held.insert(e->key(), e->nativeScanCode());
        if (!repeat) pressed_.insert(e->key());
        // A held key keeps the key down (the drop goes on); its character counts once.
        if (code && onKeyDown) onKeyDown(code);
        if (repeat) return true;
        QChar ch;
        if (e->key() == Qt::Key_Escape)
            ch = QChar(27);
        else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            ch = QChar(13);
        else if (!e->text().isEmpty())
            ch = e->text().at(0);
        if (!ch.isNull() && onKeyPress) onKeyPress(ch);
        return true;
    }
    // The auto-repeat of a held key sends release/press pairs where the server is not asked
    // otherwise; only the real release counts, and only of a key pressed here.
    if (!e->isAutoRepeat()) heldKeys().remove(e->key());
    if (e->isAutoRepeat() || !pressed_.remove(e->key())) return true;
    if (code && onKeyUp) onKeyUp(code);
    return true;
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    followTree(event, this);
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // The form's own controls: also while the form stands inside another window (full screen).
    if (!w || w == this || !isAncestorOf(w)) return false;
    // A key for one of our controls: the form sees it first and keeps it.
    return handleKey(static_cast<QKeyEvent*>(event));
}

void Form::keyPressEvent(QKeyEvent* e) { handleKey(e); }
void Form::keyReleaseEvent(QKeyEvent* e) { handleKey(e); }

} // namespace kadro
