#pragma once
// The whole program in virtual time: its windows built as the program starts them, on a
// private folder with a stored score file.
#include "app/app.h"
#include "platform/services.h"
#include "platform/sim_loop.h"
#include "platform/sound.h"
#include "resources/assets.h"
#include "scores/score_file.h"
#include "../support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kadro {

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's windows on a virtual-time loop, with recorded cues and fake desktop services.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A temporary folder of the test's own: tests run side by side, and one may look at
        // what the program leaves in it (another copy's files stay where they are).
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("tmp")));
        tmp.emplace("TMPDIR", QDir(dir.path()).filePath(QStringLiteral("tmp")).toLocal8Bit());
    }
    void TearDown() override {
        app.reset();
        tmp.reset();
    }
    std::optional<test::ScopedEnv> tmp;

    // Builds the program's windows as the program starts them.
    void start(QRect area = {0, 0, 1920, 1040}, bool withDocument = true, bool soundOn = true,
               bool freshFile = true) {
        desktop.area = area;
        desktop.program = QDir(dir.path()).filePath(QStringLiteral("kadro"));
        if (withDocument) {
            QFile doc(QDir(dir.path()).filePath(QStringLiteral("KD_INFO.pdf")));
            ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
            doc.write("%PDF-1.4\n");
        }
        ini = QDir(dir.path()).filePath(QStringLiteral("KD_MRK"));
        // A stored score file: written plain, then scrambled as it lies between runs.
        if (freshFile) {
            QFile::remove(ini);
            writeList(ini, soundOn, false, BestList::empty());
            ASSERT_TRUE(verschl(ini));
        }
        stored = readAll(ini);
        app = std::make_unique<App>(loop, sound, desktop, ini, QString(), iniReadOnly);
        app->exitLoop = [this](int code) { exitCode = code; };
        app->showMessage = [this](const QString& m) { messages << m; };
        app->screenCursor().setApplyToApplication(false);
        app->start(1207);
    }

    // "Weiter" once the glide is over, and the game screen unfolded.
    void handOver() {
        run(400);
        f1().FarbButton1Click();
        run(500);
    }
    // Starts a game and lets one stone land; a result is pending from then on.
    void landOneStone() {
        TForm2& g = f2();
        if (!g.running()) g.startClick();
        const int created = g.stonesCreated();
        g.setDrop(true);
        loop.runUntil(loop.now() + 5000, [&] { return g.stonesCreated() != created || !g.running(); });
        g.setDrop(false);
    }
    // The program ends as it would after its loop: the windows' end handlers, then a new start.
    void restart() {
        app->shutdown();
        app.reset();
        start({0, 0, 1920, 1040}, true, true, false);
    }

    TForm1& f1() { return app->form1(); }
    TForm3& f3() { return app->form3(); }
    TForm2& f2() { return app->form2(); }
    void run(int ms) { loop.runUntil(loop.now() + ms); }
    QStringList cues() const {
        QStringList names;
        for (const auto& p : sound.played()) names << p.name;
        return names;
    }

    QTemporaryDir dir;
    SimLoop loop;
    RecordingSound sound{loop, [](const QString& n) { return assets::sound(n); }};
    FakeServices desktop;
    QString ini;
    bool iniReadOnly = false; // the score file is only read (a folder that cannot be written)
    QByteArray stored;
    std::unique_ptr<App> app;
    int exitCode = -1;
    QStringList messages;
};

} // namespace kadro
