#pragma once

// One running instance per program title and user: the program listens on a local
// socket named after its window title, and another program (or a second start)
// asks it to come forward instead of looking for its window.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QLocalServer;
class QWidget;

namespace platform {

// Draws the user's attention to a window for `ms` milliseconds (0 would mean until
// the window is activated): the desktop's alert by default.
using AlertFunction = std::function<void(QWidget* window, int ms)>;

// The local socket name for a window title; unique per user.
QString SocketNameForTitle(const QString& title);

// Listens for "show" requests for the window of one title.
class SingleInstanceServer : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstanceServer(const QString& title, QObject* parent = nullptr);
    ~SingleInstanceServer() override;

    // Starts listening. A socket left behind by an ended process is taken over;
    // false when another live instance already listens (or listening failed).
    bool Listen();
    // The window a request shows, raises and flashes.
    void SetWindow(QWidget* window) { window_ = window; }
    // How the window is flashed (the desktop's alert unless set).
    void SetAlert(AlertFunction alert) { alert_ = std::move(alert); }

  signals:
    void ShowRequested();

  private:
    void OnConnection();

    QString name_;
    QLocalServer* server_;
    QPointer<QWidget> window_;
    AlertFunction alert_;
};

// How long one flash of a window lasts: one blink of the text cursor (a second
// when the desktop gives no blink time).
int FlashOnceMs();

// Shows, raises and flashes the window once, without changing a minimised state.
void BringWindowForward(QWidget* window, const AlertFunction& alert = {});

// Asks the instance listening for `title` to bring its window forward.
// True when an instance answered; false when none runs.
bool BringRunningInstanceForward(const QString& title, int timeoutMs = 3000);

}  // namespace platform
