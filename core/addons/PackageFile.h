#pragma once

#include <QByteArray>
#include <QString>

namespace ornik::addon {

// One entry of a package's file table: where its bytes lie in the decompressed payload.
struct PackageFile
{
    QString path; // relative to the install folder, '/' separators
    quint64 offset = 0; // bytes into the decompressed payload
    quint64 size = 0; // bytes
    QByteArray sha256; // the 32 raw digest bytes
};

} // namespace ornik::addon
