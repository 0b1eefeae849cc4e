#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QUrl>

#include <memory>

class QTcpServer;
class QTcpSocket;

// A loopback HTTP/1.1 server for tests, plain or TLS, on 127.0.0.1 and a free port. Answers GET
// requests from scripted responses per path: a queue of one-shot answers first, then the path's
// standing answer, else 404. Every answer closes its connection. Runs on the thread that made it,
// driven by that thread's event loop.
class TestHttpPeer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // A request with "Range: bytes=<n>-" gets 206 and the body from byte n ("Content-Range" set),
        // or 416 when n is not below the body's size.
        bool honourRanges = false;
        // The connection is closed after this many bytes of the (possibly ranged) body; -1: all of it.
        qint64 cutAfterBytes = -1;
        // The request is read and never answered; the connection stays open.
        bool stall = false;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };

    explicit TestHttpPeer(QObject* parent = nullptr);
    ~TestHttpPeer() override;

    // Starts listening; with a certificate and key the peer speaks TLS only. False when the port
    // cannot be opened.
    bool listen();
    bool listen(const QSslCertificate& certificate, const QSslKey& key);
    // Stops listening and drops every open connection.
    void close();

    // "http(s)://127.0.0.1:<port><path>".
    QUrl url(const QString& path) const;
    quint16 port() const;

    // The answer for every request of `path` once its queue is empty.
    void setResponse(const QByteArray& path, const Response& response);
    // An answer for the next request of `path` only, after those queued before it.
    void enqueueResponse(const QByteArray& path, const Response& response);

    // Every request read so far, in arrival order.
    const QList<Request>& requests() const { return requests_; }
    int requestCount(const QByteArray& path) const;
    void clearRequests() { requests_.clear(); }

signals:
    void requestReceived(const QByteArray& path);

private:
    void accept(QTcpSocket* socket);
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    Response responseFor(const QByteArray& path);

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    QHash<QByteArray, QList<Response>> queued_;
    QHash<QByteArray, Response> standing_;
    QList<Request> requests_;
    QHash<QTcpSocket*, QByteArray> pending_; // request bytes read so far, per connection
};
