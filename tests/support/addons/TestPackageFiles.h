#pragma once

// Effect, transition and audio-effect package folders written by catalog, render, mixer and controller
// tests: the manifest a catalog reads, and the shader files a GPU package names.

#include "addons/CatalogTestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace ornik::test {

// root/id: a GPU effect package whose one pass runs `body` inside main() over the clip frame;
// `declarations` come before main().
inline bool writeGpuEffect(const QString& root, const QString& id, const QString& body,
                           const QString& declarations = {}, bool requiresFace = false)
{
    const QString dir = QDir(root).filePath(id);
    const QString shader = QStringLiteral("#version 330 core\nin vec2 v_texCoord;\nuniform sampler2D u_currentTexture;\n"
                                          "out vec4 fragColor;\n")
        + declarations + QStringLiteral("\nvoid main() {\n") + body + QStringLiteral("\n}\n");
    QJsonObject pass { { "fragmentShader", "main.frag" },
        { "inputs", QJsonArray { QJsonObject { { "type", "source_texture" } } } } };
    QJsonObject manifest { { "backend", "gpu" }, { "id", id },
        { "pipeline", QJsonObject { { "passes", QJsonArray { pass } } } } };
    if (requiresFace)
        manifest.insert("requires", "face");
    return writeFile(QDir(dir).filePath("main.frag"), shader.toUtf8()) && writeJson(dir, "effect.json", manifest);
}

// root/id/effect.json as given (compositor, FFmpeg-template or broken packages).
inline bool writeEffectManifest(const QString& root, const QString& id, const QJsonObject& manifest)
{
    return writeJson(QDir(root).filePath(id), "effect.json", manifest);
}

// The smallest accepted transition manifest: `id` and one pass over the shader "t.frag" that
// writeTransitionPackage provides. Callers add "name", "parameters", "audioCurve", ... to it.
inline QJsonObject transitionManifest(const QString& id)
{
    return { { "id", id },
        { "pipeline", QJsonObject { { "passes", QJsonArray { QJsonObject { { "fragmentShader", "t.frag" } } } } } } };
}

// folder/transition.json and the shader "t.frag" that transitionManifest names.
inline bool writeTransitionPackage(const QString& folder, const QJsonObject& manifest)
{
    return writeJson(folder, "transition.json", manifest) && writeFile(QDir(folder).filePath("t.frag"), "void main() {}");
}

// root/id/audio-effect.json as given.
inline bool writeAudioEffectManifest(const QString& root, const QString& id, const QJsonObject& manifest)
{
    return writeJson(QDir(root).filePath(id), "audio-effect.json", manifest);
}

} // namespace ornik::test
