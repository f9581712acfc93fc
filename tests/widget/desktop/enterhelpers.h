#pragma once

// Shared steps of the Enter key's tests: a window made the active one, as a
// click into it makes it, and keys pressed where the keyboard focus is.

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/enterkey.h"

namespace entertest {

inline bool ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// A key pressed and released on the widget with the keyboard focus.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : QApplication::activeWindow(), key, modifiers);
}

// The application as it is before a program's start-up gives it the Enter key.
inline void RemoveEnterKey() {
    delete qApp->findChild<platform::EnterKey*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace entertest
