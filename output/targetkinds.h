#pragma once

// The target kinds a conversion can write and the commands of the format menu
// that choose them. One table of commands serves both programs; the menu of
// each program is derived from it.

#include <QString>
#include <optional>
#include <vector>

#include "output/outputvariant.h"

namespace output {

enum class TargetGroup { Audio, Video, Device };

// One command of the format menu. Null texts and zero sizes are presets the
// command does not apply.
struct TargetCommand {
    int id;
    const char* symbol;
    const char* caption;
    const char* key;  // the target kind it selects
    TargetGroup group;
    int devicePopup;  // id of its sub-popup of "Device"; 0 for the other groups
    int width;
    int height;
    const char* frameRate;
    const char* audioBitrate;
    const char* channels;
};

// All 138 commands, in menu order within each popup.
const std::vector<TargetCommand>& TargetCommands();

// The command with this id that the program's handler knows; null when none.
const TargetCommand* FindTargetCommand(int id, OutputVariant variant);

// A node of the format menu: a popup (with children) or a command.
struct MenuNode {
    int id = 0;
    QString symbol;
    QString caption;
    const TargetCommand* command = nullptr;  // set for commands
    std::vector<MenuNode> children;          // set for popups
};

inline constexpr int kFormatMenuId = 1022;
inline constexpr char kFormatMenuTitle[] = "FormatMenu";

// The popups of `FormatMenu` for the program, in menu order.
std::vector<MenuNode> FormatMenuLayout(OutputVariant variant);

// The extension (without dot) of the files a kind writes.
QString ExtensionOfKind(const QString& key);

// True for the eleven audio-only kinds.
bool IsAudioOnlyKind(const QString& key);

inline constexpr char kInitialTargetKind[] = "mp4h264";
inline constexpr char kInitialFormatCaption[] = "MP4 - H264 Video (*.mp4)";

}  // namespace output
