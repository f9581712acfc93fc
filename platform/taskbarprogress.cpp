/*
 * Turns a progress percentage and a shown or hidden state into a launcher-entry Update signal and
 * hands it to a replaceable sender, which by default emits it on the session bus. TaskbarProgress
 * keeps the last value and state and sends a full update after every SetValue or SetState call.
 */
#include "platform/taskbarprogress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <algorithm>

namespace platform {

namespace {
constexpr char kInterface[] = "com.canonical.Unity.LauncherEntry";
constexpr char kPath[] = "/com/canonical/unity/launcherentry/korvane";
}  // namespace

LauncherEntryUpdate MakeLauncherEntryUpdate(const QString& desktopId, int value, bool visible) {
    LauncherEntryUpdate u;
    u.appUri = "application://" + desktopId + ".desktop";
    // The percent is clamped and scaled to a 0.0 to 1.0 fraction: 150 becomes 1.0, and 42 becomes
    // 0.42.
    u.properties.insert("progress", std::clamp(value, 0, 100) / 100.0);
    u.properties.insert("progress-visible", visible);
    return u;
}

bool SendLauncherEntryUpdate(const LauncherEntryUpdate& update) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "Update");
    signal << update.appUri << update.properties;
    return bus.send(signal);
}

TaskbarProgress::TaskbarProgress(const QString& desktopId, QObject* parent)
    : QObject(parent),
      desktopId_(desktopId),
      sender_([](const LauncherEntryUpdate& u) { SendLauncherEntryUpdate(u); }) {}

void TaskbarProgress::SetSender(std::function<void(const LauncherEntryUpdate&)> sender) {
    sender_ = std::move(sender);
}

void TaskbarProgress::SetValue(int percent) {
    value_ = std::clamp(percent, 0, 100);
    // Only an unset state of 0 is replaced; a state chosen earlier by SetState is kept.
    if (state_ == 0) {
        state_ = 2;  // setting a value shows the normal progress
    }
    Send();
}

void TaskbarProgress::SetState(int state) {
    state_ = state;
    Send();
}

void TaskbarProgress::Send() {
    if (sender_) {
        sender_(MakeLauncherEntryUpdate(desktopId_, value_, state_ != 0));
    }
}

}  // namespace platform
