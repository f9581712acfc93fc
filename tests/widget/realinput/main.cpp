#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "xdesktop.h"

// The tests of this program run on a private X server with Qt's X11 platform,
// whatever platform the environment names: only a real window system applies
// modal blocks and keyboard focus to the input it receives.
int main(int argc, char** argv) {
    realinput::PrivateXServer server;
    if (!server.Valid()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    qputenv("DISPLAY", server.DisplayName().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
