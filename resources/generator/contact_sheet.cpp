// kadro-contact-sheet ASSETDIR OUT.png
//
// Lays out every generated picture on the game window's green at twice its size, with the
// key colour taken out as the game does, plus the checks a picture must pass in play: the
// stone tinted with each of the seven stone colours on a board, the backdrop tiles repeated
// and the lane band at its jump-back offset. For looking at the art; not part of the build.
#include "resources/acon.h"
#include "resources/generator/art.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

const QColor kGreen(0, 128, 0);
const QColor kBoard(0, 68, 0);

// Lists the pictures that fill their whole rectangle. Taking out their bottom-left colour would
// punch holes wherever it recurs, so a new opaque picture must be added here.
bool isKeyed(const QString& name) {
    static const QStringList opaque = {"BLCK",   "TOT",   "LFB",    "HIG",   "HIG2",
                                       "STRICH", "KLEIN", "KLEING", "KLEIN3"};
    return !opaque.contains(name);
}

} // namespace

// Draws the sections from top to bottom on one tall sheet, then crops and saves it. Exit code 2
// means wrong arguments, 1 that no pictures were found or the sheet could not be written.
int main(int argc, char** argv) {
    // Must come before the application object, whose constructor loads the platform plugin. It
    // lets the tool run without a display, while a platform set by the caller still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object is made, because Qt removes the options it recognises
    // from argc and argv.
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: kadro-contact-sheet ASSETDIR OUT.png [ROUNDED_FONT]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Keyed by file name without the suffix. The lookups below test contains() first, because
    // operator[] on this map would insert a null image for a missing name, and that would then
    // turn up in section 3.
    QMap<QString, QImage> pics;
    for (const QFileInfo& fi : dir.entryInfoList({"*.png"}, QDir::Files, QDir::Name))
        pics.insert(fi.completeBaseName(), QImage(fi.filePath()));
    if (pics.isEmpty()) {
        std::fprintf(stderr, "no pictures in %s\n", argv[1]);
        return 1;
    }

    const int width = 1600;
    // The height is only a working space, cut to the used part at the end. Painting below row 8000
    // is clipped, so raise it if the sections outgrow it.
    QImage sheet(width, 8000, QImage::Format_RGB32);
    sheet.fill(kGreen);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont label("Sans");
    label.setPixelSize(13);
    p.setFont(label);
    // Top of the next section; each section moves it down by its own height plus a gap.
    int y = 10;
    QString rounded = QStringLiteral("Sans");
    if (argc == 4) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[3]));
        // A font that fails to load, or reports no family, leaves the fallback "Sans" in place.
        if (id >= 0) rounded = QFontDatabase::applicationFontFamilies(id).value(0, rounded);
    }

    // 0. Pictures in place: the game window's top strip and bottom, the clock, the start screen.
    {
        // Composed at 1x and enlarged afterwards, so the pictures meet at the same pixels as in a
        // real window and the doubling only makes them easier to see.
        QImage game(654, 200, QImage::Format_RGB32);
        QPainter g(&game);
        if (pics.contains("HIG2")) g.fillRect(game.rect(), QBrush(pics["HIG2"]));
        g.fillRect(QRect(7, 6, 640, 58), kGreen);
        if (pics.contains("KLEIN")) g.drawImage(100, 13, pics["KLEIN"]);
        const char* buttons[] = {"IFOO", "LSGNO", "VIEWO", "MINO", "AUSO"};
        // A step of 43 pixels puts the five buttons at x = 427, 470, 513, 556 and 599.
        for (int i = 0; i < 5; ++i)
            if (pics.contains(buttons[i])) g.drawImage(427 + 43 * i, 15, kadro::gen::keyedOut(pics[buttons[i]]));
        // Start button with its glow and the drop button above.
        if (pics.contains("GLOW")) g.drawImage(40, 120, kadro::gen::keyedOut(pics["GLOW"], 0xFF0000u));
        QLinearGradient sb(0, 129, 0, 170);
        sb.setColorAt(0, QColor(120, 255, 120));
        sb.setColorAt(1, QColor(0, 150, 0));
        g.setPen(QPen(QColor(255, 178, 49), 2));
        g.setBrush(sb);
        g.drawRoundedRect(QRect(50, 129, 121, 41), 8, 8);
        QFont f(rounded);
        f.setPixelSize(19);
        f.setBold(true);
        g.setFont(f);
        g.setPen(QColor(240, 255, 255));
        g.drawText(QRect(50, 129, 121, 41), Qt::AlignCenter, "Start");
        if (pics.contains("DREIK")) g.drawImage(230, 125, kadro::gen::keyedOut(pics["DREIK"]));
        if (pics.contains("ELL")) {
            g.drawImage(400, 115, kadro::gen::keyedOut(pics["ELL"]));
            f.setPixelSize(32);
            g.setFont(f);
            g.setPen(Qt::black);
            // The point is the text's baseline. The black copy is drawn first and two pixels
            // higher, so the green one covers most of it and leaves a dark upper edge.
            g.drawText(QPoint(407, 115 + 6 + 34), "360");
            g.setPen(QColor(128, 255, 0));
            g.drawText(QPoint(407, 115 + 8 + 34), "360");
        }
        g.end();
        p.drawImage(QRect(10, y, game.width() * 2, game.height() * 2), game);
        y += game.height() * 2 + 20;
    }

    // 1. A board at 2x: tinted stones in rows, struck stones, the band over the lane.
    const QColor colours[7] = {{177, 255, 177}, {170, 170, 255}, {255, 176, 176}, {255, 255, 0},
                               {80, 216, 80},   {234, 0, 234},   {0, 255, 255}};
    if (pics.contains("BLCK")) {
        // Nine columns of 48 plus 7 pixels on either side give a width of 446. The stones start at
        // row 60, under the lane, and 7 pixels remain below them, giving a height of 355.
        const int cols = 9, rows = 6, c = 48;
        QImage board(cols * c + 14, rows * c + 67, QImage::Format_RGB32);
        board.fill(kBoard);
        QPainter b(&board);
        if (pics.contains("LFB")) b.drawImage(QPoint(7, 6), pics["LFB"], QRect(0, 0, cols * c, 53));
        b.setPen(QColor(0x77, 0xBB, 0x77));
        b.drawLine(6, 59, board.width() - 7, 59);
        b.drawImage(QPoint(7 + 4 * c, 9), kadro::gen::tinted(pics["BLCK"], colours[3]));
        b.drawImage(QPoint(7 + 5 * c, 9), kadro::gen::tinted(pics["BLCK"], colours[5]));
        for (int r = 0; r < rows; ++r)
            for (int x = 0; x < cols; ++x) {
                // The top two rows keep one cell in three, columns 0, 3, 6 and then 2, 5, 8, so
                // bare board shows between stones.
                if (r < 2 && (x + r) % 3 != 0) continue;
                // Steps of 3 across and 5 down, modulo 7, never give neighbours in a row or column
                // the same tint. Row 0 runs 0, 3, 6, 2, 5, 1, 4 and then repeats.
                const int k = (x * 3 + r * 5) % 7;
                // Struck stones stand in row 3 at columns 1 and 5, between tinted ones for
                // comparison.
                const QImage stone = (r == 3 && x % 4 == 1 && pics.contains("TOT"))
                                         ? pics["TOT"]
                                         : kadro::gen::tinted(pics["BLCK"], colours[k]);
                b.drawImage(QPoint(7 + x * c, 60 + r * c), stone);
            }
        b.end();
        p.drawImage(QRect(10, y, board.width() * 2, board.height() * 2), board);
        // The seven tints side by side at 2x, with the untinted template and the struck stone.
        int x = board.width() * 2 + 30;
        int ty = y;
        for (int i = 0; i < 7; ++i) {
            p.drawImage(QRect(x, ty, 96, 96), kadro::gen::tinted(pics["BLCK"], colours[i]));
            p.drawImage(QRect(x + 110, ty, 96, 96), kadro::gen::tinted(pics["BLCK"], colours[i]));
            p.setPen(Qt::white);
            p.drawText(
                x + 220, ty + 50,
                QString("(%1,%2,%3)").arg(colours[i].red()).arg(colours[i].green()).arg(colours[i].blue()));
            ty += 100;
        }
        p.drawImage(QRect(x, ty, 96, 96), pics["BLCK"]);
        if (pics.contains("TOT")) p.drawImage(QRect(x + 110, ty, 96, 96), pics["TOT"]);
        p.drawText(x + 220, ty + 50, "BLCK, TOT");
        // The tint column is the taller side: seven rows of 100 plus the template row make 800,
        // against 710 for the doubled board.
        y += std::max(board.height() * 2, ty + 100 - y) + 20;
    }

    // 2. Tiles repeated, and the band drawn at offsets 0 and -58, one above the other.
    int x = 10;
    for (const QString& name : {QString("HIG"), QString("HIG2")}) {
        if (!pics.contains(name)) continue;
        const QImage& t = pics[name];
        // Tiles are joined at 1x before the doubling, so a visible seam comes from the tile itself
        // and not from scaling.
        QImage area(t.width() * 5, t.height() * 5, QImage::Format_RGB32);
        QPainter a(&area);
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i)
                a.drawImage(i * t.width(), j * t.height(), t);
        a.end();
        p.drawImage(QRect(x, y + 18, area.width() * 2, area.height() * 2), area);
        p.setPen(Qt::white);
        p.drawText(x, y + 12, QString("%1 %2x%3, tiled 5x5").arg(name).arg(t.width()).arg(t.height()));
        x += area.width() * 2 + 20;
    }
    if (pics.contains("LFB")) {
        const QImage& band = pics["LFB"];
        p.setPen(Qt::white);
        p.drawText(
            x, y + 12,
            QString("LFB %1x%2 at offset 0, -58, -59 (must match 0)").arg(band.width()).arg(band.height()));
        for (int i = 0; i < 3; ++i) {
            QImage shown(433, 53, QImage::Format_RGB32);
            QPainter s(&shown);
            // A negative offset slides the band left under a window 433 pixels wide, so the band
            // must be at least 492 wide to fill it at -59. The first and third strips look alike
            // only if the pattern repeats every 59 pixels.
            s.drawImage(QPoint(i == 0 ? 0 : (i == 1 ? -58 : -59), 0), band);
            s.end();
            p.drawImage(QRect(x, y + 18 + i * 112, 433 * 2 / 2 * 1, 106), shown);
        }
    }
    // A fixed allowance of 470 pixels: five tiles of 43 at twice the size, plus 40. It also covers
    // the three band strips, which end 348 pixels down. Taller tiles would need a larger number.
    y += 5 * 43 * 2 + 40;

    // 3. Every picture at 2x, keyed pictures with their background taken out.
    x = 10;
    int rowHeight = 0;
    QStringList names = pics.keys();
    QCollator natural;
    natural.setNumericMode(true);
    std::sort(names.begin(), names.end(), natural); // LOGO2 before LOGO10
    for (const QString& name : names) {
        // Both were shown as repeated tiles above.
        if (name == "HIG" || name == "HIG2") continue;
        QImage img = pics[name];
        // The glow is keyed by pure red explicitly; the other keyed pictures use their own
        // bottom-left pixel.
        if (isKeyed(name)) img = kadro::gen::keyedOut(img, name == "GLOW" ? std::optional<QRgb>(0xFF0000u) : std::nullopt);
        int w = img.width() * 2, h = img.height() * 2;
        // A picture whose doubled width would exceed the 1580 usable pixels is shown at its own
        // size.
        if (w > width - 20) {
            w = img.width();
            h = img.height();
        }
        // Starts a new row when the picture would cross the right margin. The old row's tallest
        // entry sets the step down, so the row height must restart at zero.
        if (x + w > width - 10) {
            x = 10;
            y += rowHeight + 26;
            rowHeight = 0;
        }
        p.setPen(Qt::white);
        p.drawText(x, y + 12, QString("%1 %2x%3").arg(name).arg(pics[name].width()).arg(pics[name].height()));
        // Each picture over what it is seen against in the game.
        const QRect target(x, y + 16, w, h);
        if (name.startsWith("LOGO") || name == "GRAUCO" || name == "NOTON" || name == "NOTOK") {
            if (pics.contains("HIG"))
                p.fillRect(target.adjusted(-6, -4, 6, 4), QBrush(pics["HIG"].scaled(80, 80)));
        } else if (name == "KLN" || name == "KLEIN3") {
            p.fillRect(target.adjusted(-6, -4, 6, 4), QColor(10, 182, 18));
        } else if (name == "GEWINN" || name.startsWith("PT")) {
            p.fillRect(target.adjusted(-6, -4, 6, 4), QColor(0, 153, 0));
        } else if (name == "ZIEL") {
            p.fillRect(target.adjusted(-6, -4, 6, 4), QColor(0, 68, 0));
        }
        p.drawImage(target, img);
        // At least 110 pixels are reserved, leaving room for the label over narrow pictures. The
        // 16 added to the height below is the label's line.
        x += std::max(w, 110) + 14;
        rowHeight = std::max(rowHeight, h + 16);
    }
    y += rowHeight + 30;

    // 4. The cursors at 3x, hot spot marked, over green and over the start screen's grey.
    x = 10;
    // A file that cannot be opened yields empty bytes, and the readers' results are tested before
    // use.
    auto readAll = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Still cursors and the frames of the animated one go into one list, so the same loop draws
    // both.
    QList<QPair<QString, kadro::assets::CursorImage>> cursors;
    for (const QFileInfo& fi : dir.entryInfoList({"*.cur"}, QDir::Files, QDir::Name))
        if (auto c = kadro::assets::readCursorFile(readAll(fi.filePath())))
            cursors.append({fi.completeBaseName(), *c});
    if (auto ani = kadro::assets::readAcon(readAll(dir.filePath("EI.ani")))) {
        // Goes through the frames, not the steps, so a frame used several times appears once. Its
        // label gives the duration of the first step that shows it.
        for (int i = 0; i < ani->frames.size(); ++i)
            cursors.append({QString("EI %1 (%2 ms)").arg(i).arg(ani->stepMs(ani->sequence.indexOf(i))),
                            kadro::assets::CursorImage{ani->frames[i], ani->hotSpots[i]}});
    }
    for (const auto& [name, c] : cursors) {
        if (x + 110 > width - 10) {
            x = 10;
            y += 140;
        }
        p.setPen(Qt::white);
        p.drawText(x, y + 12, name);
        const QRect green(x, y + 16, 96, 96);
        // Only the lower half gets the backdrop; the upper half keeps the sheet's green, so one
        // cell shows the cursor on both.
        if (pics.contains("HIG")) p.fillRect(QRect(x, y + 16 + 48, 96, 48), QBrush(pics["HIG"]));
        p.drawImage(green, c.image);
        p.setPen(QColor(255, 0, 0));
        // The factor 3 matches the 96-pixel target for 32 x 32 cursors. Another cursor size would
        // need the factor derived from the image, or the mark would miss the hot spot.
        p.drawRect(QRect(x + c.hotSpot.x() * 3, y + 16 + c.hotSpot.y() * 3, 2, 2));
        x += 120;
    }
    // Accounts for the last row of cursors, which the loop leaves uncounted.
    y += 140;
    // The painter must release the sheet before the next line replaces it.
    p.end();
    // The limit keeps the copy inside the image, since rows beyond it would be added as black.
    sheet = sheet.copy(0, 0, width, std::min(y, sheet.height()));
    // The image format follows from the suffix of the output name.
    if (!sheet.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
