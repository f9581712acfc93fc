#include "media/dialect.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>

namespace media::dialect {

namespace {

// Options that stand alone; every other option takes the next word as value.
const QSet<QString>& Flags() {
    static const QSet<QString> flags{"-an",
                                     "-vn",
                                     "-sn",
                                     "-dn",
                                     "-join",
                                     "-y",
                                     "-n",
                                     "-shortest",
                                     "-copyts",
                                     "-re",
                                     "-accurate_seek",
                                     "-nostdin",
                                     "-noaccurate_seek",
                                     "-start_at_zero",
                                     "-hide_banner",
                                     "-nostats",
                                     "-stats",
                                     "-ignore_unknown",
                                     "-copy_unknown"};
    return flags;
}

struct Opt {
    QString key;  // empty: a stray word that passes as it stands
    QString value;
    bool hasValue = false;
};

bool IsVideoCodecOption(const QString& k) {
    return k == "-vcodec" || k == "-c:v" || k == "-codec:v";
}

bool IsAudioCodecOption(const QString& k) {
    return k == "-acodec" || k == "-c:a" || k == "-codec:a";
}

bool IsNumber(const QString& word) {
    bool ok = false;
    word.toDouble(&ok);
    return ok;
}

std::vector<Opt> ParseOptions(const QStringList& words) {
    std::vector<Opt> opts;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w.size() > 1 && w.startsWith('-') && !IsNumber(w)) {
            Opt o{w, {}, false};
            if (!Flags().contains(w) && i + 1 < words.size()) {
                o.value = words[++i];
                o.hasValue = true;
            }
            opts.push_back(o);
        } else {
            opts.push_back({{}, w, true});
        }
    }
    return opts;
}

}  // namespace

bool IsCodecOption(const QString& key) {
    return IsVideoCodecOption(key) || IsAudioCodecOption(key) || key == "-c" || key == "-codec";
}

QStringList StrayWords(const QString& options) {
    QStringList stray;
    for (const Opt& o : ParseOptions(SplitWords(options))) {
        if (o.key.isEmpty()) {
            stray << o.value;
        }
    }
    return stray;
}

namespace {

void Flatten(const std::vector<Opt>& opts, QStringList& args) {
    for (const Opt& o : opts) {
        if (!o.key.isEmpty()) {
            args << o.key;
        }
        if (o.hasValue) {
            args << o.value;
        }
    }
}

QString Seconds(double s) {
    return QString::number(s, 'g', 15);
}

// Seconds rounded to the microsecond, as ffmpeg reads times.
QString Microseconds(double s) {
    return Seconds(std::round(s * 1e6) / 1e6);
}

QString MapCodec(const QString& codec) {
    if (codec == "libfaac" || codec == "libvo_aacenc") {
        return "aac";  // this ffmpeg's own AAC encoder
    }
    return codec;
}

struct Size {
    int w = 0;
    int h = 0;
};

std::optional<Size> ParseSize(const QString& text) {
    static const QRegularExpression re(R"(^(\d+)x(\d+)$)");
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return Size{m.captured(1).toInt(), m.captured(2).toInt()};
}

int Even(int v) {
    return std::max(2, v - (v % 2));
}

// Splits a filter chain at its top-level commas (not inside quotes or
// brackets, not after a backslash).
QStringList SplitChain(const QString& chain) {
    QStringList parts;
    QString cur;
    bool quoted = false;
    int depth = 0;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const QChar c = chain[i];
        if (c == '\\' && i + 1 < chain.size()) {
            cur += c;
            cur += chain[++i];
            continue;
        }
        if (c == '\'') {
            quoted = !quoted;
        } else if (!quoted && c == '[') {
            ++depth;
        } else if (!quoted && c == ']') {
            --depth;
        } else if (!quoted && depth == 0 && c == ',') {
            parts << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    parts << cur;
    return parts;
}

// Translates every filter of a chain; empty pieces are dropped.
QString TranslateChain(const QString& chain, bool* swapsSize) {
    QStringList out;
    for (const QString& f : SplitChain(chain)) {
        bool swaps = false;
        const QString t = TranslateFilter(f.trimmed(), &swaps);
        if (swaps) {
            *swapsSize = !*swapsSize;
        }
        if (!t.isEmpty()) {
            out << t;
        }
    }
    return out.join(',');
}

QString MuxerForDemuxer(const QString& demuxer) {
    const QString first = demuxer.section(',', 0, 0);
    if (first == "aac") {
        return "adts";
    }
    return first;
}

QString LayoutFor(const QString& channels) {
    const int n = channels.toInt();
    if (n == 1) {
        return "mono";
    }
    if (n <= 0 || n == 2) {
        return "stereo";
    }
    return QString("%1c").arg(n);
}

struct OutputPlan {
    std::vector<Opt> opts;  // output options in their order, translated
    bool join = false;
    bool copy = false;
    bool noVideo = false;
    bool noAudio = false;
    bool maps = false;  // the options choose the streams ("-map")
    std::optional<double> length;
    std::vector<Opt> seek;  // a stream copy's "-ss", moved to the input side
    QString filters;        // the video filter chain (taken out of opts)
    int sizeAt = -1;        // index of "-s" in opts
    int vcodecAt = -1;
    int acodecAt = -1;
    int targetAt = -1;
    QString rate, sampleRate, channels, format;
};

OutputPlan ReadOutputOptions(const QString& options) {
    OutputPlan p;
    QString vcodec, acodec;
    for (Opt o : ParseOptions(SplitWords(options))) {
        const QString& k = o.key;
        if (k == "-join") {
            p.join = true;
            continue;
        }
        if (k == "-vf" || k == "-filter:v") {
            p.filters = o.value;
            continue;
        }
        if (k == "-TimeLength") {
            o.key = "-t";
        }
        if (o.key == "-t") {
            p.length = o.value.toDouble();
        } else if (k == "-vpre" && o.value.startsWith("libx264-")) {
            const QString name = o.value.mid(8);
            o = {"-preset", name == "default" ? QString("medium") : name, true};
        } else if (IsVideoCodecOption(k)) {
            o.value = MapCodec(o.value);
            vcodec = o.value;
            p.vcodecAt = static_cast<int>(p.opts.size());
        } else if (IsAudioCodecOption(k)) {
            o.value = MapCodec(o.value);
            acodec = o.value;
            p.acodecAt = static_cast<int>(p.opts.size());
        } else if (k == "-c" || k == "-codec") {
            o.value = MapCodec(o.value);
            vcodec = acodec = o.value;
        } else if (k == "-an") {
            p.noAudio = true;
        } else if (k == "-vn") {
            p.noVideo = true;
        } else if (k == "-map") {
            p.maps = true;
        } else if (k == "-s") {
            p.sizeAt = static_cast<int>(p.opts.size());
        } else if (k == "-target") {
            p.targetAt = static_cast<int>(p.opts.size());
        } else if (k == "-r") {
            p.rate = o.value;
        } else if (k == "-ar") {
            p.sampleRate = o.value;
        } else if (k == "-ac") {
            p.channels = o.value;
        } else if (k == "-f") {
            p.format = o.value;
        }
        p.opts.push_back(o);
    }
    p.copy = vcodec == "copy" || acodec == "copy";
    if (p.copy) {
        // A stream copy can only start on a keyframe: seek on the input side,
        // where ffmpeg begins at a keyframe, instead of cutting packets.
        std::vector<Opt> kept;
        for (const Opt& o : p.opts) {
            (o.key == "-ss" ? p.seek : kept).push_back(o);
        }
        // Indexes above were taken before the move; they are not used for copies.
        p.opts = kept;
        p.sizeAt = p.vcodecAt = p.acodecAt = p.targetAt = -1;
    }
    return p;
}

// Where a stream copy's "-ss" asks to start, in seconds; 0 without one.
double SeekOf(const OutputPlan& p) {
    double start = 0.0;
    for (const Opt& s : p.seek) {
        start = std::max(start, s.value.toDouble());
    }
    return start;
}

// Where a reading of a file without a seek index seeks to, in seconds, so
// that it holds `key`: a second before the keyframe's decoding time (asked for
// the keyframe itself, the demuxer may land after it), or the file's start
// (0) when that is near.
double SeekAheadOf(const KeyframeTimes& key) {
    constexpr double kSeekAhead = 1.0;
    return std::max(0.0, key.decoding - kSeekAhead);
}

// The input of a stream copy that starts on `key`, read from `source`. Every
// time is shifted so that the keyframe's sound time becomes the output's
// start, and the output drops what comes before that ("-copypriorss 0"):
// the pictures up to the keyframe and the sound before its time. So where a
// seek lands does not matter as long as it lands before the keyframe's
// packet: a cut seeks a second before the keyframe's decoding time (asked for
// the keyframe itself, the demuxer may land after it). Near the file's start,
// where a seek to the start itself may land after the first keyframe, and in
// a join (the concat demuxer cannot always seek in a part that starts inside a
// group of pictures), the input is read from its start. Pictures that a
// program stream stores without a time of their own get one ("genpts").
// `origin` is the source's time of the output's start.
QStringList KeyframeInput(const KeyframeTimes& key, bool maySeek, const QStringList& source,
                          double* origin) {
    // Times travel to the microsecond: a millisecond early keeps the keyframe in.
    constexpr double kEarly = 0.001;
    *origin = key.presentation - kEarly;
    const double seekTo = maySeek ? SeekAheadOf(key) : 0.0;
    QStringList args{"-fflags", "+genpts", "-itsoffset", Microseconds(seekTo - *origin)};
    if (seekTo > 0) {
        args << "-ss" << Microseconds(seekTo);
    }
    return args << source;
}

// True for MPEG-1 and MPEG-2 video in MPEG transport and program streams:
// recorders often write its sequence header once, at the start, and the MPEG
// muxers do not repeat it, so a copy from a later keyframe would have no
// picture size. The header is put before every keyframe instead.
bool HeaderOnlyAtStart(const Input& in) {
    return SeeksWithoutIndex(in.formatName) &&
           (in.videoCodec == "mpeg2video" || in.videoCodec == "mpeg1video");
}

// Input options of the dialect; gives the start in seconds through `start`.
std::vector<Opt> ReadInputOptions(const QString& options, double* start) {
    std::vector<Opt> opts = ParseOptions(SplitWords(options));
    for (Opt& o : opts) {
        if (o.key == "-TimeStart") {
            o.key = "-ss";
        }
        if (o.key == "-ss") {
            *start = std::max(0.0, o.value.toDouble());
        }
    }
    return opts;
}

bool SaysAnythingAboutSubtitles(const std::vector<Opt>& opts) {
    for (const Opt& o : opts) {
        if (o.key == "-sn" || o.key == "-scodec" || o.key == "-c:s" || o.key == "-codec:s" ||
            o.key == "-map" || o.key.startsWith("-c:s:") || o.key.startsWith("-codec:s:")) {
            return true;
        }
    }
    return false;
}

QString FileArg(const QString& path) {
    return "file:" + path;
}

// The concat filter graph of a converting join: every input brought to one
// size, frame rate, sample rate and layout; silence (or black) stands in for
// a missing stream so the segments stay in step.
QString JoinGraph(const std::vector<Input>& inputs, const OutputPlan& p, bool video, bool audio,
                  Size size, const QString& postFilters) {
    QString rate = p.rate;
    QString sampleRate = p.sampleRate;
    for (const Input& in : inputs) {
        if (rate.isEmpty() && in.hasVideo && !in.frameRate.isEmpty()) {
            rate = in.frameRate;
        }
        if (sampleRate.isEmpty() && in.hasAudio && in.sampleRate > 0) {
            sampleRate = QString::number(in.sampleRate);
        }
    }
    if (rate.isEmpty()) {
        rate = "25";
    }
    if (sampleRate.isEmpty()) {
        sampleRate = "44100";
    }
    const QString layout = LayoutFor(p.channels);
    const QString wh = QString("%1:%2").arg(size.w).arg(size.h);
    QString graph;
    QString segments;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Input& in = inputs[i];
        const double d = std::max(in.duration, 0.04);
        if (video) {
            if (in.hasVideo) {
                graph += QString(
                             "[%1:v:0]scale=%2:force_original_aspect_ratio=decrease,"
                             "pad=%2:(ow-iw)/2:(oh-ih)/2,setsar=1,fps=%3,format=yuv420p"
                             "[v%1];")
                             .arg(i)
                             .arg(wh, rate);
            } else {
                graph += QString("color=c=black:s=%2x%3:r=%4:d=%5,format=yuv420p[v%1];")
                             .arg(i)
                             .arg(size.w)
                             .arg(size.h)
                             .arg(rate, Seconds(d));
            }
            segments += QString("[v%1]").arg(i);
        }
        if (audio) {
            if (in.hasAudio) {
                graph += QString("[%1:a:0]aresample=%2,aformat=channel_layouts=%3[a%1];")
                             .arg(i)
                             .arg(sampleRate, layout);
            } else {
                graph += QString("anullsrc=r=%2:cl=%3,atrim=duration=%4[a%1];")
                             .arg(i)
                             .arg(sampleRate, layout, Seconds(d));
            }
            segments += QString("[a%1]").arg(i);
        }
    }
    graph +=
        segments +
        QString("concat=n=%1:v=%2:a=%3").arg(inputs.size()).arg(video ? 1 : 0).arg(audio ? 1 : 0);
    if (video) {
        graph += postFilters.isEmpty() ? "[v]" : "[vj];[vj]" + postFilters + "[v]";
    }
    if (audio) {
        graph += "[a]";
    }
    return graph;
}

}  // namespace

std::optional<double> CopyStartPoint(const QString& options) {
    const OutputPlan p = ReadOutputOptions(options);
    if (!p.copy) {
        return std::nullopt;
    }
    return p.join ? 0.0 : SeekOf(p);
}

std::optional<double> ConversionStartPoint(const QString& inputOptions, const QString& options) {
    const OutputPlan p = ReadOutputOptions(options);
    double start = 0.0;
    ReadInputOptions(inputOptions, &start);
    if (p.copy || p.join || p.noVideo || start <= 0) {
        return std::nullopt;
    }
    return start;
}

QStringList SplitWords(const QString& text) {
    QStringList words;
    QString cur;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;  // "" is an empty word
        } else if (!quoted && c.isSpace()) {
            if (inWord) {
                words << cur;
                cur.clear();
                inWord = false;
            }
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (inWord) {
        words << cur;
    }
    return words;
}

QString TranslateFilter(const QString& filter, bool* swapsSize) {
    static const QRegularExpression re(R"(^rotate=([-+]?\d+(?:\.\d+)?)$)");
    const auto m = re.match(filter);
    if (!m.hasMatch()) {
        return filter;
    }
    const double degrees = m.captured(1).toDouble();
    double turn = std::fmod(degrees, 360.0);
    if (turn < 0) {
        turn += 360.0;
    }
    if (turn == 0.0) {
        return {};
    }
    if (turn == 90.0) {
        *swapsSize = true;
        return "transpose=clock";
    }
    if (turn == 270.0) {
        *swapsSize = true;
        return "transpose=cclock";
    }
    if (turn == 180.0) {
        return "hflip,vflip";
    }
    return "rotate=" + QString::number(degrees * std::numbers::pi / 180.0, 'g', 15);
}

QString ConcatListLine(const QString& path) {
    QString escaped = FileArg(path);
    escaped.replace("'", "'\\''");
    return "file '" + escaped + "'\n";
}

QString TargetWithNorm(const QString& target, double frameRate) {
    static const QSet<QString> bare{"vcd", "svcd", "dvd", "dv", "dv50"};
    if (!bare.contains(target)) {
        return target;
    }
    const bool pal =
        frameRate <= 0 || std::abs(frameRate - 25.0) < 0.01 || std::abs(frameRate - 50.0) < 0.01;
    return (pal ? "pal-" : "ntsc-") + target;
}

bool H263AcceptsSize(int width, int height) {
    static const Size sizes[] = {{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};
    return std::any_of(std::begin(sizes), std::end(sizes),
                       [&](const Size& s) { return s.w == width && s.h == height; });
}

namespace {

// The streams the output has, taken from the inputs it is written from.
struct Streams {
    const Input* firstVideo = nullptr;  // the first written input with video
    bool video = false;
    bool audio = false;
};

Streams OutputStreams(const std::vector<Input>& inputs, const OutputPlan& p, bool join) {
    Streams s;
    bool anyAudio = false;
    for (const Input& in : inputs) {
        if (in.hasVideo && !s.firstVideo) {
            s.firstVideo = &in;
        }
        anyAudio = anyAudio || in.hasAudio;
        if (!join) {
            break;
        }
    }
    s.video = !p.noVideo && s.firstVideo != nullptr;
    s.audio = !p.noAudio && anyAudio;
    return s;
}

// The inputs' own options, and the length of the output they give.
struct InputReading {
    std::vector<std::vector<Opt>> opts;  // per input, translated
    bool seeks = false;                  // an input starts after its beginning
    double total = 0.0;                  // seconds; 0 when unknown
};

InputReading ReadInputs(const std::vector<Input>& inputs, const OutputPlan& p, bool join) {
    InputReading r;
    const double seek = SeekOf(p);
    for (const Input& in : inputs) {
        double start = 0.0;
        r.opts.push_back(ReadInputOptions(in.options, &start));
        r.seeks = r.seeks || start > 0;
        start = std::max(start, seek);
        // Without "-join" a task writes its first input only.
        if (join || r.opts.size() == 1) {
            r.total += std::max(0.0, in.duration - start);
        }
    }
    if (p.length && *p.length > 0) {
        r.total = r.total > 0 ? std::min(r.total, *p.length) : *p.length;
    }
    return r;
}

// The ffconcat list of a stream-copy join.
QString ConcatList(const std::vector<Input>& inputs) {
    QString list = "ffconcat version 1.0\n";
    for (const Input& in : inputs) {
        list += ConcatListLine(in.path);
    }
    return list;
}

// What a stream copy reads: the first input, or a join's concat list.
QStringList CopySource(const std::vector<Input>& inputs, bool join, const QString& listPath) {
    if (join) {
        return {"-f", "concat", "-safe", "0", "-i", FileArg(listPath)};
    }
    return {"-i", FileArg(inputs[0].path)};
}

// True when a stream copy starts on the keyframe the caller found in the
// first input: it has the output's first video, and no input seeks by itself.
bool StartsOnFoundKeyframe(const std::vector<Input>& inputs, const OutputPlan& p, const Streams& s,
                           const InputReading& r) {
    return p.copy && s.video && s.firstVideo == &inputs[0] && inputs[0].startKeyframe && !r.seeks;
}

// The input of a stream copy from `key`; the length and "-t" are measured
// from the keyframe's time on.
void AddKeyframeInput(const KeyframeTimes& key, bool join, const QStringList& source, OutputPlan& p,
                      Command& cmd) {
    const double seek = SeekOf(p);
    double origin = 0.0;
    cmd.args << KeyframeInput(key, !join, source, &origin) << "-copypriorss"
             << "0";
    cmd.totalSeconds = std::max(0.0, cmd.totalSeconds + seek - origin);
    for (Opt& o : p.opts) {
        if (o.key == "-t" && p.length) {
            // The copy still ends where the marked stretch ends.
            o.value = Microseconds(std::max(0.0, seek + *p.length - origin));
        }
    }
}

// Every written input with its own options, each after a stream copy's seek.
QStringList PlainInputs(const std::vector<Input>& inputs, const InputReading& r,
                        const OutputPlan& p, bool join) {
    QStringList args;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (!join && i > 0) {
            break;  // without "-join" a task writes its first input only
        }
        Flatten(r.opts[i], args);
        Flatten(p.seek, args);
        args << "-i" << FileArg(inputs[i].path);
    }
    return args;
}

// True when a stream copy takes its cover from a reading of its own. Without
// a moving picture in the inputs, ffmpeg's own choice of streams takes a cover
// as the output's video. A seek moves the sound, but the cover's one packet
// keeps the file's start, and the output's start would then go back to it:
// silence before the sound, the output too long. The concat demuxer of a
// join gives the cover as a moving picture, which an MP4 cannot store.
bool CoverReadApart(const std::vector<Input>& inputs, const InputReading& r, const Streams& s,
                    const OutputPlan& p, bool join) {
    if (!p.copy || !inputs[0].hasCover || s.firstVideo || p.noVideo || p.maps) {
        return false;
    }
    return join || r.seeks || SeekOf(p) > 0;
}

// `reading` without its pictures, and the first input's covers from a
// reading of that file from its start, without its sound. ffmpeg's own choice
// of streams then takes the sound from `reading` and a cover from the second
// reading, as it would from one reading of the file (whether the target
// container keeps a cover, and which one).
QStringList WithCoverApart(const QStringList& reading, const Input& first) {
    QStringList args{"-discard:v", "all"};
    return args << reading << "-discard:a"
                << "all"
                << "-i" << FileArg(first.path);
}

// The input arguments, and the concat list of a stream-copy join.
void AddInputs(const std::vector<Input>& inputs, const InputReading& r, const Streams& s, bool join,
               const QString& listPath, OutputPlan& p, Command& cmd) {
    const bool copyJoin = join && p.copy;
    if (copyJoin) {
        cmd.listFile = ConcatList(inputs);
    }
    if (StartsOnFoundKeyframe(inputs, p, s, r)) {
        AddKeyframeInput(*inputs[0].startKeyframe, join, CopySource(inputs, copyJoin, listPath), p,
                         cmd);
    } else {
        QStringList reading;
        if (copyJoin) {
            Flatten(p.seek, reading);
            reading << CopySource(inputs, copyJoin, listPath);
        } else {
            reading = PlainInputs(inputs, r, p, join);
        }
        cmd.args << (CoverReadApart(inputs, r, s, p, join) ? WithCoverApart(reading, inputs[0])
                                                           : reading);
    }
    if (p.copy && s.video && HeaderOnlyAtStart(inputs[0])) {
        cmd.args << "-bsf:v"
                 << "dump_extra=freq=keyframe";
    }
}

// Where a conversion of the first input starts, in seconds, when it decodes
// from the keyframe the caller found (Input::startKeyframe) at or before that
// point; nothing where ffmpeg's own seek serves: where no keyframe was found
// (the caller looks for none in files with a seek index), where the first
// keyframe comes after the point (any reading begins there), and where the
// options seek on the output side themselves.
std::optional<double> DecodingFromFoundKeyframe(const std::vector<Input>& inputs,
                                                const QString& options, const OutputPlan& p,
                                                const Streams& s) {
    const Input& in = inputs[0];
    const std::optional<double> start = ConversionStartPoint(in.options, options);
    // A keyframe shown within a millisecond after the point is the one at it.
    constexpr double kSame = 0.001;
    const bool seeksItself =
        std::any_of(p.opts.begin(), p.opts.end(), [](const Opt& o) { return o.key == "-ss"; });
    if (!start || !in.startKeyframe || s.firstVideo != &in || seeksItself ||
        in.startKeyframe->presentation > *start + kSame) {
        return std::nullopt;
    }
    return start;
}

// The reading of a conversion from `start` that decodes from the keyframe at
// or before it (Input::startKeyframe), with the input's own options
// (`inputOpts`, translated). In a file without a seek index ffmpeg's input
// seek to the point lands near it, decoding begins at the next keyframe after
// that, and the output shows that picture from its start until the sound
// reaches it. So the input is read from before the keyframe, as a stream copy
// from it is, and a seek on the output side drops, exactly, what is decoded
// before the point: the output starts with the picture and the sound at the
// point, and its "-t" counts from there.
QStringList ConversionFromKeyframe(const Input& in, const std::vector<Opt>& inputOpts,
                                   double start) {
    const double seekTo = std::round(SeekAheadOf(*in.startKeyframe) * 1e6) / 1e6;
    std::vector<Opt> kept;
    std::copy_if(inputOpts.begin(), inputOpts.end(), std::back_inserter(kept),
                 [](const Opt& o) { return o.key != "-ss"; });
    QStringList args;
    Flatten(kept, args);
    if (seekTo > 0) {
        args << "-ss" << Microseconds(seekTo);
    }
    return args << "-i" << FileArg(in.path) << "-ss" << Microseconds(start - seekTo);
}

// A conversion's picture: its filter chain, and the size "-s" gives.
struct Picture {
    QString chain;
    std::optional<Size> size;
};

// "-s" is turned with the picture and made even (4:2:0 encoders need even
// sizes); without "-s" a cut (`scaleEven`) rounds its own size down to even
// numbers.
Picture ConvertedPicture(OutputPlan& p, bool scaleEven) {
    Picture pic;
    bool swapsSize = false;
    pic.chain = TranslateChain(p.filters, &swapsSize);
    if (p.sizeAt >= 0) {
        Opt& s = p.opts[static_cast<size_t>(p.sizeAt)];
        if (auto parsed = ParseSize(s.value)) {
            const Size turned = swapsSize ? Size{parsed->h, parsed->w} : *parsed;
            pic.size = Size{Even(turned.w), Even(turned.h)};
            s.value = QString("%1x%2").arg(pic.size->w).arg(pic.size->h);
        }
    }
    if (scaleEven && !pic.size) {
        pic.chain += QString(pic.chain.isEmpty() ? "" : ",") + "scale=trunc(iw/2)*2:trunc(ih/2)*2";
    }
    return pic;
}

// A bare "-target" gets the norm of "-r", or else of the first video's rate.
void AddTargetNorm(const Input* firstVideo, OutputPlan& p) {
    if (p.targetAt < 0) {
        return;
    }
    Opt& t = p.opts[static_cast<size_t>(p.targetAt)];
    double rate = p.rate.isEmpty() ? 0.0 : p.rate.toDouble();
    if (rate <= 0 && firstVideo) {
        rate = firstVideo->frameRateValue;
    }
    t.value = TargetWithNorm(t.value, rate);
}

// 3gp: this ffmpeg has no AMR encoder, and H.263 takes only its five sizes.
void Adjust3gp(const QString& outputPath, const Streams& s, const std::optional<Size>& size,
               OutputPlan& p) {
    const QString ext = QFileInfo(outputPath).suffix().toLower();
    if (!(p.format == "3gp" || (p.format.isEmpty() && ext == "3gp"))) {
        return;
    }
    if (s.audio && p.acodecAt < 0) {
        p.opts.push_back({"-acodec", "aac", true});
    }
    if (s.video && p.vcodecAt < 0 && !(size && H263AcceptsSize(size->w, size->h))) {
        p.opts.push_back({"-vcodec", "mpeg4", true});
    }
}

// The frame a converting join brings its inputs to: "-s", or else the
// smallest input frame made even.
Size JoinSize(const std::vector<Input>& inputs, const Streams& s, const std::optional<Size>& size) {
    if (size) {
        return *size;
    }
    Size smallest{0, 0};
    if (!s.video) {
        return smallest;
    }
    for (const Input& in : inputs) {
        if (in.hasVideo && in.width > 0 && in.height > 0 &&
            (smallest.w == 0 || int64_t(in.width) * in.height < int64_t(smallest.w) * smallest.h)) {
            smallest = {in.width, in.height};
        }
    }
    return {Even(smallest.w), Even(smallest.h)};
}

// A converting join's filter graph and the maps of its outputs.
QStringList JoinArgs(const std::vector<Input>& inputs, const OutputPlan& p, const Streams& s,
                     const Picture& pic) {
    QStringList args;
    if (s.video || s.audio) {
        args << "-filter_complex"
             << JoinGraph(inputs, p, s.video, s.audio, JoinSize(inputs, s, pic.size), pic.chain);
    }
    if (s.video) {
        args << "-map"
             << "[v]";
    }
    if (s.audio) {
        args << "-map"
             << "[a]";
    }
    return args;
}

// The output options, and the output after what they leave to the translator.
void AddOutput(const std::vector<Input>& inputs, const OutputPlan& p, bool join,
               const QString& outputPath, QStringList& args) {
    Flatten(p.opts, args);
    if (!join && !SaysAnythingAboutSubtitles(p.opts)) {
        // ffmpeg would take a subtitle stream along by itself: converted to
        // its default subtitle codec, and with its cues running past the
        // cut's end (a copied cue keeps its whole duration). Left out.
        args << "-sn";
    }
    if (p.copy && !args.contains("-avoid_negative_ts")) {
        args << "-avoid_negative_ts"
             << "make_zero";
    }
    if (p.format.isEmpty() && QFileInfo(outputPath).suffix().isEmpty() && !inputs.empty() &&
        !inputs[0].formatName.isEmpty()) {
        // No extension to choose the muxer by: keep the source's container.
        args << "-f" << MuxerForDemuxer(inputs[0].formatName);
    }
    args << FileArg(outputPath);
}

// True when the last of the options that choose the sound's encoder says "copy".
bool CopiesSound(const OutputPlan& p) {
    bool copies = false;
    for (const Opt& o : p.opts) {
        if (IsAudioCodecOption(o.key) || o.key == "-c" || o.key == "-codec") {
            copies = o.value == "copy";
        }
    }
    return copies;
}

// Demuxers whose seek lands on the sound packet that holds the time asked
// for: an index of every packet (MP4, CAF), packets of a fixed size or a
// search for the packet itself (MP3, ADTS AAC, AC-3, DTS, MPEG streams, FLV,
// WavPack, TTA, FLAC), or samples without packets (WAV, AIFF, AU). A copy of
// their sound starts with that packet, at most one packet early. The others,
// and those not known here, may land on a block long before the time:
// Matroska's 5 s clusters, Ogg's pages of a second or more, ASF's and
// RealMedia's packets (measured with ffmpeg 5.1).
bool SeekLandsOnTheAskedPacket(const QString& formatName) {
    static const QSet<QString> onPacket{"mov", "caf", "mp3", "aac",  "ac3",  "eac3",
                                        "dts", "wv",  "tta", "flac", "mpeg", "mpegts",
                                        "flv", "wav", "w64", "aiff", "au"};
    const QStringList names = formatName.split(',');
    return std::any_of(names.begin(), names.end(),
                       [](const QString& n) { return onPacket.contains(n); });
}

// True when a stream copy of sound without a picture, cut from a point, drops
// the packets before that point ("-copypriorss 0"). Where the seek lands on a
// block before the point, ffmpeg's copy would keep the whole block: an output
// that starts seconds early and is as much too long. Dropping what comes
// before the point starts the copy on the first packet from it on (Vorbis
// sounds from the packet after that one: its decoder only primes on the
// first). Where the seek lands on the packet that holds the point, that
// packet is kept, as before: the copy then begins at most a packet early
// instead of at most a packet late.
bool DropsSoundBeforeStart(const std::vector<Input>& inputs, const InputReading& r,
                           const Streams& s, const OutputPlan& p, bool join) {
    if (!p.copy || join || s.video || !s.audio || !CopiesSound(p)) {
        return false;
    }
    return (r.seeks || SeekOf(p) > 0) && !SeekLandsOnTheAskedPacket(inputs[0].formatName);
}

// True when the output is written by the FLAC muxer: "-f flac", a ".flac"
// name, or no extension and a FLAC source (whose container AddOutput keeps).
bool WritesFlacFile(const std::vector<Input>& inputs, const OutputPlan& p,
                    const QString& outputPath) {
    if (!p.format.isEmpty()) {
        return p.format == "flac";
    }
    const QString ext = QFileInfo(outputPath).suffix().toLower();
    if (!ext.isEmpty()) {
        return ext == "flac";
    }
    return !inputs.empty() && MuxerForDemuxer(inputs[0].formatName) == "flac";
}

// True when a stream copy of FLAC sound into a FLAC file is encoded anew. The
// copy would keep the first source's STREAMINFO header, which tells the number
// of samples and the MD5 sum of all of that source's sound: a cut or a join
// would claim the source's length and fail its own check.
bool EncodesFlacAnew(const std::vector<Input>& inputs, const OutputPlan& p,
                     const QString& outputPath) {
    return p.copy && CopiesSound(p) && !inputs.empty() && inputs[0].audioCodec == "flac" &&
           WritesFlacFile(inputs, p, outputPath);
}

// The copy's options with the sound encoded to FLAC: lossless, every sample
// of the range kept and the header counted from them, the bit depth kept
// (ffmpeg hands the decoder's bits per sample to the encoder), and a cut
// starts on the very sample of its start (the seek decodes up to it). A
// stored cover is still copied; without one, the picture's copy option goes,
// so that the check of the output judges it as the conversion it is.
void EncodeFlacAnew(const Input& first, OutputPlan& p) {
    const bool pictures = first.hasCover || first.hasVideo;
    std::vector<Opt> opts;
    for (Opt o : p.opts) {
        if (o.value == "copy" && (o.key == "-c" || o.key == "-codec")) {
            if (pictures) {
                opts.push_back({"-vcodec", "copy", true});
            }
            o = {"-acodec", "flac", true};
        } else if (o.value == "copy" && IsAudioCodecOption(o.key)) {
            o.value = "flac";
        } else if (o.value == "copy" && IsVideoCodecOption(o.key) && !pictures) {
            continue;
        }
        opts.push_back(o);
    }
    p.opts = opts;
}

}  // namespace

Command Translate(const std::vector<Input>& inputs, const QString& outputPath,
                  const QString& options, const QString& listPath) {
    OutputPlan p = ReadOutputOptions(options);
    const bool join = p.join && inputs.size() > 1;
    const Streams streams = OutputStreams(inputs, p, join);
    const InputReading reading = ReadInputs(inputs, p, join);
    if (EncodesFlacAnew(inputs, p, outputPath)) {
        EncodeFlacAnew(inputs[0], p);
    }

    Command cmd;
    cmd.totalSeconds = reading.total;
    if (const auto start = DecodingFromFoundKeyframe(inputs, options, p, streams)) {
        cmd.args << ConversionFromKeyframe(inputs[0], reading.opts[0], *start);
    } else {
        AddInputs(inputs, reading, streams, join, listPath, p, cmd);
    }
    if (DropsSoundBeforeStart(inputs, reading, streams, p, join)) {
        cmd.args << "-copypriorss"
                 << "0";
    }
    if (!p.copy) {
        const Picture picture = ConvertedPicture(p, streams.video && !join);
        AddTargetNorm(streams.firstVideo, p);
        Adjust3gp(outputPath, streams, picture.size, p);
        if (join) {
            cmd.args << JoinArgs(inputs, p, streams, picture);
        } else if (streams.video && !picture.chain.isEmpty()) {
            cmd.args << "-vf" << picture.chain;
        }
    }
    AddOutput(inputs, p, join, outputPath, cmd.args);
    return cmd;
}

}  // namespace media::dialect
