/*
 * Turns SIGTERM, SIGHUP and SIGINT into the Qt signal Received through a pipe that the signal
 * handler writes and the event loop reads. The constructor creates the pipe, publishes its writing
 * end in the atomic writeEnd, connects a socket notifier on the reading end to Read, and only then
 * installs the handlers. Read turns each byte into one Received. The destructor restores default
 * handling before it clears writeEnd and closes the pipe, so a late signal finds no handler that
 * writes.
 */
#include "platform/terminationsignals.h"

#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's writing end, for the handler (which can reach nothing else).
std::atomic<int> writeEnd{-1};

void OnSignal(int signal) {
    // The write can change errno, and the interrupted code must find errno as it left it, so it is
    // saved here and restored afterwards.
    const int saved = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // The pipe is non-blocking: when it is full the byte is dropped rather than stalling the
        // handler, and nothing more can be done about it inside a handler.
        [[maybe_unused]] const ssize_t n = ::write(fd, &number, 1);
    }
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // When another object is active or pipe2 fails, both ends stay at -1, so IsActive is false and
    // the destructor returns at once.
    if (writeEnd.load() >= 0 || ::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    // The end is published before sigaction, so a signal that arrives right after installation
    // finds the pipe.
    writeEnd.store(pipe_[1]);
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::Read);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted elsewhere resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) {
        ::sigaction(s, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (pipe_[1] < 0) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int s : kSignals) {
        ::sigaction(s, &action, nullptr);
    }
    // Cleared after the default handlers are back, which also lets a later object pass the check
    // in the constructor.
    writeEnd.store(-1);
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationSignals::Read() {
    unsigned char number = 0;
    // Reads until the drained non-blocking pipe fails, so several signals queued before the
    // notifier fires each give one Received.
    while (::read(pipe_[0], &number, 1) == 1) {
        emit Received(number);
    }
}

void EndProgram(int signal) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::closeAllWindows();
    }
    // For example, SIGINT (2) makes exec return 130.
    QCoreApplication::exit(128 + signal);
}

}  // namespace platform
