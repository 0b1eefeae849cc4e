/*
 * Reads each connection up to the end of one request head, records the request and replies from
 * the scripted answers. A connection enters pending_ in accept(), gathers bytes in readRequest()
 * and is written to and closed in answer(), which takes its script from responseFor(). The entry
 * stays in pending_ until the socket disconnects, so close() can also drop stalled connections.
 * Scripts and recorded requests are kept across close() and a new listen().
 */
#include "TestHttpPeer.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The n of "bytes=<n>-", or -1 when the header is absent or has another form.
qint64 openRangeStart(const QByteArray& value)
{
    // "bytes=500-" has 10 characters, so the 3 after the prefix are parsed and give 500.
    // "bytes=0-99" lacks the final dash and "bytes=-" has no digits; both give -1, and the whole
    // body is then served.
    if (!value.startsWith("bytes=") || !value.endsWith('-'))
        return -1;
    bool ok = false;
    const qint64 start = value.mid(6, value.size() - 7).toLongLong(&ok);
    return ok && start >= 0 ? start : -1;
}

} // namespace

TestHttpPeer::TestHttpPeer(QObject* parent)
    : QObject(parent)
{
}

TestHttpPeer::~TestHttpPeer()
{
    close();
}

bool TestHttpPeer::listen()
{
    close();
    tls_ = false;
    server_ = std::make_unique<QTcpServer>();
    // One signal may stand for several waiting connections, so the queue is drained until it
    // returns null.
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            accept(socket);
    });
    return server_->listen(QHostAddress::LocalHost);
}

bool TestHttpPeer::listen(const QSslCertificate& certificate, const QSslKey& key)
{
    close();
    tls_ = true;
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients present no certificate
    server->setSslConfiguration(configuration);
    server_ = std::move(server);
    // QSslServer queues a socket only after its TLS handshake, so accept() deals with decrypted
    // bytes just as in the plain case.
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            accept(socket);
    });
    return server_->listen(QHostAddress::LocalHost);
}

void TestHttpPeer::close()
{
    // The map is emptied and the signals are cut before abort(), since abort() can emit
    // disconnected at once and the handler from accept() changes pending_. The sockets go before
    // the server, which owns them as their parent.
    const QList<QTcpSocket*> sockets = pending_.keys();
    pending_.clear();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    if (server_)
        server_->close();
    server_.reset();
}

QUrl TestHttpPeer::url(const QString& path) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(port())
                    .arg(path));
}

quint16 TestHttpPeer::port() const
{
    // 0 while not listening, so url() is meaningful only after a successful listen().
    return server_ ? server_->serverPort() : 0;
}

void TestHttpPeer::setResponse(const QByteArray& path, const Response& response)
{
    standing_.insert(path, response);
}

void TestHttpPeer::enqueueResponse(const QByteArray& path, const Response& response)
{
    queued_[path].append(response);
}

int TestHttpPeer::requestCount(const QByteArray& path) const
{
    int count = 0;
    // Paths are compared exactly as sent, query string included: "/a?x=1" does not count for "/a".
    for (const Request& request : requests_)
        count += request.path == path ? 1 : 0;
    return count;
}

void TestHttpPeer::accept(QTcpSocket* socket)
{
    pending_.insert(socket, {});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (pending_.remove(socket))
            socket->deleteLater();
    });
    // Bytes that arrived before readyRead was connected would raise no further signal by
    // themselves, so they are read here.
    if (socket->bytesAvailable() > 0)
        readRequest(socket);
}

void TestHttpPeer::readRequest(QTcpSocket* socket)
{
    auto it = pending_.find(socket);
    if (it == pending_.end())
        return;
    // A head may arrive in pieces; they are gathered until the blank line that ends it. Clearing
    // the buffer afterwards also drops whatever followed that line, as no request body is read.
    it->append(socket->readAll());
    const qsizetype end = it->indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = it->left(end).split('\n');
    it->clear();

    Request request;
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    request.path = start.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Lines without a colon, or with nothing before it, are skipped; a repeated header keeps
        // its last value.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Recorded and announced before the answer is chosen, so a directly connected slot already
    // sees the request counted and can still script its reply.
    requests_.append(request);
    emit requestReceived(request.path);
    answer(socket, request);
}

TestHttpPeer::Response TestHttpPeer::responseFor(const QByteArray& path)
{
    auto queue = queued_.find(path);
    // A used-up queue stays in the map as an empty list, hence the second check before falling
    // back to the standing answer.
    if (queue != queued_.end() && !queue->isEmpty())
        return queue->takeFirst();
    if (standing_.contains(path))
        return standing_.value(path);
    Response missing;
    missing.status = 404;
    missing.body = "not found";
    return missing;
}

void TestHttpPeer::answer(QTcpSocket* socket, const Request& request)
{
    const Response response = responseFor(request.path);
    // The scripted answer has already been taken from its queue here, so a queued stall holds up
    // one request only.
    if (response.stall)
        return;

    int status = response.status;
    QByteArray body = response.body;
    QList<QPair<QByteArray, QByteArray>> headers = response.headers;
    const qint64 rangeStart = openRangeStart(request.headers.value("range"));
    if (response.honourRanges && rangeStart >= 0) {
        const qint64 size = response.body.size();
        if (rangeStart >= size) {
            status = 416;
            body.clear();
            headers.append({ "Content-Range", "bytes */" + QByteArray::number(size) });
        } else {
            status = 206;
            body = response.body.mid(rangeStart);
            headers.append({ "Content-Range",
                "bytes " + QByteArray::number(rangeStart) + '-' + QByteArray::number(size - 1) + '/'
                    + QByteArray::number(size) });
        }
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // Announces the full length even when cutAfterBytes shortens what is sent: 10 announced and 3
    // written looks to the client like a broken transfer.
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);
    socket->write(response.cutAfterBytes >= 0 ? body.left(response.cutAfterBytes) : body);
    socket->disconnectFromHost(); // after the written bytes have gone out
}
