#pragma once

// The cutting program's main window on the real media component, as the
// end-to-end tests start it (for tests that link kv_fendrel).

#include <QString>
#include <QUrl>
#include <memory>

#include "fendrel/formmain.h"
#include "playersupport.h"

namespace testsupport {

// Its settings under `configHome` (XDG_CONFIG_HOME; the test unsets it again),
// the build's program folder, the open dialog answered with what `*next` holds
// at the time, documents opened nowhere, a player that waits long for a file on
// a loaded machine (for tests that link kv_playersupport as well). Not yet loaded.
inline std::unique_ptr<fendrel::FormMain> CreateFendrelWindow(const QString& configHome,
                                                              const QString* next) {
    qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    fendrel::Desktop desktop = fendrel::Desktop::Real();
    desktop.executableFolder = qEnvironmentVariable("KV_PROGRAM_DIR");
    desktop.chooseOpenFile = [next](QWidget*, const QString&) { return *next; };
    desktop.openDocument = [](const QUrl&) { return true; };
    auto form = std::make_unique<fendrel::FormMain>(fendrel::MediaSet::Real(), desktop);
    AllowSlowLoading(form->Player());
    return form;
}

}  // namespace testsupport
