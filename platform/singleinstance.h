#pragma once

// One running instance per program title and user: the program listens on a local
// socket named after its window title, and another program (or a second start)
// asks it to come forward instead of looking for its window.

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QWidget;

namespace platform {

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
    QString SocketName() const { return name_; }

  signals:
    void ShowRequested();

  private:
    void OnConnection();

    QString name_;
    QLocalServer* server_;
    QPointer<QWidget> window_;
};

// Shows, raises and flashes the window without changing a minimised state.
void BringWindowForward(QWidget* window);

// Asks the instance listening for `title` to bring its window forward.
// True when an instance answered; false when none runs.
bool BringRunningInstanceForward(const QString& title, int timeoutMs = 3000);

}  // namespace platform
