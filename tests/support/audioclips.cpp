/*
 * Helpers for audio tests that make sound files with outside command-line tools (sox, oggenc,
 * opusenc, flac, ffmpeg) and then read back what those tools wrote: Ogg page end times, decoded
 * mono samples, raw FLAC samples and FLAC header values. FindInSource uses decoded samples to find
 * where a piece of audio sits in its source. A generating helper that fails returns false and
 * fills the optional error text; a reading helper returns an empty result instead. MakeFlacSong
 * chains MakeSignalWav and EncodeWithFlac, and FlacFileProblem builds on ReadFlacHeader.
 */
#include "audioclips.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "testsupport.h"

namespace audioclips {

namespace {

// `error` may be null, in which case only false is returned; this lets the helpers below write
// `return Fail(...)`.
bool Fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Runs a tool that writes a file; false (and `error`) when it fails or is missing.
bool RunTool(const QString& program, const QStringList& args, QString* error) {
    if (!testsupport::HaveProgram(program)) {
        return Fail(error, program + " is not installed (scripts/setup)");
    }
    QByteArray out;
    // `out` holds the program's own output, which goes into the error text so the tool's reason
    // shows in the failure.
    const int rc = testsupport::RunProgram(program, args, &out);
    if (rc != 0) {
        return Fail(error, QString("%1 failed (%2): %3").arg(program).arg(rc).arg(out));
    }
    return true;
}

}  // namespace

bool MakeSignalWav(const QString& path, const SignalSpec& spec, QString* error) {
    // Each channel's tone rises by 1200 Hz over the song, from its own pitch.
    // "-R": the dither that sox adds is the same on every run.
    QStringList synth{"synth", QString::number(spec.seconds, 'g', 10)};
    // With two channels, channel 0 sweeps from 200 to 1400 Hz and channel 1 from 300 to 1500 Hz,
    // so each channel can be told apart.
    for (int c = 0; c < spec.channels; ++c) {
        const int from = 200 + 100 * c;
        synth << "sine" << QString("%1:%2").arg(from).arg(from + 1200);
    }
    // "-n" means no input file; the rate, channel and bit options come before `path`, so they
    // describe the written file. The synth and gain effects follow it.
    return RunTool(
        "sox",
        QStringList{"-R", "-n", "-r", QString::number(spec.sampleRate), "-c",
                    QString::number(spec.channels), "-b", QString::number(spec.bits), path} +
            synth + QStringList{"gain", "-6"},
        error);
}

bool EncodeWithOggenc(const QString& wav, const QString& ogg, const QStringList& options,
                      QString* error) {
    // Caller options go before "-o", so they cannot replace the output name or the input.
    return RunTool("oggenc", QStringList{"-Q"} + options + QStringList{"-o", ogg, wav}, error);
}

bool EncodeWithOpusenc(const QString& wav, const QString& opus, QString* error) {
    return RunTool("opusenc", {"--quiet", wav, opus}, error);
}

bool EncodeWithFlac(const QString& wav, const QString& flac, const QString& picture,
                    QString* error) {
    // "-s" silences progress and "-f" overwrites an existing output. The picture option is only
    // added when a picture path is given.
    QStringList args{"-s", "-f"};
    if (!picture.isEmpty()) {
        args << "--picture=" + picture;
    }
    return RunTool("flac", args << "-o" << flac << wav, error);
}

bool MakeFlacSong(const QString& path, const SignalSpec& spec, const QString& picture,
                  QString* error) {
    const QString wav = path + ".wav";
    // The intermediate WAV is kept next to `path`. If it cannot be made, the encoder is never run.
    return MakeSignalWav(wav, spec, error) && EncodeWithFlac(wav, path, picture, error);
}

bool EncodeWithFfmpeg(const QString& wav, const QString& out, const QStringList& codecOptions,
                      QString* error) {
    return RunTool("ffmpeg",
                   QStringList{"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", wav} +
                       codecOptions + QStringList{out},
                   error);
}

std::vector<double> OggPageEnds(const QString& path) {
    const QByteArray d = testsupport::FileBytes(path);
    std::vector<double> ends;
    double rate = 0.0;
    quint32 serial = 0;
    qsizetype at = 0;
    // Each page starts with "OggS" and a 27-byte header. The granule position is at offset 6, the
    // stream serial at 14 and the segment count at 26, and a table of segment sizes follows.
    // Reading stops at the first byte that does not start a page, or at a header cut short.
    while (at + 27 <= d.size() && std::memcmp(d.constData() + at, "OggS", 4) == 0) {
        const auto* page = reinterpret_cast<const uchar*>(d.constData() + at);
        const qint64 granule = qFromLittleEndian<qint64>(page + 6);
        const quint32 pageSerial = qFromLittleEndian<quint32>(page + 14);
        const int segments = page[26];
        if (at + 27 + segments > d.size()) {
            break;
        }
        qsizetype body = 0;
        for (int i = 0; i < segments; ++i) {
            // The body length is the sum of the segment sizes.
            body += page[27 + i];
        }
        const QByteArray content = d.mid(at + 27 + segments, body);
        // The first page fixes the stream and its rate. A Vorbis identification header holds the
        // rate at byte 12; any other stream gives an empty result.
        if (rate == 0.0) {
            serial = pageSerial;
            if (content.startsWith("\x01vorbis") && content.size() >= 16) {
                rate = qFromLittleEndian<quint32>(content.constData() + 12);
            } else if (content.startsWith("OpusHead")) {
                rate = 48000;  // Opus counts its granules at 48 kHz
            } else {
                return {};
            }
        } else if (pageSerial == serial && granule > 0) {
            // Only pages of that stream with a positive granule count. For example, a granule of
            // 88200 at 44100 Hz is an end at 2.0 s.
            ends.push_back(static_cast<double>(granule) / rate);
        }
        at += 27 + segments + body;
    }
    return ends;
}

std::vector<float> DecodedMono(const QString& path, int sampleRate) {
    QTemporaryDir dir;
    const QString raw = dir.filePath("sound.f32");
    QByteArray out;
    // The first audio stream is mixed down to one channel at `sampleRate` and written as raw
    // 32-bit little-endian floats. An empty vector means ffmpeg failed. The temporary directory is
    // removed on return.
    if (testsupport::RunProgram(
            "ffmpeg",
            {"-hide_banner", "-nostdin", "-loglevel", "error", "-i", path, "-map", "0:a:0", "-ac",
             "1", "-ar", QString::number(sampleRate), "-f", "f32le", raw},
            &out) != 0) {
        return {};
    }
    const QByteArray bytes = testsupport::FileBytes(raw);
    // Trailing bytes that do not fill a whole float are dropped by the division.
    std::vector<float> samples(static_cast<size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

Match FindInSource(const std::vector<float>& source, const std::vector<float>& piece,
                   int sampleRate, double pieceFrom, double window, double searchFrom,
                   double searchTo) {
    // For example, at 1000 Hz a 0.5 s window is n = 500 samples, compared at every source offset
    // from searchFrom to searchTo. The returned position is in seconds, and the likeness is the
    // cosine of the two stretches, from -1 to 1.
    const auto n = static_cast<qsizetype>(std::llround(window * sampleRate));
    const auto from = static_cast<qsizetype>(std::llround(pieceFrom * sampleRate));
    const auto sourceSize = static_cast<qsizetype>(source.size());
    // A window that is empty, starts before the piece, runs past its end or is longer than the
    // source gives an empty Match.
    if (n <= 0 || from < 0 || from + n > static_cast<qsizetype>(piece.size()) || n > sourceSize) {
        return {};
    }
    const qsizetype lo = std::max<qsizetype>(0, std::llround(searchFrom * sampleRate));
    // `hi` is capped so that a whole window still fits in the source.
    const qsizetype hi = std::min<qsizetype>(sourceSize - n, std::llround(searchTo * sampleRate));
    const float* p = piece.data() + from;
    double pp = 0.0;
    for (qsizetype i = 0; i < n; ++i) {
        pp += double(p[i]) * p[i];
    }
    double ss = 0.0;  // the energy of the source's stretch at k, kept sliding
    for (qsizetype i = lo; i < std::min(lo + n, sourceSize); ++i) {
        ss += double(source[size_t(i)]) * source[size_t(i)];
    }
    Match best;
    // -2 is below any cosine, so it still stands at the end only if no offset was tried (lo > hi).
    best.likeness = -2.0;
    for (qsizetype k = lo; k <= hi; ++k) {
        const float* s = source.data() + k;
        double dot = 0.0;
        for (qsizetype i = 0; i < n; ++i) {
            dot += double(s[i]) * p[i];
        }
        // The 1e-20 floor keeps silent stretches from dividing by zero. They score a likeness near
        // 0.
        const double likeness = dot / std::sqrt(std::max(ss * pp, 1e-20));
        if (likeness > best.likeness) {
            best = {static_cast<double>(k) / sampleRate, likeness};
        }
        if (k + n < sourceSize) {
            // Moves the source energy on to offset k + 1 by adding sample k + n and dropping
            // sample k. The guard keeps s[n] inside the source.
            ss += double(s[n]) * s[n] - double(s[0]) * s[0];
        }
    }
    return best.likeness > -2.0 ? best : Match{};
}

QByteArray FlacSamples(const QString& path, qint64 skip, qint64 count) {
    QTemporaryDir dir;
    const QString raw = dir.filePath("samples.raw");
    // The output is headerless signed little-endian PCM. The skip and the count are in samples,
    // and a value of 0 or less leaves that option out; "+count" counts from the skip point.
    QStringList args{"-d", "-s", "-f", "--force-raw-format", "--endian=little", "--sign=signed"};
    if (skip > 0) {
        args << QString("--skip=%1").arg(skip);
    }
    if (count > 0) {
        args << QString("--until=+%1").arg(count);
    }
    if (QString error; !RunTool("flac", args << "-o" << raw << path, &error)) {
        // A failed decode is recorded as a test failure as well as returned empty, so a caller
        // comparing bytes still sees why.
        ADD_FAILURE() << "cannot decode " << path.toStdString() << ": " << error.toStdString();
        return {};
    }
    return testsupport::FileBytes(raw);
}

std::optional<FlacHeader> ReadFlacHeader(const QString& path) {
    QByteArray out;
    if (testsupport::RunProgram(
            "metaflac",
            {"--show-total-samples", "--show-bps", "--show-sample-rate", "--show-channels", path},
            &out) != 0) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = out.trimmed().split('\n');
    // The lines are read in the order the options are given: total samples, bits, rate, channels.
    // Any other number of lines means there is no usable header.
    if (lines.size() != 4) {
        return std::nullopt;
    }
    return FlacHeader{lines[0].trimmed().toLongLong(), lines[1].trimmed().toInt(),
                      lines[2].trimmed().toInt(), lines[3].trimmed().toInt()};
}

QString FlacFileProblem(const QString& path, const FlacHeader& expected) {
    QByteArray out;
    // An empty result means the file passed; otherwise the text says what is wrong. "flac -t"
    // first decodes the whole file to test it, then the header values must all equal `expected`.
    if (const int rc = testsupport::RunProgram("flac", {"-t", "-s", path}, &out); rc != 0) {
        return QString("flac -t failed (%1): %2").arg(rc).arg(out.trimmed());
    }
    const std::optional<FlacHeader> h = ReadFlacHeader(path);
    if (!h) {
        return "no FLAC header";
    }
    if (h->totalSamples != expected.totalSamples || h->bitsPerSample != expected.bitsPerSample ||
        h->sampleRate != expected.sampleRate || h->channels != expected.channels) {
        return QString("the header says %1 samples of %2 bits at %3 Hz in %4 channels")
            .arg(h->totalSamples)
            .arg(h->bitsPerSample)
            .arg(h->sampleRate)
            .arg(h->channels);
    }
    return {};
}

}  // namespace audioclips
