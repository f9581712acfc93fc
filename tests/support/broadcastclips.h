#pragma once

// Broadcast and DVD files as TV recorders, capture tools and DVD rips write
// them: MPEG transport streams made by GStreamer and MPEG program streams made
// by ffmpeg. Each holds a moving picture that differs in every frame, 320 x 240
// at 25 frames per second, and a tone, 12 s long.

#include <QString>
#include <vector>

namespace testsupport {

enum class BroadcastClip {
    GstH264AacTs,    // x264enc key-int-max=50, voaacenc, mpegtsmux (starts at 3600 s, as
                     // GStreamer's muxers do)
    GstMpeg2Mp3Ts,   // mpeg2enc (one sequence header, at the start), lamemp3enc, mpegtsmux
    GstMpeg1Mp3Mpg,  // mpeg2enc as MPEG-1 (one sequence header, at the start; GOPs of 12),
                     // lamemp3enc, mpegpsmux
    FfMpeg2Mp2Vob,   // ffmpeg: MPEG-2 in open GOPs of 15 with 2 B-frames, MP2 sound, -f vob
    FfMpeg2Mp2Mpg,   // the same, named .mpg
};

// Makes the clip of `kind` in `folder` (once: a later call gives the same file)
// and gives its path; empty, with the tool's words in `error`, when it failed.
QString MakeBroadcastClip(const QString& folder, BroadcastClip kind, QString* error = nullptr);

// A later part of the recording at `path`, as a recorder that splits its files
// writes it: the bytes from `fraction` of the file on, taken at a packet
// boundary, so that it starts inside a group of pictures with sound ahead of
// the next keyframe. Gives its path ("<name>-later.<ext>" beside it); empty,
// with `error`, when it cannot be written.
QString MakeLaterPart(const QString& path, double fraction, QString* error = nullptr);

// Recordings whose pictures show their own frame number, 320 x 240, 8 s long,
// with a tone: the top half holds the number's bits as ten stripes (the lowest
// bit on the left, a white stripe for a 1), the bottom half a pattern that
// moves in every frame. Made by ffmpeg unless said otherwise.
enum class NumberedClip {
    H264Ac3M2ts,   // .mts as camcorders write it: H.264 with B-frames, a keyframe every
                   // 3 s, AC-3 sound, 25 frames per second, in an M2TS
    H264AacTs,     // .ts: H.264 with 2 B-frames and a keyframe at least every 60 frames,
                   // AAC sound, 29.97 frames per second
    Mpeg2Mp2Vob,   // .vob: MPEG-2 with a keyframe every 75 frames, MP2 sound, 25 frames
                   // per second
    GstH264AacTs,  // .ts written by GStreamer: x264enc (no B-frames) with a keyframe every
                   // 3 s, voaacenc, mpegtsmux (starts at 3600 s); 25 frames per second
    H264AacMp4,    // .mp4 (with a seek index): H.264 with a keyframe every 3 s, AAC, 25
                   // frames per second
};

// Makes the clip of `kind` in `folder` (once: a later call gives the same file)
// and gives its path; empty, with the tool's words in `error`, when it failed.
QString MakeNumberedClip(const QString& folder, NumberedClip kind, QString* error = nullptr);

// The frame numbers the pictures of a numbered clip, or of a conversion of
// one, show, in the order ffmpeg decodes them for showing; empty when the file
// cannot be decoded.
std::vector<int> PictureNumbers(const QString& path);

}  // namespace testsupport
