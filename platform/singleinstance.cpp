#include "platform/singleinstance.h"

#include <unistd.h>
#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStyleHints>
#include <QWidget>

namespace platform {

namespace {
constexpr char kRequest[] = "show\n";
}  // namespace

QString SocketNameForTitle(const QString& title) {
    return QString("%1.%2").arg(title).arg(static_cast<qulonglong>(::getuid()));
}

SingleInstanceServer::SingleInstanceServer(const QString& title, QObject* parent)
    : QObject(parent), name_(SocketNameForTitle(title)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstanceServer::OnConnection);
}

SingleInstanceServer::~SingleInstanceServer() {
    server_->close();
}

bool SingleInstanceServer::Listen() {
    // A live instance answers a connection; a socket file left by an ended process does
    // not and is replaced (listening would silently take over a live one's name too).
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(500)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

void SingleInstanceServer::OnConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        const auto handle = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kRequest) {
                    BringWindowForward(window_, alert_);
                    emit ShowRequested();
                }
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        connect(socket, &QLocalSocket::disconnected, this, [socket, handle] {
            handle();
            socket->deleteLater();
        });
        handle();
    }
}

int FlashOnceMs() {
    const int blink = QGuiApplication::styleHints()->cursorFlashTime();
    return blink > 0 ? blink : 1000;
}

void BringWindowForward(QWidget* window, const AlertFunction& alert) {
    if (!window) {
        return;
    }
    if (!window->isVisible()) {
        window->show();
    }
    window->raise();
    // A duration: without one the alert would go on until the window is activated.
    if (alert) {
        alert(window, FlashOnceMs());
    } else {
        QApplication::alert(window, FlashOnceMs());
    }
}

bool BringRunningInstanceForward(const QString& title, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(SocketNameForTitle(title));
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    // The instance acts on the request when it reads it; nothing waits for that.
    socket.write(kRequest);
    socket.waitForBytesWritten(timeoutMs);
    const bool written = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return written;
}

}  // namespace platform
