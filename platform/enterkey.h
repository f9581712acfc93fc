#pragma once

// Enter on push buttons, as every desktop gives it: Enter presses the push
// button that has the keyboard focus, in a main window as in a dialog. Where no
// push button has the focus the key goes its usual way, so that a dialog's
// default button (its OK) takes it. Esc is left alone.

#include <QObject>

namespace platform {

class EnterKey : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Gives the whole application the Enter key on push buttons; further calls do nothing.
void InstallEnterKey();

}  // namespace platform
