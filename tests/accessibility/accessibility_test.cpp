// Screen readers: the accessible tree of the real game screen, asked through
// QAccessible::queryAccessibleInterface as a screen reader's bridge asks it: names and roles of
// every control, the list of five places, the texts that tell their changes, the announced end
// of a game, and pressing through the interface.
#include "../game/game_fixture.h"
#include "accessibility/accessibility.h"
#include "controls/pict_btn.h"
#include "key_map/key_map.h"

#include <QAccessible>
#include <QTranslator>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <gtest/gtest.h>
#include <set>

namespace kadro {
namespace {

// As when a screen reader listens: the platform's accessibility switched on, its events taken
// by the test.
void listening(bool on) {
    if (QPlatformAccessibility* a = QGuiApplicationPrivate::platformIntegration()->accessibility()) a->setActive(on);
}

// The events that reach assistive technology, while a test runs.
struct Heard {
    QAccessible::Event type;
    QObject* object;
    QString name;
    QAccessible::Role role;
};
std::vector<Heard>* heard = nullptr;
void hear(QAccessibleEvent* e) {
    if (!heard) return;
    QAccessibleInterface* i = e->accessibleInterface();
    heard->push_back({e->type(), e->object(), i ? i->text(QAccessible::Name) : QString(),
                      i ? i->role() : QAccessible::NoRole});
}

class Accessible : public GameFixture {
protected:
    void SetUp() override {
        // German as the game speaks it: with its catalogue of plural forms.
        ASSERT_TRUE(german.load(QStringLiteral(":/i18n/kadro_de.qm")));
        QCoreApplication::installTranslator(&german);
        accessibility::install();
        GameFixture::SetUp();
        accessibility::describe(*form, keyMap);
        heard = &events;
        accessibility::passEventsTo(&hear); // what passes on to the platform's bridge
        listening(true);
        ASSERT_TRUE(QAccessible::isActive());
    }
    void TearDown() override {
        QCoreApplication::removeTranslator(&german);
        listening(false);
        accessibility::passEventsTo(nullptr);
        heard = nullptr;
    }
    static QAccessibleInterface* of(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
    // Every interface beneath `root`, depth first.
    static std::vector<QAccessibleInterface*> tree(QAccessibleInterface* root) {
        std::vector<QAccessibleInterface*> all{root};
        for (int i = 0; i < root->childCount(); ++i) {
            QAccessibleInterface* c = root->child(i);
            EXPECT_NE(c, nullptr);
            if (!c) continue;
            EXPECT_EQ(c->parent(), root) << c->text(QAccessible::Name).toStdString();
            EXPECT_EQ(root->indexOfChild(c), i);
            for (QAccessibleInterface* d : tree(c)) all.push_back(d);
        }
        return all;
    }
    static QAccessibleInterface* find(QAccessibleInterface* root, QAccessible::Role role, const QString& name = {}) {
        for (QAccessibleInterface* i : tree(root))
            if (i->role() == role && (name.isEmpty() || i->text(QAccessible::Name) == name)) return i;
        return nullptr;
    }
    int count(QAccessible::Event type, QObject* o) const {
        return int(std::count_if(events.begin(), events.end(), [&](const Heard& h) { return h.type == type && h.object == o; }));
    }
    static QStringList keyOf(QAccessibleInterface* i) {
        QAccessibleActionInterface* a = i ? i->actionInterface() : nullptr;
        return a ? a->keyBindingsForAction(QAccessibleActionInterface::pressAction()) : QStringList{};
    }
    std::vector<Heard> events;
    QTranslator german;
    keys::KeyMap keyMap; // the player's keys, as the settings window and --key change them
};

// The English catalogue over the German one while it lives.
struct English {
    English() {
        EXPECT_TRUE(catalogue.load(QStringLiteral(":/i18n/kadro_en.qm")));
        QCoreApplication::installTranslator(&catalogue);
    }
    ~English() { QCoreApplication::removeTranslator(&catalogue); }
    QTranslator catalogue;
};

TEST_F(Accessible, EveryControlHasItsNameAndRole) {
    QAccessibleInterface* screen = of(form.get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->role(), QAccessible::Window);
    EXPECT_EQ(screen->text(QAccessible::Name), QStringLiteral("KALEIDROP"));
    // The buttons, by their words and tool tips, each pressable.
    QStringList buttons;
    for (QAccessibleInterface* i : tree(screen))
        if (i->role() == QAccessible::Button) {
            buttons << i->text(QAccessible::Name);
            ASSERT_TRUE(i->actionInterface());
            EXPECT_TRUE(i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Anzeige schließen", "Fallen lassen", "Info", "Minimieren", "Programm beenden",
                                    "Punkte-Liste", "Start"}));
    // Every widget a person can press is one of them, or the sound switch.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!qobject_cast<TFarbButton*>(w) && !qobject_cast<TPictBtn*>(w)) continue;
        EXPECT_EQ(of(w)->role(), w == form->lsp ? QAccessible::CheckBox : QAccessible::Button) << w->metaObject()->className();
        EXPECT_FALSE(of(w)->text(QAccessible::Name).isEmpty());
    }
    // The texts once each, without their shadows; the pictures are not in the way.
    QStringList texts;
    for (QAccessibleInterface* i : tree(screen))
        if (i->role() == QAccessible::StaticText) texts << i->text(QAccessible::Name);
    EXPECT_EQ(texts.count(QStringLiteral("Punkte:")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("000")), 1);
    EXPECT_EQ(find(screen, QAccessible::Graphic), nullptr);
}

TEST_F(Accessible, TheScoreListIsAListOfItsFivePlaces) {
    form->BL[0]->setCaption(QStringLiteral("1 Anna................"));
    form->PTl[0]->setCaption(QStringLiteral("312  045"));
    form->BL[1]->setCaption(QStringLiteral("2 Bernd..............."));
    form->PTl[1]->setCaption(QStringLiteral("120  360"));
    form->BL[2]->setCaption(QStringLiteral("3 Carla..............."));
    form->PTl[2]->setCaption(QStringLiteral("001  001"));
    QAccessibleInterface* list = find(of(form->Panel1), QAccessible::List);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Punkte-Liste"));
    EXPECT_EQ(list->parent(), of(form->Panel1));
    ASSERT_EQ(list->childCount(), 5);
    EXPECT_EQ(list->child(0)->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("1. Anna, 312 Punkte, 45 Sekunden"));
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("2. Bernd, 120 Punkte, 360 Sekunden"));
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), QStringLiteral("3. Carla, 1 Punkt, 1 Sekunde"));
    EXPECT_EQ(list->child(4)->text(QAccessible::Name), QStringLiteral("5. Platz frei"));
    {
        const English english;
        EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("1. Anna, 312 points, 45 seconds"));
        EXPECT_EQ(list->child(2)->text(QAccessible::Name), QStringLiteral("3. Carla, 1 point, 1 second"));
        EXPECT_EQ(list->child(4)->text(QAccessible::Name), QStringLiteral("5. No result yet"));
    }
    EXPECT_EQ(list->indexOfChild(list->child(3)), 3);
    EXPECT_EQ(list->child(3)->parent(), list);
    // The ten labels are read as the list, not once more on their own.
    for (Label* l : form->BL) EXPECT_EQ(of(form->Panel1)->indexOfChild(of(l)), -1);
    // Hidden with its panel.
    EXPECT_TRUE(list->state().invisible);
}

TEST_F(Accessible, TheClockAndThePointsTellTheirChanges) {
    form->startClick();
    QAccessibleInterface* points = of(form->Label5);
    QAccessibleInterface* clock = of(form->Label7);
    EXPECT_EQ(points->role(), QAccessible::StaticText);
    EXPECT_EQ(points->text(QAccessible::Description), QStringLiteral("Punkte"));
    // Texts, not numbers to be changed: no value interface, which would offer Increase.
    EXPECT_EQ(points->valueInterface(), nullptr);
    EXPECT_EQ(clock->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    events.clear();
    dropInto(3);
    EXPECT_EQ(points->text(QAccessible::Name), QStringLiteral("001"));
    EXPECT_GE(count(QAccessible::NameChanged, form->Label5), 1);
    run(2500); // the clock starts at the next stone's first bounce
    EXPECT_GE(count(QAccessible::NameChanged, form->Label7), 1);
    EXPECT_EQ(clock->text(QAccessible::Name), form->clockCaption());
    // The clock is pressed like the mouse presses it: the other format.
    const QString seconds = form->clockCaption();
    clock->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(form->clockMinutes());
    EXPECT_NE(form->clockCaption(), seconds);
    // The start button's words change with the game.
    EXPECT_EQ(of(form->start)->text(QAccessible::Name), QStringLiteral("Stop"));
    form->startClick();
    EXPECT_EQ(of(form->start)->text(QAccessible::Name), QStringLiteral("Start"));
    EXPECT_GE(count(QAccessible::NameChanged, form->start), 1);
}

TEST_F(Accessible, TheEndOfAGameIsAnnounced) {
    QAccessibleInterface* status = find(of(form.get()), QAccessible::Notification);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("Spielstand"));
    // To the end of the clock, one stone in: the result takes the first place.
    form->startClick();
    dropInto(4);
    events.clear();
    ASSERT_TRUE(runUntil([&] { return !form->running(); }, 400000));
    EXPECT_EQ(form->lastEnd(), GameEnd::Time);
    const QString said = QStringLiteral("Zeit ist abgelaufen. Spiel beendet: 1 Punkt, Platz 1");
    EXPECT_EQ(status->text(QAccessible::Name), said);
    EXPECT_EQ(status->text(QAccessible::Description), said);
    const auto announced = std::count_if(events.begin(), events.end(), [&](const Heard& h) {
        return h.type == QAccessible::NameChanged && h.name == said;
    });
    EXPECT_EQ(announced, 1);
    // A game stopped by the player, with no place in the list.
    form->startClick(); // "Neu"
    form->startClick(); // stop at once
    EXPECT_EQ(accessibility::statusText(form.get()), QStringLiteral("Spiel beendet: 0 Punkte"));
    // In English, with the place as English says it.
    const English english;
    form->startClick(); // "New"
    dropInto(4);
    ASSERT_TRUE(runUntil([&] { return !form->running(); }, 400000));
    EXPECT_EQ(accessibility::statusText(form.get()), QStringLiteral("Time's up. Game over: 1 point, 1st place"));
    form->startClick();
    form->startClick();
    EXPECT_EQ(accessibility::statusText(form.get()), QStringLiteral("Game over: 0 points"));
}

TEST_F(Accessible, EveryEndShowsTheStatusLine) {
    // A screen reader speaks a notification when it shows, wherever it is: the status line is
    // hidden until it has something to tell, and hidden and shown again for each end.
    form->show();
    QAccessibleInterface* status = find(of(form.get()), QAccessible::Notification);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->state().invisible);
    const auto told = [&](QAccessible::Event type) {
        return std::count_if(events.begin(), events.end(),
                             [&](const Heard& h) { return h.type == type && h.role == QAccessible::Notification; });
    };
    struct End {
        const char* what;
        std::function<void()> play;
        QString said;
    };
    const std::vector<End> ends{
        {"stopped", [&] { form->startClick(); form->startClick(); }, QStringLiteral("Spiel beendet: 0 Punkte")},
        {"program end", [&] {
             form->startClick();
             // A new game: the last end is no news, and the status line goes.
             EXPECT_TRUE(form->running());
             EXPECT_TRUE(status->state().invisible);
             dropInto(2);
             form->PEnde();
         },
         QStringLiteral("Programmende. Spiel beendet: 1 Punkt, Platz 1")},
    };
    for (std::size_t i = 0; i < ends.size(); ++i) {
        events.clear();
        ends[i].play();
        EXPECT_EQ(status->text(QAccessible::Name), ends[i].said) << ends[i].what;
        EXPECT_FALSE(status->state().invisible) << ends[i].what;
        EXPECT_EQ(told(QAccessible::ObjectShow), 1) << ends[i].what;
        EXPECT_EQ(told(QAccessible::ObjectHide), i == 0 ? 0 : 1) << ends[i].what; // the last one's, first
        if (!form->Panel1->isHidden() && !form->PT->isHidden()) form->beiPT();
    }
    form->hide();
}

TEST_F(Accessible, EachButtonCarriesItsKey) {
    const auto key = [&](QWidget* w) {
        QAccessibleActionInterface* a = of(w)->actionInterface();
        return a ? a->keyBindingsForAction(QAccessibleActionInterface::pressAction()) : QStringList{};
    };
    const std::vector<std::pair<QWidget*, QString>> cases{
        {form->start, "S"}, {form->aus, "E"},  {form->min, "M"},     {form->best, "B"},
        {form->PT, "B"},    {form->lsp, "L"},  {form->ifo, "I"},     {form->dreieck, "space"}};
    for (const auto& [w, k] : cases) EXPECT_EQ(key(w), QStringList{k}) << of(w)->text(QAccessible::Name).toStdString();
    // The start button's key is the one of its words: N once it says "Neu".
    form->startClick();
    dropInto(4);
    ASSERT_TRUE(runUntil([&] { return !form->running(); }, 400000));
    EXPECT_EQ(of(form->start)->text(QAccessible::Name), QStringLiteral("Neu"));
    EXPECT_EQ(key(form->start), QStringList{"N"});
    // The clock is pressed with the mouse only.
    EXPECT_TRUE(key(form->Label7).isEmpty());
}

TEST_F(Accessible, TheKeysToldAreThePlayersOwn) {
    form->show();
    const auto shapes = [&] {
        return find(of(form.get()), QAccessible::CheckBox, QStringLiteral("Formen auf den Steinen"));
    };
    // Each kind of key the player may choose, told as a screen reader names it; what was left
    // alone keeps its default.
    struct Case {
        const char* id;
        int key;
        bool given;                     // false: the map refuses it, the default stays
        std::vector<QWidget*> controls; // empty: the shapes' switch of the tree
        QString told;
    };
    const std::vector<Case> cases{
        {"start_stop", Qt::Key_K, true, {form->start}, "K"},
        {"drop", Qt::Key_Down, true, {form->dreieck}, "Down"},
        {"scores", Qt::Key_Space, true, {form->best, form->PT}, "space"}, // free once the drop has Down only
        {"sound", Qt::Key_5, true, {form->lsp}, "5"},
        {"minimise", Qt::Key_Left, true, {form->min}, "Left"},
        {"quit", Qt::Key_Pause, false, {form->aus}, "E"}, // the pause has it
        {"shapes", Qt::Key_Y, true, {}, "Y"},
    };
    for (const Case& c : cases) EXPECT_EQ(keyMap.assign(c.id, c.key), c.given) << c.id;
    // Asked after the change, as a screen reader asks when it comes to a control: no new tree.
    for (const Case& c : cases) {
        if (c.controls.empty()) {
            EXPECT_EQ(keyOf(shapes()), QStringList{c.told}) << c.id;
        }
        for (QWidget* w : c.controls) EXPECT_EQ(keyOf(of(w)), QStringList{c.told}) << c.id;
    }
    EXPECT_EQ(keyOf(of(form->ifo)), QStringList{"I"});
    // The player's keys back to the defaults while the screen is there: the defaults are told.
    keyMap.reset();
    EXPECT_EQ(keyOf(of(form->start)), QStringList{"S"});
    EXPECT_EQ(keyOf(of(form->dreieck)), QStringList{"space"});
    EXPECT_EQ(keyOf(of(form->best)), QStringList{"B"});
    EXPECT_EQ(keyOf(shapes()), QStringList{"F"});
    // The new game's own key, on the start button once it says "Neu".
    ASSERT_TRUE(keyMap.assign("new_game", Qt::Key_J));
    form->startClick();
    dropInto(4);
    ASSERT_TRUE(runUntil([&] { return !form->running(); }, 400000));
    ASSERT_EQ(of(form->start)->text(QAccessible::Name), QStringLiteral("Neu"));
    EXPECT_EQ(keyOf(of(form->start)), QStringList{"J"});
    form->hide();
}

TEST_F(Accessible, TheSoundSwitchIsReadWithItsState) {
    QAccessibleInterface* sound = of(form->lsp);
    EXPECT_EQ(sound->role(), QAccessible::CheckBox);
    EXPECT_TRUE(sound->state().checkable);
    EXPECT_EQ(bool(sound->state().checked), form->shared().ton);
    const bool before = form->shared().ton;
    events.clear();
    form->laut();
    EXPECT_NE(bool(sound->state().checked), before);
    const auto told = std::count_if(events.begin(), events.end(), [&](const Heard& h) {
        return h.type == QAccessible::StateChanged && h.object == form->lsp;
    });
    EXPECT_EQ(told, 1);
}

TEST_F(Accessible, TheShapesHaveASwitchInTheTree) {
    // The key F has no control on the screen: a check box of the tree stands for it, over the board.
    form->show();
    QAccessibleInterface* shapes = find(of(form.get()), QAccessible::CheckBox, QStringLiteral("Formen auf den Steinen"));
    ASSERT_TRUE(shapes);
    EXPECT_EQ(shapes->object(), nullptr);
    EXPECT_FALSE(shapes->rect().isEmpty());
    ASSERT_TRUE(shapes->actionInterface());
    EXPECT_EQ(shapes->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{"F"});
    const bool before = form->shared().shapes;
    EXPECT_EQ(bool(shapes->state().checked), before);
    events.clear();
    shapes->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); // as F does
    EXPECT_NE(form->shared().shapes, before);
    EXPECT_NE(bool(shapes->state().checked), before);
    const auto told = std::count_if(events.begin(), events.end(), [&](const Heard& h) {
        return h.type == QAccessible::StateChanged && h.role == QAccessible::CheckBox && !h.object;
    });
    EXPECT_EQ(told, 1);
    form->formen();
    EXPECT_EQ(form->shared().shapes, before);
    form->hide();
}

TEST_F(Accessible, EveryObjectIsReportedOnce) {
    // The shadow texts, the clock's backdrop and the list's labels tell nothing of their own:
    // the texts over them do, and the list's places.
    form->show();
    events.clear();
    form->startClick();
    run(3000);
    form->startClick();
    std::set<QObject*> left{form->Label2, form->Label4, form->Label6, form->ell};
    for (Label* l : form->BL) left.insert(l);
    for (Label* l : form->PTl) left.insert(l);
    for (const Heard& h : events) EXPECT_EQ(left.count(h.object), 0u) << h.name.toStdString() << " type " << h.type;
    EXPECT_GE(count(QAccessible::NameChanged, form->Label7), 1);
    EXPECT_GE(count(QAccessible::ObjectShow, form->Label7), 1);
    // The list's places and the status line come and go with the panel.
    QAccessibleInterface* list = find(of(form->Panel1), QAccessible::List);
    ASSERT_TRUE(list);
    const auto shown = [&](QAccessibleInterface* i) {
        return std::count_if(events.begin(), events.end(), [&](const Heard& h) {
            return h.type == QAccessible::ObjectShow && h.object == nullptr && h.name == i->text(QAccessible::Name);
        });
    };
    EXPECT_EQ(shown(list), 1);
    EXPECT_EQ(shown(list->child(0)), 1);
    EXPECT_FALSE(list->state().invisible);
    form->hide();
}

TEST_F(Accessible, PressingThroughTheInterfaceWorksAsAClick) {
    QAccessibleInterface* start = of(form->start);
    start->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(form->running());
    start->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(form->running());
    ASSERT_FALSE(form->Panel1->isHidden());
    of(form->PT)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(form->Panel1->isHidden());
    // A control that is off does nothing.
    form->best->setEnabled(false);
    EXPECT_TRUE(of(form->best)->state().disabled);
    of(form->best)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(form->Panel1->isHidden());
}

TEST(AccessibleControls, ButtonsOutsideTheGameScreenAreNamedByTheirWords) {
    accessibility::install();
    TFarbButton weiter;
    weiter.setWords(QStringLiteral("&Weiter"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&weiter)->text(QAccessible::Name), QStringLiteral("Weiter"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&weiter)->role(), QAccessible::Button);
    Image picture;
    picture.setToolTip(QStringLiteral("Ton ein / aus"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picture)->role(), QAccessible::Graphic);
    // Said after its interface was made (a screen reader asks as soon as a window shows).
    accessibility::pressable(&picture);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picture)->role(), QAccessible::Button);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picture)->text(QAccessible::Name), QStringLiteral("Ton ein / aus"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&picture)->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    Label clock;
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&clock)->actionInterface()->actionNames().isEmpty());
    accessibility::changing(&clock, QStringLiteral("Zeit"), true);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&clock)->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
    Image other;
    accessibility::pressable(&other, QStringLiteral("Titelbild"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&other)->role(), QAccessible::Button);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&other)->text(QAccessible::Name), QStringLiteral("Titelbild"));
}

} // namespace
} // namespace kadro
