#pragma once

// The signals that ask a program to end: SIGTERM, SIGHUP (its terminal was
// closed) and SIGINT (Ctrl+C in it). Without a handler the program would die
// at once and leave its job half done; here each is turned into a Qt signal
// on the GUI thread, so that the program can end its job as Stop does and
// exit. The handler itself only writes the signal's number into a pipe, which
// a socket notifier reads in the event loop.

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers; one object at a time. The default handling is
    // back when it is destroyed.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the handlers could not be installed.
    bool IsActive() const { return notifier_ != nullptr; }

  signals:
    void Received(int signal);

  private:
    void Read();

    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Ends the program on `signal` as its user would: every window is closed (a
// modal one first: the progress dialog closes as its Stop does, a main window
// stops its media and saves its settings), then every event loop ends and
// QCoreApplication::exec returns 128 + `signal`.
void EndProgram(int signal);

}  // namespace platform
