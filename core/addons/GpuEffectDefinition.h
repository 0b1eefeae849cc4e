#pragma once

#include <QList>
#include <QString>

namespace ornik {

// An intermediate off-screen image: the output size times `scale` (each side rounded, at least 1).
struct GpuEffectBufferSpec
{
    QString id;
    double scale = 1.0; // > 0
};

// A static image shipped in the package, bound wherever a pass names its id.
struct GpuEffectTextureSpec
{
    QString id;
    QString file; // as written in the manifest
    QString path; // package folder joined with `file`; existed at load time
};

// One texture a pass reads. Only the field of its kind is meaningful.
struct GpuEffectPassInput
{
    enum class Kind { SourceTexture = 0, Buffer = 1, Texture = 2 };

    Kind kind = Kind::SourceTexture;
    QString bufferId;
    QString textureId;
    int sourceIndex = 0; // 0 = clip frame or outgoing picture, 1 = incoming picture (transitions)
};

// One fragment-shader pass. Passes run in list order; `passIndex` is only a label for diagnostics.
struct GpuEffectPass
{
    enum class OutputKind { Buffer = 0, FinalImage = 1 };

    int passIndex = 0;
    QString fragmentShaderFile; // as written in the manifest
    QString fragmentSource; // the whole shader text, read at load time
    QList<GpuEffectPassInput> inputs; // at least one, bound to consecutive texture units
    OutputKind outputKind = OutputKind::FinalImage;
    QString outputBufferId; // when outputKind is Buffer
};

// The multi-pass pipeline of a GPU effect or transition package. A plain value, never changed after
// loading; the renderer runs it only when `valid` is set.
struct GpuEffectDefinition
{
    QString packageDir;
    QList<GpuEffectBufferSpec> buffers;
    QList<GpuEffectTextureSpec> textures;
    QList<GpuEffectPass> passes;
    bool valid = false;
};

} // namespace ornik
