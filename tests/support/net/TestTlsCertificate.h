#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// Self-signed certificates for loopback TLS peers, made with the openssl command-line tool.
namespace TestTlsCertificate {

struct Identity
{
    QSslCertificate certificate;
    QSslKey key;
};

// A fresh certificate for "127.0.0.1" and "localhost" with its private key, written into `folder`;
// an empty identity with the tool's output in *error on failure.
Identity make(const QString& folder, QString* error);

// Adds `certificate` to the default CA certificates of this process, so that every TLS client made
// afterwards (QNetworkAccessManager included) trusts a peer presenting it. Verification stays on.
void trustInThisProcess(const QSslCertificate& certificate);

} // namespace TestTlsCertificate
