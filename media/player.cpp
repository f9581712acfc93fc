#include "media/player.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaObject>
#include <QSaveFile>
#include <QWidget>
#include <clocale>
#include <vector>

#include "media/player_logic.h"
#include "media/probe.h"

namespace media {

namespace {

// Ids of the observed properties, handed back in the change events.
enum : uint64_t { kObserveTimePos = 1, kObservePause, kObserveEof };

// Audio goes to the desktop's output; KV_PLAYER_AO chooses the drivers instead
// ("null" in the tests).
QByteArray ChosenAudioOutputs() {
    return AudioOutputs(qEnvironmentVariable("KV_PLAYER_AO"), QFileInfo::exists("/dev/snd"))
        .toUtf8();
}

// The picture of mpv's "screenshot-raw" result (a map with w, h, stride,
// format "bgr0" and data); a null image when it is not that.
QImage ImageFromScreenshot(const mpv_node& node) {
    if (node.format != MPV_FORMAT_NODE_MAP) {
        return {};
    }
    int64_t w = 0, h = 0, stride = 0;
    QByteArray format;
    const mpv_byte_array* data = nullptr;
    for (int i = 0; i < node.u.list->num; ++i) {
        const char* key = node.u.list->keys[i];
        const mpv_node& v = node.u.list->values[i];
        if (v.format == MPV_FORMAT_INT64) {
            if (qstrcmp(key, "w") == 0) {
                w = v.u.int64;
            } else if (qstrcmp(key, "h") == 0) {
                h = v.u.int64;
            } else if (qstrcmp(key, "stride") == 0) {
                stride = v.u.int64;
            }
        } else if (v.format == MPV_FORMAT_STRING && qstrcmp(key, "format") == 0) {
            format = v.u.string;
        } else if (v.format == MPV_FORMAT_BYTE_ARRAY && qstrcmp(key, "data") == 0) {
            data = v.u.ba;
        }
    }
    if (format != "bgr0" || !data || w <= 0 || h <= 0 || stride < w * 4 ||
        static_cast<int64_t>(data->size) < stride * h) {
        return {};
    }
    const QImage view(static_cast<const uchar*>(data->data), static_cast<int>(w),
                      static_cast<int>(h), static_cast<qsizetype>(stride), QImage::Format_RGB32);
    return view.copy();  // mpv frees the data with the node
}

}  // namespace

MpvPlayer::MpvPlayer(QObject* parent) : Player(parent) {}

MpvPlayer::~MpvPlayer() {
    if (video_) {
        delete video_.data();
    }
    DestroyCore();
}

bool MpvPlayer::LibrariesLoaded() const {
    return mpv_ != nullptr;
}

// libmpv is a system library: the folder of the original codec libraries is not
// needed; loading means starting an mpv core.
bool MpvPlayer::LoadLibraries(const QString&) {
    return EnsureCore();
}

bool MpvPlayer::EnsureCore() {
    if (mpv_) {
        return true;
    }
    // mpv refuses to work under a locale whose numbers are not C's; Qt set the
    // user's locale at start-up. Qt's own number formatting does not use it.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* handle = mpv_create();
    if (!handle) {
        lastError_ = QStringLiteral("The video library (libmpv) could not be started.");
        return false;
    }
    const std::vector<std::pair<const char*, QByteArray>> options = {
        {"config", "no"},
        {"terminal", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"resume-playback", "no"},
        {"stop-screensaver", "no"},
        {"idle", "yes"},
        {"keep-open", "yes"},
        {"vo", "libmpv"},
        {"hwdec", "no"},
        {"ao", ChosenAudioOutputs()},
        {"audio-fallback-to-null", "yes"},
        {"audio-display", "no"},
        {"sub-auto", "no"},
        {"osd-level", "0"},
        {"hr-seek", "default"},
        // mpv's software renderer aborts on a frame that asks for a quarter
        // turn (its crop of the turned picture runs outside the image), so
        // mpv never turns a picture itself: Open puts the turn into the
        // video filters instead, where the frames come out upright.
        {"video-rotate", "no"},
        // Packets already read stay seekable in mpv's own cache, where it
        // knows every keyframe: exact seeks into them start at the right one
        // even in files without a seek index.
        {"demuxer-seekable-cache", "yes"},
        {"screenshot-format", "jpg"},
        {"screenshot-jpeg-quality", "90"},
        {"volume", QByteArray::number(MpvVolume(volume_), 'f', 4)},
        {"mute", mute_ ? "yes" : "no"},
    };
    for (const auto& [name, value] : options) {
        mpv_set_option_string(handle, name, value.constData());  // an unknown option is skipped
    }
    if (mpv_initialize(handle) < 0) {
        mpv_terminate_destroy(handle);
        lastError_ = QStringLiteral("The video library (libmpv) could not be initialised.");
        return false;
    }
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&render_, handle, params) < 0) {
        render_ = nullptr;
        mpv_terminate_destroy(handle);
        lastError_ = QStringLiteral("The video library (libmpv) offers no software renderer.");
        return false;
    }
    mpv_ = handle;
    mpv_render_context_set_update_callback(render_, &MpvPlayer::OnRenderUpdate, this);
    mpv_observe_property(mpv_, kObserveTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, kObservePause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, kObserveEof, "eof-reached", MPV_FORMAT_FLAG);
    mpv_request_log_messages(mpv_, "error");
    mpv_set_wakeup_callback(mpv_, &MpvPlayer::OnWakeup, this);
    return true;
}

void MpvPlayer::DestroyCore() {
    if (!mpv_) {
        return;
    }
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    if (render_) {
        mpv_render_context_set_update_callback(render_, nullptr, nullptr);
        mpv_render_context_free(render_);  // before the core, as mpv requires
        render_ = nullptr;
    }
    mpv_terminate_destroy(mpv_);
    mpv_ = nullptr;
}

// Called on one of mpv's threads: only hands the work to the GUI thread, once.
void MpvPlayer::OnWakeup(void* self) {
    auto* player = static_cast<MpvPlayer*>(self);
    if (!player->drainPosted_.exchange(true)) {
        QMetaObject::invokeMethod(
            player,
            [player] {
                player->drainPosted_ = false;
                player->DrainEvents();
            },
            Qt::QueuedConnection);
    }
}

void MpvPlayer::OnRenderUpdate(void* self) {
    auto* player = static_cast<MpvPlayer*>(self);
    player->renderWanted_ = true;
    if (!player->renderPosted_.exchange(true)) {
        QMetaObject::invokeMethod(
            player,
            [player] {
                player->renderPosted_ = false;
                if (player->renderWanted_) {
                    player->RenderFrame();
                }
            },
            Qt::QueuedConnection);
    }
}

void MpvPlayer::DrainEvents() {
    while (mpv_) {
        const mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            break;
        }
        HandleEvent(*event);
    }
}

// Every branch reads what it needs from the event before it emits a signal: a
// slot may call into the player, and the event is mpv's until the next wait.
void MpvPlayer::HandleEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_START_FILE: {
            const auto* start = static_cast<const mpv_event_start_file*>(event.data);
            if (opening_ && !open_.started &&
                (open_.entry < 0 || start->playlist_entry_id == open_.entry)) {
                open_.started = true;
                open_.entry = start->playlist_entry_id;
            }
            break;
        }
        case MPV_EVENT_FILE_LOADED:
            if (opening_ && open_.started) {
                open_.loaded = true;
            }
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (opening_ && open_.loaded) {
                open_.restarted = true;
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event.data);
            if (opening_) {
                if (open_.started && end->playlist_entry_id == open_.entry && !open_.failed) {
                    open_.failed = true;
                    if (end->reason == MPV_END_FILE_REASON_ERROR) {
                        open_.error = QString::fromUtf8(mpv_error_string(end->error));
                    } else if (end->reason == MPV_END_FILE_REASON_REDIRECT) {
                        open_.error = QStringLiteral("it is a playlist, not a media file");
                    } else {
                        open_.error = QStringLiteral("it holds nothing to play");
                    }
                }
            } else if (loaded_ && end->playlist_entry_id == entry_) {
                // The open file ended by an error while playing; nothing stays open.
                loaded_ = false;
                hasVideo_ = false;
                emittedState_ = playstate::kClosed;
            }
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* message = static_cast<const mpv_event_log_message*>(event.data);
            // The player's own summary of a failure, not the messages of the
            // libraries below it or of the audio and video outputs.
            if (opening_ && message->log_level <= MPV_LOG_LEVEL_ERROR &&
                qstrcmp(message->prefix, "cplayer") == 0) {
                const QString text = QString::fromUtf8(message->text).trimmed();
                if (!text.isEmpty()) {
                    open_.detail = text;
                }
            }
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            if (event.reply_userdata == kObserveTimePos) {
                if (property->format == MPV_FORMAT_DOUBLE && loaded_ && !opening_) {
                    const double seconds = *static_cast<const double*>(property->data);
                    emit PositionChanged(MicrosFromSeconds(seconds));
                }
            } else if (event.reply_userdata == kObservePause) {
                if (property->format == MPV_FORMAT_FLAG) {
                    OnPauseChanged(*static_cast<const int*>(property->data) != 0);
                }
            } else if (event.reply_userdata == kObserveEof) {
                OnEndChanged(property->format == MPV_FORMAT_FLAG &&
                             *static_cast<const int*>(property->data) != 0);
            }
            break;
        }
        default:
            break;
    }
}

void MpvPlayer::OnPauseChanged(bool paused) {
    paused_ = paused;
    if (loaded_ && !opening_ && !atEnd_) {
        EmitState(paused ? playstate::kPaused : playstate::kPlaying);
    }
}

void MpvPlayer::OnEndChanged(bool atEnd) {
    if (atEnd == atEnd_) {
        return;
    }
    atEnd_ = atEnd;
    if (!atEnd) {
        rewinding_ = false;
    }
    if (!loaded_ || opening_) {
        return;
    }
    if (!atEnd) {
        EmitState(paused_ ? playstate::kPaused : playstate::kPlaying);
    } else if (!seekWhilePaused_) {
        // Played to the end (a seek to the end while paused is not an end of play).
        EmitState(playstate::kEnded);
    } else {
        emittedState_ = playstate::kStopped;
    }
}

void MpvPlayer::EmitState(int state) {
    if (state == emittedState_) {
        return;
    }
    emittedState_ = state;
    emit StateChanged(state);
}

bool MpvPlayer::Open(const QString& path, QWidget* target, bool startPaused) {
    lastError_.clear();
    if (!EnsureCore()) {
        return false;
    }
    StopMedia();
    if (const QString problem = PathProblem(path); !problem.isEmpty()) {
        lastError_ = problem;
        HidePicture();
        return false;
    }
    UseVideoWidgetIn(target);

    // The facts every part of the component agrees on: the frame size, the
    // turn the picture needs and the length (which mpv underrates for files
    // without an index, such as a recording whose recorder was killed).
    QString probeError;
    const std::optional<MediaFacts> facts = ProbeMedia(path, &probeError);
    const StreamFacts* videoFacts = facts ? facts->Video() : nullptr;
    TurnPictureUpright(videoFacts);
    SetSeekOffsetFor(path, facts);

    StartLoading(path, startPaused);
    AwaitFirstPicture();
    if (open_.failed) {
        // mpv logs some reasons just after it reports the file's end. The stop
        // returns once the player has moved on, so they are read now, with
        // this file's, and never mistaken for the reason of the next file.
        Command({"stop"});
        DrainEvents();
        opening_ = false;
        lastError_ = OpenFailureText(path, open_.error, open_.detail);
        HidePicture();
        return false;
    }
    opening_ = false;
    ShowLoadedFile(facts, target, startPaused);
    return true;
}

// The picture is cleared and the video widget hidden until a file shows in it.
void MpvPlayer::HidePicture() {
    if (video_) {
        video_->ClearPicture();
        video_->hide();
    }
}

// The video widget fills `target` (a new one when it belonged to another), blank
// and hidden; without a target the player draws into no widget.
void MpvPlayer::UseVideoWidgetIn(QWidget* target) {
    if (video_ && video_->parentWidget() != target) {
        delete video_.data();
    }
    if (target && !video_) {
        video_ = new VideoWidget(target);
    }
    HidePicture();
}

void MpvPlayer::TurnPictureUpright(const StreamFacts* videoFacts) {
    const QByteArray turn = UprightFilter(videoFacts ? videoFacts->rotation : 0).toUtf8();
    mpv_set_property_string(mpv_, "vf", turn.constData());
}

// An exact seek asks the demuxer for an earlier point and decodes on to the
// target. In a file without a seek index the demuxer lands on any packet near
// that point and the picture only starts at the next keyframe: ask from one
// keyframe distance earlier, so that keyframe comes before the target.
void MpvPlayer::SetSeekOffsetFor(const QString& path, const std::optional<MediaFacts>& facts) {
    double demuxerOffset = 0;
    if (facts && SeeksWithoutIndex(facts->formatName)) {
        demuxerOffset = DemuxerOffsetFor(LongestKeyframeGap(path));
    }
    mpv_set_property(mpv_, "hr-seek-demuxer-offset", MPV_FORMAT_DOUBLE, &demuxerOffset);
}

// Hands the file to mpv, paused or not; its events now count for this opening.
void MpvPlayer::StartLoading(const QString& path, bool startPaused) {
    SetFlag("pause", startPaused);
    seekWhilePaused_ = false;
    open_ = {};
    opening_ = true;
    const QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const char* args[] = {"loadfile", file.constData(), "replace", nullptr};
    mpv_node result{};
    if (mpv_command_ret(mpv_, args, &result) < 0) {
        open_.failed = true;
        open_.error = QStringLiteral("the player did not accept it");
        return;
    }
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0 &&
                result.u.list->values[i].format == MPV_FORMAT_INT64) {
                open_.entry = result.u.list->values[i].u.int64;
            }
        }
    }
    mpv_free_node_contents(&result);
}

// Waits for the first picture (or the audio) while handling mpv's events and
// drawing what it asks for, so media-opened comes before Open returns; a file
// that has not loaded within the read timeout has failed.
void MpvPlayer::AwaitFirstPicture() {
    QElapsedTimer clock;
    clock.start();
    while (!open_.failed && !(open_.loaded && open_.restarted)) {
        if (renderWanted_) {
            RenderFrame();
        }
        if (clock.elapsed() > readTimeoutMs_) {
            open_.failed = true;
            open_.error = QStringLiteral("it did not load within %1 seconds")
                              .arg(QString::number(readTimeoutMs_ / 1000.0, 'g', 4));
            break;
        }
        for (const mpv_event* event = mpv_wait_event(mpv_, 0.01); event->event_id != MPV_EVENT_NONE;
             event = mpv_wait_event(mpv_, 0)) {
            HandleEvent(*event);
        }
    }
}

// The loaded file's frame size, the probe's where it knows one; 0 x 0 for a
// file without a picture. Notes whether the file has video.
QSize MpvPlayer::LoadedFrameSize(const StreamFacts* videoFacts) {
    const QByteArray videoTrack = [this] {
        char* vid = mpv_get_property_string(mpv_, "vid");
        const QByteArray text(vid ? vid : "no");
        mpv_free(vid);
        return text;
    }();
    int64_t width = 0;
    int64_t height = 0;
    hasVideo_ = videoTrack != "no" &&
                mpv_get_property(mpv_, "width", MPV_FORMAT_INT64, &width) >= 0 &&
                mpv_get_property(mpv_, "height", MPV_FORMAT_INT64, &height) >= 0 && width > 0;
    if (!hasVideo_) {
        return QSize(0, 0);
    }
    if (videoFacts && videoFacts->width > 0 && videoFacts->height > 0) {
        return QSize(videoFacts->width, videoFacts->height);
    }
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

// The loaded file's length, the probe's where it knows one.
Int64Pair MpvPlayer::LoadedLength(const std::optional<MediaFacts>& facts) const {
    if (facts && facts->durationUs > 0) {
        return Int64Pair::FromInt64(facts->durationUs);
    }
    double duration = 0;
    mpv_get_property(mpv_, "duration", MPV_FORMAT_DOUBLE, &duration);
    return MicrosFromSeconds(duration);
}

// The file has loaded: the player takes its sizes and state, shows its picture
// in the target and tells media-opened (and, with a picture, that it is ready).
void MpvPlayer::ShowLoadedFile(const std::optional<MediaFacts>& facts, QWidget* target,
                               bool startPaused) {
    entry_ = open_.entry;
    loaded_ = true;
    source_ = LoadedFrameSize(facts ? facts->Video() : nullptr);
    const Int64Pair length = LoadedLength(facts);
    display_ = target ? target->size() : source_;
    frame_ = source_;
    paused_ = GetFlag("pause", startPaused);
    atEnd_ = GetFlag("eof-reached", false);
    emittedState_ = PlayStateFor(true, paused_, atEnd_);
    if (video_ && hasVideo_) {
        video_->setGeometry(QRect(QPoint(0, 0), display_));
        video_->show();
    }
    emit MediaOpened(length, source_.width(), source_.height());
    if (hasVideo_ && loaded_) {
        RenderFrame();
        emit StateChanged(playstate::kVideoReady);
    }
}

QString MpvPlayer::LastError() const {
    return lastError_;
}

void MpvPlayer::StopMedia() {
    if (mpv_ && loaded_) {
        Command({"stop"});
    }
    loaded_ = false;
    hasVideo_ = false;
    atEnd_ = false;
    entry_ = -1;
    seekWhilePaused_ = false;
    rewinding_ = false;
    emittedState_ = playstate::kClosed;
    source_ = {};
}

void MpvPlayer::Close() {
    StopMedia();
    HidePicture();
}

void MpvPlayer::Pause() {
    SetFlag("pause", true);
}

void MpvPlayer::Resume() {
    seekWhilePaused_ = false;
    SetFlag("pause", false);
}

// Playing while standing at the end plays again from the start, as the end of the
// media reached by playing would have rewound; a paused seek to the end stays there.
void MpvPlayer::TogglePause() {
    if (IsPaused()) {
        if (StandsAtEnd()) {
            Seek(Int64Pair{}, 0, true);
            rewinding_ = GetFlag("eof-reached", false);
        }
        Resume();
    } else {
        Pause();
    }
}

// At the end: mpv has reached it, or the picture shown is the last one (a paused
// seek to the end shows the last frame without mpv taking the end as reached).
bool MpvPlayer::StandsAtEnd() const {
    if (!mpv_ || !loaded_) {
        return false;
    }
    if (GetFlag("eof-reached", false)) {
        return true;
    }
    double position = 0;
    double duration = 0;
    double fps = 0;
    if (mpv_get_property(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &position) < 0 ||
        mpv_get_property(mpv_, "duration", MPV_FORMAT_DOUBLE, &duration) < 0 || duration <= 0) {
        return false;
    }
    mpv_get_property(mpv_, "container-fps", MPV_FORMAT_DOUBLE, &fps);
    const double lastFrame = hasVideo_ && fps > 0 ? 1.0 / fps : 0;
    return duration - position <= lastFrame + 0.001;
}

// Playing goes on from where the player stands; it does not rewind at the end,
// so a frame refresh after a seek to the end stays there.
void MpvPlayer::Play() {
    Resume();
}

// At the end of the media the player stands still even before mpv has set its
// pause there.
bool MpvPlayer::IsPaused() const {
    return GetFlag("pause", true) || (loaded_ && !rewinding_ && GetFlag("eof-reached", false));
}

int MpvPlayer::PlayState() const {
    return PlayStateFor(loaded_, GetFlag("pause", true), GetFlag("eof-reached", false));
}

// Flag 4 (the rewind at the end of the stream) needs nothing more than an
// absolute seek: mpv leaves its end state on any seek.
void MpvPlayer::Seek(Int64Pair position, int, bool exact) {
    if (!mpv_ || !loaded_) {
        return;
    }
    if (position.ToInt64() < 0) {
        position = {};
    }
    if (GetFlag("pause", false)) {
        seekWhilePaused_ = true;
    }
    Command({"seek", SecondsText(position).toLatin1(), SeekMode(exact).toLatin1()});
}

void MpvPlayer::ApplySizes() {
    if (!video_) {
        return;
    }
    video_->setGeometry(0, 0, std::max(display_.width(), 0), std::max(display_.height(), 0));
    if (loaded_ && hasVideo_) {
        RenderFrame();  // a paused picture is drawn anew at the new size
    }
}

QWidget* MpvPlayer::VideoWindow() const {
    return loaded_ && hasVideo_ ? video_.data() : nullptr;
}

void MpvPlayer::SetVolume(int volume) {
    volume_ = ClampVolume(volume);
    if (mpv_) {
        double value = MpvVolume(volume_);
        mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &value);
    }
}

bool MpvPlayer::Mute() const {
    return GetFlag("mute", mute_);
}

void MpvPlayer::SetMute(bool mute) {
    mute_ = mute;
    SetFlag("mute", mute);
}

bool MpvPlayer::SaveFrame(const QString& jpegPath) {
    if (!mpv_ || !loaded_ || !hasVideo_) {
        lastError_ = QStringLiteral("There is no video frame to save.");
        return false;
    }
    // "video": the decoded (and upright) frame without anything drawn over
    // it. mpv gives it at the display aspect; it is brought back to the frame
    // size, the stored pixels that crop margins count in.
    const char* args[] = {"screenshot-raw", "video", nullptr};
    mpv_node result{};
    const int rc = mpv_command_ret(mpv_, args, &result);
    QImage picture;
    if (rc >= 0) {
        picture = ImageFromScreenshot(result);
        mpv_free_node_contents(&result);
    }
    if (picture.isNull()) {
        lastError_ = QStringLiteral("The frame could not be saved to \"%1\": %2.")
                         .arg(jpegPath, QString::fromUtf8(mpv_error_string(rc < 0 ? rc : 0)));
        return false;
    }
    if (source_.width() > 0 && source_.height() > 0 && picture.size() != source_) {
        picture = picture.scaled(source_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Written whole or not at all; an older file of that name is replaced.
    QSaveFile file(jpegPath);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "JPG", 90) || !file.commit()) {
        lastError_ = QStringLiteral("The frame could not be saved to \"%1\": %2.")
                         .arg(jpegPath, file.errorString());
        return false;
    }
    return true;
}

// Draws on every update request, whether or not mpv flags a new frame: when the
// GUI thread was busy for a while, mpv stops waiting, takes the waiting frame as
// shown and flags nothing more, so only drawing anyway puts it on the screen.
void MpvPlayer::RenderFrame() {
    renderWanted_ = false;
    if (!render_) {
        return;
    }
    mpv_render_context_update(render_);  // required after each update request
    FrameBuffer& buffer = video_ ? video_->Buffer() : scratch_;
    buffer.Resize(RenderSize(display_, frame_, source_));
    if (buffer.IsEmpty()) {
        return;
    }
    int size[2] = {buffer.Size().width(), buffer.Size().height()};
    size_t stride = buffer.Stride();
    char format[] = "bgr0";
    int block = 0;  // draw now; mpv's own clock times the pictures
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, buffer.Data()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(render_, params) < 0) {
        return;
    }
    buffer.MakeOpaque();
    if (video_) {
        video_->PictureRendered();
    }
}

void MpvPlayer::SetFlag(const char* name, bool value) {
    if (!mpv_) {
        return;
    }
    int flag = value ? 1 : 0;
    mpv_set_property(mpv_, name, MPV_FORMAT_FLAG, &flag);
}

bool MpvPlayer::GetFlag(const char* name, bool fallback) const {
    if (!mpv_) {
        return fallback;
    }
    int flag = 0;
    return mpv_get_property(mpv_, name, MPV_FORMAT_FLAG, &flag) >= 0 ? flag != 0 : fallback;
}

void MpvPlayer::Command(std::initializer_list<QByteArray> args) {
    if (!mpv_) {
        return;
    }
    std::vector<const char*> argv;
    for (const QByteArray& arg : args) {
        argv.push_back(arg.constData());
    }
    argv.push_back(nullptr);
    mpv_command(mpv_, argv.data());
}

std::unique_ptr<Player> CreatePlayer(QObject* parent) {
    return std::make_unique<MpvPlayer>(parent);
}

}  // namespace media
