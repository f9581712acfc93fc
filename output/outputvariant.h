#pragma once

// The output settings dialog serves both programs. The cutting program's
// dialog offers audio-only kinds and crop, flip and rotate settings; the
// joining program's dialog has neither and a layout of its own.

namespace output {

enum class OutputVariant { Fendrel, Marrowin };

}  // namespace output
