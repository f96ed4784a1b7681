#pragma once
// Painting at device pixel ratios other than 1. On a low screen the program scales itself down
// (below one device pixel per logical pixel); Qt 6.4's painters do not follow there: a
// widget's painter gets no scale and sits at the widget's unscaled offset in its window, while
// the window and its clip are scaled. fitToDevice puts the painter right.
class QPainter;
class QStyle;

namespace kadro {

// Call at the start of every paint handler, before anything is drawn. Below a ratio of 1 it
// scales the painter to the device; at any ratio that is not a whole number it lets pictures
// be resampled smoothly instead of by dropped or doubled pixels. Nothing changes at ratios 1
// and 2, and nothing when the painter has been fitted already.
void fitToDevice(QPainter& p);

// True when the painter maps a logical pixel to a number of device pixels that is not whole (a
// scaled-down or fractionally scaled screen): pictures are resampled there.
bool betweenWholePixels(const QPainter& p);

// The application's style with every drawing step fitted to the device, for Qt's own widgets
// (the message boxes) in a program that runs below a ratio of 1. Takes base over.
QStyle* fittedStyle(QStyle* base);

} // namespace kadro
