/*
 * Makes a throwaway TLS identity by running openssl and loading the two PEM files it writes, and
 * can add a certificate to the process-wide default TLS configuration. A test passes the identity
 * to the server and its certificate to trustInThisProcess() before creating its clients.
 */
#include "TestTlsCertificate.h"

#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QSslConfiguration>

namespace TestTlsCertificate {

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Identity make(const QString& folder, QString* error)
{
    const QString certPath = QDir(folder).filePath(QStringLiteral("peer-cert.pem"));
    const QString keyPath = QDir(folder).filePath(QStringLiteral("peer-key.pem"));
    // The key is left unencrypted by -nodes, so it loads without a passphrase. Clients match the
    // address they connect to against subjectAltName, so it lists both loopback names. The file
    // names are fixed: another call with the same folder replaces the pair.
    const ChildResult openssl = ChildProcess::run(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
            QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath },
        60000, ChildProcess::Channels::Merged);
    if (!openssl.succeeded()) {
        if (error)
            *error = QStringLiteral("openssl failed: %1").arg(QString::fromLocal8Bit(openssl.standardOutput));
        return Identity();
    }
    Identity identity;
    identity.certificate = QSslCertificate(readAll(certPath), QSsl::Pem);
    identity.key = QSslKey(readAll(keyPath), QSsl::Ec, QSsl::Pem);
    // An unreadable file arrives here as empty bytes, which parse to a null certificate or key.
    if (identity.certificate.isNull() || identity.key.isNull()) {
        if (error)
            *error = QStringLiteral("openssl wrote no usable certificate or key");
        return Identity();
    }
    return identity;
}

void trustInThisProcess(const QSslCertificate& certificate)
{
    // Extends a copy of the current default, so the authorities already in it stay trusted.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

} // namespace TestTlsCertificate
