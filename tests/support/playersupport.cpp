/*
 * Helpers for player tests: reading positions as seconds, scoring how much two pictures differ,
 * making a player without sound that waits long for files, showing a widget for it to draw on,
 * grabbing what its video window shows, and recording its signals. PlayerRecorder keeps every
 * signal in order until Clear.
 */
#include "playersupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cmath>

#include "media/player.h"
#include "testsupport.h"

namespace testsupport {

double Seconds(Int64Pair p) {
    // Divides by a million: 2500000 gives 2.5.
    return static_cast<double>(p.ToInt64()) / 1e6;
}

double PictureDifference(const QImage& a, const QImage& b, QSize at, Qt::TransformationMode mode) {
    // A missing picture scores 255, the most any channel can differ.
    if (a.isNull() || b.isNull()) {
        return 255;
    }
    // Both are scaled to `at` regardless of aspect so that pixels line up, and made RGB32 so qRed,
    // qGreen and qBlue read plain channels.
    const QImage sa =
        a.convertToFormat(QImage::Format_RGB32).scaled(at, Qt::IgnoreAspectRatio, mode);
    const QImage sb =
        b.convertToFormat(QImage::Format_RGB32).scaled(at, Qt::IgnoreAspectRatio, mode);
    double sum = 0;
    for (int y = 0; y < at.height(); ++y) {
        for (int x = 0; x < at.width(); ++x) {
            const QRgb pa = sa.pixel(x, y);
            const QRgb pb = sb.pixel(x, y);
            sum += std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb)) +
                   std::abs(qBlue(pa) - qBlue(pb));
        }
    }
    // Mean channel difference, 0 to 255: at 2 x 1, one pixel off by 30 in red alone gives 30 / 6 =
    // 5.
    return sum / (at.width() * at.height() * 3.0);
}

bool CreateSilentPlayer(std::unique_ptr<media::Player>& player) {
    // Set before the player is created and its libraries loaded.
    qputenv("KV_PLAYER_AO", "null");
    player = media::CreatePlayer();
    AllowSlowLoading(*player);
    return player->LoadLibraries(QString());
}

void AllowSlowLoading(media::Player& player) {
    auto* mpv = dynamic_cast<media::MpvPlayer*>(&player);
    ASSERT_NE(mpv, nullptr) << "not the real player";
    mpv->SetReadTimeout(kSlowReadMs);
}

std::unique_ptr<QWidget> ShowPlayerTarget(const QString& styleSheet) {
    auto target = std::make_unique<QWidget>();
    target->resize(320, 240);
    if (!styleSheet.isEmpty()) {
        target->setStyleSheet(styleSheet);
    }
    target->show();
    return target;
}

QImage Shown(const media::Player& player) {
    QWidget* video = player.VideoWindow();
    // A player without a video window gives a null image.
    return video ? video->grab().toImage() : QImage();
}

void PlayerRecorder::Attach(media::Player& player) {
    QObject::connect(&player, &media::Player::MediaOpened, [this](Int64Pair d, int w, int h) {
        opened.push_back({d, w, h});
    });
    QObject::connect(&player, &media::Player::PositionChanged,
                     [this](Int64Pair p) { positions.push_back(p); });
    QObject::connect(&player, &media::Player::StateChanged, [this](int s) { states.push_back(s); });
}

void PlayerRecorder::Clear() {
    opened.clear();
    positions.clear();
    states.clear();
}

bool PlayerRecorder::Saw(int state) const {
    // True if the state came at any time since the last Clear.
    return std::find(states.begin(), states.end(), state) != states.end();
}

}  // namespace testsupport
