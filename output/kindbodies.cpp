/*
 * Turns an output kind and the grid's choices into the encoder's option body for the cut or the
 * join. kKinds holds one rule per kind: its body pattern, which program may use it, how the video
 * bit rate is found on Auto, and rates by audio quality. KindBody finds the rule, works out the
 * video, audio and sample rates, and fills the pattern with FillBody. It may also change the
 * caller's pixel count and frame-rate prefix. A bad grid value is recorded in a GridProblem, and
 * only the first report is kept.
 */
#include "output/kindbodies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "output/outputrules.h"

namespace output {

namespace {

// The grid's text for a value left to the program; every check compares it exactly, case included.
const QString kAuto = QStringLiteral("Auto");

// How a kind fills its video bit rate when the grid's is on "Auto".
enum class VideoRate {
    None,           // the body has no video bit rate
    Automatic,      // AutoVideoBitrate with the kind's base
    QuantizerOnly,  // the body has none; the cut still computes it for the quantizer option
    ByQuality,      // fixed rates by video quality (vob)
};

// Which program may choose a kind; FindKind skips the kinds that belong only to the other program.
enum class Scope { Both, CutOnly, JoinOnly };

// One kind. The body's fields: {V} video bit rate, {A} audio bit rate,
// {S} sample rate, {Z} size piece, {P} x264 preset.
struct KindRule {
    const char* key;
    Scope scope;
    const char* body;
    VideoRate videoRate;
    int base;                               // kbit/s at 320 x 240 for the automatic rate
    std::array<const char*, 3> audioRates;  // High / Normal / Low; null: not used
    // Sample rates by audio quality, in the order of audioRates.
    std::array<const char*, 3> sampleRates;
};

// A null first entry means the kind has no such field to fill, and KindBody leaves that rate
// empty.
constexpr std::array<const char*, 3> kNone = {nullptr, nullptr, nullptr};
constexpr std::array<const char*, 3> kSampleVideo = {"44100", "44100", "22050"};
constexpr std::array<const char*, 3> kSampleAudio = {"48000", "44100", "22050"};
constexpr std::array<const char*, 3> kRates256 = {"256k", "128k", "64k"};
constexpr std::array<const char*, 3> kRates320 = {"320k", "128k", "64k"};
constexpr std::array<const char*, 3> kRates256Low96 = {"256k", "128k", "96k"};
constexpr std::array<const char*, 3> kRates320Low96 = {"320k", "128k", "96k"};
constexpr std::array<const char*, 3> kRates128 = {"128k", "64k", "32k"};

// Searched in order by FindKind. The 3gp audio rates carry no "k" and go into the body as given.
const KindRule kKinds[] = {
    {"3gp",
     Scope::Both,
     "-vb {V} -ab {A} -ac 1 -ar 8000{Z}",
     VideoRate::Automatic,
     330,
     {"12200", "6700", "4750"},
     kNone},
    {"avi", Scope::Both, "-vcodec libxvid -vb {V} -acodec libmp3lame -ab {A} -ar {S}{Z}",
     VideoRate::Automatic, 847, kRates320, kSampleVideo},
    {"asf", Scope::Both, "-vcodec msmpeg4v2 -vb {V} -acodec wmav2 -ab {A} -ar {S}{Z}",
     VideoRate::Automatic, 512, kRates256, kSampleVideo},
    {"wmv", Scope::Both, "-vcodec wmv2 -vb {V} -acodec wmav2 -ab {A} -ar {S}{Z}",
     VideoRate::Automatic, 512, kRates256, kSampleVideo},
    {"flv", Scope::Both, "-vb {V} -ab {A} -ar {S}{Z}", VideoRate::Automatic, 512, kRates128,
     kSampleVideo},
    {"swf", Scope::Both, "-vb {V} -ab {A} -ar {S}{Z}", VideoRate::Automatic, 512, kRates128,
     kSampleVideo},
    {"f4v", Scope::Both,
     "-vcodec libx264 -vpre {P} -f flv -vb {V} -acodec libfaac -ab {A} -ar {S} -ac 2{Z}",
     VideoRate::Automatic, 512, kRates256, kSampleVideo},
    {"mkv", Scope::Both, "-vcodec libx264 -vpre {P} -vb {V}  -acodec libmp3lame -ab {A} -ar {S}{Z}",
     VideoRate::Automatic, 512, kRates320, kSampleVideo},
    {"mov",
     Scope::Both,
     "-vb {V} -ab {A} -ar {S}{Z}",
     VideoRate::Automatic,
     512,
     {"320k", "256k", "96k"},
     kSampleVideo},
    {"mp4", Scope::Both, "-vb {V} -ab {A} -ar {S}{Z}", VideoRate::Automatic, 512, kRates256Low96,
     kSampleVideo},
    {"mp4h264", Scope::Both, "-vcodec libx264 -vpre {P} -vb {V} -ab {A} -ar {S}{Z}",
     VideoRate::Automatic, 512, kRates256Low96, kSampleVideo},
    {"mpg", Scope::JoinOnly, "-vb {V} -ab {A} -ar {S}{Z}", VideoRate::Automatic, 512,
     kRates256Low96, kSampleVideo},
    {"mpg2", Scope::JoinOnly, "-vcodec mpeg2video -vb {V} -ab {A} -ar {S}{Z}", VideoRate::Automatic,
     512, kRates256Low96, kSampleVideo},
    {"ntsc-vcd", Scope::Both, "-target ntsc-vcd -vb 1150k -ab 224k -ar 44100{Z}",
     VideoRate::QuantizerOnly, 512, kNone, kNone},
    {"pal-vcd", Scope::Both, "-target pal-vcd -vb 1150k -ab 224k -ar 44100{Z}",
     VideoRate::QuantizerOnly, 512, kNone, kNone},
    {"ntsc-dvd", Scope::Both, "-target ntsc-dvd -ab {A} -ar {S}{Z}", VideoRate::QuantizerOnly, 512,
     kRates256Low96, kSampleVideo},
    {"pal-dvd", Scope::Both, "-target pal-dvd -ab {A} -ar {S}{Z}", VideoRate::QuantizerOnly, 512,
     kRates256Low96, kSampleVideo},
    {"rm", Scope::Both, "-vcodec rv20 -vb {V} -ab {A} -ar {S}{Z}", VideoRate::Automatic, 512,
     kRates256Low96, kSampleVideo},
    {"vob",
     Scope::Both,
     "-target dvd -vb {V} -ab {A} -ar {S}{Z}",
     VideoRate::ByQuality,
     0,
     {"320k", "192k", "96k"},
     {"48000", "48000", "44100"}},
    {"webm", Scope::CutOnly, "-vcodec libvpx -vb {V}  -acodec libvorbis -ab {A} -ar {S}{Z}",
     VideoRate::Automatic, 512, kRates320, kSampleVideo},
    {"aac", Scope::CutOnly, "-vn -ab {A} -ar {S}", VideoRate::None, 0, kRates256Low96,
     kSampleAudio},
    {"ac3", Scope::CutOnly, "-vn -ab {A} -ar {S}", VideoRate::None, 0, kRates320Low96,
     kSampleAudio},
    {"m4a", Scope::CutOnly, "-vn -ab {A} -ar {S}", VideoRate::None, 0, kRates256Low96,
     kSampleAudio},
    {"mp2", Scope::CutOnly, "-vn -ab {A} -ar {S}", VideoRate::None, 0, kRates320, kSampleAudio},
    {"mp3", Scope::CutOnly, "-vn -ab {A} -ar {S}", VideoRate::None, 0, kRates320, kSampleAudio},
    {"ogg", Scope::CutOnly, "-vn -acodec libvorbis -ab {A} -ar {S}", VideoRate::None, 0, kRates320,
     kSampleAudio},
    {"ra", Scope::CutOnly, "-vn  -ab {A} -ar {S}", VideoRate::None, 0, kRates256Low96,
     kSampleVideo},
    {"wma", Scope::CutOnly, "-vn  -acodec wmav2 -ab {A} -ar {S}", VideoRate::None, 0, kRates320,
     kSampleAudio},
    {"aiff", Scope::CutOnly, "-vn  -ar {S}", VideoRate::None, 0, kNone, kSampleAudio},
    {"flac", Scope::CutOnly, "-vn  -ar {S}", VideoRate::None, 0, kNone, kSampleAudio},
    {"wav", Scope::CutOnly, "-vn  -ar {S}", VideoRate::None, 0, kNone, kSampleAudio},
};

const KindRule* FindKind(JobProgram program, const QString& key) {
    // Both always matches; the cut passes over JoinOnly kinds and the join passes over CutOnly
    // kinds.
    const Scope excluded = program == JobProgram::Cut ? Scope::JoinOnly : Scope::CutOnly;
    for (const KindRule& k : kKinds) {
        if (k.scope != excluded && key == QLatin1String(k.key)) {
            return &k;
        }
    }
    return nullptr;
}

int QualityIndex(int quality) {
    // Out-of-range qualities go to the nearest end; the result indexes the three-entry tables.
    return std::clamp(quality, kQualityHigh, kQualityLow);
}

void Report(GridProblem& problem, GridField field, const QString& message) {
    // A later report never replaces the first.
    if (!problem) {
        problem.field = field;
        problem.message = message;
    }
}

// A bit rate typed in the grid, in kbit/s, in the form the encoder reads:
// digits followed by k or K. Digits alone gain a "k" (the encoder would read
// them as bits per second). A value without digits is reported.
QString EncoderBitrate(const QString& value, GridField field, const char* caption,
                       const char* example, GridProblem& problem) {
    // "800" gives "800k" and "800K" stays as typed; "k" alone or "8o0" is reported and returned
    // unchanged.
    const bool suffix = value.endsWith(QLatin1Char('k'), Qt::CaseInsensitive);
    const QString digits = suffix ? value.chopped(1) : value;
    if (!digits.isEmpty() && IsDigitsOnly(digits)) {
        return suffix ? value : value + QLatin1Char('k');
    }
    Report(problem, field,
           QStringLiteral("%1 \"%2\" is not a bit rate. Please enter a number of kbit/s such as "
                          "%3, or choose Auto.")
               .arg(QLatin1String(caption), value, QLatin1String(example)));
    return value;
}

// Substitutes the {X} fields of a body once, left to right.
QString FillBody(const char* pattern, const QString& vrate, const QString& arate,
                 const QString& srate, const QString& size, const QString& preset) {
    QString out;
    for (const char* p = pattern; *p != '\0'; ++p) {
        // A field is exactly three characters. Checking p[1] first keeps p[2] from being read past
        // the terminator, and an unknown letter keeps only the letter, so "{Q}" becomes "Q".
        if (p[0] == '{' && p[1] != '\0' && p[2] == '}') {
            switch (p[1]) {
                case 'V':
                    out += vrate;
                    break;
                case 'A':
                    out += arate;
                    break;
                case 'S':
                    out += srate;
                    break;
                case 'Z':
                    out += size;
                    break;
                case 'P':
                    out += preset;
                    break;
                default:
                    out += QLatin1Char(p[1]);
                    break;
            }
            // Moves onto the '}', and the loop's ++p steps past it; substituted text is never
            // scanned again.
            p += 2;
            continue;
        }
        out += QLatin1Char(*p);
    }
    return out;
}

// The frame rate in the form the encoder reads; none when it is no rate above
// 0. The text is read as the grid accepted it: to the locale, else with a
// decimal point. A rate typed with a decimal point and nothing else goes
// through as typed; any other (a decimal comma, grouping) is written anew.
std::optional<QString> EncoderFrameRate(const QString& value, const QLocale& locale) {
    const QString t = value.trimmed();
    bool ok = false;
    // The locale is tried first, so "29,97" under a decimal-comma locale is read; the C locale
    // then catches "29.97".
    double v = locale.toDouble(t, &ok);
    if (!ok) {
        v = QLocale::c().toDouble(t, &ok);
    }
    if (!ok || !std::isfinite(v) || !(v > 0)) {
        return std::nullopt;
    }
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    QString digits = t;
    if (point >= 0) {
        digits.remove(point, 1);
    }
    // plain means digits with at most one point, neither first nor last. "29.97" goes through as
    // typed. Under a locale where "1.000" means 1000, the C reading 1 differs, so SecondsText
    // writes the value anew; ".5" and "25." are written anew too.
    const bool plain = IsDigitsOnly(digits) && point != 0 && point != t.size() - 1;
    bool same = false;
    if (plain && QLocale::c().toDouble(t, &same) == v && same) {
        return t;
    }
    return SecondsText(v);
}

bool IsAspectForEncoder(const QString& value) {
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return false;
    }
    const QString num = value.left(colon);
    const QString den = value.mid(colon + 1);
    auto positive = [](const QString& s) {
        // Digits only and not all zeros: "16:9" passes, while "0:9", "16:" and "4:3:1" fail.
        return !s.isEmpty() && IsDigitsOnly(s) && s.count(QLatin1Char('0')) < s.size();
    };
    return positive(num) && positive(den);
}

}  // namespace

QString SizePiece(int64_t width, int64_t height) {
    // The leading space lets the piece be appended straight onto a body, or left out as an empty
    // string.
    return QStringLiteral(" -s %1x%2").arg(width).arg(height);
}

int DimensionValue(const QString& text) {
    // NaN or a value outside int range gives 0, because both comparisons are written so that NaN
    // fails them.
    const double v = std::nearbyint(LeadingNumber(text));
    if (!(v > std::numeric_limits<int>::min()) || !(v < std::numeric_limits<int>::max())) {
        return 0;
    }
    return static_cast<int>(v);
}

QString PresetName(JobProgram program, int videoQuality) {
    // The cut always uses veryfast; the join picks from this table by its clamped video quality.
    if (program == JobProgram::Cut) {
        return QStringLiteral("libx264-veryfast");
    }
    static const std::array<const char*, 3> presets = {"libx264-default", "libx264-veryfast",
                                                       "libx264-ultrafast"};
    return QLatin1String(presets[QualityIndex(videoQuality)]);
}

Prefixes CommonPrefixes(const GridChoices& grid, const QLocale& locale, GridProblem& problem) {
    Prefixes p;
    if (grid.removeAudio) {
        p.removeAudio = QStringLiteral("-an ");
    }
    // Each prefix ends with a space so the prefixes can run together; a rejected value adds no
    // prefix and is reported.
    if (grid.frameRate != kAuto) {
        if (const auto rate = EncoderFrameRate(grid.frameRate, locale)) {
            p.frameRate = QStringLiteral("-r ") + *rate + QLatin1Char(' ');
        } else {
            Report(problem, GridField::FrameRate,
                   QStringLiteral("Frame Rate (FPS) \"%1\" is not a frame rate. Please enter a "
                                  "number of frames per second above 0 such as 25 or 29.97, or "
                                  "choose Auto.")
                       .arg(grid.frameRate));
        }
    }
    if (grid.aspectRate != kAuto) {
        if (IsAspectForEncoder(grid.aspectRate)) {
            p.aspect = QStringLiteral("-aspect ") + grid.aspectRate + QLatin1Char(' ');
        } else {
            Report(problem, GridField::AspectRate,
                   QStringLiteral("Aspect Rate \"%1\" is not an aspect ratio. Please enter two "
                                  "numbers above 0 joined by \":\" such as 16:9, or choose Auto.")
                       .arg(grid.aspectRate));
        }
    }
    return p;
}

Body KindBody(const BodyInputs& in, int64_t& targetPixels, Prefixes& prefixes,
              GridProblem& problem) {
    Body result;
    const KindRule* kind = FindKind(in.program, in.kind);
    // An unknown kind, or one of the other program only, gives a body with known false and empty
    // text, and leaves targetPixels and prefixes untouched.
    if (kind == nullptr) {
        return result;
    }
    // Set as soon as the kind is found, even when a grid value is reported later.
    result.known = true;
    const bool cut = in.program == JobProgram::Cut;
    const int vq = QualityIndex(in.videoQuality);
    const int aq = QualityIndex(in.audioQuality);
    const QString key = QLatin1String(kind->key);
    const QString pattern = QLatin1String(kind->body);
    // Only a body with {V} checks a typed video rate; for any other body the rate goes unchecked
    // and FillBody never places it.
    const bool usesVideoRate = pattern.contains(QLatin1String("{V}"));

    QString size = in.size;
    // A 3gp with no chosen size is forced to 176 x 144, and the caller's pixel count follows it
    // (176 * 144 = 25344).
    if (key == QLatin1String("3gp") && in.sizeIndex == 0) {
        size = SizePiece(176, 144);
        targetPixels = 25344;
    }

    QString vrate;
    const bool videoAuto = in.grid.videoBitrate == kAuto;
    if (!videoAuto) {
        vrate = in.grid.videoBitrate;
        if (usesVideoRate) {
            vrate =
                EncoderBitrate(vrate, GridField::VideoBitrate, "Video Bitrate", "1000k", problem);
        }
    } else if (kind->videoRate == VideoRate::ByQuality) {
        static const std::array<const char*, 3> vobRates = {"3800k", "3300k", "768k"};
        vrate = QLatin1String(vobRates[vq]);
    } else if (kind->videoRate == VideoRate::Automatic ||
               (cut && kind->videoRate == VideoRate::QuantizerOnly)) {
        AutoRateInputs a;
        a.targetPixels = targetPixels;
        a.baseVideoBitrate = kind->base;
        a.videoQuality = vq;
        // Only the cut passes the source's bit rate and frame; the join leaves those inputs as
        // AutoRateInputs has them.
        if (cut) {
            a.sourceBitrate = in.sourceBitrate;
            a.sourceWidth = in.sourceWidth;
            a.sourceHeight = in.sourceHeight;
        }
        const AutoRate rate = AutoVideoBitrate(a);
        vrate = rate.rate;
        if (cut) {
            result.quantizer = rate.quantizerOption;
        }
    }
    // rm is held at 1000k whether its rate was typed or automatic.
    if (key == QLatin1String("rm") && LeadingNumber(vrate) > 1000) {
        vrate = QStringLiteral("1000k");
    }
    // Only the exact keys match, so mp4h264 keeps no frame rate of its own. This writes into the
    // caller's prefixes, and only when the grid set none.
    if ((key == QLatin1String("mov") || key == QLatin1String("mp4")) &&
        prefixes.frameRate.isEmpty()) {
        prefixes.frameRate = QStringLiteral("-r 29.97 ");
    }

    QString arate;
    // A null first entry means no {A} is filled, and a typed audio rate is not checked.
    if (kind->audioRates[0] != nullptr) {
        if (in.grid.audioBitrate == kAuto) {
            arate = QLatin1String(kind->audioRates[aq]);
        } else {
            // With the audio removed the encoder never reads it (and the item is hidden).
            GridProblem ignored;
            arate = EncoderBitrate(in.grid.audioBitrate, GridField::AudioBitrate, "Audio Bitrate",
                                   "128k", in.grid.removeAudio ? ignored : problem);
        }
    }
    QString srate;
    if (kind->sampleRates[0] != nullptr) {
        // On Auto the audio quality picks the rate; kRates320 at index 1, for example, gives
        // "128k".
        if (in.grid.sampleRate == kAuto) {
            srate = QLatin1String(kind->sampleRates[aq]);
        } else {
            srate = in.grid.sampleRate;
            // A value that is not all digits is reported but still substituted; with the problem
            // set, the caller must not use the text.
            if (srate.isEmpty() || !IsDigitsOnly(srate)) {
                Report(problem, GridField::SampleRate,
                       QStringLiteral("Sample Rate \"%1\" is not a sample rate. Please enter a "
                                      "number of samples per second such as 44100, or choose "
                                      "Auto.")
                           .arg(srate));
            }
        }
    }
    // The preset is worked out for every kind; a body without {P} never uses it.
    result.text = FillBody(kind->body, vrate, arate, srate, size, PresetName(in.program, vq));
    return result;
}

}  // namespace output
