// Renders every look of the colour button and the picture button to PNG files, for a visual
// check of the controls: kadro-controls-looks <output directory>
#include "controls/farb_button.h"
#include "controls/pict_btn.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <cstdio>

using namespace kadro;

namespace {

// If the font file cannot be loaded the family list is empty and Sans is used, so the pictures
// then differ in their lettering. The font database needs a running QApplication.
QFont roundedFont(int pixels) {
    const QStringList families = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf")));
    QFont f(families.isEmpty() ? QStringLiteral("Sans") : families.first());
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

// A backdrop like the screens': a green panel the controls sit on.
void backdrop(QWidget& w) {
    w.setAutoFillBackground(true);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, QColor(0x77, 0xCF, 0x77));
    w.setPalette(pal);
}

// Grabs the widget with its children, without showing it, and enlarges it three times without
// smoothing, so that single pixels can be judged: 145 x 65 becomes 435 x 195. The directory must
// already exist. A failed write is printed and returned, not thrown.
bool save(QWidget& w, const QString& dir, const QString& name) {
    const QImage img = w.grab().toImage().scaled(w.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation);
    const bool ok = img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(name));
    return ok;
}

// A round icon on a magenta corner colour, in up and down versions.
QImage roundIcon(bool down, QColor base, int frames = 1, int size = 40) {
    QImage img(size * frames, size, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    // The frames lie side by side in the order normal, hovered, disabled, as pbAll expects them:
    // base colour, lighter, grey.
    for (int f = 0; f < frames; ++f) {
        QPainter p(&img);
        // Smoothed edges would mix with the magenta and no longer match it exactly.
        p.setRenderHint(QPainter::Antialiasing, false);
        const QColor c = f == 1 ? base.lighter(140) : (f == 2 ? QColor(150, 150, 150) : base);
        // The bright spot sits above the middle when up (y = 14 of 40) and below it when down (y =
        // 24), which makes the disc look raised or pressed in.
        QRadialGradient g(QPointF(f * size + size * 0.4, size * (down ? 0.6 : 0.35)), size * 0.6);
        g.setColorAt(0, c.lighter(170));
        g.setColorAt(1, c.darker(down ? 170 : 130));
        p.setBrush(g);
        p.setPen(QPen(QColor(20, 60, 20), 1));
        // The outline stays inside its own frame, so it neither runs into the next one nor covers
        // the magenta corners.
        p.drawEllipse(QRect(f * size + 2, 2, size - 5, size - 5));
    }
    return img;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    // QApplication chooses its platform plugin while it is constructed, so the variable must be
    // set before that. A value given by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    // Collects the results of all saves: a failure does not stop the later looks, but makes the
    // exit code 1.
    bool ok = true;

    // The parent owns the button and deletes it with the panel. At 12, 12 with 121 x 41 pixels it
    // leaves an equal margin in the panel of 145 x 65.
    auto start = [](QWidget* parent) {
        auto* b = new TFarbButton(parent);
        b->move(12, 12);
        b->resize(121, 41);
        b->setWords(QStringLiteral("Start"));
        b->setColour(0x00DD00);
        b->setFrameColour(0x31B2FF);
        b->setTextShadow(0);
        b->setFont(roundedFont(19));
        b->setFontColor(0xFFFFF0);
        return b;
    };

    struct Look {
        const char* name;
        void (*apply)(TFarbButton&);
    };
    const Look looks[] = {
        {"farb-raised", [](TFarbButton&) {}},
        {"farb-held",
         [](TFarbButton& b) {
             // No release follows, so the button is still held when the panel is grabbed.
             // sendEvent returns only after the event is handled, which is why a local event
             // object is enough.
             QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                           Qt::RightButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&b, &e);
         }},
        {"farb-latched",
         [](TFarbButton& b) {
             b.setLock(true);
             QMouseEvent p(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                           Qt::RightButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&b, &p);
             // On a release the set of held buttons no longer contains the one let go.
             QMouseEvent r(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                           Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&b, &r);
         }},
        {"farb-disabled", [](TFarbButton& b) { b.setEnabled(false); }},
        {"farb-hover",
         [](TFarbButton& b) {
             b.setCaptureFrame(true);
             QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
             QCoreApplication::sendEvent(&b, &e);
         }},
        {"farb-flat", [](TFarbButton& b) { b.setGradient(false); }},
        {"farb-default-colour", [](TFarbButton& b) { b.setColour(rgbColor(153, 153, 255)); }},
        {"farb-stop-red",
         [](TFarbButton& b) {
             b.setColour(rgbColor(230, 40, 40));
             b.setWords(QStringLiteral("Stop"));
         }},
        {"farb-two-lines",
         [](TFarbButton& b) {
             b.resize(121, 45);
             b.setFont(roundedFont(15));
             b.setWords(QStringList{QStringLiteral("Neues"), QStringLiteral("Spiel")});
         }},
        {"farb-left-aligned", [](TFarbButton& b) { b.setTextSpacingLeft(8); }},
    };
    // Each look gets a new panel and button, so no state carries over from the look before.
    for (const Look& l : looks) {
        QWidget panel;
        backdrop(panel);
        panel.resize(145, 65);
        TFarbButton* b = start(&panel);
        l.apply(*b);
        ok &= save(panel, dir, QString::fromLatin1(l.name));
    }

    // The start screen's three buttons side by side.
    {
        QWidget panel;
        backdrop(panel);
        panel.resize(300, 50);
        // The step of 96 leaves 6 pixels between buttons 90 wide; they start at 8, 104 and 200,
        // and the last ends at 290 of 300.
        int x = 8;
        for (const char* w : {"&Weiter", "&Abbruch", "&Info"}) {
            auto* b = new TFarbButton(&panel);
            b->move(x, 12);
            b->resize(90, 27);
            b->setWords(QString::fromLatin1(w));
            b->setColour(rgbColor(0, 213, 0));
            b->setFont(roundedFont(14));
            x += 96;
        }
        ok &= save(panel, dir, QStringLiteral("farb-start-screen"));
    }

    // Picture buttons: up, down, hovered strip frame, disabled strip frame, with a caption.
    const QColor blue(40, 110, 230);
    struct PictLook {
        const char* name;
        // These lambdas cannot capture blue, so the looks that need the colour spell it out again.
        void (*apply)(TPictBtn&);
    };
    const PictLook pictLooks[] = {
        {"pict-up", [](TPictBtn&) {}},
        {"pict-down", [](TPictBtn& b) { b.setDown(true); }},
        {"pict-all-hover",
         [](TPictBtn& b) {
             b.setPictType(PictType::pbAll);
             b.setPictUp(roundIcon(false, QColor(40, 110, 230), 3));
             // The point lies within the disc, not on a magenta corner.
             QMouseEvent m(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
             QCoreApplication::sendEvent(&b, &m);
         }},
        {"pict-all-disabled",
         [](TPictBtn& b) {
             b.setPictType(PictType::pbAll);
             b.setPictUp(roundIcon(false, QColor(40, 110, 230), 3));
             b.setEnabled(false);
         }},
        {"pict-caption",
         [](TPictBtn& b) {
             b.setCaption(QStringLiteral("&i"));
             b.setFontColor(rgbColor(255, 255, 255));
             QFont f = b.font();
             f.setPixelSize(16);
             f.setBold(true);
             b.setFont(f);
         }},
    };
    for (const PictLook& l : pictLooks) {
        Form form;
        // The same green as the backdrop; its first and last bytes are equal, so the order of red
        // and blue makes no difference.
        form.setColor(0x77CF77);
        form.resize(64, 64);
        auto* b = new TPictBtn(&form);
        b->move(12, 12);
        b->setPictUp(roundIcon(false, blue));
        b->setPictDown(roundIcon(true, blue));
        b->setTransparency(true);
        // Applied last, so a look can replace the single pictures set above with a strip of three
        // frames.
        l.apply(*b);
        ok &= save(form, dir, QString::fromLatin1(l.name));
    }
    return ok ? 0 : 1;
}
