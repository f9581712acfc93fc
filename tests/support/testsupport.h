#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace testsupport {

// What a generated clip holds. Clips are made by ffmpeg from its lavfi test
// sources, so no media file is ever committed.
struct ClipSpec {
    double seconds = 2.0;
    int width = 320;  // 0: no video stream
    int height = 240;
    QString rate = "25";  // frame rate as ffmpeg reads it ("30000/1001")
    bool audio = true;
    int sampleRate = 44100;
    int channels = 2;
    int keyframeInterval = 0;  // frames between keyframes; 0: ffmpeg's default
    QString videoCodec = "libx264";
    QString audioCodec = "aac";
};

// Generates a clip at `path`; returns false (and fills `error`) when ffmpeg fails.
bool MakeClip(const QString& path, const ClipSpec& spec, QString* error = nullptr);

// Runs a program and waits for it; returns its exit code (-1 when it could not start).
int RunProgram(const QString& program, const QStringList& args, QByteArray* output = nullptr,
               int timeoutMs = 120000);

QByteArray FileBytes(const QString& path);

// Processes Qt events until `done` holds or `timeoutMs` ran out; returns `done()`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000);

}  // namespace testsupport
