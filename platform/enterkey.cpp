/*
 * One application-wide event filter that clicks the focused, enabled push button on a plain Enter
 * press. InstallEnterKey adds it once, and a named child stops a second install.
 */
#include "platform/enterkey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace platform {

namespace {

constexpr char kObjectName[] = "EnterKey";

bool IsPlainEnter(const QKeyEvent& key) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // The keypad modifier is ignored so that keypad Enter counts too. Auto-repeat is refused, so
    // holding the key down clicks only once.
    return enter && !key.isAutoRepeat() &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

bool EnterKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !IsPlainEnter(*static_cast<QKeyEvent*>(event))) {
        return false;
    }
    // The key travels from the focus widget to its parents; only the focused
    // button itself is pressed.
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button == nullptr || !button->hasFocus() || !button->isEnabled()) {
        return false;
    }
    // Returning true consumes the press, so a dialog's default button does not also act on it.
    button->click();
    return true;
}

void InstallEnterKey() {
    QCoreApplication* application = QCoreApplication::instance();
    // The object name marks the installed filter, so a repeated call finds it and returns without
    // adding another.
    if (application == nullptr ||
        application->findChild<EnterKey*>(kObjectName, Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    auto* filter = new EnterKey(application);
    filter->setObjectName(kObjectName);
    application->installEventFilter(filter);
}

}  // namespace platform
