#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update tests: each path answers with a fixed
// status and body, or misbehaves as told. It runs in the test's own event loop.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

namespace qelvano::testing {

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Behaviour {
        Answer,        // status line, headers and the whole body
        Silent,        // accepts the connection and never answers
        StallHalfway,  // headers with the full length, half the body, then nothing
        Stream,        // `streamBytes` bytes made as the client takes them, as fast as it does
        Drip,          // `streamBytes` bytes, one every `dripMs`
    };
    struct Route {
        int status = 200;
        QByteArray body;
        Behaviour behaviour = Behaviour::Answer;
        QByteArray location; // for a redirect status
        // Stream and Drip: how long the body is, and whether the head declares it (without
        // a declared length the body ends when the connection closes).
        qint64 streamBytes = 0;
        bool declareLength = true;
        qint64 declaredBytes = -1; // a length to declare other than streamBytes
        int dripMs = 100;
    };

    LocalHttpServer();
    // http://127.0.0.1:<port><path>
    QUrl url(const QString& path) const;
    void route(const QString& path, Route route) { routes_.insert(path, std::move(route)); }
    int requestCount(const QString& path) const { return requests_.value(path); }
    // Body bytes of Stream and Drip routes handed to the system so far, over all requests.
    qint64 streamedBytes() const { return streamed_; }

private:
    void Serve(QTcpSocket* socket);
    void Feed(QTcpSocket* socket, qint64 total);
    void Drip(QTcpSocket* socket, qint64 total, int intervalMs);

    QTcpServer server_;
    QHash<QString, Route> routes_;
    QHash<QString, int> requests_;
    qint64 streamed_ = 0;
};

// A loopback port on which nothing listens.
quint16 ClosedPort();

} // namespace qelvano::testing
