#pragma once

// The cut option strings of every target kind, as the output settings write
// them at Normal quality with everything else on Auto, and what the written
// file must hold. Test data only: the strings are filled in by hand from the
// kind table, not built by the program's own builder.

#include <QString>
#include <vector>

#include "encoder_support.h"

namespace encodertest {

struct Kind {
    const char* key;
    const char* ext;
    // Body with VRATE and SIZE still to fill in ("" for audio kinds' SIZE).
    const char* body;
    bool autoRate;       // VRATE from the automatic rate (also gives the quantizer option)
    bool threads;        // " -threads 2" on a two-processor machine
    bool framePrefix29;  // mov and mp4 start with "-r 29.97 " when the frame rate is Auto
    // Expected container (one of the demuxer's names) and codecs.
    const char* format;
    const char* video;
    const char* audio;
};

inline const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds{
        {"3gp", "3gp", "-vb VRATE -ab 6700 -ac 1 -ar 8000SIZE", true, false, false, "3gp", "h263",
         "aac"},
        {"avi", "avi", "-vcodec libxvid -vb VRATE -acodec libmp3lame -ab 128k -ar 44100SIZE", true,
         false, false, "avi", "mpeg4", "mp3"},
        {"asf", "asf", "-vcodec msmpeg4v2 -vb VRATE -acodec wmav2 -ab 128k -ar 44100SIZE", true,
         false, false, "asf", "msmpeg4v2", "wmav2"},
        {"wmv", "wmv", "-vcodec wmv2 -vb VRATE -acodec wmav2 -ab 128k -ar 44100SIZE", true, false,
         false, "asf", "wmv2", "wmav2"},
        {"flv", "flv", "-vb VRATE -ab 64k -ar 44100SIZE", true, false, false, "flv", "flv1", "mp3"},
        {"swf", "swf", "-vb VRATE -ab 64k -ar 44100SIZE", true, false, false, "swf", "flv1", "mp3"},
        {"f4v", "f4v",
         "-vcodec libx264 -vpre libx264-veryfast -f flv -vb VRATE -acodec libfaac -ab 128k -ar "
         "44100 -ac 2SIZE",
         true, true, false, "flv", "h264", "aac"},
        {"mkv", "mkv",
         "-vcodec libx264 -vpre libx264-veryfast -vb VRATE  -acodec libmp3lame -ab 128k -ar "
         "44100SIZE",
         true, true, false, "matroska", "h264", "mp3"},
        {"mov", "mov", "-vb VRATE -ab 256k -ar 44100SIZE", true, false, true, "mov", "h264", "aac"},
        {"mp4", "mp4", "-vb VRATE -ab 128k -ar 44100SIZE", true, true, true, "mp4", "h264", "aac"},
        {"mp4h264", "mp4",
         "-vcodec libx264 -vpre libx264-veryfast -vb VRATE -ab 128k -ar 44100SIZE", true, true,
         false, "mp4", "h264", "aac"},
        {"ntsc-vcd", "mpg", "-target ntsc-vcd -vb 1150k -ab 224k -ar 44100SIZE", true, false, false,
         "mpeg", "mpeg1video", "mp2"},
        {"mpg", "mpg", "-target ntsc-vcd -vb 1150k -ab 224k -ar 44100SIZE", true, false, false,
         "mpeg", "mpeg1video", "mp2"},
        {"pal-vcd", "mpg", "-target pal-vcd -vb 1150k -ab 224k -ar 44100SIZE", true, false, false,
         "mpeg", "mpeg1video", "mp2"},
        {"ntsc-dvd", "mpg", "-target ntsc-dvd -ab 128k -ar 44100SIZE", true, false, false, "mpeg",
         "mpeg2video", "ac3"},
        {"mpg2", "mpg", "-target ntsc-dvd -ab 128k -ar 44100SIZE", true, false, false, "mpeg",
         "mpeg2video", "ac3"},
        {"pal-dvd", "mpg", "-target pal-dvd -ab 128k -ar 44100SIZE", true, false, false, "mpeg",
         "mpeg2video", "ac3"},
        {"rm", "rm", "-vcodec rv20 -vb VRATE -ab 128k -ar 44100SIZE", true, false, false, "rm",
         "rv20", "ac3"},
        {"vob", "vob", "-target dvd -vb 3300k -ab 192k -ar 48000SIZE", false, false, false, "mpeg",
         "mpeg2video", "ac3"},
        {"webm", "webm", "-vcodec libvpx -vb VRATE  -acodec libvorbis -ab 128k -ar 44100SIZE", true,
         false, false, "webm", "vp8", "vorbis"},
        {"aac", "aac", "-vn -ab 128k -ar 44100", false, false, false, "aac", "", "aac"},
        {"ac3", "ac3", "-vn -ab 128k -ar 44100", false, false, false, "ac3", "", "ac3"},
        {"m4a", "m4a", "-vn -ab 128k -ar 44100", false, false, false, "m4a", "", "aac"},
        {"mp2", "mp2", "-vn -ab 128k -ar 44100", false, false, false, "mp3", "", "mp2"},
        {"mp3", "mp3", "-vn -ab 128k -ar 44100", false, false, false, "mp3", "", "mp3"},
        {"ogg", "ogg", "-vn -acodec libvorbis -ab 128k -ar 44100", false, false, false, "ogg", "",
         "vorbis"},
        {"ra", "ra", "-vn  -ab 128k -ar 44100", false, false, false, "rm", "", "ac3"},
        {"wma", "wma", "-vn  -acodec wmav2 -ab 128k -ar 44100", false, false, false, "asf", "",
         "wmav2"},
        {"aiff", "aiff", "-vn  -ar 44100", false, false, false, "aiff", "", "pcm_s16be"},
        {"flac", "flac", "-vn  -ar 44100", false, false, false, "flac", "", "flac"},
        {"wav", "wav", "-vn  -ar 44100", false, false, false, "wav", "", "pcm_s16le"},
    };
    return kinds;
}

inline bool IsAudioKind(const Kind& k) {
    return QString(k.video).isEmpty();
}

// One cut's option string: prefixes, body, filter piece, quantizer, length, threads.
struct CutChoice {
    QString size;            // the size piece: " -s 160x120", " -vn ", or ""
    QString vrate;           // the automatic or chosen video bit rate ("128k")
    QString filters;         // the filter piece (" -vf \"...\"") or ""
    QString channelsPrefix;  // "" or "-ac 2 "
    double length = 1.5;     // CutLength
};

inline QString CutOptions(const Kind& k, const CutChoice& c) {
    QString body = k.body;
    body.replace("VRATE", c.vrate);
    body.replace("SIZE", IsAudioKind(k) ? QString() : c.size);
    QString s = (k.framePrefix29 ? "-r 29.97 " : "") + c.channelsPrefix + body +
                (IsAudioKind(k) ? QString() : c.filters);
    if (k.autoRate) {
        s += " -qmin 1 -qmax 31";
    }
    s += " -TimeLength " + QString::number(c.length + 0.2, 'g', 15);
    if (k.threads) {
        s += " -threads 2";
    }
    return s;
}

// The automatic video bit rate of a kind for a frame of `pixels` (no source bit rate).
inline QString AutoRate(const Kind& k, int pixels) {
    const double base = QString(k.key) == "3gp" ? 330 : QString(k.key) == "avi" ? 847 : 512;
    return QString::number(std::nearbyint(pixels / 76800.0 * base)) + "k";
}

}  // namespace encodertest
