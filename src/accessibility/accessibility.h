#pragma once
// Screen readers: every control a person can press has a name and a role through Qt's
// accessibility (QAccessible), the labels are text (which tells its changes: NameChanged), the
// score list is a list of its five places, and the end of a game is announced.
// The controls paint themselves, so Qt knows nothing of them by itself: install() gives it the
// interfaces, describe() what a screen's pictures and shadow texts are.
#include <QAccessible>
#include <QRect>
#include <QString>
#include <array>
#include <functional>

class QWidget;

namespace kadro {

class Label;
class TForm2;

namespace keys {
class KeyMap;
}

namespace accessibility {

// The interfaces of the program's own controls (TFarbButton, TPictBtn, Label, Image, Panel,
// Form) and the way of their events to assistive technology. Before the windows are made.
void install();
// Where the events go on their way out, in place of the platform's bridge (a test's listener;
// nullptr: the bridge again).
void passEventsTo(QAccessible::UpdateHandler handler);

// A picture a person can press: a button named `name` (its tool tip when empty).
void pressable(QWidget* picture, const QString& name = {});
// The key that presses a control ("S", "Return", "space"), as a screen reader tells it.
void keys(QWidget* control, const QString& key);
void keys(QWidget* control, std::function<QString()> key);
// The first key of a game-screen action as the player has it now, as keys() tells it: a letter
// or digit as itself ("S"), the space bar "space", the others by name ("Down", "Pause").
QString keyOf(const keys::KeyMap& map, const char* id);
// A switch: read with its state, on when `on` says so; switched() tells a change of it.
void toggle(QWidget* control, std::function<bool()> on);
void switched(QWidget* control);
// A switch only in the tree of `window`, for what has a key and no control on the screen: a
// check box named `name` where `area` says (screen coordinates), on when `on` says so, pressed
// by `press`; treeSwitched() tells a change of it.
void treeSwitch(QWidget* window, std::function<QRect()> area, const QString& name, std::function<QString()> key,
                std::function<bool()> on, std::function<void()> press);
void treeSwitched(QWidget* window);
// A notice, announced as an alert when it shows.
void alert(QWidget* notice);
// Not there for a screen reader: a second copy of a text (its shadow), a backdrop.
void leaveOut(QWidget* w);
// A text whose changes matter (the clock, the points); `what` says what it is.
void changing(Label* label, const QString& what, bool pressable = false);
// The labels of `panel` that form a list: one place per row, its name and its score.
void list(QWidget* panel, const QString& name, const std::array<Label*, 5>& names, const std::array<Label*, 5>& scores);
// A status line of `window` whose changes are announced, empty until the first.
void status(QWidget* window, const QString& name);
// Puts the text into the window's status line and tells assistive technology of the change.
void announce(QWidget* window, const QString& text);
QString statusText(const QWidget* window);
// The window's status line has nothing to tell any more (a new game runs): it is hidden.
void quiet(QWidget* window);

// The game screen: its pictures, its shadow texts, the list and the status; the end of every
// game is announced from the texts its panel shows. The keys its controls tell are those of
// `map` at the moment a screen reader asks, so a key the player changes is told at once; the map
// must outlive the screen.
void describe(TForm2& game, const keys::KeyMap& map);
// "Spiel beendet: 312 Punkte, Platz 2", from the panel's texts.
QString resultText(const TForm2& game);

} // namespace accessibility
} // namespace kadro
