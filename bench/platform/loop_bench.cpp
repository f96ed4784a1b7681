// Whole-process figures of the real loop: what an idle wait costs, and what a 10 ms
// animation timer costs and delivers. Run it headless (QT_QPA_PLATFORM=offscreen) and on a
// real X server; run.sh beside this file does both.
//
//   kadro-bench-loop [--pause-ms N] [--block-ms N] [--move-ms N]
//
// CPU time is this process's user + system time (getrusage) over the measured stretch.
#include "platform/controls.h"
#include "platform/qt_loop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/resource.h>

namespace {

// CPU time (user + system) used by this process so far, in milliseconds.
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

struct Measure {
    double wall = 0, cpu = 0;
    double percent() const { return wall > 0 ? 100.0 * cpu / wall : 0; }
};

template <typename F>
Measure measure(F&& work) {
    QElapsedTimer wall;
    const double cpu0 = cpuMs();
    wall.start();
    work();
    Measure m;
    m.wall = double(wall.nsecsElapsed()) / 1e6;
    m.cpu = cpuMs() - cpu0;
    return m;
}

int argValue(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int pauseMs = argValue(argc, argv, "--pause-ms", 2000);
    const int blockMs = argValue(argc, argv, "--block-ms", 2000);
    const int moveMs = argValue(argc, argv, "--move-ms", 5000);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

    // Calibration: what the machine charges for one sleep and wake-up, without any loop.
    {
        const Measure m = measure([] {
            for (int i = 0; i < 200; ++i) poll(nullptr, 0, 10);
        });
        std::printf("bare 10 ms sleep and wake-up (poll): %.1f us of cpu each\n", 1000.0 * m.cpu / 200);
    }

    kadro::QtLoop loop;

    // An idle wait must sleep in the window system's poll, never spin.
    loop.pause(50); // settle start-up work first
    const Measure idle = measure([&] { loop.pause(pauseMs); });
    std::printf("pause(%d): wall %.1f ms, cpu %.2f ms = %.3f %% of one core\n", pauseMs, idle.wall, idle.cpu,
                idle.percent());

    const Measure blocked = measure([&] { loop.block(blockMs); });
    std::printf("block(%d): wall %.1f ms, cpu %.2f ms = %.3f %% of one core\n", blockMs, blocked.wall, blocked.cpu,
                blocked.percent());

    // The loop's own share: a 10 ms timer whose handler does nothing.
    {
        long idleTicks = 0;
        kadro::Timer idler(loop, 10, [&] { ++idleTicks; });
        const Measure m = measure([&] { loop.pause(moveMs); });
        std::printf("10 ms timer, empty handler, %d ms: %.1f ticks/s, cpu %.1f ms = %.2f %% of one core\n", moveMs,
                    1000.0 * double(idleTicks) / m.wall, m.cpu, m.percent());
    }

    // A small picture moved by a 10 ms timer over a shown form, as the game's sprites move.
    kadro::Form form;
    form.setColor(0x402010);
    form.resize(654, 600);
    kadro::Image sprite(&form);
    QImage pic(48, 48, QImage::Format_RGB32);
    pic.fill(Qt::white);
    {
        QPainter p(&pic);
        p.setBrush(QColor(200, 40, 40));
        p.drawEllipse(4, 4, 40, 40);
    }
    sprite.setAutoSize(true);
    sprite.setTransparent(true);
    sprite.setPicture(pic);
    form.show();
    loop.pause(200); // let the window appear and paint once

    long ticks = 0;
    int x = 0;
    kadro::Timer mover(loop, 10, [&] {
        ++ticks;
        x = (x + 6) % (form.width() - sprite.width());
        sprite.move(x, 300);
    });
    const Measure moving = measure([&] { loop.pause(moveMs); });
    mover.setInterval(0);
    std::printf("10 ms timer moving a 48x48 picture for %d ms: %ld ticks = %.1f ticks/s, cpu %.1f ms = %.2f %% of "
                "one core\n",
                moveMs, ticks, 1000.0 * double(ticks) / moving.wall, moving.cpu, moving.percent());
    return 0;
}
