#pragma once

// The progress shown on the program's taskbar button. Desktops that show
// progress on launcher icons (KDE Plasma, Dock to Dock, Unity and others) take it
// as the freedesktop launcher-entry signal on the session bus, for the program's
// desktop entry; without a session bus nothing is sent and nothing is shown.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace platform {

// The launcher-entry signal for one state: the application URI
// ("application://fendrel.desktop") and the properties to send.
struct LauncherEntryUpdate {
    QString appUri;
    QVariantMap properties;  // "progress" (0.0 to 1.0), "progress-visible"
};
LauncherEntryUpdate MakeLauncherEntryUpdate(const QString& desktopId, int value, bool visible);

class TaskbarProgress : public QObject {
    Q_OBJECT
  public:
    // `desktopId` names the desktop entry without ".desktop" ("fendrel").
    explicit TaskbarProgress(const QString& desktopId, QObject* parent = nullptr);

    // The progress value in percent (0 to 100); shows the progress.
    void SetValue(int percent);
    // 0 shows no progress; any other state shows the progress value.
    void SetState(int state);

    int Value() const { return value_; }
    int State() const { return state_; }
    bool Visible() const { return state_ != 0; }

    // Where the updates go; the default sends them on the session bus when there
    // is one. Tests put a recorder here.
    void SetSender(std::function<void(const LauncherEntryUpdate&)> sender);

  private:
    void Send();

    QString desktopId_;
    int value_ = 0;
    int state_ = 0;
    std::function<void(const LauncherEntryUpdate&)> sender_;
};

// Sends one update as the signal com.canonical.Unity.LauncherEntry.Update on
// the session bus; false when there is no session bus or sending failed.
bool SendLauncherEntryUpdate(const LauncherEntryUpdate& update);

}  // namespace platform
