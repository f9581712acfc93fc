#pragma once

// The desktop's alert sound ("SystemExclamation"), played without waiting for it:
// through the desktop's event-sound player where there is one, else the window
// system's bell.

namespace platform {

void PlayAlertSound();

}  // namespace platform
