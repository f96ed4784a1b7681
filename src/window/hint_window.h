#pragma once
// The program's own tool tips: a small window on the tip colour 0x60E0FF with black text, shown
// for every widget of the windows it watches that has a tool tip, in place of the platform's tip.
#include "platform/colour.h"

#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kadro {

class TMyHintWindow : public QWidget {
    Q_OBJECT
public:
    // The tips use this font.
    explicit TMyHintWindow(const QFont& font);
    ~TMyHintWindow() override;
    // Takes over the tool tips of window and of every widget in it, those made later too.
    void watch(QWidget* window);

    // Shows text for the pointer at globalPos: 5 pixels below where the platform would put it.
    void showTip(const QString& text, QPoint globalPos);
    void hideTip();
    QString text() const { return text_; }

    // Where the platform places a tip for the pointer at p (below the pointer, kept on the
    // screen), before the program's own 5 pixels.
    static QPoint platformPlace(QPoint p, QSize tip, const QRect& screen);

    static constexpr TColor kColour = 0x60E0FF;

    // What the tip of a widget says, from its tool tip (the keys room adds the widget's keys);
    // unset: the tool tip as it is.
    std::function<QString(const QWidget*, const QString&)> decorate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    QPointer<QWidget> owner_;
    QTimer hideTimer_;
};

} // namespace kadro
