/*
 * Sends made-up mouse and pointer events straight to a widget and provides the QApplication that
 * widgets need. Events are delivered synchronously, so the widget's handlers have finished when a
 * helper returns. The application is created before the first test and destroyed after the last.
 */
#include "support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace kadro::test {

namespace {
void mouseEvent(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), QPointF(w.mapToGlobal(p)), b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}
} // namespace

void press(QWidget& w, QPoint p, Qt::MouseButton b) {
    mouseEvent(w, QEvent::MouseButtonPress, p, b, b);
}
void release(QWidget& w, QPoint p, Qt::MouseButton b) {
    // Qt leaves the button just released out of the held buttons.
    mouseEvent(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}
void doubleClick(QWidget& w, QPoint p, Qt::MouseButton b) {
    mouseEvent(w, QEvent::MouseButtonDblClick, p, b, b);
}
void move(QWidget& w, QPoint p) {
    mouseEvent(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}
void moveHeld(QWidget& w, QPoint p, Qt::MouseButton b) {
    mouseEvent(w, QEvent::MouseMove, p, Qt::NoButton, b);
}
void click(QWidget& w, QPoint p) {
    press(w, p);
    release(w, p);
}
void enter(QWidget& w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(w.mapToGlobal(QPoint(1, 1))));
    QCoreApplication::sendEvent(&w, &e);
}
void leave(QWidget& w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(&w, &e);
}

namespace {
// One QApplication for the whole test program, headless unless told otherwise.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    // QApplication keeps referring to these arguments, so they must outlive it; app_ is declared
    // after them and therefore destroyed first.
    int argc_ = 1;
    char name_[6] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// Registered during static initialisation, before the tests run; Google Test takes ownership and
// deletes it.
[[maybe_unused]] const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
} // namespace

} // namespace kadro::test
