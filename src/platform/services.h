#pragma once
// Desktop services the program asks of the system, behind an interface so tests use fakes.
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace kadro {

class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // The primary screen's work area (the screen less task bars and panels), in screen pixels.
    virtual QRect workArea() const = 0;
    // The work area as the screen had it before the program scaled itself down to fit it; the
    // work area itself when it did not. It tells whether the screen is too low for the game.
    virtual QRect unscaledWorkArea() const { return workArea(); }
    virtual QPoint cursorPos() const = 0;
    virtual void setCursorPos(QPoint p) = 0;
    // The name of the signed-in user; empty when it cannot be read.
    virtual QString userName() const = 0;
    // Opens a document with the program the desktop associates with it. False when refused.
    // May take a while; the event loop keeps running meanwhile.
    virtual bool openDocument(const QString& path) = 0;
    // Full path of the running executable.
    virtual QString programPath() const = 0;
    // A directory private to this run (created on first use, removed at exit).
    virtual QString tempDir() = 0;
};

// The real services: Qt's screen and cursor, the account database, the desktop's opener.
class SystemServices final : public DesktopServices {
public:
    SystemServices();
    ~SystemServices() override;
    QRect workArea() const override;
    QRect unscaledWorkArea() const override;
    // Set once the program has scaled itself: the work area it measured before.
    void setUnscaledWorkArea(const QRect& area) { unscaled_ = area; }
    QPoint cursorPos() const override;
    void setCursorPos(QPoint p) override;
    QString userName() const override;
    bool openDocument(const QString& path) override;
    QString programPath() const override;
    QString tempDir() override;

    // How long the desktop's opener may run before a viewer it runs itself counts as opened.
    static constexpr int kOpenDecisionMs = 2500;

private:
    std::unique_ptr<QTemporaryDir> temp_;
    std::optional<QRect> unscaled_;
};

// A scriptable stand-in for tests.
class FakeServices final : public DesktopServices {
public:
    FakeServices();
    ~FakeServices() override;
    QRect area{0, 0, 1920, 1080};
    std::optional<QRect> unscaled; // the work area before scaling, when the program scaled
    QPoint cursor{0, 0};
    QString user{QStringLiteral("tester")};
    QString program{QStringLiteral("/tmp/kadro-test/kadro")};
    bool openSucceeds = true;
    // When set, answers the request instead of openSucceeds (a test can let time pass in it).
    std::function<bool(const QString& path)> onOpen;
    QString lastOpened;
    int openRequests = 0;
    int setCursorCalls = 0;

    QRect workArea() const override { return area; }
    QRect unscaledWorkArea() const override { return unscaled.value_or(area); }
    QPoint cursorPos() const override { return cursor; }
    void setCursorPos(QPoint p) override {
        cursor = p;
        ++setCursorCalls;
    }
    QString userName() const override { return user; }
    bool openDocument(const QString& path) override {
        lastOpened = path;
        ++openRequests;
        return onOpen ? onOpen(path) : openSucceeds;
    }
    QString programPath() const override { return program; }
    QString tempDir() override;

private:
    std::unique_ptr<QTemporaryDir> temp_;
};

} // namespace kadro
