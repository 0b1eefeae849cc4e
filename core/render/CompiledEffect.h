#pragma once

#include <QOpenGLShaderProgram>
#include <QString>

#include <memory>
#include <vector>

namespace ornik::gl {

// One linked program of a compiled effect.
struct CompiledPass
{
    std::unique_ptr<QOpenGLShaderProgram> program;
};

// An entry of the runtime's program cache: a package effect or a built-in program (one pass).
struct CompiledEffect
{
    QString id; // the cache key it was built for
    QString sourceKey; // the text it was built from; empty for built-in programs
    std::vector<CompiledPass> passes; // in pass order
    bool valid = false; // every program linked
};

} // namespace ornik::gl
