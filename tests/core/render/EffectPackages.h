#pragma once

// Effect packages written into a folder for the effect catalog: GPU packages with one pass over the clip
// frame, compositor and FFmpeg-template packages.

#include "addons/CatalogTestFiles.h"

#include <QJsonArray>
#include <QJsonObject>

namespace effectpackages {

// A GPU package whose one pass runs `body` inside main(); `declarations` come before it.
inline bool writeGpu(const QString& root, const QString& id, const QString& body, const QString& declarations = {},
    bool requiresFace = false)
{
    const QString dir = root + QLatin1Char('/') + id;
    const QString shader = QStringLiteral("#version 330 core\nin vec2 v_texCoord;\nuniform sampler2D u_currentTexture;\n"
                                          "out vec4 fragColor;\n")
        + declarations + QStringLiteral("\nvoid main() {\n") + body + QStringLiteral("\n}\n");
    QJsonObject pass { { "fragmentShader", "main.frag" },
        { "inputs", QJsonArray { QJsonObject { { "type", "source_texture" } } } } };
    QJsonObject manifest { { "backend", "gpu" }, { "id", id },
        { "pipeline", QJsonObject { { "passes", QJsonArray { pass } } } } };
    if (requiresFace)
        manifest.insert("requires", "face");
    return ornik::test::writeFile(dir + QStringLiteral("/main.frag"), shader.toUtf8())
        && ornik::test::writeJson(dir, QStringLiteral("effect.json"), manifest);
}

inline bool writeManifest(const QString& root, const QString& id, const QJsonObject& manifest)
{
    return ornik::test::writeJson(root + QLatin1Char('/') + id, QStringLiteral("effect.json"), manifest);
}

} // namespace effectpackages
