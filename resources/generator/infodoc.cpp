// The guide KD_INFO.pdf, in German (KD_INFO_LANG.pdf with a catalogue installed): the rules with
// a picture of the board, the keys of both windows and the command line (from the one
// description of them, src/keys), the points, the buttons, the shapes on the stones, the calm
// effects, the settings. A4 pages drawn with QPdfWriter; a text that does not fit on its page
// begins the next one.
#include "art.h"
#include "generator.h"
#include "keys/keys.h"
#include "shapes/marks.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTextLayout>
#include <cmath>

namespace kadro::gen {

namespace {

// The texts are German; the generator installs a catalogue to write the document in another language.
struct Doc {
    // Gives the free functions of this document a static tr() whose context is InfoDocument.
    // Strings marked with QT_TRANSLATE_NOOP further down name the same context, because Doc::tr
    // looks them up under it at run time.
    Q_DECLARE_TR_FUNCTIONS(InfoDocument)
};

// Every length below is in units of 1/300 inch, the resolution makeInfoDocument gives the writer,
// so page coordinates and these constants must change together.
constexpr int kDpi = 300;
// 210 mm by 297 mm is 8.27 by 11.69 inches, which at 300 units to the inch rounds to 2480 by 3508.
constexpr double kPageW = 2480, kPageH = 3508; // A4 at 300 dpi
// About 50 points on each side, leaving a text column 2480 - 420 = 2060 units wide. Text may run
// down to 3508 - 189 = 3319, while the footer's baseline lies lower, at 3382.
constexpr double kMargin = 210;
// Where a page's text ends, above its footer.
constexpr double kBottom = kPageH - kMargin * 0.9;

const QColor kInk(30, 40, 30);
const QColor kHeading(0, 110, 0);
const QColor kAccent(0, 150, 40);
// Indexed from 0: light green, light blue, pink, yellow, green, magenta, cyan. The order is shared
// with the names in shapeRow and with the numbers in title and boardPicture.
const QColor kStoneColours[7] = {{177, 255, 177}, {170, 170, 255}, {255, 176, 176}, {255, 255, 0},
                                 {80, 216, 80},   {234, 0, 234},   {0, 255, 255}};

// Converts typographic points to page units: 72 points are 300 units, so pt(10) is about 41.7.
double pt(double points) {
    return points * kDpi / 72.0;
}

// Sets the size in pixels, not points, so that font metrics made without naming a device agree
// with what the painter draws on the 300 dpi page. 11 points become 45.83, rounded to 46 units.
QFont font(const QString& family, double points, bool bold = false) {
    QFont f(family);
    f.setPixelSize(int(std::lround(pt(points))));
    f.setBold(bold);
    return f;
}

// A writing position that moves down the pages. Blocks ask need() for room, draw at y and push y
// on by their height; code that draws directly with the painter has to do the same by hand. The
// writer, painter and fonts are held by reference and must outlive it.
class Page {
  public:
    Page(QPdfWriter& pdf, QPainter& p, const Fonts& f, int pages) : pdf_(pdf), p_(p), f_(f), pages_(pages) {}

    // Top edge of the next block, in page units from the top of the paper. Text is drawn at y plus
    // the font's ascent, since drawText expects a baseline.
    double y = kMargin;
    // The current page, counted from 1; after the last block it is also the page count that render
    // returns.
    int number = 1;

    // Room for h more on this page, or the page ends here and the next one begins.
    void need(double h) {
        // Blocks are moved whole, not split, so one has to be at most 3319 - 210 = 3109 units high
        // to fit. footer() runs before newPage() because it must land on the page being left, and
        // it changes the painter's font and pen: callers set theirs after need(), not before.
        if (y + h <= kBottom) return;
        footer();
        pdf_.newPage();
        ++number;
        y = kMargin;
    }

    void heading(const QString& text) {
        // The metrics come from the font itself and not from the painter, whose font is set after
        // need() may have drawn a footer.
        const QFontMetricsF fm(font(f_.rounded, 17, true));
        // A heading never stands alone at the foot of a page.
        need(pt(10) + fm.height() + pt(10) + pt(80));
        // The heading itself takes its line plus 20 points (10 above, 2 to the rule, 8 below), so
        // the room asked for above leaves 80 points for the start of what follows.
        p_.setFont(font(f_.rounded, 17, true));
        y += pt(10);
        p_.setPen(kHeading);
        p_.drawText(QPointF(kMargin, y + fm.ascent()), text);
        y += fm.height() + pt(2);
        p_.fillRect(QRectF(kMargin, y, kPageW - 2 * kMargin, pt(1.2)), kAccent);
        y += pt(8);
    }

    void subheading(const QString& text) {
        const QFontMetricsF fm(font(f_.docBold, 13, true));
        // The subheading uses 8 points besides its line, so at least 46 points remain below it on
        // the same page.
        need(pt(4) + fm.height() + pt(50));
        p_.setFont(font(f_.docBold, 13, true));
        y += pt(4);
        p_.setPen(kHeading);
        p_.drawText(QPointF(kMargin, y + fm.ascent()), text);
        y += fm.height() + pt(4);
    }

    // A paragraph wrapped to `width` from x = `left`; drawn (y moves on) unless draw is false.
    // Returns its height.
    double paragraph(const QString& text, double left = kMargin, double width = kPageW - 2 * kMargin,
                     bool draw = true, bool bold = false) {
        // Laid out for the painter's device, so that line breaks and heights measured here are
        // those of the PDF page. The layout carries its own font; the painter's current one plays
        // no part.
        QTextLayout layout(text, bold ? font(f_.docBold, 11, true) : font(f_.doc, 11), p_.device());
        QTextOption opt;
        opt.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(opt);
        layout.beginLayout();
        double h = 0;
        const double leading = pt(3);
        // Lines are made one after another until the text runs out. The width has to be set before
        // the next createLine(), as it decides how much text this line takes and where the next
        // one starts. Positions count from 0, so the layout can be measured first and placed
        // later.
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, h));
            h += line.height() + leading;
        }
        layout.endLayout();
        // Room is asked for once the height is known, and y is read after that, since need() may
        // have moved it to the top of a new page. The 5 points of space below are added to y but
        // are not part of the returned height; the 3 points of leading after the last line are.
        if (draw) {
            need(h);
            p_.setPen(bold ? kHeading : kInk);
            layout.draw(&p_, QPointF(left, y));
            y += h + pt(5);
        }
        return h;
    }

    // A two-column table: the key or item on the left in bold, what it means on the right; both
    // wrap in their columns.
    void table(const QList<QPair<QString, QString>>& rows, double keyWidth) {
        // With keyWidth at 170 points, the keys wrap at 160 points and the texts get about 312 of
        // the 494 points between the margins.
        const double left = kMargin + pt(6), right = kPageW - kMargin;
        const double textLeft = left + keyWidth, textWidth = right - textLeft - pt(6);
        bool shaded = false;
        for (const auto& [key, text] : rows) {
            // Both cells are measured first without drawing, and the taller one sets the row's
            // height, with 15 points as the minimum.
            const double h = std::max({paragraph(text, textLeft, textWidth, false),
                                       paragraph(key, left, keyWidth - pt(10), false, true), pt(15)});
            // The room for the whole row is secured here, so the need() inside the two paragraph
            // calls below finds enough space. Otherwise a page could end between the key and its
            // text, and restoring y would put them on different pages.
            need(h + pt(4));
            if (shaded)
                p_.fillRect(QRectF(kMargin, y - pt(3), right - kMargin, h + pt(4)), QColor(232, 246, 232));
            // Only alternate rows get a band, starting with the second. A band begins 3 points
            // above its row, which falls into the gap and the empty leading below the previous
            // text, and it is painted before the row's text so as not to cover it.
            shaded = !shaded;
            const double top = y;
            // Drawing the key moves y down, so it is put back to the row's top for the text. The
            // next row then starts from the taller cell's height, whichever cell was drawn last.
            paragraph(key, left, keyWidth - pt(10), true, true);
            y = top;
            paragraph(text, textLeft, textWidth);
            y = top + h + pt(2);
        }
        y += pt(6);
    }

    // Drawn at a fixed place below kBottom without touching y, so the number of digits or the page
    // total has no influence on the layout. need() calls it for a page that is followed by
    // another; render calls it for the last one.
    void footer() {
        p_.setFont(font(f_.doc, 9));
        p_.setPen(QColor(110, 130, 110));
        const QString text = Doc::tr("KALEIDROP  ·  ZEL-Software  ·  Seite %1 von %2").arg(number).arg(pages_);
        const QFontMetricsF fm(p_.font());
        p_.drawText(QPointF((kPageW - fm.horizontalAdvance(text)) / 2, kPageH - kMargin * 0.6), text);
    }

    // For drawing that is not text, such as pictures. It is the same painter, so a font, pen or
    // brush set through it stays in force.
    QPainter& painter() { return p_; }

  private:
    QPdfWriter& pdf_;
    QPainter& p_;
    const Fonts& f_;
    int pages_;
};

// The title: the word in the stone colours, each letter with a dark outline and a gloss.
void title(QPainter& p, const Fonts& f, double top) {
    // Nine letters, matching the nine entries of the colour order below; a longer word would need
    // a longer list.
    const QString word = QStringLiteral("KALEIDROP");
    const QFont big = font(f.rounded, 44, true);
    const QFontMetricsF fm(big);
    // The word is centred by adding up the advances of its letters plus 2 points after each, the
    // same steps by which x moves on in the drawing loop.
    double width = 0;
    for (QChar ch : word)
        width += fm.horizontalAdvance(ch) + pt(2);
    double x = (kPageW - width) / 2;
    const double baseline = top + fm.ascent();
    const int order[9] = {3, 5, 6, 4, 2, 1, 3, 5, 6};
    for (int i = 0; i < word.size(); ++i) {
        // Each letter becomes a path so that it can have an outline and a gradient fill.
        QPainterPath letter;
        letter.addText(x, baseline, big, QString(word[i]));
        const QRectF box = letter.boundingRect();
        // The shadow goes first, a wide translucent stroke set slightly right and down, so that
        // the letter painted next covers most of it.
        p.setPen(QPen(QColor(0, 0, 0, 60), pt(3.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(letter.translated(pt(1.2), pt(1.6)));
        const QColor c = kStoneColours[order[i]];
        p.setPen(QPen(toQColor(fromQColor(c) * 0.35), pt(1.6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The gradient spans this letter's own bounding box: half mixed with white at the top, the
        // plain colour in the middle, 70 percent of it at the bottom.
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0, toQColor(mix(fromQColor(c), grey(1.0), 0.5)));
        g.setColorAt(0.5, c);
        g.setColorAt(1, toQColor(fromQColor(c) * 0.7));
        p.setBrush(g);
        p.drawPath(letter);
        x += fm.horizontalAdvance(word[i]) + pt(2);
    }
}

// A picture of the board in play, drawn from the game's own pictures: the lane with the
// shuttling stone, stacks of stones, a struck row, the laser and its beam, the removal marker.
QImage boardPicture(const Pictures& pics) {
    // The picture shows 8 rows of 48 pixels, fewer than the 14 the guide's text names. The image
    // comes to 110 + 432 + 14 + 20 = 576 by 384 + 60 + 14 = 458 pixels.
    const int c = 48, cols = 9, rows = 8;
    const int margin = 110; // room for the laser at the left
    QImage img(margin + cols * c + 14 + 20, rows * c + 60 + 14, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 0));
    QPainter p(&img);
    // On a const QMap, [] returns a copy, or an empty image for a missing name; binding it to a
    // const reference keeps that copy alive. HIG2 must be present, as the loops below advance by
    // its width and height.
    const QImage& tile = pics["HIG2"];
    for (int y = 0; y < img.height(); y += tile.height())
        for (int x = 0; x < img.width(); x += tile.width())
            p.drawImage(x, y, tile);
    // The playing field with its border: 7 pixels on the left of the cells, 60 above them for the
    // lane and 7 below the lowest row.
    const QRect board(margin, 0, cols * c + 14, rows * c + 60 + 7);
    p.fillRect(board, QColor(0, 68, 0));
    p.fillRect(QRect(board.left() + 6, 6, cols * c + 2, 53), QColor(0, 128, 0));
    p.drawImage(QPoint(board.left() + 7, 6), pics["LFB"], QRect(13, 0, cols * c, 53));
    p.setPen(QColor(0x77, 0xBB, 0x77));
    p.drawLine(board.left() + 6, 59, board.right() - 6, 59);
    p.setPen(QPen(QColor(0x33, 0x66, 0x33), 2));
    p.drawRect(board.adjusted(1, 1, -1, -1));
    const QImage& blck = pics["BLCK"];
    // Top left corner of a cell, rows counted from the top: cell(0, 7), the lowest of the first
    // column, is at x = 117, y = 60 + 336 = 396.
    auto cell = [&](int x, int y) { return QPoint(board.left() + 7 + x * c, 60 + y * c); };
    // The shuttling two-cell stone in the lane.
    p.drawImage(QPoint(board.left() + 7 + 4 * c + 20, 9), tinted(blck, kStoneColours[3]));
    // The second half stands one cell further right, at x = 377 after 329, so the two stones join
    // into one that is yellow and light blue.
    p.drawImage(QPoint(board.left() + 7 + 5 * c + 20, 9), tinted(blck, kStoneColours[1]));
    // Stacks: heights and colours per column, from the floor up; 100 marks a struck stone.
    // The third row from the floor has just been struck by the laser.
    const QList<QList<int>> stacks = {{4, 0, 100, 2}, {1, 1, 100, 3}, {5, 2}, {6, 3, 100, 0, 0}, {2, 4, 100},
                                      {0, 5, 100, 6}, {3, 6, 100, 2}, {6, 6}, {1, 2, 100}};
    // Heights count from the floor and cell() from the top, hence rows - 1 - h: the struck stones
    // at h = 2 lie in row 5, whose top is 60 + 240 = 300. Here the numbers index kStoneColours
    // directly from 0, unlike the codes in shapeRow.
    for (int x = 0; x < cols; ++x)
        for (int h = 0; h < stacks[x].size(); ++h) {
            const int code = stacks[x][h];
            const QPoint at = cell(x, rows - 1 - h);
            p.drawImage(at, code == 100 ? pics["TOT"] : tinted(blck, kStoneColours[code]));
        }
    // The marker over a stone being removed.
    p.drawImage(cell(7, rows - 2) + QPoint(2, 2), keyedOut(pics["ZIEL"]));
    // The laser at the height of the struck row, and its beam across the board.
    const int laserTop = 60 + (rows - 3) * c - 23 + 24;
    // laserTop is 301, and the beam 23 pixels below it starts at 324, half a cell into the struck
    // row that begins at 300. Row 5 is rows - 3, so the laser follows if the number of rows
    // changes, but not if the struck stones move to another height.
    p.drawImage(QPoint(margin - 90, laserTop), keyedOut(pics["LASER"]));
    // The beam starts 6 pixels left of the board and is 6 pixels wider than it, so it ends at the
    // board's right edge, x = 556.
    p.drawImage(QPoint(margin - 6, laserTop + 23), pics["STRICH"], QRect(0, 0, board.width() + 6, 3));
    p.end();
    return img;
}

// Draws a line from a label to a dot on the thing it names. The text sits 4 points beyond the
// line's start, and lowering its baseline by half the height of a capital centres it on the line.
// Font, pen and brush stay changed afterwards.
void labelArrow(QPainter& p, const Fonts& f, QPointF from, QPointF to, const QString& text, bool textLeft) {
    p.setPen(QPen(kInk, pt(1.1)));
    p.drawLine(from, to);
    p.setBrush(kInk);
    p.drawEllipse(to, pt(2), pt(2));
    p.setFont(font(f.doc, 10));
    const QFontMetricsF fm(p.font());
    const double w = fm.horizontalAdvance(text);
    p.drawText(QPointF(textLeft ? from.x() - w - pt(4) : from.x() + pt(4), from.y() + fm.capHeight() / 2),
               text);
}

// The seven colours' stones with their shapes, and the struck stone with its mark, each named
// below it, in a row across the page.
void shapeRow(Page& page, const Fonts& f, const Pictures& pics) {
    QPainter& p = page.painter();
    // Only marked for translation here and looked up by Doc::tr when drawn. The first seven follow
    // the order of kStoneColours; the colon and space split each name into two lines, so a
    // translation should keep them.
    static const char* const names[8] = {
        QT_TRANSLATE_NOOP("InfoDocument", "hellgrün: Ring"),  QT_TRANSLATE_NOOP("InfoDocument", "hellblau: Quadrat"),
        QT_TRANSLATE_NOOP("InfoDocument", "rosa: Dreieck"),   QT_TRANSLATE_NOOP("InfoDocument", "gelb: Raute"),
        QT_TRANSLATE_NOOP("InfoDocument", "grün: Kreuz"),     QT_TRANSLATE_NOOP("InfoDocument", "magenta: Stern"),
        QT_TRANSLATE_NOOP("InfoDocument", "cyan: Balken"),    QT_TRANSLATE_NOOP("InfoDocument", "tot: X")};
    const double cellW = (kPageW - 2 * kMargin) / 8, size = pt(34);
    const QFontMetricsF fm(font(f.doc, 9));
    // Asks for exactly what the row uses: the stone, two lines of text and 14 points of spacing.
    // The font is set afterwards because a page break would change it.
    page.need(size + pt(6) + 2 * fm.height() + pt(8));
    p.setFont(font(f.doc, 9));
    for (int i = 0; i < 8; ++i) {
        // Stone codes run from 1 to 7 for the colours, one more than the colour's index, and 100
        // is the struck stone. markOf() is given the code, the colour table the index.
        const int code = i < 7 ? i + 1 : 100;
        QImage stone = code == 100 ? pics["TOT"] : tinted(pics["BLCK"], kStoneColours[i]);
        // Enlarged four times before the shape is added, from 48 to 192 pixels, so the shape is
        // drawn at the finer resolution instead of being blown up with the stone. On the page the
        // stone measures about 142 units.
        stone = stone.convertToFormat(QImage::Format_RGB32).scaled(stone.size() * 4, Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation);
        {
            // The scale lets the shape be drawn in the stone's own 48-pixel coordinates. The block
            // ends this painter before the image is used as a source below.
            QPainter q(&stone);
            q.scale(4, 4);
            shapes::cut(q, shapes::markOf(code));
        }
        const double x = kMargin + i * cellW + (cellW - size) / 2;
        p.drawImage(QRectF(x, page.y, size, size), stone);
        p.setPen(kInk);
        const QString label = Doc::tr(names[i]);
        // "gelb: Raute" becomes "gelb" and "Raute"; the colon is put back on every line but the
        // last. A label without the separator stays on one line, and the row keeps its height of
        // two.
        const QStringList lines = label.split(QStringLiteral(": "));
        for (int l = 0; l < lines.size(); ++l) {
            const QString line = lines[l] + (l + 1 < lines.size() ? QStringLiteral(":") : QString());
            p.drawText(QPointF(kMargin + i * cellW + (cellW - fm.horizontalAdvance(line)) / 2,
                               page.y + size + pt(4) + fm.ascent() + l * fm.height()),
                       line);
        }
    }
    // Moved on once for the whole row, since the eight stones stand side by side at the same y.
    page.y += size + pt(4) + 2 * fm.height() + pt(10);
}

// Table rows for one window: the keyboard bindings first, then those of the game pad with the
// pad's heading before the buttons. Passing both texts to one arg() call fills them in together,
// so a percent sign in the first is not taken for a placeholder.
QList<QPair<QString, QString>> keyRows(keys::Screen screen) {
    QList<QPair<QString, QString>> rows;
    for (const keys::Binding& b : keys::bindings(screen)) rows.append({keys::keysText(b), keys::actionText(b)});
    for (const keys::PadBinding& b : keys::padBindings(screen))
        rows.append({QStringLiteral("%1: %2").arg(keys::padHeading(), keys::padButtonsText(b)), keys::padActionText(b)});
    return rows;
}

// The whole document onto pdf; pages is the number the footers name. Returns the pages drawn.
int render(QPdfWriter& pdf, const Fonts& f, const Pictures& pics, int pages) {
    // The painter is opened on the writer after its resolution, page size and margins are set, and
    // stays open across all pages.
    QPainter p(&pdf);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Page page(pdf, p, f, pages);

    // ---------------------------------------------------------------- the game
    p.fillRect(QRectF(0, 0, kPageW, 640), QColor(0, 128, 0));
    const QImage& tile = pics["HIG2"];
    p.save();
    p.setOpacity(0.9);
    p.fillRect(QRectF(0, 0, kPageW, 640), QBrush(tile.scaled(tile.size() * 3)));
    p.restore();
    p.fillRect(QRectF(0, 632, kPageW, 8), QColor(0x77, 0xCF, 0x77));
    title(p, f, 150);
    p.setFont(font(f.rounded, 15, true));
    p.setPen(QColor(230, 255, 230));
    const QString sub = Doc::tr("Anleitung");
    p.drawText(QPointF((kPageW - QFontMetricsF(p.font()).horizontalAdvance(sub)) / 2, 540), sub);

    // Text starts 80 units below the band. From here on y carries the position.
    page.y = 720;
    page.heading(Doc::tr("Worum es geht"));
    page.paragraph(Doc::tr("Über dem Spielfeld pendelt ein farbiger Stein hin und her; jeder zweite Stein ist "
                           "zwei Felder breit. Halte die Leertaste (oder den Pfeil nach unten, oder den "
                           "Dreieck-Knopf unter dem Spielfeld) gedrückt: Der Stein rastet in der nächsten "
                           "Spalte ein und fällt, bis er auf einem besetzten Feld liegen bleibt. Das Spielfeld "
                           "hat 9 Spalten und 14 Reihen."));
    page.paragraph(Doc::tr("Landet ein Stein auf Steinen seiner eigenen Farbe, verschwindet er mit der ganzen "
                           "gleichfarbigen Säule darunter. Spalten, die dabei ihren Halt verlieren, rutschen "
                           "nach; fällt ein Teil dabei auf seine eigene Farbe, verschwinden beide als Paar."));
    page.paragraph(Doc::tr("Links neben dem Spielfeld fährt ein Laser auf und ab. Ab und zu trifft er eine "
                           "Reihe: Ihre Steine werden zu toten Steinen, die zu keiner Farbe passen. Zwei tote "
                           "Steine, die beim Nachrutschen aufeinandertreffen, verschwinden als Paar."));

    // The picture is placed at the current y without a call to need(), so the three paragraphs
    // above have to leave room for it: at scale 2.15 it is about 1238 by 985 units. It is moved
    // 120 units right of centre to make room for the labels on its left.
    const QImage board = boardPicture(pics);
    const double scale = 2.15;
    const QRectF target((kPageW - board.width() * scale) / 2 + 120, page.y + pt(6), board.width() * scale,
                        board.height() * scale);
    p.drawImage(target, board);
    p.setPen(QPen(QColor(0, 80, 0), pt(1)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(target);
    // Turns a pixel of the board picture into a point on the page. The label positions below
    // repeat the measures of boardPicture (110 to the board, 7 for its border, 60 for the lane, 48
    // per cell) and must change with them.
    auto at = [&](double x, double y) { return QPointF(target.left() + x * scale, target.top() + y * scale); };
    const double lx = target.left() - pt(12);
    labelArrow(p, f, QPointF(lx, at(0, 30).y()), at(110 + 7 + 4 * 48 + 10, 30), Doc::tr("pendelnder Stein"), true);
    labelArrow(p, f, QPointF(lx, at(0, 60 + 5 * 48 + 24).y()), at(50, 60 + 5 * 48 + 24), Doc::tr("Laser"), true);
    // Points at the struck stone in column 1, centre (189, 324). That is the height of the laser's
    // label, so this label starts 38 pixels lower, about 82 units on the page, and its line slants
    // up.
    labelArrow(p, f, QPointF(lx, at(0, 60 + 5 * 48 + 62).y()), at(110 + 7 + 48 + 24, 60 + 5 * 48 + 24),
               Doc::tr("toter Stein"), true);
    // Ends at the centre of the marked stone in column 7, row 6: (477, 372).
    labelArrow(p, f, QPointF(lx, at(0, 60 + 6 * 48 + 70).y()), at(110 + 7 + 7 * 48 + 24, 60 + 6 * 48 + 24),
               Doc::tr("wird entfernt"), true);
    // The picture was drawn without moving y, so the text is set to go on below its frame.
    page.y = target.bottom() + pt(14);
    page.paragraph(Doc::tr("Ein Spiel dauert 360 Sekunden. Es endet früher, wenn ein Stein in der obersten Reihe "
                           "liegen bleibt, wenn 500 Punkte erreicht sind oder wenn du es mit dem Knopf „Stop“ "
                           "(oder der Taste S) beendest."));

    page.heading(Doc::tr("Die Punkte"));
    page.table({{Doc::tr("1 Punkt"), Doc::tr("für jedes Feld eines Steins, der liegen bleibt")},
                {Doc::tr("3 Punkte"), Doc::tr("für jedes Feld, das verschwindet")},
                {Doc::tr("500 Punkte"), Doc::tr("das Maximum: Wer es erreicht, beendet das Spiel mit Applaus")},
                {Doc::tr("360 Sekunden"), Doc::tr("die Spielzeit; die Uhr läuft ab dem ersten Pendeln des Steins")}},
               pt(170));

    // ---------------------------------------------------------------- keys
    page.heading(Doc::tr("Die Tasten"));
    page.paragraph(Doc::tr("Die Tasten sind in jeder Sprache dieselben."));
    page.subheading(keys::screenName(keys::Screen::Start));
    // Both key tables and the command line table use the same key width, which lines up their
    // columns.
    page.table(keyRows(keys::Screen::Start), pt(170));
    page.subheading(keys::screenName(keys::Screen::Game));
    page.table(keyRows(keys::Screen::Game), pt(170));

    page.heading(Doc::tr("Die Punkteliste"));
    page.paragraph(Doc::tr("Die fünf besten Ergebnisse bleiben gespeichert, jeweils mit dem Namen des angemeldeten "
                           "Benutzers, den Punkten und den Sekunden, die das Spiel gedauert hat. Mehr Punkte sind "
                           "besser; bei gleichen Punkten gewinnt die kürzere Zeit. Nach einem Spiel zeigt die "
                           "Liste das neue Ergebnis mit einer goldenen Markierung."));

    page.heading(Doc::tr("Tipps"));
    for (const QString& tip :
         {Doc::tr("• Ein Stein auf seiner eigenen Farbe räumt die ganze gleichfarbige Säule darunter ab: Baue "
                  "hohe einfarbige Türme und ernte sie mit einem passenden Stein."),
          Doc::tr("• Zweifarbige Steine treffen zwei Spalten zugleich; achte auf beide Hälften."),
          Doc::tr("• Tote Steine passen zu nichts. Lass sie nicht zu hoch werden – zwei von ihnen, die beim "
                  "Nachrutschen aufeinanderfallen, verschwinden aber als Paar."),
          Doc::tr("• Der Laser schießt erst, wenn du Punkte hast, und nie, während ein Stein landet.")})
        page.paragraph(tip, kMargin + pt(6), kPageW - 2 * kMargin - pt(6));

    // ---------------------------------------------------------------- buttons
    page.heading(Doc::tr("Die Knöpfe"));
    // Picture names and texts of the round of buttons. The texts are plain literals marked for
    // translation, and the loop passes them to Doc::tr.
    const struct {
        const char* picture;
        const char* text;
    } buttons[] = {
        {"AUSO", QT_TRANSLATE_NOOP("InfoDocument", "KALEIDROP beenden (E oder A)")},
        {"MINO", QT_TRANSLATE_NOOP("InfoDocument", "Fenster minimieren (M)")},
        {"VIEWO", QT_TRANSLATE_NOOP("InfoDocument", "Punkteliste zeigen (B oder P); grau, solange die Liste offen ist")},
        {"LSGNO", QT_TRANSLATE_NOOP("InfoDocument", "Ton ein / aus (L); grau, wenn der Ton aus ist")},
        {"IFOO", QT_TRANSLATE_NOOP("InfoDocument", "diese Anleitung (I)")},
        {"PTO", QT_TRANSLATE_NOOP("InfoDocument", "die Anzeige über dem Spielfeld schließen (Eingabetaste)")},
    };
    for (const auto& b : buttons) {
        const double size = pt(26);
        page.need(size + pt(7));
        // The picture starts 5 points above the text's top, so that a single line stands beside it
        // rather than at its upper edge. The paragraph then moves y on, and the 7 points after it
        // keep the pictures apart.
        p.drawImage(QRectF(kMargin + pt(6), page.y - pt(5), size, size), keyedOut(pics[b.picture]));
        page.paragraph(Doc::tr(b.text), kMargin + pt(6) + size + pt(14), kPageW - 2 * kMargin - size - pt(30));
        page.y += pt(7);
    }
    const QImage drop = keyedOut(pics["DREIK"]);
    // The height follows from a width of 52 points and the picture's proportions, so DREIK must
    // not be empty. As pt() returns a double and comes first, the division is not an integer one.
    page.need(pt(52) * drop.height() / drop.width() + pt(12));
    p.drawImage(QRectF(kMargin + pt(6), page.y - pt(3), pt(52), pt(52) * drop.height() / drop.width()), drop);
    page.paragraph(Doc::tr("der Dreieck-Knopf: gedrückt halten, und der Stein fällt (wie mit der Leertaste)"),
                   kMargin + pt(6) + pt(66), kPageW - 2 * kMargin - pt(80));
    page.y += pt(12);

    // ---------------------------------------------------------------- for everyone
    const QString shapesText = Doc::tr("Manche der sieben Farben sind schwer auseinanderzuhalten. Mit der Taste F trägt jede "
                           "Farbe eine eigene Form auf ihren Steinen, in der Bahn, im Fallen und auf dem "
                           "Spielfeld, auch im Startfenster; tote Steine tragen ein X. F schaltet die Formen "
                           "sofort ein oder aus, und KALEIDROP merkt sich die Wahl für den nächsten Start. Die "
                           "Regeln und die Punkte bleiben dieselben.");
    // The headings, the text and its stones on one page.
    page.need(page.paragraph(shapesText, kMargin, kPageW - 2 * kMargin, false) + pt(160));
    page.heading(Doc::tr("Für alle spielbar"));
    page.subheading(Doc::tr("Formen auf den Steinen"));
    page.paragraph(shapesText);
    shapeRow(page, f, pics);
    page.subheading(Doc::tr("Ruhige Effekte"));
    page.paragraph(Doc::tr("Wünscht der Desktop weniger Bewegung (in GNOME: Animationen aus; in KDE: die "
                           "Animationsgeschwindigkeit ganz langsam), zeichnet KALEIDROP seine Effekte ruhig: Die "
                           "Sterne funkeln nicht, das Band in der Bahn steht still, und der kurze Strahl des "
                           "Lasers bleibt weg; die getroffene Reihe zeigt trotzdem, was geschehen ist. Dann "
                           "blinkt nichts öfter als dreimal in der Sekunde. Das Spiel selbst bleibt dasselbe."));
    page.subheading(Doc::tr("Screenreader"));
    page.paragraph(Doc::tr("Ein Screenreader (etwa Orca) liest jeden Knopf, die Uhr, die Punkte und die "
                           "Punkteliste vor und sagt das Ergebnis eines Spiels an."));

    // ---------------------------------------------------------------- windows, settings, command line
    page.heading(Doc::tr("Die Fenster"));
    page.paragraph(Doc::tr("Beim Start gleitet das Startfenster in die Mitte des Bildschirms; seine Knöpfe und "
                           "Tasten stehen oben unter „Startfenster“. Die Fenster haben keinen Rahmen: Du "
                           "verschiebst sie, indem du mit der Maus auf den Hintergrund oder den Titel drückst "
                           "und ziehst. Verliert KALEIDROP den Fokus oder wird es minimiert, hält das Spiel an "
                           "und läuft weiter, sobald du zurückkommst."));
    page.paragraph(Doc::tr("Das Spielfenster ist 1000 Pixel hoch; auf einem niedrigeren Bildschirm wird alles "
                           "kleiner gezeichnet, und das Startfenster sagt, warum. Ändert sich die "
                           "Bildschirmeinstellung während eines Spiels, beendet sich KALEIDROP geordnet, und die "
                           "Punkteliste bleibt erhalten."));

    page.heading(Doc::tr("Einstellungen"));
    page.paragraph(Doc::tr("Den Ton und die Zeitanzeige speichert KALEIDROP mit der Punkteliste in der Datei "
                           "KD_MRK in deinem Datenordner (unter Linux ~/.local/share/ZEL-Software/KALEIDROP). "
                           "Die Formen merkt es sich in einer eigenen Einstellungsdatei, "
                           "~/.config/ZEL-Software/KALEIDROP.conf (unter Windows im Ordner "
                           "%LOCALAPPDATA%\\ZEL-Software); sie wird nur geschrieben, wenn du eine Einstellung "
                           "änderst. Löschst du sie, gelten wieder die Voreinstellungen."));
    page.paragraph(Doc::tr("KALEIDROP spricht die Sprache des Desktops, wenn es sie kann (Deutsch oder "
                           "Englisch), sonst Deutsch."));

    page.heading(Doc::tr("Die Befehlszeile"));
    page.paragraph(Doc::tr("Wer KALEIDROP aus einem Terminal startet („kadro“), kann ihm diese Optionen "
                           "mitgeben; „kadro --help“ zeigt sie auch dort:"));
    QList<QPair<QString, QString>> options;
    // Synopsis and description come from the option itself; the description is asked for with the
    // languages de and en.
    for (const keys::Option& o : keys::options())
        options.append({keys::optionSynopsis(o), keys::optionText(o, {QStringLiteral("de"), QStringLiteral("en")})});
    page.table(options, pt(170));

    page.y += pt(10);
    // Room first, font second, as a page break here would leave the footer's font and pen set.
    page.need(QFontMetricsF(font(f.rounded, 13, true)).height() + pt(10));
    p.setFont(font(f.rounded, 13, true));
    p.setPen(kAccent);
    const QString bye = Doc::tr("Viel Spaß mit KALEIDROP!");
    p.drawText(QPointF((kPageW - QFontMetricsF(p.font()).horizontalAdvance(bye)) / 2, page.y + pt(10)), bye);
    // The last page has no page break after it to draw its footer, so it is drawn here.
    page.footer();
    // Ending the painter finishes the PDF, so the buffer holds the complete document when the
    // caller takes its bytes.
    p.end();
    return page.number;
}

} // namespace

// Renders the document twice, because the footers on the first page already name the total. The
// pictures are looked up by name in pics, which must hold the stones and the design pictures as
// well as the button faces.
QByteArray makeInfoDocument(const Fonts& f, const Pictures& pics) {
    // One complete pass into a fresh buffer: pages is the total for the footers, and drawn
    // receives the number of pages made.
    const auto write = [&](int pages, int* drawn) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kDpi);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // Without margins the painter's origin is the corner of the paper, so kMargin counts from
        // its edge and the title band can reach both sides.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(Doc::tr("KALEIDROP – Anleitung"));
        pdf.setCreator(QStringLiteral("ZEL-Software"));
        *drawn = render(pdf, f, pics, pages);
        return bytes;
    };
    // Once to count the pages, once with their number in every footer.
    int pages = 0;
    // The footers of this pass say 0 as the total, and its bytes are dropped. The count holds for
    // the second pass because the footer takes no part in the layout.
    write(0, &pages);
    int again = 0;
    // The page count of the second pass is not needed; write just requires somewhere to put it.
    return write(pages, &again);
}

} // namespace kadro::gen
