#pragma once

// The encoder of the media component: runs each task as one `ffmpeg` child
// process (an argument vector, never a shell), reads its -progress output and
// reports progress and the end of the task as signals on the GUI thread.
// A task writes to a temporary output in the chosen output's folder (an
// unnamed file where the file system offers one, see outputfile.h) that gets
// the chosen name only when ffmpeg succeeded. Stop ends the child (terminate,
// then kill) and raises no TaskFinished: the caller asked for the end.

#include <QByteArray>
#include <QProcess>
#include <deque>
#include <memory>
#include <vector>

#include "media/dialect.h"
#include "media/media.h"
#include "media/outputcheck.h"
#include "media/outputfile.h"

namespace media {

class FfmpegEncoder : public Encoder {
    Q_OBJECT
  public:
    explicit FfmpegEncoder(QObject* parent = nullptr);
    ~FfmpegEncoder() override;

    bool LibrariesLoaded() const override { return !program_.isEmpty(); }
    bool LoadLibraries(const QString& folder) override;
    void ClearTasks() override;
    int AddInput(const QString& path, const QString& inputOptions) override;
    int AppendInput(int task, const QString& path) override;
    int SetOutput(int task, const QString& path, const QString& options) override;
    void DropTask(int task) override;
    void SetExpectedLength(int task, double seconds) override;
    TaskFailure LastFailure() const override { return lastFailure_; }
    void Start() override;
    void Stop() override;
    QString LastError() const override { return lastError_; }

    // The ffmpeg program that jobs run; empty until LoadLibraries found one.
    QString Program() const { return program_; }
    // The arguments of the task that runs now (or ran last), for diagnostics.
    QStringList LastArguments() const { return lastArgs_; }
    // Whether a job may write into an unnamed file where the file system
    // offers one (the default); without, it writes into a hidden named file
    // as on file systems that have no unnamed files.
    void SetUnnamedOutputs(bool allow) { unnamedOutputs_ = allow; }

  private:
    struct Task {
        int index = 0;
        std::vector<dialect::Input> inputs;
        QString output;  // absolute
        QString options;
        bool outputSet = false;
        double expectedSeconds = 0.0;  // as the caller knew it; 0: what the inputs give
    };
    Task* FindTask(int index);
    int Fail(const QString& error);
    bool AddTo(Task& task, const QString& path, const QString& options);
    void RunNext();
    void Finish(int index, bool ok, const QString& message);
    void OnStdout();
    void OnStderr();
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    OutputVerdict JudgeOutput();
    void RemoveTemporaries();

    QString program_;
    QString lastError_;
    TaskFailure lastFailure_ = TaskFailure::Other;
    std::vector<Task> tasks_;
    int nextIndex_ = 0;

    // The running task.
    std::deque<Task> queue_;
    std::unique_ptr<QProcess> process_;
    int running_ = -1;
    QString finalPath_;
    QString tempPath_;
    QString listPath_;
    double totalSeconds_ = 0.0;
    QString taskOptions_;
    OutputExpectation expectation_;
    QByteArray stdout_;
    QByteArray stderr_;
    qint64 outTimeUs_ = 0;
    qint64 bytes_ = 0;
    QStringList lastArgs_;
    std::vector<dialect::Input> inputs_;
    std::unique_ptr<TemporaryOutput> temp_;
    bool unnamedOutputs_ = true;
};

// The last meaningful lines of ffmpeg's error output, as the failure message.
QString FfmpegErrorText(const QByteArray& stderrOutput);

}  // namespace media
