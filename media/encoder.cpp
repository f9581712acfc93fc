#include "media/encoder.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <csignal>

#include "media/outputfile.h"
#include "media/probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {

namespace {

// How long Stop lets ffmpeg end by itself before it is killed.
constexpr int kTerminateWaitMs = 1500;

dialect::Input InputFrom(const QString& path, const QString& options, const MediaFacts& f) {
    dialect::Input in;
    in.path = path;
    in.options = options;
    in.duration = static_cast<double>(f.durationUs) / 1e6;
    in.formatName = f.formatName;
    if (const StreamFacts* v = f.Video()) {
        in.hasVideo = true;
        in.width = v->width;
        in.height = v->height;
        in.frameRate = v->frameRate;
        in.frameRateValue = v->frameRateValue;
        in.videoCodec = v->codec;
    }
    if (const StreamFacts* a = f.Audio()) {
        in.hasAudio = true;
        in.sampleRate = a->sampleRate;
        in.channels = a->channels;
        in.audioCodec = a->codec;
    }
    in.hasCover = std::any_of(f.streams.begin(), f.streams.end(),
                              [](const StreamFacts& s) { return s.attachedPicture; });
    return in;
}

// The keyframe at or before the point where a job from `in` starts: where a
// stream copy (`options` that copy) begins, and where a conversion from the
// input's own start begins to decode. Without a seek index the demuxer cannot
// find that keyframe itself, so it is looked up here.
void FindStartKeyframe(dialect::Input& in, const QString& options) {
    std::optional<double> from = dialect::CopyStartPoint(options);
    if (!from) {
        from = dialect::ConversionStartPoint(in.options, options);
    }
    in.startKeyframe = from && in.hasVideo && SeeksWithoutIndex(in.formatName)
                           ? CopyStartKeyframe(in.path, *from)
                           : std::nullopt;
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0) {
        return false;
    }
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// True when `output` names an existing file that is one of `inputs` (also
// through a link).
bool IsInputOf(const QString& output, const QStringList& inputs) {
    const QFileInfo out(output);
    if (!out.exists()) {
        return false;
    }
    for (const QString& in : inputs) {
        if (SameFile(in, out.absoluteFilePath()) ||
            QFileInfo(in).canonicalFilePath() == out.canonicalFilePath()) {
            return true;
        }
    }
    return false;
}

// Checks what the libraries can tell before a job runs: a muxer for the
// output and every encoder the arguments name.
QString CheckArguments(const QStringList& args, const QString& outputPath) {
    QString format;
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        const QString& k = args[i];
        const QString& v = args[i + 1];
        if (dialect::IsCodecOption(k)) {
            if (v != "copy" && !avcodec_find_encoder_by_name(v.toUtf8().constData())) {
                return QString("Unknown encoder '%1'").arg(v);
            }
        } else if (k == "-f" && i + 2 < args.size() && args.lastIndexOf("-i") < i) {
            format = v;
        } else if (k == "-target") {
            format = "mpeg";
        }
    }
    const QByteArray f = format.toUtf8();
    const QByteArray name = QFileInfo(outputPath).fileName().toUtf8();
    if (!av_guess_format(format.isEmpty() ? nullptr : f.constData(), name.constData(), nullptr)) {
        return format.isEmpty()
                   ? QString("Unable to find a suitable output format for '%1'").arg(outputPath)
                   : QString("Requested output format '%1' is not a suitable output format")
                         .arg(format);
    }
    return {};
}

// How much earlier than its start point a stream copy of `in` begins: on the
// keyframe at or before it. Inputs without a seek index know their keyframe
// already (FindStartKeyframe); in the others the demuxer seeks to it, and it is
// read from the file only when `lookUp` asks (0 otherwise).
double CopyLead(const dialect::Input& in, const QString& options, bool lookUp) {
    const std::optional<double> from = dialect::CopyStartPoint(options);
    if (!from || *from <= 0 || !in.hasVideo) {
        return 0.0;
    }
    const std::optional<KeyframeTimes> key =
        in.startKeyframe ? in.startKeyframe
                         : (lookUp ? CopyStartKeyframe(in.path, *from) : std::nullopt);
    return key ? std::max(0.0, *from - key->presentation) : 0.0;
}

// What the caller may offer for a failed check: the faults that a stream
// copy causes itself, where a conversion of the same source may do right.
TaskFailure FailureOf(OutputVerdict::Fault fault) {
    using Fault = OutputVerdict::Fault;
    switch (fault) {
        case Fault::NoPicture:
        case Fault::TooLong:
        case Fault::Apart:
            return TaskFailure::UnfaithfulOutput;
        case Fault::None:
        case Fault::Unreadable:
        case Fault::TooShort:
            break;
    }
    return TaskFailure::Other;
}

// A concat list has one name a line and no way to escape a line break.
QString ListProblem(const std::vector<dialect::Input>& inputs, const dialect::Command& cmd) {
    if (cmd.listFile.isEmpty()) {
        return {};
    }
    for (const dialect::Input& in : inputs) {
        if (in.path.contains('\n') || in.path.contains('\r')) {
            return QString(
                       "A file name with a line break cannot be joined without converting: "
                       "'%1'")
                .arg(in.path);
        }
    }
    return {};
}

// `text` with `path` put as `name`, also where ffmpeg wrote it as a "file:"
// URL; a longer path that merely starts with `path` is left alone.
QString Renamed(QString text, const QString& path, const QString& name) {
    if (path.isEmpty()) {
        return text;
    }
    const QRegularExpression named("(?:file:)?" + QRegularExpression::escape(path) +
                                   "(?![A-Za-z0-9_])");
    return text.replace(named, name);
}

// Puts ffmpeg's `text` in the user's terms: the temporary output is the
// chosen output, inputs are plain paths, and a part of a join that the concat
// list could not open is named itself where ffmpeg names the list.
QString InUsersTerms(QString text, const QString& tempPath, const QString& finalPath,
                     const QString& listPath, const std::vector<dialect::Input>& inputs) {
    if (!listPath.isEmpty() && text.contains(listPath)) {
        // "[concat] Impossible to open 'file:PART'" then "file:LIST: REASON"
        // become "PART: REASON", as ffmpeg says when it opens a part itself.
        static const QRegularExpression unopened(
            "^[^\\n]*Impossible to open '(?:file:)?([^\\n]*)'\\n",
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = unopened.match(text);
        if (m.hasMatch()) {
            const QString part = m.captured(1);
            text.remove(m.capturedStart(), m.capturedLength());
            text = Renamed(text, listPath, part);
        }
    }
    text = Renamed(text, tempPath, finalPath);
    for (const dialect::Input& in : inputs) {
        text.replace("file:" + in.path, in.path);
    }
    return text;
}

// True when the arguments choose the output's container themselves.
bool ChoosesOutputFormat(const QStringList& args) {
    const qsizetype lastInput = args.lastIndexOf("-i");
    for (qsizetype i = lastInput + 2; i + 1 < args.size(); ++i) {
        if (args[i] == "-f" || args[i] == "-target") {
            return true;
        }
    }
    return false;
}

// The message for a job that ffmpeg could not end by itself.
QString AbnormalEndText(int signal, const QByteArray& stderrOutput) {
    QString message;
    if (signal == SIGXFSZ) {
        // The file size limit (ulimit -f) stopped ffmpeg at its next write.
        rlimit limit{};
        message = "The output grew past the allowed file size";
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            message += QString(" (%1 bytes, the limit set by ulimit -f)").arg(limit.rlim_cur);
        }
    }
    const QString text = FfmpegErrorText(stderrOutput);
    if (!text.isEmpty()) {
        message += (message.isEmpty() ? "" : "\n") + text;
    }
    return message.isEmpty() ? QString("ffmpeg ended abnormally") : message;
}
}  // namespace

QString FfmpegErrorText(const QByteArray& stderrOutput) {
    static const QRegularExpression address(R"( @ 0x[0-9a-fA-F]+\])");
    QStringList lines;
    for (QString line : QString::fromUtf8(stderrOutput).split('\n')) {
        line = line.trimmed();
        line.replace(address, "]");
        if (line.isEmpty() || line == "Conversion failed!" || line.startsWith("Exiting normally")) {
            continue;
        }
        lines << line;
    }
    constexpr qsizetype kLines = 4;
    if (lines.size() > kLines) {
        lines = lines.mid(lines.size() - kLines);
    }
    return lines.join('\n');
}

FfmpegEncoder::FfmpegEncoder(QObject* parent) : Encoder(parent) {}

FfmpegEncoder::~FfmpegEncoder() {
    Stop();
}

bool FfmpegEncoder::LoadLibraries(const QString& folder) {
    const QFileInfo own(QDir(folder).filePath("ffmpeg"));
    if (!folder.isEmpty() && own.isFile() && own.isExecutable()) {
        program_ = own.absoluteFilePath();
    } else {
        program_ = QStandardPaths::findExecutable("ffmpeg");
    }
    if (program_.isEmpty()) {
        lastError_ = "The ffmpeg program was not found";
    }
    return !program_.isEmpty();
}

FfmpegEncoder::Task* FfmpegEncoder::FindTask(int index) {
    for (Task& t : tasks_) {
        if (t.index == index) {
            return &t;
        }
    }
    return nullptr;
}

int FfmpegEncoder::Fail(const QString& error) {
    lastError_ = error;
    return -1;
}

void FfmpegEncoder::ClearTasks() {
    Stop();
    tasks_.clear();
    nextIndex_ = 0;
}

bool FfmpegEncoder::AddTo(Task& task, const QString& path, const QString& options) {
    QString error;
    const auto facts = ProbeMedia(path, &error);
    if (!facts) {
        lastError_ = error;
        return false;
    }
    task.inputs.push_back(InputFrom(QFileInfo(path).absoluteFilePath(), options, *facts));
    return true;
}

int FfmpegEncoder::AddInput(const QString& path, const QString& inputOptions) {
    Task task;
    if (!AddTo(task, path, inputOptions)) {
        return -1;
    }
    task.index = nextIndex_++;
    tasks_.push_back(std::move(task));
    return tasks_.back().index;
}

int FfmpegEncoder::AppendInput(int task, const QString& path) {
    Task* t = FindTask(task);
    if (!t) {
        return Fail(QString("There is no task %1").arg(task));
    }
    if (t->outputSet && IsInputOf(t->output, {path})) {
        return Fail(QString("The output file is one of the job's inputs: '%1'").arg(t->output));
    }
    return AddTo(*t, path, {}) ? task : -1;
}

int FfmpegEncoder::SetOutput(int task, const QString& path, const QString& options) {
    Task* t = FindTask(task);
    if (!t) {
        return Fail(QString("There is no task %1").arg(task));
    }
    if (path.trimmed().isEmpty()) {
        return Fail("No output file given");
    }
    const QFileInfo out(path);
    const QString folder = out.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        return Fail(QString("The folder '%1' does not exist").arg(folder));
    }
    if (out.isDir()) {
        return Fail(QString("'%1' is a folder").arg(path));
    }
    QStringList inputs;
    for (const dialect::Input& in : t->inputs) {
        inputs << in.path;
    }
    if (IsInputOf(out.absoluteFilePath(), inputs)) {
        return Fail(QString("The output file is one of the job's inputs: '%1'").arg(path));
    }
    if (const QStringList stray = dialect::StrayWords(options); !stray.isEmpty()) {
        return Fail(QString("The options hold '%1', which is no option nor an option's value")
                        .arg(stray.first()));
    }
    if (const int error = OutputCreateError(out.absoluteFilePath()); error != 0) {
        return Fail(error == ENAMETOOLONG
                        ? QString("Cannot write '%1': %2").arg(path, qt_error_string(error))
                        : QString("Cannot write to the folder '%1': %2")
                              .arg(folder, qt_error_string(error)));
    }
    FindStartKeyframe(t->inputs.front(), options);
    const dialect::Command cmd =
        dialect::Translate(t->inputs, out.absoluteFilePath(), options, "list.ffconcat");
    QString problem = ListProblem(t->inputs, cmd);
    if (problem.isEmpty()) {
        problem = CheckArguments(cmd.args, out.absoluteFilePath());
    }
    if (!problem.isEmpty()) {
        return Fail(problem);
    }
    t->output = out.absoluteFilePath();
    t->options = options;
    t->outputSet = true;
    return task;
}

void FfmpegEncoder::SetExpectedLength(int task, double seconds) {
    if (Task* t = FindTask(task)) {
        t->expectedSeconds = std::max(0.0, seconds);
    }
}

void FfmpegEncoder::DropTask(int task) {
    std::erase_if(tasks_, [task](const Task& t) { return t.index == task; });
}

void FfmpegEncoder::Start() {
    if (process_) {
        return;  // a job runs already
    }
    queue_.clear();
    for (const Task& t : tasks_) {
        if (t.outputSet) {
            queue_.push_back(t);
        }
    }
    // The job reports by signals only, after Start has returned.
    QTimer::singleShot(0, this, [this] { RunNext(); });
}

void FfmpegEncoder::RunNext() {
    if (process_ || queue_.empty()) {
        return;
    }
    const Task task = queue_.front();
    queue_.pop_front();
    running_ = task.index;
    finalPath_ = task.output;
    inputs_ = task.inputs;
    lastFailure_ = TaskFailure::Other;
    if (program_.isEmpty()) {
        Finish(task.index, false, "The ffmpeg program was not found");
        return;
    }

    // Stale files of this folder's earlier jobs go first, so that nothing
    // mistakes the new one for them.
    const QFileInfo out(task.output);
    RemoveStaleTemporaries(out.absolutePath());
    int error = 0;
    temp_ = TemporaryOutput::Create(task.output, unnamedOutputs_, &error);
    if (!temp_) {
        Finish(task.index, false,
               QString("Cannot write to the folder '%1': %2")
                   .arg(out.absolutePath(), qt_error_string(error)));
        return;
    }
    tempPath_ = temp_->Path();

    QTemporaryFile list(QDir(QDir::tempPath()).filePath("kv-join-XXXXXX.ffconcat"));
    list.setAutoRemove(false);
    if (!list.open()) {
        Finish(task.index, false, "Cannot write the join list: " + list.errorString());
        return;
    }
    listPath_ = list.fileName();
    // Translated for the chosen name (its extension decides the container),
    // then pointed at the temporary file: the arguments end with the output.
    dialect::Command cmd = dialect::Translate(task.inputs, task.output, task.options, listPath_);
    cmd.args.back() = "file:" + tempPath_;
    if (temp_->IsUnnamed() && !ChoosesOutputFormat(cmd.args)) {
        // The unnamed file has no extension to tell ffmpeg the container.
        const QByteArray name = out.fileName().toUtf8();
        if (const AVOutputFormat* format = av_guess_format(nullptr, name.constData(), nullptr)) {
            cmd.args.insert(cmd.args.size() - 1, "-f");
            cmd.args.insert(cmd.args.size() - 1, QString::fromUtf8(format->name));
        }
    }
    if (const QString problem = ListProblem(task.inputs, cmd); !problem.isEmpty()) {
        Finish(task.index, false, problem);  // an input appended after the output was set
        return;
    }
    // A short list would join fewer files and still succeed.
    const QByteArray listText = cmd.listFile.toUtf8();
    if (list.write(listText) != listText.size() || !list.flush()) {
        Finish(task.index, false, "Cannot write the join list: " + list.errorString());
        return;
    }
    list.close();
    if (cmd.listFile.isEmpty()) {
        QFile::remove(listPath_);
        listPath_.clear();
    }

    totalSeconds_ = cmd.totalSeconds;
    taskOptions_ = task.options;
    // The lead known without reading the source; JudgeOutput looks up the rest.
    const double lead =
        task.inputs.empty() ? 0.0 : CopyLead(task.inputs.front(), task.options, false);
    expectation_ = ExpectationOf(task.inputs, task.options, cmd.args, task.expectedSeconds,
                                 cmd.totalSeconds, lead);
    stdout_.clear();
    stderr_.clear();
    outTimeUs_ = 0;
    bytes_ = 0;
    lastArgs_ = QStringList{"-hide_banner", "-nostdin",  "-loglevel", "error",
                            "-nostats",     "-progress", "pipe:1",    "-y"} +
                cmd.args;

    process_ = std::make_unique<QProcess>();
    process_->setProgram(program_);
    process_->setArguments(lastArgs_);
    process_->setStandardInputFile(QProcess::nullDevice());
    // ffmpeg ends with this program: killed or crashed, it takes the job along
    // instead of leaving it to run to the end unseen.
    const pid_t parent = ::getpid();
    const int keep = temp_->InheritedDescriptor();
    process_->setChildProcessModifier([parent, keep] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);  // the program ended before the signal was set up
        }
        if (keep >= 0) {
            ::fcntl(keep, F_SETFD, 0);  // ffmpeg writes the unnamed file through it
        }
    });
    connect(process_.get(), &QProcess::readyReadStandardOutput, this, &FfmpegEncoder::OnStdout);
    connect(process_.get(), &QProcess::readyReadStandardError, this, &FfmpegEncoder::OnStderr);
    connect(process_.get(), &QProcess::finished, this, &FfmpegEncoder::OnFinished);
    connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            OnFinished(-1, QProcess::CrashExit);
        }
    });
    process_->start();
}

void FfmpegEncoder::OnStdout() {
    if (!process_) {
        return;
    }
    stdout_ += process_->readAllStandardOutput();
    qsizetype nl;
    while ((nl = stdout_.indexOf('\n')) >= 0) {
        const QByteArray line = stdout_.left(nl).trimmed();
        stdout_.remove(0, nl + 1);
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) {
            continue;
        }
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        bool ok = false;
        if (key == "out_time_us") {
            const qint64 v = value.toLongLong(&ok);
            if (ok) {
                outTimeUs_ = std::max<qint64>(0, v);
            }
        } else if (key == "total_size") {
            const qint64 v = value.toLongLong(&ok);
            if (ok) {
                bytes_ = std::max<qint64>(0, v);
            }
        } else if (key == "progress") {
            emit Progress(Int64Pair::FromInt64(bytes_), Int64Pair::FromInt64(outTimeUs_),
                          Int64Pair::FromInt64(std::llround(totalSeconds_ * 1e6)));
        }
    }
}

void FfmpegEncoder::OnStderr() {
    if (!process_) {
        return;
    }
    stderr_ += process_->readAllStandardError();
    constexpr qsizetype kKeep = 64 * 1024;
    if (stderr_.size() > kKeep) {
        stderr_ = stderr_.right(kKeep);
    }
}

void FfmpegEncoder::OnFinished(int exitCode, QProcess::ExitStatus status) {
    if (!process_) {
        return;
    }
    OnStdout();
    OnStderr();
    const bool started = process_->error() != QProcess::FailedToStart;
    process_.release()->deleteLater();

    QString message;
    bool ok = false;
    if (!started) {
        message = QString("Cannot run '%1'").arg(program_);
    } else if (status != QProcess::NormalExit) {
        message = AbnormalEndText(exitCode, stderr_);  // the exit code is the signal
    } else if (exitCode != 0) {
        message = FfmpegErrorText(stderr_);
        if (message.isEmpty()) {
            message = QString("ffmpeg ended with exit code %1").arg(exitCode);
        }
    } else if (!listPath_.isEmpty() && stderr_.contains("Impossible to open")) {
        // The concat demuxer ends the join at a part it cannot open, yet
        // ffmpeg exits with 0: the output would lack that part and the rest.
        message = FfmpegErrorText(stderr_);
    } else if (const OutputVerdict v = JudgeOutput(); v.fault != OutputVerdict::Fault::None) {
        // ffmpeg succeeded, yet what it wrote is not what was asked for.
        message = v.reason;
        lastFailure_ = FailureOf(v.fault);
    } else if (!temp_->Commit()) {
        message = QString("Cannot save '%1': %2").arg(finalPath_, qt_error_string(errno));
    } else {
        ok = true;
    }
    Finish(running_, ok, InUsersTerms(message, tempPath_, finalPath_, listPath_, inputs_));
}

OutputVerdict FfmpegEncoder::JudgeOutput() {
    OutputVerdict v = CheckOutput(tempPath_, expectation_);
    // A stream copy from a point begins on the keyframe at or before it. Where
    // the demuxer finds that keyframe itself, it is looked up only for an
    // output longer than asked: the look-up reads the source once more, and
    // the copies that are not too long do not need it.
    if (v.fault == OutputVerdict::Fault::TooLong && expectation_.copied && !inputs_.empty()) {
        const double lead = CopyLead(inputs_.front(), taskOptions_, true);
        if (lead > expectation_.leadSeconds) {
            expectation_.leadSeconds = lead;
            v = CheckOutput(tempPath_, expectation_);
        }
    }
    return v;
}

void FfmpegEncoder::Finish(int index, bool ok, const QString& message) {
    RemoveTemporaries();
    running_ = -1;
    if (!ok) {
        lastError_ = message;
    }
    emit TaskFinished(index, ok, !ok, message);
    if (!queue_.empty()) {
        QTimer::singleShot(0, this, [this] { RunNext(); });
    }
}

void FfmpegEncoder::RemoveTemporaries() {
    temp_.reset();
    tempPath_.clear();
    if (!listPath_.isEmpty()) {
        QFile::remove(listPath_);
        listPath_.clear();
    }
}

void FfmpegEncoder::Stop() {
    queue_.clear();
    if (process_) {
        std::unique_ptr<QProcess> p = std::move(process_);
        p->disconnect(this);
        p->terminate();  // ffmpeg ends cleanly on SIGTERM
        if (!p->waitForFinished(kTerminateWaitMs)) {
            p->kill();
            p->waitForFinished(-1);
        }
    }
    running_ = -1;
    RemoveTemporaries();
}

std::unique_ptr<Encoder> CreateEncoder(QObject* parent) {
    return std::make_unique<FfmpegEncoder>(parent);
}

}  // namespace media
