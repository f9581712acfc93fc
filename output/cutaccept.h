#pragma once

// The OK button of the cutting program's output settings: checks the name and
// the folder, builds the cut from the dialog's choices and the opened source,
// asks before an existing file is replaced, and leaves the job in the
// program-wide variables. Running the job is the caller's.

#include "output/cutoptions.h"

namespace media {
class Decoder;
}

namespace output {

class FormVideoFormat;

// The source facts from the program-wide variables. The decoder, which still
// holds the opened source, is asked for the audio channels only when
// `askChannels` (a conversion with Channels on Auto).
CutSource CurrentCutSource(const media::Decoder& decoder, bool askChannels);

// True when the job is ready: `app::OutFolder`, `OutName`, `OutExt`,
// `JobParams` and `StreamCopyJob` hold it, `JobCancelled` is false and the
// dialog is hidden (accepted). False when the dialog stays open: a message
// told why (name, folder, a grid value, the output is the source itself, or
// the user did not want an existing file replaced).
bool PrepareCutJob(FormVideoFormat& dlg, const media::Decoder& decoder);

}  // namespace output
