/*
 * Starts a private Xvfb server as a child process and learns its display name through a pipe. It
 * also drives the pointer and keyboard of the display named in DISPLAY through the XTest
 * extension. PrivateXServer forks, and the child execs Xvfb with -displayfd set to the pipe's
 * write end while the parent reads the number. The destructor ends and reaps that child. RealInput
 * keeps its connection only if XTest answers, and ClickAt and PressKey need Valid() to be true.
 */
#include "xdesktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <string>

namespace realinput {

PrivateXServer::PrivateXServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    // Taken before fork so the child can tell whether its parent ended before prctl took effect.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with the test program, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl would send no signal, so the orphaned child leaves at
        // once.
        if (getppid() != parent) {
            _exit(1);
        }
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent drops its write end so that the read below sees end of file once Xvfb's copy
    // closes.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    // The server writes its display number once it accepts clients; the pipe
    // closes without one when it fails.
    std::string number;
    char c;
    // Bytes up to the newline form the number: "1\n" gives the display ":1".
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (!number.empty()) {
        display_ = ":" + QString::fromStdString(number);
    }
}

PrivateXServer::~PrivateXServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waiting reaps the child so it does not linger as a zombie.
        waitpid(pid_, nullptr, 0);
    }
}

RealInput::RealInput() : display_(XOpenDisplay(nullptr)) {
    int event, error, major, minor;
    if (display_ != nullptr && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

RealInput::~RealInput() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

void RealInput::ClickAt(QPoint global) {
    XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    // XSync waits until the server has handled the events, so the click has happened before the
    // test starts waiting on its effect.
    XSync(display_, False);
}

void RealInput::PressKey(unsigned long keysym) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

}  // namespace realinput
