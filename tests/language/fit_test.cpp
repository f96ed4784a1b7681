// Every text of every language fits the control it is drawn in, at the program's own size and on
// a low screen: the layout is fixed, so a translation that does not fit must be shortened. Each
// text is drawn in its control made larger (nothing clipped); its ink must lie inside the
// control as it is, and the control inside its window and clear of its neighbours.
#include "../app/app_fixture.h"
#include "controls/farb_button.h"
#include "controls/pict_btn.h"
#include "history/stats_window.h"
#include "language/language.h"
#include "overlay/plate.h"
#include "keys_panel/keys_panel.h"
#include "pause/pause.h"
#include "quit_guard/quit_guard.h"
#include "settings_window/settings_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QFile>
#include <QPainter>
#include <QTranslator>
#include <QXmlStreamReader>
#include <set>

namespace kadro {
namespace {

// The window frames the texts keep clear of.
constexpr int kFrame = 6;
// A colour button's rounded face and its pressed offset.
constexpr int kButtonMargin = 4;
// A label is as wide as its text's advance and as high as its font's line: the last glyph's
// overhang and the deepest descender reach up to a pixel and a half past that in the German
// texts too. A text that is cut off loses more.
constexpr double kSlack = 1.5;
// The factor the test runs at (the program's own on a low screen).
double fitScaleForTest() { return QByteArray(KADRO_TEST_SCALE).toDouble(); }

// The rectangle the ink of a drawing covers, in logical pixels, found from the drawing with the
// text and without it.
QRectF inkBetween(const QImage& with, const QImage& without) {
    int left = with.width(), top = with.height(), right = -1, bottom = -1;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    const double r = with.devicePixelRatio();
    return QRectF(left / r, top / r, (right + 1 - left) / r, (bottom + 1 - top) / r);
}

// The ink of a label's text, drawn as the label draws it (its font, from its top-left corner)
// in a copy large enough to clip nothing; a word-wrapped label keeps its width.
QRectF labelInk(const Label& l, bool wrapped) {
    Label copy;
    copy.setLabelFont(l.font());
    copy.setAutoSize(false);
    copy.setWordWrap(wrapped);
    copy.setTransparent(false);
    copy.setBackground(0x000000);
    copy.setTextColor(0xFFFFFF);
    copy.resize(wrapped ? l.width() : l.width() + 300, l.height() + 300);
    const QImage without = copy.grab().toImage();
    copy.setCaption(l.caption());
    return inkBetween(copy.grab().toImage(), without);
}

// The ink of a colour button's words, drawn centred on the button widened by 300 pixels.
QRectF buttonInk(TFarbButton& b, const QString& words) {
    const QRect was = b.geometry();
    const QStringList wordsWere = b.words();
    b.resize(was.width() + 300, was.height());
    b.setWords(QStringList());
    const QImage without = b.grab().toImage();
    b.setWords(QStringList{words});
    const QImage with = b.grab().toImage();
    b.setGeometry(was);
    b.setWords(wordsWere);
    return inkBetween(with, without);
}

struct Fit {
    QStringList failures;
    void check(bool ok, const QString& what) {
        if (!ok) failures << what;
    }
    // The label's text is all inside the label, the label inside area and clear of others.
    void label(const QString& name, const Label& l, bool wrapped, const QRect& area,
               std::initializer_list<const QWidget*> others = {}) {
        const QRectF ink = labelInk(l, wrapped);
        const QString what = QStringLiteral("%1 \"%2\"").arg(name, l.caption());
        check(!ink.isEmpty(), what + " draws nothing");
        check(ink.right() <= l.width() + kSlack && ink.bottom() <= l.height() + kSlack && ink.left() >= -kSlack,
              QStringLiteral("%1 is cut off: its ink reaches %2 x %3, the label is %4 x %5")
                  .arg(what).arg(ink.right()).arg(ink.bottom()).arg(l.width()).arg(l.height()));
        check(area.contains(l.geometry()), QStringLiteral("%1 leaves its room: %2,%3 %4 x %5")
                                               .arg(what).arg(l.x()).arg(l.y()).arg(l.width()).arg(l.height()));
        for (const QWidget* o : others)
            check(!l.geometry().intersects(o->geometry()), what + " overlaps " + o->objectName());
    }
    // A text an overlay paints in its room (centred there): its line fits the room.
    void placed(const overlay::PlacedText& t) {
        const QString words = t.words();
        const QFontMetricsF m(t.font);
        const QRectF need = t.wrapped ? m.boundingRect(QRectF(0, 0, t.room.width(), 10000), Qt::TextWordWrap, words)
                                      : QRectF(0, 0, m.horizontalAdvance(words), m.height());
        check(!words.isEmpty(), QStringLiteral("a text of %1 is empty").arg(QString::fromLatin1(t.context)));
        check(need.width() <= t.room.width() && need.height() <= t.room.height() + kSlack,
              QStringLiteral("\"%1\" does not fit its room: %2 x %3 in %4 x %5")
                  .arg(words).arg(need.width()).arg(need.height()).arg(t.room.width()).arg(t.room.height()));
    }
    void button(const QString& name, TFarbButton& b, const QString& words) {
        const QRectF ink = buttonInk(b, words);
        check(!ink.isEmpty(), name + " draws nothing");
        check(ink.width() <= b.width() - 2 * kButtonMargin && ink.height() <= b.height() - 2 * kButtonMargin,
              QStringLiteral("%1 \"%2\" does not fit: %3 x %4 in a %5 x %6 button")
                  .arg(name, words).arg(ink.width()).arg(ink.height()).arg(b.width()).arg(b.height()));
    }
};

// Every (context, source) of the English catalogue, as lupdate wrote it.
std::set<std::pair<QString, QString>> catalogueTexts() {
    std::set<std::pair<QString, QString>> out;
    QFile f(QStringLiteral(KADRO_TS_EN));
    if (!f.open(QIODevice::ReadOnly)) return out;
    QXmlStreamReader xml(&f);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("name")) context = xml.readElementText();
        if (xml.name() == QLatin1String("source")) out.insert({context, xml.readElementText()});
    }
    return out;
}

class TextsFit : public AppFixture, public ::testing::WithParamInterface<QString> {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (GetParam() != language::source()) {
            ASSERT_TRUE(catalogue.load(QStringLiteral(":/i18n/kadro_%1.qm").arg(GetParam())));
            QCoreApplication::installTranslator(&catalogue);
        }
    }
    void TearDown() override {
        AppFixture::TearDown();
        QCoreApplication::removeTranslator(&catalogue);
    }
    static QString text(const char* context, const char* source) {
        seen().insert({QString::fromLatin1(context), QString::fromUtf8(source)});
        return QCoreApplication::translate(context, source);
    }
    static std::set<std::pair<QString, QString>>& seen() {
        static std::set<std::pair<QString, QString>> s;
        return s;
    }
    QTranslator catalogue;
};

TEST_P(TextsFit, InTheirControls) {
    // A low screen, so that the start screen shows its notice.
    desktop.unscaled = QRect(0, 0, 1366, 732);
    start();
    run(400);
    Fit fit;

    TForm1& s = f1();
    const QRect startInner(9, 9, s.width() - 18, s.height() - 18);
    fit.button("Weiter", *s.FarbButton1, text("kadro::TForm1", "Weiter"));
    fit.button("Abbruch", *s.FarbButton2, text("kadro::TForm1", "Abbruch"));
    fit.button("Info", *s.FarbButton3, text("kadro::TForm1", "Info"));
    EXPECT_EQ(s.Label3->caption(), text("kadro::TForm1", "Die Bildschirmhöhe ist etwas zu klein"));
    fit.label("the low-screen notice", *s.Label3, false, startInner);
    EXPECT_TRUE(s.Label1->caption().startsWith(text("kadro::TForm1", "Version ")));
    fit.label("the version", *s.Label1, false, startInner, {s.FarbButton1, s.FarbButton2, s.FarbButton3});

    handOver();
    TForm2& g = f2();
    for (const char* words : {"Start", "Stop", "Neu"}) fit.button(words, *g.start, text("kadro::TForm2", words));
    // The points: the word and the number, centred below the title strip.
    EXPECT_EQ(g.Label2->caption(), text("kadro::TForm2", "Punkte:"));
    const QRect pointsRow(kFrame, 64, g.width() - 2 * kFrame, g.Feld->y() - 64);
    for (Label* l : {g.Label2, g.Label3, g.Label4})
        fit.label("the points", *l, false, pointsRow, {g.aus, g.min, g.best, g.lsp, g.ifo});
    fit.check(g.Label2->geometry().right() < g.Label4->x(), "the points word runs into the number");

    // The panel: its heading with the most points there are, the column heads, every message.
    const QRect panelInner(kFrame, kFrame, g.Panel1->width() - 2 * kFrame, g.Panel1->height() - 2 * kFrame);
    g.setPoints(500);
    g.l10();
    EXPECT_EQ(g.Label10->caption(), text("kadro::TForm2", " Punkte "));
    for (Label* l : {g.Label10, g.Label12}) fit.label("the panel's heading", *l, false, panelInner, {g.PT});
    fit.label("a column head", *g.Label8, false, panelInner, {g.Label9});
    fit.label("a column head", *g.Label9, false, panelInner, {g.Label11});
    fit.label("a column head", *g.Label11, false, panelInner, {g.PT});
    EXPECT_EQ(g.Label8->caption(), text("kadro::TForm2", "Benutzer"));
    EXPECT_EQ(g.Label9->caption(), text("kadro::TForm2", "Punkte"));
    EXPECT_EQ(g.Label11->caption(), text("kadro::TForm2", "Sek."));
    const std::pair<const char*, const char*> messages[] = {
        {"kadro::TForm2", "Spiel beendet"},
        {"kadro::TForm2", "Zeit ist abgelaufen"},
        {"kadro::TForm2", "!! Maximum erreicht !!"},
        {"kadro::TForm2", "Oben angestoßen !"},
        {"kadro::TForm2", "• • • • •  Programmende  • • • • •"},
        {"Scores", "Die Datei KD_MRK ist beschädigt"},
        {"Scores", "Punkteliste vor diesem Spiel"},
    };
    for (const auto& [context, source] : messages) {
        g.l1(text(context, source));
        fit.label("the panel's message", *g.Label1, false, panelInner, {g.BL[4], g.PTl[4]});
    }

    // The display notice's four lines, and the information notice's text in its box.
    TForm3& n = f3();
    const char* lines[] = {"Die Bildschirmeinstellung", "wurde geändert.", "Das Programm muss leider",
                           "beendet werden!"};
    Label* noticeLabels[] = {n.Label5, n.Label1, n.Label2, n.Label3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(noticeLabels[i]->caption(), text("kadro::TForm3", lines[i]));
        fit.label("the display notice", *noticeLabels[i], false, QRect(kFrame, kFrame, n.width() - 2 * kFrame,
                                                                       n.height() - 2 * kFrame), {n.aus});
    }
    TForm4& info = app->form4();
    EXPECT_EQ(info.Label2->caption(), text("kadro::TForm4", "Die Info-Datei konnte nicht geöffnet werden. "
                                                            "Der zugehörige Button wurde entfernt."));
    fit.label("the information notice", *info.Label2, true, QRect(QPoint(), info.size()), {info.aus});

    // The statistics page with the widest figures a history has, then empty and not kept: every
    // text inside the page's frame and clear of the other texts, the chart and the close button.
    {
        const char* page = "kadro::history::StatsWindow";
        history::Statistics wide;
        wide.games = 100000;
        wide.secondsPlayed = 36000000 - 1;
        wide.average = 499.95;
        wide.best = 500;
        wide.streak = 99999;
        for (int i = 0; i < 5; ++i) {
            history::GameRecord r;
            r.points = 500 - i;
            r.seconds = 360;
            r.endedAt = QDateTime(QDate(2027, 12, 28 - i), QTime(12, 0), Qt::UTC);
            wide.fiveBest.push_back(r);
        }
        for (int i = 0; i < history::kWeeks; ++i) wide.weeks.push_back({QDate(2027, 12, 27).addDays(-7 * i), 500, 360, 9});
        wide.chart.assign(50, 500);
        wide.moving.assign(50, 500.0);
        history::StatsWindow w;
        const QRect inner(kFrame, kFrame, w.width() - 2 * kFrame, w.height() - 2 * kFrame);
        const auto check = [&](const QString& state) {
            const auto labels = w.findChildren<Label*>();
            std::vector<const QWidget*> solid{w.findChild<history::Chart*>()};
            for (const TPictBtn* b : w.findChildren<TPictBtn*>()) solid.push_back(b);
            for (const Label* l : labels) {
                if (l->isHidden() || l->caption().isEmpty()) continue;
                fit.label(QStringLiteral("the statistics page (%1)").arg(state), *l, false, inner);
                for (const Label* o : labels)
                    if (o != l && !o->isHidden() && !o->caption().isEmpty())
                        fit.check(!l->geometry().intersects(o->geometry()),
                                  QStringLiteral("\"%1\" overlaps \"%2\"").arg(l->caption(), o->caption()));
                for (const QWidget* o : solid)
                    fit.check(!l->geometry().intersects(o->geometry()),
                              QStringLiteral("\"%1\" overlaps %2").arg(l->caption(), QLatin1String(o->metaObject()->className())));
            }
        };
        w.showFigures(wide);
        const QStringList texts = w.texts();
        for (const char* source : {"Spielverlauf", "Spiele", "Gespielte Zeit", "Punkte im Durchschnitt", "Bestes Spiel",
                                   "Serie über dem Durchschnitt", "Die fünf Besten", "Punkte", "Sek.", "Datum",
                                   "Die Besten der letzten Wochen"})
            EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(text(page, source))) << source;
        EXPECT_TRUE(texts.contains(text(page, "Punkte der letzten %1 Spiele").arg(50)));
        EXPECT_TRUE(texts.contains(text(page, "Balken: Punkte eines Spiels · Linie: Mittel aus %1 Spielen").arg(10)));
        EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(text(page, "%1 Spiele").arg(QLocale::system().toString(99999))));
        check(QStringLiteral("full"));
        wide.streak = 1;
        wide.chart.resize(1);
        wide.moving.resize(1);
        w.showFigures(wide);
        EXPECT_TRUE(w.texts().join(QLatin1Char('\n')).contains(text(page, "1 Spiel")));
        EXPECT_TRUE(w.texts().contains(text(page, "Punkte des letzten Spiels")));
        check(QStringLiteral("one game"));
        w.showFigures(history::Statistics());
        EXPECT_TRUE(w.texts().contains(text(page, "Noch keine Spiele im Verlauf.")));
        check(QStringLiteral("empty"));
        w.showFigures(history::Statistics(), QStringLiteral("not kept"));
        EXPECT_TRUE(w.texts().contains(text(page, "Der Spielverlauf wird nicht geführt.")));
        check(QStringLiteral("not kept"));
    }
    // The overlays' texts: the pause sign over the board; the keys panels of both screens, with
    // the names of the keys they put together.
    const auto placed = [&](const std::vector<overlay::PlacedText>& texts) {
        for (const overlay::PlacedText& t : texts) {
            if (t.source) text(t.context, t.source);
            fit.placed(t);
        }
    };
    placed(pause::signTexts(g.Feld->size()));
    placed(quit_guard::questionTexts(quit_guard::room(g.size()).size()));
    for (const auto& [screen, size] : {std::pair{keys::Screen::Start, s.size()}, std::pair{keys::Screen::Game, g.size()}}) {
        const keys::KeyMap defaults; // the keys' names are the key description's, checked with it
        bool all = false;
        placed(keys_panel::layout(screen, defaults, keys_panel::room(screen, size).size(), &all));
        fit.check(all, QStringLiteral("the keys panel of screen %1 overflows").arg(int(screen)));
    }

    // The settings window on the smallest screens it meets: whole on the work area, every control
    // as wide as its text asks (Qt's controls cut a text that does not fit), every text's ink
    // inside its control.
    for (const QSize screen : {QSize(1280, 800), QSize(1366, 768)}) {
        const QString where = QStringLiteral("the settings window on %1 x %2").arg(screen.width()).arg(screen.height());
        // The work area as the program sees it, scaled with the program.
        const QRect work(QPoint(), (QSizeF(screen) / fitScaleForTest()).toSize());
        desktop.area = work;
        app->openSettings();
        settings::SettingsWindow* w = app->settingsWindow();
        ASSERT_NE(w, nullptr);
        run(50);
        fit.check(work.contains(w->geometry()), QStringLiteral("%1: the window (%2 x %3 at %4, %5) is not whole on it")
                                                    .arg(where).arg(w->width()).arg(w->height()).arg(w->x()).arg(w->y()));
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w) || c->isWindow()) continue;
            QString words;
            if (const auto* l = qobject_cast<QLabel*>(c)) words = l->text();
            if (const auto* b = qobject_cast<QAbstractButton*>(c)) words = b->text();
            if (const auto* b = qobject_cast<QComboBox*>(c)) words = b->currentText();
            const QSize want = c->sizeHint();
            fit.check(c->width() >= want.width() && c->height() >= std::min(want.height(), c->maximumHeight()),
                      QStringLiteral("%1: \"%2\" (%3) is %4 x %5, it asks for %6 x %7")
                          .arg(where, words, QLatin1String(c->metaObject()->className()))
                          .arg(c->width()).arg(c->height()).arg(want.width()).arg(want.height()));
            if (!words.isEmpty())
                fit.check(QFontMetricsF(c->font()).horizontalAdvance(words) <= c->width(),
                          QStringLiteral("%1: \"%2\" is wider than its control").arg(where, words));
        }
        w->close();
    }

    for (const QString& f : fit.failures) ADD_FAILURE() << GetParam().toStdString() << ": " << f.toStdString();

    // Every text of the catalogue drawn in a fixed layout is checked above; the others are drawn
    // where their size does not matter: tool tips (sized to their text), message boxes, the
    // information document (set by its own layout), the pictures' words (drawn into the picture
    // by the generator), the catalogue's language code; what screen readers say is never drawn,
    // nor the keys and the command line's texts (a terminal, the manual pages, the guides).
    const std::set<std::pair<QString, QString>> free = {
        {"kadro::TForm1", "Ton ein / aus"},    {"kadro::TForm1", "FEHLER"},
        {"kadro::TForm2", "Programm beenden"}, {"kadro::TForm2", "Minimieren"},
        {"kadro::TForm2", "Punkte-Liste"},     {"kadro::TForm2", "Ton ein / aus"},
        {"kadro::TForm2", "Info"},             {"kadro::TForm2", "Anzeige schließen"},
        {"Scores", "In %1 kann nicht geschrieben werden"},
        {"Scores", "Kein Ordner für die Punkteliste gefunden"},
        {"Scores", "Der Ordner %1 für die Punkteliste kann nicht angelegt oder beschrieben werden"},
        {"Scores", ": Punkte und Einstellungen werden nicht gespeichert."},
        {"Language", "de"},                    {"Pictures", "NEU"},
        // The statistics page's title (a window without a title bar or a task-bar entry) and its
        // close button's tool tip.
        {"kadro::history::StatsWindow", "KALEIDROP – Spielverlauf"},
        {"kadro::history::StatsWindow", "Anzeige schließen"}};
    const auto all = catalogueTexts();
    ASSERT_FALSE(all.empty());
    for (const auto& t : all)
        if (t.first != QLatin1String("InfoDocument") && t.first != QLatin1String("Accessibility") &&
            t.first != QLatin1String("Keys") && t.first != QLatin1String("CommandLine") &&
            // The settings window is Qt's own controls in layouts, which make room for their texts.
            t.first != QLatin1String("Settings") && !free.count(t) &&
            !seen().count(t))
            ADD_FAILURE() << "not checked for fit: " << t.first.toStdString() << " \"" << t.second.toStdString()
                          << '"';
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFit, ::testing::ValuesIn(language::available().toVector()),
                         [](const auto& info) { return info.param.toStdString(); });

} // namespace
} // namespace kadro
