/*
 * Defines the program-wide variables declared in the header; each starts empty, at 0 or false, and
 * lives for the whole process.
 */
#include "common/programstate.h"

namespace app {

QString AppFolder;
QString OutFolder;
QString OutName;
QString OutExt;
QString JobParams;
bool JobCancelled = false;

QString TempFolder;
int32_t ProcessorCount = 0;
QString FirstStartSetting;
QString LastOpenFolder;
QString SourceFile;
int32_t SourceWidth = 0;
int32_t SourceHeight = 0;
bool SourceHasVideo = false;
int32_t SourceBitrate = 0;
int CutCounter = 0;
double CutStart = 0.0;
double CutLength = 0.0;
bool StreamCopyJob = false;

double TotalDuration = 0.0;

}  // namespace app
