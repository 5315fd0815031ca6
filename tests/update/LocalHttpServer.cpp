/*
 * Serves HTTP on the loopback address for tests. The constructor listens on a free port and
 * connects each accepted socket to Serve. Serve gathers the request head, takes the path from the
 * request line, counts it, and answers as that path's route says. Routes are looked up when a head
 * arrives, so a test may change them between requests. Stream bodies come from Feed, which is
 * driven by bytesWritten, and Drip bodies come from a per-socket timer; both add to streamed_.
 * ClosedPort finds a port by binding one briefly.
 */
#include "LocalHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace qelvano::testing {

LocalHttpServer::LocalHttpServer()
{
    // Port 0 lets the system pick a free port, which url() reads back.
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1");
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Parenting to the server ties each socket's lifetime to it; Serve runs on every
            // readyRead because the head may arrive in pieces.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        }
    });
}

QUrl LocalHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void LocalHttpServer::Serve(QTcpSocket* socket)
{
    // Request bytes are kept in a socket property and grown on each read until the blank line
    // ending the head appears; the answered flag stops later reads from answering a second time.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0 || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);

    // For "GET /update.json HTTP/1.1" the second word, /update.json, is the route key; a line with
    // fewer words gives an empty path, which falls to the default 404 route.
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
    // Counted before the behaviour applies, so Silent and unknown paths are counted too.
    requests_[path] += 1;
    const Route route = routes_.value(path, Route{404, "not found"});
    if (route.behaviour == Behaviour::Silent)
        return;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    if (route.behaviour == Behaviour::Stream || route.behaviour == Behaviour::Drip) {
        if (route.declareLength)
            head += "Content-Length: " + QByteArray::number(route.declaredBytes >= 0 ? route.declaredBytes : route.streamBytes) + "\r\n";
        socket->write(head + "Connection: close\r\n\r\n");
        if (route.behaviour == Behaviour::Stream)
            Feed(socket, route.streamBytes);
        else
            Drip(socket, route.streamBytes, route.dripMs);
        return;
    }
    head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    if (!route.location.isEmpty())
        head += "Location: " + route.location + "\r\n";
    // The head declares the full length, but only half the body follows and the connection stays
    // open, e.g. 55,000 of 110,000 bytes.
    if (route.behaviour == Behaviour::StallHalfway) {
        socket->write(head + "\r\n" + route.body.left(route.body.size() / 2));
        return;
    }
    head += "Connection: close\r\n\r\n";
    socket->write(head + route.body);
    // disconnectFromHost closes only after the queued bytes are written.
    socket->disconnectFromHost();
}

// Writes the next pieces only while little is waiting to go out, so the body is made as the
// client reads it and a client that stops reading stops the stream.
void LocalHttpServer::Feed(QTcpSocket* socket, qint64 total)
{
    static constexpr qint64 kPiece = 64 * 1024;
    // The counter sits behind a shared pointer so the copies of the lambda held by the connection
    // all see the same count.
    auto sent = std::make_shared<qint64>(0);
    auto feed = [this, socket, total, sent] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        // Tops up the queue in 64 KiB pieces until 256 KiB wait, so the first call writes four
        // pieces.
        while (*sent < total && socket->bytesToWrite() < 4 * kPiece) {
            const qint64 n = std::min(kPiece, total - *sent);
            socket->write(QByteArray(int(n), 'x'));
            *sent += n;
        }
        // Closes only once everything is both written and drained.
        if (*sent >= total && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, this, [this, feed](qint64 written) {
        streamed_ += written;
        feed();
    });
    feed();
}

void LocalHttpServer::Drip(QTcpSocket* socket, qint64 total, int intervalMs)
{
    // The timer is a child of the socket and the lambda uses the socket as context, so both go
    // away with the connection.
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qint64>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, total, sent] {
        // The close happens on the tick after the last byte, so 2,000 bytes at 50 ms take about
        // 100 s.
        if (socket->state() != QAbstractSocket::ConnectedState || *sent >= total) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write("x");
        ++*sent;
        // Counted when handed to the socket, while Feed counts on bytesWritten.
        ++streamed_;
    });
    timer->start(intervalMs);
}

quint16 ClosedPort()
{
    // The port was free a moment ago, and nothing listens on it once the probe closes.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1");
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace qelvano::testing
