#pragma once

// The program-wide variables: the shared state through which the main window
// hands the opened file and the marked segment to the output settings, the job
// and the crop dialog, and through which start-up hands out its folders.
// Each program uses the ones it needs; all live as long as the process.
// Text starts empty, numbers at 0, flags at false.

#include <QString>
#include <cstdint>

namespace app {

// Both programs.
extern QString AppFolder;  // program folder, always ending in "/"
extern QString OutFolder;  // output folder (setting OutPath; ends in "/" once a job was prepared)
extern QString OutName;    // output file name without folder and extension
extern QString OutExt;     // output extension without the dot
extern QString JobParams;  // encoder option string of the prepared job
extern bool JobCancelled;  // the running job was stopped by the user

// Fendrel.
extern QString TempFolder;  // the system's temporary folder, ending in "/"
extern int32_t ProcessorCount;
extern QString FirstStartSetting;  // FirstStartSoftware as read at start-up; "" = first start
extern QString LastOpenFolder;     // folder of the last opened file, ending in "/"
extern QString SourceFile;         // full path of the opened file; "" after a failed open
extern int32_t SourceWidth;
extern int32_t SourceHeight;
extern bool SourceHasVideo;
extern int32_t SourceBitrate;  // kbit/s; 0 when the duration is 0
extern int CutCounter;
extern double CutStart;   // seconds, never below 0
extern double CutLength;  // seconds
extern bool StreamCopyJob;

// Marrowin.
extern double TotalDuration;  // seconds, total of the listed files

}  // namespace app
