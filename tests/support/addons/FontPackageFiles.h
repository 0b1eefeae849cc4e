#pragma once

// Font family package folders ("family.json" and its face files) written by catalog and controller
// tests. The faces are fonts made by TestFont, so the test needs python3 with fontTools.

#include "addons/CatalogTestFiles.h"
#include "TestFont.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace ornik::test {

struct FontFaceFile
{
    int weight = 400;
    bool italic = false;
};

// root/id: a family package named `family` in `category`, one font file per face. False with the
// reason in *error when a font cannot be made or a file cannot be written.
inline bool writeFontFamilyPackage(const QString& root, const QString& id, const QString& family,
                                   const QString& category, const QList<FontFaceFile>& faces, QString* error)
{
    const QString dir = QDir(root).filePath(id);
    QDir().mkpath(dir);
    QJsonArray faceList;
    for (const FontFaceFile& face : faces) {
        const QString file = QStringLiteral("%1-%2%3.ttf").arg(id).arg(face.weight).arg(face.italic ? "i" : "");
        if (!TestFont::make(QDir(dir).filePath(file), family, {U'A', U'B'}, error))
            return false;
        faceList.append(QJsonObject{{"file", file}, {"weight", face.weight}, {"italic", face.italic}});
    }
    const QJsonObject manifest{{"id", id}, {"family", family}, {"category", category}, {"faces", faceList}};
    if (!writeJson(dir, "family.json", manifest)) {
        *error = QStringLiteral("cannot write %1/family.json").arg(dir);
        return false;
    }
    return true;
}

} // namespace ornik::test
