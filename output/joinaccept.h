#pragma once

// "Join Now" of the joining program's output settings: checks the name and
// the folder, refuses a stream copy of files of different formats, builds the
// join from the dialog's choices and the file list, asks before an existing
// file is replaced, and leaves the job in the program-wide variables. Running
// the job is the caller's.

#include <vector>

#include "output/joinoptions.h"

namespace output {

class FormVideoFormat;

// True when the job is ready: `app::OutFolder`, `OutName`, `OutExt` and
// `JobParams` hold it, `JobCancelled` is false and the dialog is hidden
// (accepted). False when the dialog stays open: a message told why (name,
// folder, "Not same format" with conversion now selected, a grid value, the
// output is one of the listed files, or the user did not want an existing
// file replaced).
bool PrepareJoinJob(FormVideoFormat& dlg, const std::vector<JoinRow>& rows);

}  // namespace output
