#pragma once

// A private X server for tests that need the window system's own input: the
// server's modal blocks and focus act on it as on a desktop, which events sent
// to a widget would pass by. The pointer and the keyboard are driven through
// the XTest extension, as a hand would drive them.

#include <sys/types.h>
#include <QPoint>
#include <QString>

using Display = struct _XDisplay;

namespace realinput {

// Xvfb on a free display (1366 x 768, 24 bits), ended with this object or with
// the test program. Valid() tells whether it came up.
class PrivateXServer {
  public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool Valid() const { return !display_.isEmpty(); }
    QString DisplayName() const { return display_; }  // ":N"

  private:
    pid_t pid_ = -1;
    QString display_;
};

// Pointer and keyboard of the display in DISPLAY.
class RealInput {
  public:
    RealInput();
    ~RealInput();
    RealInput(const RealInput&) = delete;
    RealInput& operator=(const RealInput&) = delete;

    bool Valid() const { return display_ != nullptr; }
    // A left click at a point of the screen.
    void ClickAt(QPoint global);
    // A key press and release; `keysym` as X names it (XK_Return, XK_Tab ...).
    void PressKey(unsigned long keysym);

  private:
    Display* display_ = nullptr;
};

}  // namespace realinput
