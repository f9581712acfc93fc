#pragma once

// A job desktop whose clock, locale, alert sound and folder opening the test
// controls (for tests that link kv_output). Fixtures derive from it to have
// its members as their own.

#include <QList>
#include <QLocale>
#include <QUrl>

#include "output/jobprogress.h"

struct ControlledJobDesktop {
    output::JobDesktop ControlledDesktop() {
        output::JobDesktop d;
        d.openFolder = [this](const QUrl& url) {
            openedFolders << url;
            return true;
        };
        d.playAlert = [this] { ++alerts; };
        d.clock = [this] { return now; };
        d.locale = [this] { return locale; };
        return d;
    }

    double now = 1000;
    QLocale locale{QLocale::English, QLocale::UnitedStates};
    QList<QUrl> openedFolders;  // the folders the job asked to show
    int alerts = 0;             // the sounds it played
};
