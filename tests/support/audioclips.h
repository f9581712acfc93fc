#pragma once

// Songs made at test time by the tools users' songs come from (sox, oggenc,
// opusenc, flac, ffmpeg), and what tells where a piece of sound came from.
//
// Every song holds one signal: in each channel a tone whose pitch rises
// steadily through the song, so that no stretch of it sounds like another and
// the place in the source of any piece of decoded sound is found by comparing
// samples (FindInSource), whatever lossy codec it went through.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace audioclips {

struct SignalSpec {
    double seconds = 30.0;
    int sampleRate = 44100;
    int channels = 2;
    int bits = 16;  // 16 or 24
};

// Writes the signal as a WAV file (sox's "synth"); false (and `error`) when sox fails.
bool MakeSignalWav(const QString& path, const SignalSpec& spec, QString* error = nullptr);

// Encodes a WAV file with a tool, as a user's song is made; false (and
// `error`) when the tool fails or is missing.
// oggenc (Ogg Vorbis), with `options` such as {"-q", "-1"}.
bool EncodeWithOggenc(const QString& wav, const QString& ogg, const QStringList& options = {},
                      QString* error = nullptr);
// opusenc (Ogg Opus) with its default settings.
bool EncodeWithOpusenc(const QString& wav, const QString& opus, QString* error = nullptr);
// flac, keeping the WAV's bit depth; `picture` (a JPEG file) stored as the
// front cover where not empty.
bool EncodeWithFlac(const QString& wav, const QString& flac, const QString& picture = {},
                    QString* error = nullptr);
// A FLAC song of the signal made as a user's is: sox writes the WAV (at
// `path` + ".wav"), flac encodes it.
bool MakeFlacSong(const QString& path, const SignalSpec& spec, const QString& picture = {},
                  QString* error = nullptr);
// ffmpeg, with `codecOptions` such as {"-c:a", "libvorbis"}; the container
// from the extension.
bool EncodeWithFfmpeg(const QString& wav, const QString& out, const QStringList& codecOptions,
                      QString* error = nullptr);

// The times in seconds at which the Ogg pages of the first stream of `path`
// end (their granule positions), in order; empty when it is no Ogg file.
std::vector<double> OggPageEnds(const QString& path);

// The first sound stream of `path` as ffmpeg decodes it, mixed to one channel
// at `sampleRate`; empty when it cannot be decoded.
std::vector<float> DecodedMono(const QString& path, int sampleRate);

// Where in `source` (decoded by DecodedMono at `sampleRate`) the `window`
// seconds of `piece` from `pieceFrom` seconds on match best, searched from
// `searchFrom` to `searchTo` seconds: the source's time of the piece's sample
// at `pieceFrom`, and how alike they are (1: the same up to loudness).
struct Match {
    double at = -1.0;
    double likeness = 0.0;
};
Match FindInSource(const std::vector<float>& source, const std::vector<float>& piece,
                   int sampleRate, double pieceFrom, double window, double searchFrom,
                   double searchTo);

// The samples of a FLAC file as the flac tool decodes them: interleaved,
// little-endian, signed, of the file's own bit depth. `skip` and `count`
// (when above 0) choose a range, in samples of one channel. When flac cannot
// decode it, the running test fails and the samples are empty.
QByteArray FlacSamples(const QString& path, qint64 skip = 0, qint64 count = 0);

// What the STREAMINFO header of a FLAC file says (metaflac).
struct FlacHeader {
    qint64 totalSamples = 0;  // per channel
    int bitsPerSample = 0;
    int sampleRate = 0;
    int channels = 0;
};
std::optional<FlacHeader> ReadFlacHeader(const QString& path);

// What is wrong with the FLAC file at `path`: "flac -t" fails (the file does
// not decode, or its sound does not match the MD5 sum of its header), or its
// header says other than `expected`. Gives "" when nothing is.
QString FlacFileProblem(const QString& path, const FlacHeader& expected);

}  // namespace audioclips
