#pragma once

// The joining program's main window on the real media component, as the
// end-to-end tests start it (for tests that link kv_marrowin).

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

#include "marrowin/formmain.h"

namespace testsupport {

// Its settings under `configHome` (XDG_CONFIG_HOME; the test unsets it again),
// the build's program folder, the file dialog answered with what `*next` holds
// at the time, no browser and no program end. Not yet loaded.
inline std::unique_ptr<marrowin::FormMain> CreateMarrowinWindow(const QString& configHome,
                                                                const QStringList* next) {
    qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    marrowin::Desktop desktop = marrowin::Desktop::Real();
    desktop.executableFolder = qEnvironmentVariable("KV_PROGRAM_DIR");
    desktop.chooseFiles = [next](QWidget*, const QString&) { return *next; };
    desktop.openUrl = [](const QUrl&) { return true; };
    desktop.endProcess = [] {};
    return std::make_unique<marrowin::FormMain>(marrowin::MediaSet::Real(), desktop);
}

}  // namespace testsupport
