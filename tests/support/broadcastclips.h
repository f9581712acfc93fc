#pragma once

// Broadcast and DVD files as TV recorders, capture tools and DVD rips write
// them: MPEG transport streams made by GStreamer and MPEG program streams made
// by ffmpeg. Each holds a moving picture that differs in every frame, 320 x 240
// at 25 frames per second, and a tone, 12 s long.

#include <QString>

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

}  // namespace testsupport
