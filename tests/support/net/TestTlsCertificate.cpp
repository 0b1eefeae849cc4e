#include "TestTlsCertificate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
            QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath });
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("openssl failed: %1").arg(QString::fromLocal8Bit(openssl.readAll()));
        return Identity();
    }
    Identity identity;
    identity.certificate = QSslCertificate(readAll(certPath), QSsl::Pem);
    identity.key = QSslKey(readAll(keyPath), QSsl::Ec, QSsl::Pem);
    if (identity.certificate.isNull() || identity.key.isNull()) {
        if (error)
            *error = QStringLiteral("openssl wrote no usable certificate or key");
        return Identity();
    }
    return identity;
}

void trustInThisProcess(const QSslCertificate& certificate)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

} // namespace TestTlsCertificate
