#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace testsupport {

bool MakeClip(const QString& path, const ClipSpec& spec, QString* error) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    const QString seconds = QString::number(spec.seconds, 'g', 15);
    if (spec.width > 0) {
        args << "-f"
             << "lavfi"
             << "-i"
             << QString("testsrc2=size=%1x%2:rate=%3:duration=%4")
                    .arg(spec.width)
                    .arg(spec.height)
                    .arg(spec.rate, seconds);
    }
    if (spec.audio) {
        args << "-f"
             << "lavfi"
             << "-i"
             << QString("sine=frequency=440:sample_rate=%1:duration=%2")
                    .arg(spec.sampleRate)
                    .arg(seconds);
    }
    if (spec.width > 0) {
        args << "-c:v" << spec.videoCodec << "-pix_fmt"
             << "yuv420p";
        if (spec.videoCodec == "libx264") {
            args << "-preset"
                 << "ultrafast";
        }
        if (spec.keyframeInterval > 0) {
            args << "-g" << QString::number(spec.keyframeInterval) << "-keyint_min"
                 << QString::number(spec.keyframeInterval) << "-sc_threshold"
                 << "0";
        }
    }
    if (spec.audio) {
        args << "-c:a" << spec.audioCodec << "-ac" << QString::number(spec.channels);
    }
    args << "-t" << seconds << path;
    QByteArray out;
    const int code = RunProgram("ffmpeg", args, &out);
    if (code != 0 && error) {
        *error = QString::fromUtf8(out);
    }
    return code == 0;
}

int RunProgram(const QString& program, const QStringList& args, QByteArray* output, int timeoutMs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) {
        return -1;
    }
    p.waitForFinished(timeoutMs);
    if (output) {
        *output = p.readAll();
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

}  // namespace testsupport
