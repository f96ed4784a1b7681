#include "accessibility/accessibility.h"

#include "controls/farb_button.h"
#include "controls/pict_btn.h"
#include "game/tform2.h"
#include "key_map/key_map.h"
#include "platform/controls.h"
#include "platform/sprites.h"
#include "scores/best_list.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <functional>

#if defined(KADRO_ATSPI)
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#endif

namespace kadro::accessibility {

namespace {

// What a control is for a screen reader, as a dynamic property of the widget.
const char* const kKind = "kadroAccessible";
const QString kButton = QStringLiteral("button"), kOut = QStringLiteral("out"),
              kPressableText = QStringLiteral("pressable text"), kAlert = QStringLiteral("alert");

// What a screen reader says, translatable in the context "Accessibility".
struct Words {
    Q_DECLARE_TR_FUNCTIONS(Accessibility)
};

// "1 Punkt", "312 Punkte": a count with its plural form.
QString points(int n) {
    return Words::tr("%n Punkte", nullptr, n);
}

QString kindOf(const QObject* o) { return o->property(kKind).toString(); }

struct ListLabels {
    QString name;
    std::array<QPointer<Label>, 5> names, scores;
};
struct StatusLine {
    QString name, text;
    bool shown = false; // an announcement is showing
};
// Set by describe() before any screen reader asks; kept while their widgets live.
QHash<const QObject*, ListLabels>& lists() {
    static QHash<const QObject*, ListLabels> all;
    return all;
}
QHash<const QObject*, StatusLine>& statuses() {
    static QHash<const QObject*, StatusLine> all;
    return all;
}
// The keys that press a control and, for a switch, whether it is on; asked whenever a screen
// reader asks, since both follow the game (the start button's key is that of its words).
struct Extra {
    std::function<QString()> keys;
    std::function<bool()> on;
};
// A switch only in the tree, for what has a key but no control of its own on the screen.
struct TreeSwitch {
    QString name;
    std::function<QString()> key;
    std::function<QRect()> area; // where on the screen it acts, in screen coordinates
    std::function<bool()> on;
    std::function<void()> press;
};
QHash<const QObject*, TreeSwitch>& treeSwitches() {
    static QHash<const QObject*, TreeSwitch> all;
    return all;
}
QHash<const QObject*, Extra>& extras() {
    static QHash<const QObject*, Extra> all;
    return all;
}
template <class Entry> void forget(QHash<const QObject*, Entry>& entries, QObject* o) {
    QObject::connect(o, &QObject::destroyed, o, [&entries](QObject* gone) { entries.remove(gone); });
}

QString withoutAccelerators(QString s) {
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return s;
}

// A control's own words: the button's, the picture's tool tip, the label's text.
QString wordsOf(const QWidget* w) {
    if (const auto* b = qobject_cast<const TFarbButton*>(w)) return withoutAccelerators(b->words().join(QLatin1Char(' ')));
    if (const auto* p = qobject_cast<const TPictBtn*>(w))
        return p->caption().isEmpty() ? p->toolTip() : withoutAccelerators(p->caption());
    if (const auto* l = qobject_cast<const Label*>(w)) return l->caption();
    if (qobject_cast<const Form*>(w)) return w->windowTitle().trimmed();
    return w->toolTip();
}

// Pressing as the mouse does: down and up in the middle of the control.
void press(QWidget* w) {
    const QPointF at = QRectF(w->rect()).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
}

QRect globalRect(const QWidget* w) { return w ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) : QRect(); }

// A control of the program's own. What it is may be said after Qt has made its interface (a
// screen reader can ask as soon as a window shows), so its role and its actions are read from
// the widget whenever they are asked for.
//
// The clock and the points are texts, not values: Qt's AT-SPI bridge would make a value a number
// ("4:05" reads as 0) and offer to raise and lower it. A text tells its changes by NameChanged.
class Control : public QAccessibleWidget {
public:
    Control(QWidget* w, QAccessible::Role r) : QAccessibleWidget(w, r) {}
    QAccessible::Role role() const override {
        // A switch: Qt's AT-SPI bridge has no toggle button, and a check box is what a screen
        // reader reads with its state ("on", "off").
        if (extras().value(widget()).on) return QAccessible::CheckBox;
        if (qobject_cast<const Image*>(widget())) return kindOf(widget()) == kButton ? QAccessible::Button : QAccessible::Graphic;
        if (kindOf(widget()) == kAlert) return QAccessible::AlertMessage;
        return QAccessibleWidget::role();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (const auto on = extras().value(widget()).on) {
            s.checkable = true;
            s.checked = on();
        }
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? wordsOf(widget()) : own;
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return pressable() ? QStringList{pressAction()} : QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (pressable() && action == pressAction() && widget()->isEnabled())
            press(widget());
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (!pressable() || action != pressAction()) return QAccessibleWidget::keyBindingsForAction(action);
        const auto keys = extras().value(widget()).keys;
        const QString key = keys ? keys() : QString();
        return key.isEmpty() ? QStringList{} : QStringList{key};
    }
private:
    bool pressable() const {
        const QString kind = kindOf(widget());
        return qobject_cast<const TFarbButton*>(widget()) || qobject_cast<const TPictBtn*>(widget()) ||
               kind == kButton || kind == kPressableText;
    }
};

// Not in the tree: a text's shadow, a backdrop, a picture nobody presses, the play area (drawn,
// not told), the labels a list reads as its places. Their events are not passed on either, so
// that a screen reader hears of every object once.
bool leftOut(const QObject* o) {
    if (!o) return false;
    const QString kind = kindOf(o);
    if (kind == kOut) return true;
    if (kind.isEmpty() && (qobject_cast<const Image*>(o) || qobject_cast<const SpriteCanvas*>(o))) return true;
    if (const auto it = lists().constFind(o->parent()); it != lists().constEnd())
        for (std::size_t i = 0; i < 5; ++i)
            if (o == it->names[i] || o == it->scores[i]) return true;
    return false;
}

// An object of the tree without a widget of its own, shown while its owner is.
class Virtual : public QAccessibleInterface {
public:
    explicit Virtual(QWidget* owner) : owner_(owner) {}
    bool isValid() const override { return !owner_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !owner_ || !owner_->isVisible();
        return s;
    }

protected:
    QPointer<QWidget> owner_;
};

class ListItem;

// The score list: its five places, each a row of a name and a score label.
class ScoreList : public Virtual {
public:
    explicit ScoreList(QWidget* panel);
    ~ScoreList() override;
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    QAccessibleInterface* child(int i) const override;
    int childCount() const override { return int(items_.size()); }
    int indexOfChild(const QAccessibleInterface* c) const override;
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && owner_ ? lists().value(owner_).name : QString();
    }
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::List; }
    const ListLabels labels() const { return owner_ ? lists().value(owner_) : ListLabels{}; }

private:
    std::vector<QAccessible::Id> items_;
};

class ListItem : public Virtual {
public:
    ListItem(QWidget* panel, ScoreList* list, int place) : Virtual(panel), list_(list), place_(place) {}
    QAccessibleInterface* parent() const override { return list_; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return {};
        const ListLabels s = list_->labels();
        const Label* name = s.names[std::size_t(place_)];
        const Label* score = s.scores[std::size_t(place_)];
        if (!name || !score) return {};
        // The score label shows points and seconds: "312  045".
        const QStringList parts = score->caption().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The name label shows the place, then the name filled up with dots: "1 Anna......".
        QString who = name->caption();
        who.remove(QRegularExpression(QStringLiteral("^\\d+\\s+"))).remove(QRegularExpression(QStringLiteral("\\.+$")));
        who = who.trimmed();
        if (who.isEmpty()) return Words::tr("%1. Platz frei").arg(place_ + 1); // nobody's result yet
        if (parts.size() == 2)
            return Words::tr("%1. %2, %3, %4")
                .arg(place_ + 1)
                .arg(who, points(parts[0].toInt()), Words::tr("%n Sekunden", nullptr, parts[1].toInt()));
        return Words::tr("%1. %2, %3").arg(place_ + 1).arg(who, score->caption());
    }
    QRect rect() const override {
        const ListLabels s = list_->labels();
        return globalRect(s.names[std::size_t(place_)]).united(globalRect(s.scores[std::size_t(place_)]));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

private:
    ScoreList* list_;
    int place_;
};

ScoreList::ScoreList(QWidget* panel) : Virtual(panel) {
    for (int i = 0; i < 5; ++i) items_.push_back(QAccessible::registerAccessibleInterface(new ListItem(panel, this, i)));
}
ScoreList::~ScoreList() {
    for (QAccessible::Id id : items_) QAccessible::deleteAccessibleInterface(id);
}
QAccessibleInterface* ScoreList::child(int i) const {
    return i >= 0 && i < childCount() ? QAccessible::accessibleInterface(items_[std::size_t(i)]) : nullptr;
}
int ScoreList::indexOfChild(const QAccessibleInterface* c) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (QAccessible::accessibleInterface(items_[i]) == c) return int(i);
    return -1;
}
QRect ScoreList::rect() const {
    QRect r;
    for (int i = 0; i < childCount(); ++i) r = r.united(child(i)->rect());
    return r;
}

// A window's status line: what it says is announced when it changes.
class Status : public Virtual {
public:
    using Virtual::Virtual;
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    QString text(QAccessible::Text t) const override {
        if (!owner_) return {};
        const StatusLine s = statuses().value(owner_);
        if (t == QAccessible::Name) return s.text.isEmpty() ? s.name : s.text;
        if (t == QAccessible::Description) return s.text;
        return {};
    }
    QRect rect() const override { return globalRect(owner_); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    // Shown while it tells something: a screen reader speaks a notification when it shows.
    QAccessible::State state() const override {
        QAccessible::State s = Virtual::state();
        s.invisible = s.invisible || !statuses().value(owner_).shown;
        return s;
    }
};

// A switch without a control on the screen: a check box with its state, pressed by its action.
class Switch : public Virtual, public QAccessibleActionInterface {
public:
    using Virtual::Virtual;
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && owner_ ? treeSwitches().value(owner_).name : QString();
    }
    QRect rect() const override {
        const auto area = owner_ ? treeSwitches().value(owner_).area : nullptr;
        return area ? area() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override {
        QAccessible::State s = Virtual::state();
        s.readOnly = false;
        s.checkable = true;
        const auto on = owner_ ? treeSwitches().value(owner_).on : nullptr;
        s.checked = on && on();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction() || !owner_ || !owner_->isVisible()) return;
        if (const auto press = treeSwitches().value(owner_).press) press();
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action != pressAction() || !owner_) return {};
        const auto keyNow = treeSwitches().value(owner_).key;
        const QString key = keyNow ? keyNow() : QString();
        return key.isEmpty() ? QStringList{} : QStringList{key};
    }
};

// A window or a panel: its controls, without those left out, and what it has beyond them.
class Container : public Control {
public:
    Container(QWidget* w, QAccessible::Role r) : Control(w, r) {}
    ~Container() override {
        for (QAccessible::Id id : extras_) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(kids().size()); }
    QAccessibleInterface* child(int i) const override {
        const auto k = kids();
        return i >= 0 && i < k.size() ? k[i] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return int(kids().indexOf(const_cast<QAccessibleInterface*>(c)));
    }

private:
    QList<QAccessibleInterface*> kids() const {
        QList<QAccessibleInterface*> out;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            if (c && c->object() && !leftOut(c->object())) out.push_back(c);
        }
        // Made when first asked for, so that a description given after the interface was made counts.
        if (!listMade_ && lists().contains(widget())) {
            listMade_ = true;
            extras_.push_back(QAccessible::registerAccessibleInterface(new ScoreList(widget())));
        }
        if (!switchMade_ && treeSwitches().contains(widget())) {
            switchMade_ = true;
            extras_.push_back(QAccessible::registerAccessibleInterface(new Switch(widget())));
        }
        if (!statusMade_ && statuses().contains(widget())) {
            statusMade_ = true;
            extras_.push_back(QAccessible::registerAccessibleInterface(new Status(widget())));
        }
        for (QAccessible::Id id : extras_) out.push_back(QAccessible::accessibleInterface(id));
        return out;
    }
    mutable std::vector<QAccessible::Id> extras_;
    mutable bool listMade_ = false, statusMade_ = false, switchMade_ = false;
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String("kadro::TFarbButton") || className == QLatin1String("kadro::TPictBtn"))
        return new Control(w, QAccessible::Button);
    if (className == QLatin1String("kadro::Label")) return new Control(w, QAccessible::StaticText);
    if (className == QLatin1String("kadro::Image") || className == QLatin1String("kadro::SpriteCanvas"))
        return new Control(w, QAccessible::Graphic); // a button once it is said to be pressable
    if (className == QLatin1String("kadro::Panel")) return new Container(w, QAccessible::Pane);
    if (className == QLatin1String("kadro::Form")) return new Container(w, QAccessible::Window);
    return nullptr;
}

// Qt's AT-SPI bridge tells a screen reader only that an object is showing or not, never that it
// is visible. A screen reader that read a control's states while its screen was hidden (a label
// that changed its text then) keeps it as not visible, and its review of the screen leaves it out
// for good. So the visible state goes out beside each showing, on the bridge's own connection
// (the object's path is the bridge's: its id).
void tellVisible(QAccessibleInterface* iface, bool visible) {
#if defined(KADRO_ATSPI)
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    auto* bridge = integration ? dynamic_cast<QSpiAccessibleBridge*>(integration->accessibility()) : nullptr;
    if (!bridge || !iface || !iface->isValid()) return;
    const QDBusConnection bus = bridge->dBusConnection();
    if (!bus.isConnected()) return;
    QDBusMessage m = QDBusMessage::createSignal(
        QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface)),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"));
    application.endStructure();
    m << QStringLiteral("visible") << int(visible) << 0 << QVariant::fromValue(QDBusVariant(0))
      << QVariant::fromValue(application);
    bus.send(m);
#else
    Q_UNUSED(iface);
    Q_UNUSED(visible);
#endif
}

// Where the events go once they have passed: the platform's bridge, or what a test listens with.
QAccessible::UpdateHandler& passOn() {
    static QAccessible::UpdateHandler handler = nullptr;
    return handler;
}
void deliver(QAccessibleEvent* e) {
    if (passOn()) {
        passOn()(e);
        return;
    }
    if (QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility* a = integration->accessibility()) a->notifyAccessibilityUpdate(e);
}

// Every event on its way to the screen reader: none for objects left out of the tree, the
// visible state beside each showing, and the objects without widgets of their own (the list's
// places, the status line) shown and hidden with their owner.
void update(QAccessibleEvent* e) {
    QObject* o = e->object();
    if (leftOut(o)) return;
    const bool shows = e->type() == QAccessible::ObjectShow, hides = e->type() == QAccessible::ObjectHide;
    QAccessibleInterface* iface = (shows || hides) ? e->accessibleInterface() : nullptr;
    if (shows) tellVisible(iface, true);
    deliver(e);
    if (hides) tellVisible(iface, false);
    if (!iface || !o) return;
    std::vector<QAccessibleInterface*> owned;
    const std::function<void(QAccessibleInterface*)> collect = [&](QAccessibleInterface* parent) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (QAccessibleInterface* c = parent->child(i); c && !c->object()) {
                owned.push_back(c);
                collect(c);
            }
    };
    collect(iface);
    for (QAccessibleInterface* c : owned) {
        if (shows && c->state().invisible) continue; // a status line with nothing to tell
        QAccessibleEvent ev(c, e->type());
        update(&ev);
    }
}

Extra& extraOf(QWidget* w) {
    if (!extras().contains(w)) forget(extras(), w);
    return extras()[w];
}

} // namespace

void install() {
    static bool installed = false;
    if (!installed) QAccessible::installFactory(&factory);
    installed = true;
    QAccessible::installUpdateHandler(&update);
}

void passEventsTo(QAccessible::UpdateHandler handler) {
    install();
    passOn() = handler;
}

void pressable(QWidget* picture, const QString& name) {
    picture->setProperty(kKind, kButton);
    if (!name.isEmpty()) picture->setAccessibleName(name);
}

void keys(QWidget* control, std::function<QString()> keys) { extraOf(control).keys = std::move(keys); }
void keys(QWidget* control, const QString& key) {
    keys(control, [key] { return key; });
}

QString keyOf(const keys::KeyMap& map, const char* id) {
    const QList<int> now = map.keysOf(keys::Screen::Game, id);
    if (now.isEmpty()) return {};
    // The space bar by the name its key symbol has; the rest as the settings file writes them.
    return now.first() == Qt::Key_Space ? QStringLiteral("space") : keys::keyWord(now.first());
}

void toggle(QWidget* control, std::function<bool()> on) { extraOf(control).on = std::move(on); }

void switched(QWidget* control) {
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent e(control, changed);
    QAccessible::updateAccessibility(&e);
}

void treeSwitch(QWidget* window, std::function<QRect()> area, const QString& name, std::function<QString()> key,
                std::function<bool()> on, std::function<void()> press) {
    if (!treeSwitches().contains(window)) forget(treeSwitches(), window);
    treeSwitches().insert(window, TreeSwitch{name, std::move(key), std::move(area), std::move(on), std::move(press)});
}

void treeSwitched(QWidget* window) {
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(window);
    for (int i = form ? form->childCount() - 1 : -1; i >= 0; --i)
        if (QAccessibleInterface* c = form->child(i); c && c->role() == QAccessible::CheckBox && !c->object()) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent e(c, changed);
            QAccessible::updateAccessibility(&e);
            return;
        }
}

void alert(QWidget* notice) { notice->setProperty(kKind, kAlert); }

void leaveOut(QWidget* w) { w->setProperty(kKind, kOut); }

void changing(Label* label, const QString& what, bool pressable) {
    if (pressable) label->setProperty(kKind, kPressableText);
    label->setAccessibleDescription(what);
}

void list(QWidget* panel, const QString& name, const std::array<Label*, 5>& names, const std::array<Label*, 5>& scores) {
    ListLabels s;
    s.name = name;
    for (std::size_t i = 0; i < 5; ++i) {
        s.names[i] = names[i];
        s.scores[i] = scores[i];
    }
    if (!lists().contains(panel)) forget(lists(), panel);
    lists().insert(panel, s);
}

void status(QWidget* window, const QString& name) {
    if (!statuses().contains(window)) forget(statuses(), window);
    statuses().insert(window, StatusLine{name, {}});
}

QString statusText(const QWidget* window) { return statuses().value(window).text; }

void announce(QWidget* window, const QString& text) {
    const auto it = statuses().find(window);
    if (it == statuses().end()) return;
    it->text = text;
    // Qt 6.4 has no announcement of its own, and a screen reader speaks the changes of the name
    // of the object it is at only. The status line is a notification that shows when it has
    // something to tell (what a screen reader speaks wherever it is), hidden first when it still
    // showed the last announcement; its name and description change before, for the readers
    // that follow changes instead.
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(window);
    QAccessibleInterface* line = nullptr;
    for (int i = form ? form->childCount() - 1 : -1; i >= 0 && !line; --i)
        if (QAccessibleInterface* c = form->child(i); c && c->role() == QAccessible::Notification && !c->object()) line = c;
    if (!line) {
        it->shown = true;
        return;
    }
    if (it->shown) {
        QAccessibleEvent hidden(line, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&hidden);
    }
    it->shown = false;
    for (QAccessible::Event e : {QAccessible::NameChanged, QAccessible::DescriptionChanged}) {
        QAccessibleEvent ev(line, e);
        QAccessible::updateAccessibility(&ev);
    }
    it->shown = true;
    if (!window->isVisible()) return;
    QAccessibleEvent shown(line, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void quiet(QWidget* window) {
    const auto it = statuses().find(window);
    if (it == statuses().end() || !it->shown) return;
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(window);
    QAccessibleInterface* line = nullptr;
    for (int i = form ? form->childCount() - 1 : -1; i >= 0 && !line; --i)
        if (QAccessibleInterface* c = form->child(i); c && c->role() == QAccessible::Notification && !c->object()) line = c;
    if (line && window->isVisible()) {
        QAccessibleEvent hidden(line, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&hidden);
    }
    it->shown = false;
}

QString resultText(const TForm2& g) {
    // What the panel shows: its message, the points in its title, the place marked in the list.
    const QString message =
        QString(g.Label1->caption()).remove(QRegularExpression(QStringLiteral("[!•]"))).simplified();
    const QString digits = QString(g.Label12->caption()).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    int place = 0;
    if (!g.gewinn->isHidden())
        for (std::size_t i = 0; i < 5; ++i)
            if (g.PTl[i]->y() - kGewinnAbove == g.gewinn->y()) place = int(i) + 1;
    // The place in words of its own: English says "2nd place".
    static const char* const places[] = {
        QT_TRANSLATE_NOOP("Accessibility", "Platz 1"), QT_TRANSLATE_NOOP("Accessibility", "Platz 2"),
        QT_TRANSLATE_NOOP("Accessibility", "Platz 3"), QT_TRANSLATE_NOOP("Accessibility", "Platz 4"),
        QT_TRANSLATE_NOOP("Accessibility", "Platz 5")};
    QString text = Words::tr("Spiel beendet: %n Punkte", nullptr, digits.toInt());
    if (place) text = Words::tr("%1, %2").arg(text, Words::tr(places[place - 1]));
    // A game the player stopped says only that; the other ends say how they came.
    if (!message.isEmpty() && g.lastEnd() != GameEnd::Stopped) text = message + QStringLiteral(". ") + text;
    return text;
}

void describe(TForm2& g, const keys::KeyMap& map) {
    // Each text in the title strip comes twice, a dark shadow beneath the coloured one.
    for (QWidget* shadow : std::initializer_list<QWidget*>{g.Label2, g.Label4, g.Label6}) leaveOut(shadow);
    // The clock's backdrop is pressed like the clock itself, which is there as a control.
    leaveOut(g.ell);
    // The list's headings; every place of the list says what it holds.
    for (QWidget* heading : std::initializer_list<QWidget*>{g.Label8, g.Label9, g.Label11}) leaveOut(heading);
    pressable(g.dreieck, Words::tr("Fallen lassen"));
    changing(g.Label5, Words::tr("Punkte"));
    changing(g.Label7, Words::tr("Verbleibende Zeit; Drücken wechselt zwischen Sekunden und Minuten"), true);
    g.Panel1->setAccessibleName(Words::tr("Anzeige"));
    list(g.Panel1, Words::tr("Punkte-Liste"), g.BL, g.PTl);
    status(&g, Words::tr("Spielstand"));
    g.onResultShown = [&g, before = std::move(g.onResultShown)] {
        if (before) before();
        announce(&g, resultText(g));
    };
    g.onGameStarted = [&g] { quiet(&g); };
    // The keys of the buttons, as the game screen reads them with the player's keys (the start
    // button's is that of its words: a new game or start and stop).
    const auto now = [&map](const char* id) { return [&map, id] { return keyOf(map, id); }; };
    keys(g.start, [&g, &map] {
        return keyOf(map, g.start->words().value(0) == TForm2::tr("Neu") ? "new_game" : "start_stop");
    });
    keys(g.aus, now("quit"));
    keys(g.min, now("minimise"));
    keys(g.best, now("scores"));
    keys(g.PT, now("scores"));
    keys(g.lsp, now("sound"));
    keys(g.ifo, now("info"));
    keys(g.dreieck, now("drop"));
    toggle(g.lsp, [&g] { return g.shared().ton; });
    // The shapes have a key (F unless the player chose another) and no control: a switch in the
    // tree, over the board they mark.
    const auto board = [&g] { return QRect(g.canvas->mapToGlobal(g.Feld->pos()), g.Feld->size()); };
    treeSwitch(&g, board, Words::tr("Formen auf den Steinen"), now("shapes"), [&g] { return g.shared().shapes; },
               [&g] { g.formen(); });
    const auto before = g.onSwitched;
    g.onSwitched = [&g, before] {
        if (before) before();
        switched(g.lsp);
        treeSwitched(&g);
    };
}

} // namespace kadro::accessibility
