#pragma once

// The skin: a Qt style sheet file in the program folder, applied to the whole
// application so that both programs and their dialogs share one look.

#include <QString>

namespace platform {

// Applies the style sheet in `path`; false (and the standard look kept) when the
// file is missing or unreadable.
bool ApplySkin(const QString& path);

}  // namespace platform
