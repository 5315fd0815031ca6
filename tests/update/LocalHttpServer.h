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
    };
    struct Route {
        int status = 200;
        QByteArray body;
        Behaviour behaviour = Behaviour::Answer;
        QByteArray location; // for a redirect status
    };

    LocalHttpServer();
    // http://127.0.0.1:<port><path>
    QUrl url(const QString& path) const;
    void route(const QString& path, Route route) { routes_.insert(path, std::move(route)); }
    int requestCount(const QString& path) const { return requests_.value(path); }

private:
    void Serve(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, Route> routes_;
    QHash<QString, int> requests_;
};

// A loopback port on which nothing listens.
quint16 ClosedPort();

} // namespace qelvano::testing
