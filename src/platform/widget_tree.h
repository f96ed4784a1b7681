#pragma once
// An event filter on a window's widgets only, instead of on the whole application (an
// application-wide filter is asked about every event of every object: each timer's tick, each
// paint, each event of Qt's own windows).
#include <QChildEvent>
#include <QEvent>
#include <QWidget>

namespace kadro {

// Installs filter on root and on every widget below it.
inline void filterTree(QWidget* root, QObject* filter) {
    root->installEventFilter(filter);
    for (QObject* child : root->children())
        if (child->isWidgetType()) filterTree(static_cast<QWidget*>(child), filter);
}

// For the filter's eventFilter: a widget added below one it watches is watched as well, so the
// tree stays covered as controls are made after the window.
inline void followTree(const QEvent* e, QObject* filter) {
    if (e->type() != QEvent::ChildAdded) return;
    QObject* child = static_cast<const QChildEvent*>(e)->child();
    if (child->isWidgetType()) filterTree(static_cast<QWidget*>(child), filter);
}

} // namespace kadro
