#pragma once

// Effect-template package folders written by catalog and controller tests.

#include "addons/CatalogTestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace ornik::test {

// {"effectId": id} per id, in order: the "layers" of a template manifest.
inline QJsonArray templateLayers(const QStringList& effectIds)
{
    QJsonArray layers;
    for (const QString& id : effectIds)
        layers.append(QJsonObject{{"effectId", id}});
    return layers;
}

// root/id/template.json as given, with "id" set; a "thumbnail.png" next to it when `withThumbnail`.
inline bool writeTemplatePackage(const QString& root, const QString& id, QJsonObject manifest,
                                 bool withThumbnail = false)
{
    const QString dir = QDir(root).filePath(id);
    manifest.insert("id", id);
    return writeJson(dir, "template.json", manifest)
        && (!withThumbnail || writeFile(QDir(dir).filePath("thumbnail.png"), "png"));
}

} // namespace ornik::test
