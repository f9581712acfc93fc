/*
 * Holds the one table of format commands and derives from it each program's format menu. Fill
 * walks the table in order and keeps the commands of one group and device sub-popup. Each kept
 * command becomes a MenuNode that points back into the table. DevicePopup and FormatMenuLayout put
 * those filled popups together: Fendrel, the cutting program, gets audio, video and device popups,
 * and Marrowin, the joining program, gets video and device popups. FindTargetCommand maps a chosen
 * id back to its table row for the program. ExtensionOfKind and IsAudioOnlyKind sort the key
 * strings that the rows select.
 */
#include "output/targetkinds.h"

#include <algorithm>
#include <array>

namespace output {

namespace {

// clang-format off
const std::vector<TargetCommand> kCommands = {
    {1186, "ID_AAC", "AAC - Advanced Audio Coding Files (*.aac)", "aac", TargetGroup::Audio, 0, 0, 0, nullptr, nullptr, nullptr},
    {1188, "ID_AC", "AC3 - Audio Coding 3 (*.ac3)", "ac3", TargetGroup::Audio, 0, 0, 0, nullptr, nullptr, nullptr},
    {1187, "ID_AIFF", "AIFF - Audio InterChange File Format (*.aiff)", "aiff", TargetGroup::Audio, 0, 0, 0, nullptr, nullptr, nullptr},
    {1189, "ID_FLAC", "FLAC - Free Lossless Audio Codec (*.flac)", "flac", TargetGroup::Audio, 0, 0, 0, nullptr, nullptr, nullptr},
    {1190, "ID_MA", "M4A - MPEG-4 Audio (*.m4a)", "m4a", TargetGroup::Audio, 0, 0, 0, nullptr, nullptr, nullptr},
    {1184, "ID_MPA", "MP2 - MPEG Layer-2 Audio (*.mp2)", "mp2", TargetGroup::Audio, 0, 0, 0, nullptr, nullptr, nullptr},
    {1185, "ID_MPB", "MP3 - MPEG Layer-3 Audio (*.mp3)", "mp3", TargetGroup::Audio, 0, 0, 0, nullptr, nullptr, nullptr},
    {1191, "ID_OGG", "OGG - Ogg Vorbis Audio (*.ogg)", "ogg", TargetGroup::Audio, 0, 0, 0, nullptr, nullptr, nullptr},
    {1192, "ID_RA", "RA - Real Audio (*.ra)", "ra", TargetGroup::Audio, 0, 0, 0, nullptr, nullptr, nullptr},
    {1193, "ID_WAV", "WAV - Waveform Audio (*.wav)", "wav", TargetGroup::Audio, 0, 0, 0, nullptr, nullptr, nullptr},
    {1194, "ID_WMA", "WMA - Windows Media Audio (*.wma)", "wma", TargetGroup::Audio, 0, 0, 0, nullptr, nullptr, nullptr},
    {1046, "ID_GP", "3GP - 3GP Format (*.3gp)", "3gp", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1036, "ID_ASF", "ASF - Advanced Streaming Format (*.asf)", "asf", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1045, "ID_AVI", "AVI - AVI Xvid Format (*.avi)", "avi", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1029, "ID_FV", "F4V - Flash Video (*.f4v)", "f4v", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1028, "ID_FLV", "FLV - Flash Video (*.flv)", "flv", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1030, "ID_MKV", "MKV - Matroska Video (*.mkv)", "mkv", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1034, "ID_MOV", "MOV - QuickTime Video (*.mov)", "mov", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1057, "ID_MPH", "MP4 - H264 Video (*.mp4)", "mp4h264", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1032, "ID_MP", "MP4 - MPEG-4 Video (*.mp4)", "mp4", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1050, "ID_MPEG", "MPG - MPEG-1 Video (*.mpg)", "mpg", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1177, "ID_MPEGFORMATMPGa", "MPG - MPEG-2 Video (*.mpg)", "mpg2", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1052, "ID_RM", "RM - Real Video (*.rm)", "rm", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1051, "ID_SWF", "SWF - Shock Wave Flash (*.swf)", "swf", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1035, "ID_VOB", "VOB - DVD Video Object (*.vob)", "vob", TargetGroup::Video, 0, 720, 480, nullptr, nullptr, nullptr},
    {1053, "ID_WEBM", "WebM - WebM Video (*.webm)", "webm", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1037, "ID_WMV", "WMV - Windows Media Video (*.wmv)", "wmv", TargetGroup::Video, 0, 0, 0, nullptr, nullptr, nullptr},
    {1082, "ID_ANDROIDMPEGVIDEO", "Android - MPEG4 Video", "mp4", TargetGroup::Device, 1081, 0, 0, nullptr, nullptr, "2"},
    {1083, "ID_ANDROIDHVIDEOXa", "Android - H264 Video 320x240", "mp4h264", TargetGroup::Device, 1081, 320, 240, nullptr, "96k", "2"},
    {1084, "ID_ANDROIDHVIDEOXb", "Android - H264 Video 480x320", "mp4h264", TargetGroup::Device, 1081, 480, 320, nullptr, "96k", "2"},
    {1085, "ID_ANDROIDHVIDEOXc", "Android - H264 Video 800x480", "mp4h264", TargetGroup::Device, 1081, 800, 480, nullptr, nullptr, "2"},
    {1086, "ID_ANDROIDHVIDEOXd", "Android - H264 Video 854x480", "mp4h264", TargetGroup::Device, 1081, 854, 480, nullptr, nullptr, "2"},
    {1087, "ID_HTCGMAGICMPEGVIDEO", "HTC G2 Magic - MPEG4 Video", "mp4", TargetGroup::Device, 1081, 480, 320, "29.97", nullptr, "2"},
    {1088, "ID_HTCHEROMPEGVIDEO", "HTC Hero - MPEG4 Video", "mp4", TargetGroup::Device, 1081, 480, 320, "29.97", nullptr, "2"},
    {1089, "ID_HTCTATTOOMPEGVIDEO", "HTC Tattoo - MPEG4 Video", "mp4", TargetGroup::Device, 1081, 320, 240, "29.97", nullptr, "2"},
    {1090, "ID_MOTOROLACLIQMPEGVIDEO", "Motorola CLIQ - MPEG4 Video", "mp4", TargetGroup::Device, 1081, 480, 320, "23.97", nullptr, "2"},
    {1091, "ID_MOTOROLADROIDMPEGVIDEO", "Motorola Droid - MPEG4 Video", "mp4", TargetGroup::Device, 1081, 480, 320, "23.97", "160k", "2"},
    {1092, "ID_NEXUSONEMPEGVIDEO", "Nexus One - MPEG4 Video", "mp4", TargetGroup::Device, 1081, 480, 320, "29.97", nullptr, "2"},
    {1093, "ID_SAMSUNGIMPEGVIDEO", "Samsung i7500 - MPEG4 Video", "mp4", TargetGroup::Device, 1081, 480, 320, "29.97", nullptr, "2"},
    {1095, "ID_SAMSUNGPHVIDEO", "Samsung P1000 - H264 Video", "mp4h264", TargetGroup::Device, 1094, 1280, 720, "29.97", nullptr, "2"},
    {1096, "ID_SAMSUNGPMPEGVIDEO", "Samsung P1000 - MPEG4 Video", "mp4", TargetGroup::Device, 1094, 1280, 720, "23.97", nullptr, "2"},
    {1097, "ID_MOTOROLAXOOMHVIDEO", "Motorola Xoom - H264 Video", "mp4h264", TargetGroup::Device, 1094, 1280, 720, "29.97", nullptr, "2"},
    {1098, "ID_MOTOROLAXOOMMPEGVIDEO", "Motorola Xoom - MPEG4 Video", "mp4", TargetGroup::Device, 1094, 1280, 720, "23.97", nullptr, "2"},
    {1075, "ID_APPLETVMPEGVIDEO", "Apple TV - MPEG4 Video", "mp4", TargetGroup::Device, 1072, 720, 432, "29.97", nullptr, "2"},
    {1074, "ID_APPLETVHVIDEO", "Apple TV - H264 Video", "mp4h264", TargetGroup::Device, 1072, 720, 480, "29.97", nullptr, "2"},
    {1073, "ID_APPLETVHHDVIDEO", "Apple TV - H264 HD Video", "mp4h264", TargetGroup::Device, 1072, 1280, 720, "29.97", nullptr, "2"},
    {1079, "ID_IPADMPEGVIDEO", "iPad - MPEG4 Video", "mp4", TargetGroup::Device, 1076, 640, 480, "23.97", nullptr, "2"},
    {1077, "ID_IPADHVIDEO", "iPad - H264 Video", "mp4h264", TargetGroup::Device, 1076, 720, 576, "29.97", nullptr, "2"},
    {1078, "ID_IPADHHDVIDEO", "iPad - H264 HD Video", "mp4h264", TargetGroup::Device, 1076, 1280, 720, "29.97", nullptr, "2"},
    {1080, "ID_IPADTwoHHDVIDEO", "iPad2 - H264 HD Video", "mp4h264", TargetGroup::Device, 1076, 1280, 720, "29.97", nullptr, "2"},
    {1055, "ID_IPHONEHVIDEO", "iPhone - H.264 Video", "mp4h264", TargetGroup::Device, 1054, 480, 320, "29.97", nullptr, "2"},
    {1056, "ID_IPHONEHVIDEOFORTV", "iPhone - H.264 Video for TV", "mp4h264", TargetGroup::Device, 1054, 640, 480, "29.97", nullptr, "2"},
    {1058, "ID_IPHONEMPEGVIDEO", "iPhone - MPEG4 Video", "mp4", TargetGroup::Device, 1054, 480, 320, "29.97", nullptr, "2"},
    {1059, "ID_IPHONEFourHVIDEO", "iPhone4 - H.264 Video", "mp4h264", TargetGroup::Device, 1054, 960, 640, "29.97", nullptr, "2"},
    {1061, "ID_IPODHVIDEO", "iPod - H264 Video", "mp4h264", TargetGroup::Device, 1060, 320, 240, "29.97", nullptr, "2"},
    {1063, "ID_IPODHVIDEOFORTV", "iPod - H264 Video for TV", "mp4h264", TargetGroup::Device, 1060, 640, 480, "29.97", nullptr, "2"},
    {1062, "ID_IPODMPEGVIDEO", "iPod - MPEG4 Video", "mp4", TargetGroup::Device, 1060, 320, 240, "29.97", nullptr, "2"},
    {1064, "ID_IPODMPEGVIDEOFORTV", "iPod - MPEG4 Video for TV", "mp4", TargetGroup::Device, 1060, 640, 480, "29.97", nullptr, "2"},
    {1065, "ID_IPODNANOHVIDEO", "iPod Nano 5 - H264 Video", "mp4h264", TargetGroup::Device, 1060, 376, 240, "30", nullptr, "2"},
    {1066, "ID_IPODNANOMPEGVIDEO", "iPod Nano 5 - MPEG4 Video", "mp4", TargetGroup::Device, 1060, 376, 240, "30", nullptr, "2"},
    {1067, "ID_IPODTOUCHHVIDEO", "iPod Touch - H264 Video", "mp4h264", TargetGroup::Device, 1060, 480, 320, "29.97", nullptr, "2"},
    {1068, "ID_IPODTOUCHHVIDEOFORTV", "iPod Touch - H264 Video for TV", "mp4h264", TargetGroup::Device, 1060, 640, 480, "29.97", nullptr, "2"},
    {1069, "ID_IPODTOUCHMPEGVIDEO", "iPod Touch - MPEG4 Video", "mp4", TargetGroup::Device, 1060, 480, 320, "29.97", nullptr, "2"},
    {1070, "ID_IPODTOUCHMPEGVIDEOFORTV", "iPod Touch - MPEG4 Video for TV", "mp4", TargetGroup::Device, 1060, 640, 480, "29.97", nullptr, "2"},
    {1071, "ID_IPODTOUCHFourHVIDEO", "iPod Touch4 - H264 Video", "mp4h264", TargetGroup::Device, 1060, 960, 640, "29.97", nullptr, "2"},
    {1100, "ID_BLACKBERRYGPVIDEO", "BlackBerry - 3GP Video", "3gp", TargetGroup::Device, 1099, 352, 288, "15", nullptr, nullptr},
    {1101, "ID_BLACKBERRYMPEGVIDEO", "BlackBerry - MPEG4 Video", "mp4", TargetGroup::Device, 1099, 320, 240, "15", "96k", "2"},
    {1102, "ID_BLACKBERRYMPEGVIDEOa", "BlackBerry 8800/8700/8500/8300 - MPEG4 Video", "mp4", TargetGroup::Device, 1099, 320, 240, "25", "96k", "2"},
    {1103, "ID_BLACKBERRYBOLDHVIDEO", "BlackBerry Bold 9000 - H264 Video", "mp4h264", TargetGroup::Device, 1099, 480, 320, "25", "96k", "2"},
    {1104, "ID_BLACKBERRYBOLDHVIDEOb", "BlackBerry Bold 9700 - H264 Video", "mp4h264", TargetGroup::Device, 1099, 480, 360, "30", "96k", "2"},
    {1105, "ID_BLACKBERRYCHARMMPEGVIDEO", "BlackBerry Charm 7100  - MPEG4 Video", "mp4", TargetGroup::Device, 1099, 240, 260, "15", "96k", "2"},
    {1106, "ID_BLACKBERRYCURVEHVIDEO", "BlackBerry Curve 8900 - H264 Video", "mp4h264", TargetGroup::Device, 1099, 480, 320, "25", "96k", "2"},
    {1107, "ID_BLACKBERRYFLIPMPEGVIDEO", "BlackBerry Flip 8220/8230  - MPEG4 Video", "mp4", TargetGroup::Device, 1099, 320, 240, "25", "96k", "2"},
    {1108, "ID_BLACKBERRYPEARLMPEGVIDEO", "BlackBerry Pearl 8100/8110/8120/8130 - MPEG4 Video", "mp4", TargetGroup::Device, 1099, 240, 260, "25", "96k", "2"},
    {1109, "ID_BLACKBERRYPLAYBOOKHVIDEO", "BlackBerry Playbook - H264 Video", "mp4h264", TargetGroup::Device, 1099, 1024, 600, "29.97", nullptr, "2"},
    {1110, "ID_BLACKBERRYPLAYBOOKMPEGVIDEO", "BlackBerry Playbook - MPEG4 Video", "mp4", TargetGroup::Device, 1099, 1024, 600, "29.97", nullptr, "2"},
    {1113, "ID_BLACKBERRYPLAYBOOKWMVVIDEO", "BlackBerry Playbook - WMV Video", "wmv", TargetGroup::Device, 1099, 1024, 600, "29.97", nullptr, "2"},
    {1111, "ID_BLACKBERRYSTORMSTORMTORCHTOURHVIDEO", "BlackBerry Storm/Storm2/Torch/Tour - H264 Video", "mp4h264", TargetGroup::Device, 1099, 480, 360, "30", "96k", "2"},
    {1112, "ID_BLACKBERRYTOURHVIDEO", "BlackBerry Tour 9630 - H264 Video", "mp4h264", TargetGroup::Device, 1099, 480, 360, "25", "96k", "2"},
    {1155, "ID_HDASFVIDEO", "HD - ASF Video", "asf", TargetGroup::Device, 1154, 1920, 1080, nullptr, nullptr, "2"},
    {1157, "ID_HDHVIDEO", "HD - H264 Video", "mp4h264", TargetGroup::Device, 1154, 1920, 1080, nullptr, "192k", "2"},
    {1158, "ID_HDMKVVIDEO", "HD - MKV Video", "mkv", TargetGroup::Device, 1154, 1920, 1080, nullptr, nullptr, "2"},
    {1159, "ID_HDMOVVIDEO", "HD - MOV Video", "mov", TargetGroup::Device, 1154, 1920, 1080, nullptr, "192k", "2"},
    {1160, "ID_HDMPEGVIDEO", "HD - MPEG4 Video", "mp4", TargetGroup::Device, 1154, 1920, 1080, nullptr, "192k", "2"},
    {1161, "ID_HDRMVIDEO", "HD - RM Video", "rm", TargetGroup::Device, 1154, 1920, 1080, nullptr, nullptr, "2"},
    {1162, "ID_HDWMVVIDEO", "HD - WMV Video", "wmv", TargetGroup::Device, 1154, 1920, 1080, nullptr, nullptr, "2"},
    {1163, "ID_HDXVIDVIDEO", "HD - Xvid Video", "avi", TargetGroup::Device, 1154, 1920, 1080, nullptr, nullptr, "2"},
    {1140, "ID_ARCHOSHVIDEO", "Archos - H264 Video", "mp4h264", TargetGroup::Device, 1139, 800, 480, "29.97", nullptr, "2"},
    {1141, "ID_ARCHOSMPEGVIDEO", "Archos - MPEG4 Video", "mp4", TargetGroup::Device, 1139, 800, 480, "29.97", nullptr, "2"},
    {1142, "ID_ARCHOSWMVVIDEO", "Archos - WMV Video", "wmv", TargetGroup::Device, 1139, 800, 480, "29.97", nullptr, "2"},
    {1143, "ID_CREATIVEZENHVIDEO", "Creative ZEN - H264 Video", "mp4h264", TargetGroup::Device, 1139, 480, 272, "30", nullptr, "2"},
    {1144, "ID_CREATIVEZENMPEGVIDEO", "Creative ZEN - MPEG4 Video", "mp4", TargetGroup::Device, 1139, 480, 272, "30", nullptr, "2"},
    {1145, "ID_CREATIVEZENWMVVIDEO", "Creative ZEN - WMV Video", "wmv", TargetGroup::Device, 1139, 480, 272, "30", nullptr, "2"},
    {1153, "ID_CREATIVEZENXVIDVIDEO", "Creative ZEN - Xvid Video", "avi", TargetGroup::Device, 1139, 480, 272, "30", nullptr, "2"},
    {1146, "ID_IRIVERHVIDEO", "iRiver - H264 Video", "mp4h264", TargetGroup::Device, 1139, 480, 272, "30", nullptr, "2"},
    {1147, "ID_IRIVERMPEGVIDEO", "iRiver - MPEG4 Video", "mp4", TargetGroup::Device, 1139, 480, 272, "30", nullptr, "2"},
    {1148, "ID_IRIVERWMVVIDEO", "iRiver - WMV Video", "wmv", TargetGroup::Device, 1139, 480, 272, "30", nullptr, "2"},
    {1149, "ID_IRIVERXVIDVIDEO", "iRiver - Xvid Video", "avi", TargetGroup::Device, 1139, 480, 272, "30", nullptr, "2"},
    {1150, "ID_ZUNEHVIDEO", "Zune - H264 Video", "mp4h264", TargetGroup::Device, 1139, 320, 240, "29.97", nullptr, "2"},
    {1151, "ID_ZUNEMPEGVIDEO", "Zune - MPEG4 Video", "mp4", TargetGroup::Device, 1139, 320, 240, "29.97", nullptr, "2"},
    {1152, "ID_ZUNEWMVVIDEO", "Zune - WMV Video", "wmv", TargetGroup::Device, 1139, 320, 240, "29.97", nullptr, "2"},
    {1125, "ID_PSHVIDEO", "PS3 - H264 Video", "mp4h264", TargetGroup::Device, 1123, 720, 480, nullptr, nullptr, "2"},
    {1124, "ID_PSHHDVIDEO", "PS3 - H264 HD Video", "mp4h264", TargetGroup::Device, 1123, 1280, 720, nullptr, nullptr, "2"},
    {1127, "ID_PSWMVVIDEO", "PS3 - WMV Video", "wmv", TargetGroup::Device, 1123, 720, 480, nullptr, nullptr, "2"},
    {1126, "ID_PSWMVHDVIDEO", "PS3 - WMV HD Video", "wmv", TargetGroup::Device, 1123, 1280, 720, nullptr, nullptr, "2"},
    {1128, "ID_PSXVIDVIDEO", "PS3 - Xvid Video", "avi", TargetGroup::Device, 1123, 720, 480, nullptr, nullptr, "2"},
    {1129, "ID_PSXVIDHDVIDEO", "PS3 - Xvid HD Video", "avi", TargetGroup::Device, 1123, 1280, 720, nullptr, nullptr, "2"},
    {1119, "ID_PSPHVIDEO", "PSP - H264 Video", "mp4h264", TargetGroup::Device, 1118, 480, 272, nullptr, nullptr, "2"},
    {1120, "ID_PSPHVIDEOFORTV", "PSP - H264 Video for TV", "mp4h264", TargetGroup::Device, 1118, 720, 480, nullptr, nullptr, "2"},
    {1121, "ID_PSPHVIDEOFORFIRMWAREANDABOVE", "PSP - H264 Video for firmware 2.0 and above", "mp4h264", TargetGroup::Device, 1118, 368, 208, nullptr, nullptr, "2"},
    {1122, "ID_PSPMPEGVIDEO", "PSP - MPEG4 Video", "mp4", TargetGroup::Device, 1118, 368, 208, nullptr, nullptr, "2"},
    {1180, "ID_DVDNTSCVIDEO", "DVD NTSC - MPEG-2  Video", "ntsc-dvd", TargetGroup::Device, 1178, 720, 480, "29.97", nullptr, nullptr},
    {1182, "ID_DVDPALVIDEO", "DVD PAL - MPEG-2 Video", "pal-dvd", TargetGroup::Device, 1178, 720, 576, "25", nullptr, nullptr},
    {1179, "ID_VCDNTSCVIDEO", "VCD NTSC - MPEG-1 Video", "ntsc-vcd", TargetGroup::Device, 1178, 352, 240, "29.97", nullptr, nullptr},
    {1181, "ID_VCDPALVIDEO", "VCD PAL - MPEG-1 Video", "pal-vcd", TargetGroup::Device, 1178, 352, 288, "25", nullptr, nullptr},
    {1166, "ID_DAILYMOTIONHVIDEO", "Dailymotion - H264 Video", "mp4h264", TargetGroup::Device, 1164, 640, 480, nullptr, nullptr, "2"},
    {1165, "ID_DAILYMOTIONHHDVIDEO", "Dailymotion - H264 HD Video", "mp4h264", TargetGroup::Device, 1164, 1280, 720, nullptr, "192k", "2"},
    {1167, "ID_FACEBOOKHVIDEO", "Facebook - H264 Video", "mp4h264", TargetGroup::Device, 1164, 640, 480, nullptr, nullptr, "2"},
    {1168, "ID_FACEBOOKHHDVIDEO", "Facebook - H264 HD Video", "mp4h264", TargetGroup::Device, 1164, 1280, 720, nullptr, "192k", "2"},
    {1169, "ID_FLICKRHVIDEO", "Flickr - H264 Video", "mp4h264", TargetGroup::Device, 1164, 640, 480, nullptr, nullptr, "2"},
    {1170, "ID_FLICKRHHDVIDEO", "Flickr - H264 HD Video", "mp4h264", TargetGroup::Device, 1164, 1280, 720, nullptr, "192k", "2"},
    {1171, "ID_TWITVIDHVIDEO", "TwitVid - H264 Video", "mp4h264", TargetGroup::Device, 1164, 640, 480, nullptr, nullptr, "2"},
    {1172, "ID_TWITVIDHHDVIDEO", "TwitVid - H264 HD Video", "mp4h264", TargetGroup::Device, 1164, 1280, 720, nullptr, "192k", "2"},
    {1173, "ID_VIMEOHVIDEO", "Vimeo - H264 Video", "mp4h264", TargetGroup::Device, 1164, 640, 480, nullptr, nullptr, "2"},
    {1174, "ID_VIMEOHHDVIDEO", "Vimeo - H264 HD Video", "mp4h264", TargetGroup::Device, 1164, 1280, 720, nullptr, "192k", "2"},
    {1175, "ID_YOUTUBEHVIDEO", "YOUTUBE - H264 Video", "mp4h264", TargetGroup::Device, 1164, 640, 480, nullptr, nullptr, "2"},
    {1176, "ID_YOUTUBEHHDVIDEO", "YOUTUBE - H264 HD Video", "mp4h264", TargetGroup::Device, 1164, 1280, 720, nullptr, nullptr, "2"},
    {1115, "ID_WINDOWSPHONEHVIDEO", "Windows Phone 7 - H264 Video", "mp4h264", TargetGroup::Device, 1114, 800, 480, "29.97", nullptr, "2"},
    {1116, "ID_WINDOWSPHONEMPEGVIDEO", "Windows Phone 7 - MPEG4 Video", "mp4", TargetGroup::Device, 1114, 800, 480, "29.97", nullptr, "2"},
    {1117, "ID_WINDOWSPHONEWMVVIDEO", "Windows Phone 7 - WMV Video", "wmv", TargetGroup::Device, 1114, 800, 480, "29.97", nullptr, "2"},
    {1132, "ID_XBOXHVIDEO", "Xbox360 - H264 Video", "mp4h264", TargetGroup::Device, 1130, 720, 480, nullptr, nullptr, "2"},
    {1133, "ID_XBOXHHDVIDEO", "Xbox360 - H264 HD Video", "mp4h264", TargetGroup::Device, 1130, 1280, 720, nullptr, nullptr, "2"},
    {1134, "ID_XBOXMPEGVIDEO", "Xbox360 - MPEG4 Video", "mp4", TargetGroup::Device, 1130, 720, 480, nullptr, nullptr, "2"},
    {1135, "ID_XBOXMPEGHDVIDEO", "Xbox360 - MPEG4 HD Video", "mp4", TargetGroup::Device, 1130, 1280, 720, nullptr, nullptr, "2"},
    {1131, "ID_XBOXWMVVIDEO", "Xbox360 - WMV Video", "wmv", TargetGroup::Device, 1130, 720, 480, nullptr, nullptr, "2"},
    {1136, "ID_XBOXWMVHDVIDEO", "Xbox360 - WMV HD Video", "wmv", TargetGroup::Device, 1130, 1280, 720, nullptr, nullptr, "2"},
    {1137, "ID_XBOXXVIDVIDEO", "Xbox360 - Xvid Video", "avi", TargetGroup::Device, 1130, 720, 480, nullptr, nullptr, "2"},
    {1138, "ID_XBOXXVIDHDVIDEO", "Xbox360 - Xvid HD Video", "avi", TargetGroup::Device, 1130, 1280, 720, nullptr, nullptr, "2"},
};
// clang-format on

struct PopupSpec {
    // The popup's own id, and the value that a command's devicePopup field must equal for Fill to
    // place it under this popup; for example, the Android entry 1081 gathers the rows 1082 to
    // 1093.
    int id;
    // Read as Latin-1 when Popup copies it into the node.
    const char* symbol;
    // Read as UTF-8 when Popup copies it into the node.
    const char* caption;
};

// The Device sub-popups in Fendrel's menu order. Marrowin's order is looked up here by id, so each
// id in kMarrowinDeviceOrder must have an entry in this array.
const std::array<PopupSpec, 15> kDevicePopups = {{
    {1081, "ID_ANDROID", "Android"},
    {1094, "ID_ANDROIDPAD", "Android Pad"},
    {1072, "ID_APPLETV", "Apple TV"},
    {1076, "ID_IPAD", "iPad"},
    {1054, "ID_IPHONE", "iPhone"},
    {1060, "ID_IPOD", "iPod"},
    {1099, "ID_BLACKBERRY", "BlackBerry"},
    {1154, "ID_HDVIDEO", "HD Video"},
    {1139, "ID_PMP", "PMP"},
    {1123, "ID_PS", "PS3"},
    {1118, "ID_PSP", "PSP"},
    {1178, "ID_VCDDVD", "VCD/DVD"},
    {1164, "ID_WEBVIDEO", "Web Video"},
    {1114, "ID_WINDOWSPHONE", "Windows Phone"},
    {1130, "ID_XBOX", "Xbox"},
}};

// The joining program lists the same device popups in another order.
const std::array<int, 15> kMarrowinDeviceOrder = {1081, 1094, 1072, 1099, 1154, 1076, 1054, 1060,
                                                  1123, 1139, 1118, 1178, 1164, 1114, 1130};

// The WebM row's id. Fill leaves this row out of Marrowin's menu, and Fendrel's "General Video
// Format" popup keeps it.
constexpr int kWebmId = 1053;

// Builds a node with no command and no children. Popups use it directly, and CommandNode uses it
// as the base of a command node.
MenuNode Popup(int id, const char* symbol, const char* caption) {
    // A default MenuNode starts with id 0, a null command and an empty child list, so only the
    // three given fields need setting.
    MenuNode node;
    node.id = id;
    node.symbol = QString::fromLatin1(symbol);
    node.caption = QString::fromUtf8(caption);
    return node;
}

// The node keeps a pointer to `c`, so `c` must outlive the node. Every caller here passes a row of
// kCommands, a namespace-scope object that lasts until the program exits.
MenuNode CommandNode(const TargetCommand& c) {
    MenuNode node = Popup(c.id, c.symbol, c.caption);
    // Setting `command` is the only thing that tells a command node apart from a popup built by
    // Popup.
    node.command = &c;
    return node;
}

// The commands of one group (and device popup), in table order.
MenuNode Fill(MenuNode popup, TargetGroup group, int devicePopup, OutputVariant variant) {
    // Takes the popup by value, appends its children and returns it, so a freshly built Popup can
    // be filled in one expression. A row joins only when both its group and its devicePopup match.
    // The general popups pass 0, which is the value the Audio and Video rows carry. For example,
    // Fill(..., Device, 1094, ...) collects the rows 1095, 1096, 1097 and 1098 in that order.
    for (const TargetCommand& c : kCommands) {
        // Both tests are needed: a Device row never has devicePopup 0, so it cannot slip into a
        // general popup, and a general row never matches a device popup's id.
        if (c.group != group || c.devicePopup != devicePopup) {
            continue;
        }
        // Only Marrowin drops WebM. The row's other fields are never consulted, so the rest of the
        // Video popup comes out the same for both programs.
        if (variant == OutputVariant::Marrowin && c.id == kWebmId) {
            continue;
        }
        // Children keep table order, so the order of the rows in kCommands is the order of the
        // menu inside each popup.
        popup.children.push_back(CommandNode(c));
    }
    return popup;
}

// Builds the "Device" popup (id 1021). It holds one child per PopupSpec, each filled with the
// Device rows whose devicePopup equals that spec's id. Only the order of the children depends on
// the variant.
MenuNode DevicePopup(OutputVariant variant) {
    MenuNode device = Popup(1021, "ID_CATEGORYB", "Device");
    // The lambda captures `device` and `variant` by reference, so every call appends to the same
    // popup that is returned at the end.
    auto add = [&](const PopupSpec& p) {
        device.children.push_back(
            Fill(Popup(p.id, p.symbol, p.caption), TargetGroup::Device, p.id, variant));
    };
    // Fendrel takes the spec array's own order. Marrowin follows kMarrowinDeviceOrder; for
    // example, BlackBerry (1099) is the seventh child for Fendrel and the fourth for Marrowin.
    if (variant == OutputVariant::Fendrel) {
        std::for_each(kDevicePopups.begin(), kDevicePopups.end(), add);
    } else {
        // Each id is found by a linear search over the 15 specs. The search result is dereferenced
        // without a check, which is why every id in the order array must exist in kDevicePopups.
        for (int id : kMarrowinDeviceOrder) {
            add(*std::find_if(kDevicePopups.begin(), kDevicePopups.end(),
                              [id](const PopupSpec& p) { return p.id == id; }));
        }
    }
    return device;
}

}  // namespace

// The whole table in declaration order, for either program. It includes the audio rows and the
// WebM row, and the reference stays valid for the life of the program.
const std::vector<TargetCommand>& TargetCommands() {
    return kCommands;
}

// Scans the table and returns the first row with this id. For Marrowin, an Audio row ends the
// search with null rather than a pointer. For example, 1185 (MP3) yields the MP3 row for Fendrel
// and null for Marrowin, and an id in no row yields null for both programs.
const TargetCommand* FindTargetCommand(int id, OutputVariant variant) {
    for (const TargetCommand& c : kCommands) {
        if (c.id == id) {
            // The group is checked only after the id matches, so the scan stops at the first row
            // with the id whichever result it returns.
            if (variant == OutputVariant::Marrowin && c.group == TargetGroup::Audio) {
                return nullptr;
            }
            return &c;
        }
    }
    return nullptr;
}

// Builds the top level of the format menu in order. Fendrel gets three popups: audio (1020), video
// (1183) and Device. Marrowin gets two: video, which takes id 1020 and the symbol ID_CATEGORYA,
// then Device. Code that handles id 1020 therefore sees audio commands in one program and video
// commands in the other.
std::vector<MenuNode> FormatMenuLayout(OutputVariant variant) {
    std::vector<MenuNode> popups;
    if (variant == OutputVariant::Fendrel) {
        popups.push_back(Fill(Popup(1020, "ID_CATEGORYA", "General Audio Format"),
                              TargetGroup::Audio, 0, variant));
        popups.push_back(Fill(Popup(1183, "ID_CATEGORYC", "General Video Format"),
                              TargetGroup::Video, 0, variant));
    } else {
        // Only the caption and group change from Fendrel's first popup; the id and symbol are
        // reused.
        popups.push_back(Fill(Popup(1020, "ID_CATEGORYA", "General Video Format"),
                              TargetGroup::Video, 0, variant));
    }
    // The Device popup comes last in both programs.
    popups.push_back(DevicePopup(variant));
    return popups;
}

// Turns a kind key into the extension its files take. Keys not named here come back unchanged. For
// example, "mp4h264" gives "mp4", "pal-dvd" gives "mpg" and "mkv" gives "mkv". The comparisons are
// exact and case-sensitive, so "MP4H264" comes back as it is.
QString ExtensionOfKind(const QString& key) {
    if (key == QLatin1String("mp4h264")) {
        return QStringLiteral("mp4");
    }
    // A function-local static, built once on first use. These five keys are the table's keys whose
    // files take "mpg" even though the key differs from it.
    static const std::array<const char*, 5> mpegKinds = {"mpg2", "ntsc-dvd", "pal-dvd", "ntsc-vcd",
                                                         "pal-vcd"};
    for (const char* k : mpegKinds) {
        if (key == QLatin1String(k)) {
            return QStringLiteral("mpg");
        }
    }
    return key;
}

// True only for an exact, case-sensitive match with one of eleven keys. These are the keys of the
// table's Audio rows, written out again here, so a new audio row needs its key added here as well.
// "mp4" and "mp4h264" give false.
bool IsAudioOnlyKind(const QString& key) {
    static const std::array<const char*, 11> audioKinds = {
        "mp2", "mp3", "aac", "aiff", "ac3", "flac", "m4a", "ogg", "ra", "wav", "wma"};
    // any_of stops at the first matching key.
    return std::any_of(audioKinds.begin(), audioKinds.end(),
                       [&](const char* k) { return key == QLatin1String(k); });
}

}  // namespace output
