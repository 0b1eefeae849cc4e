/*
 * Turns package manifests that are already JSON objects into parameter specs, fixed values and a
 * GPU pipeline, and finds the folders and files they refer to. The pipeline loader reads the
 * buffer and texture declarations before the passes, because each pass is checked against the ids
 * gathered from them. The two bool functions stop at the first fault and pass its text to
 * setError; readTextFile hands back an empty text instead, so its caller looks at the error text
 * to learn why.
 */
#include "addons/GpuPackageParse.h"
#include "fs/AppFolders.h"

#include "addons/AddonRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace ornik::GpuPackageParse {

namespace {

// A null `error` means the caller wants no message. Success never clears an earlier text, so the
// return value tells the outcome and not the text.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Uniforms the GPU pass runner sets itself; a GPU package parameter may not take one of these names.
bool isReservedUniform(const QString& key)
{
    static const QStringList exact {
        QStringLiteral("u_resolution"),
        QStringLiteral("u_time"),
        QStringLiteral("u_timeUs"),
        QStringLiteral("u_frameIndex"),
        QStringLiteral("u_currentTexture"),
        QStringLiteral("u_progress"),
        QStringLiteral("u_fromTexture"),
        QStringLiteral("u_toTexture"),
        QStringLiteral("u_renderScale"),
    };
    // The two prefixes reserve whole groups of names: u_texture, u_texture2 and u_textureMix are
    // all refused. The comparison is case-sensitive, so u_Time is not reserved.
    return exact.contains(key) || key.startsWith(QLatin1String("u_texture")) || key.startsWith(QLatin1String("u_face"));
}

// A value that is not a text reads as empty and so counts as absent: with "identifier" set to 5
// and "key" set to "amount" the result is "amount".
QString nonEmptyText(const QJsonObject& object, QLatin1String key, QLatin1String alias)
{
    const QString text = object.value(key).toString();
    return text.isEmpty() ? object.value(alias).toString() : text;
}

// The first of `key` and `alias` that holds a JSON number, else `fallback`. Quoted numbers are texts.
double number(const QJsonObject& object, QLatin1String key, QLatin1String alias, double fallback)
{
    const QJsonValue value = object.value(key);
    // The test is on the type and not on the value, so an explicit 0 under `key` still wins over
    // the alias.
    if (value.isDouble())
        return value.toDouble();
    const QJsonValue aliasValue = object.value(alias);
    return aliasValue.isDouble() ? aliasValue.toDouble() : fallback;
}

} // namespace

QStringList defaultSearchPaths(const QString& envVar, const QString& subdir, const QString& kind)
{
    // Skipping empty parts lets an unset variable add nothing, and "/a::/b" gives just the two
    // folders /a and /b.
    QStringList paths
        = QString::fromLocal8Bit(qgetenv(envVar.toUtf8().constData())).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (!kind.isEmpty())
        paths += ornik::addon::addonRootsForKind(kind);
    // applicationDirPath() warns when there is no application object yet.
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    // An empty folder name must be left out and not joined: QDir takes an empty path as the
    // current directory, so the search would depend on where the program was started.
    if (!appDir.isEmpty())
        paths.append(QDir(appDir).filePath(subdir));
    const QString appData = ornik::fs::appFolderPath(ornik::fs::AppFolder::AppData);
    if (!appData.isEmpty())
        paths.append(QDir(appData).filePath(subdir));
    paths.removeDuplicates();
    return paths;
}

QString resolvePackageAsset(const QString& packageDir, const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString joined = QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QDir(packageDir).filePath(path);
    return QFileInfo::exists(joined) ? joined : QString();
}

QString slugifyCategory(const QString& text)
{
    static const QRegularExpression outsideSlug(QStringLiteral("[^a-z0-9]+"));
    QString slug = text.trimmed().toLower();
    slug.replace(QLatin1Char('&'), QLatin1Char(' '));
    // A whole run of other characters becomes one underscore: "(3D) Look!" is "(3d) look!" by now,
    // turns into "_3d_look_" here and is trimmed to "3d_look" below.
    slug.replace(outsideSlug, QStringLiteral("_"));
    qsizetype begin = 0;
    qsizetype end = slug.size();
    while (begin < end && slug.at(begin) == QLatin1Char('_'))
        ++begin;
    // Comparing with `begin` ends the scan when the slug is nothing but an underscore, as for
    // "!!!"; the slice is then empty and the result is "misc".
    while (end > begin && slug.at(end - 1) == QLatin1Char('_'))
        --end;
    slug = slug.mid(begin, end - begin);
    return slug.isEmpty() ? QStringLiteral("misc") : slug;
}

QVariant jsonToVariant(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        // Numbers do not go through toVariant(), which may give an integer variant for a whole
        // number; 2 and 2.5 both arrive as double.
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    default:
        return value.toVariant();
    }
}

void parseFixedParams(const QJsonObject& object, QMap<QString, QVariant>* map)
{
    if (!map)
        return;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        map->insert(it.key(), jsonToVariant(it.value()));
}

bool parseParameters(
    const QJsonArray& array, QList<ornik::EffectParamSpec>* specs, bool reserveGpuNames, QString* error)
{
    for (const QJsonValue& element : array) {
        // An element that is not an object becomes an empty object, so it ends in the missing
        // identifier error below.
        const QJsonObject object = element.toObject();
        EffectParamSpec spec;
        spec.key = nonEmptyText(object, QLatin1String("identifier"), QLatin1String("key"));
        spec.label = nonEmptyText(object, QLatin1String("displayName"), QLatin1String("label"));
        if (spec.label.isEmpty())
            spec.label = spec.key;
        // A missing type counts as float. Only the two boolean spellings set isBool; other type
        // names are handled as numbers.
        const QString type = object.value(QLatin1String("type")).toString(QStringLiteral("float"));
        spec.isBool = type == QLatin1String("bool") || type == QLatin1String("boolean");
        spec.minValue = number(object, QLatin1String("minValue"), QLatin1String("min"), 0.0);
        spec.maxValue = number(object, QLatin1String("maxValue"), QLatin1String("max"), 1.0);
        spec.defaultValue = number(object, QLatin1String("defaultValue"), QLatin1String("default"), 0.0);

        if (spec.key.isEmpty()) {
            setError(error, QStringLiteral("parameter missing identifier"));
            return false;
        }
        if (reserveGpuNames && isReservedUniform(spec.key)) {
            setError(error, QStringLiteral("parameter '%1' collides with reserved uniform").arg(spec.key));
            return false;
        }
        // A null `specs` still runs the checks on each element, so the call can serve as
        // validation alone.
        if (specs)
            specs->append(spec);
    }
    return true;
}

QString readTextFile(const QString& path, QString* error)
{
    QFile file(path);
    // Text mode turns "\r\n" into "\n", so line ends from another platform do not reach the shader
    // text.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        setError(error, QStringLiteral("cannot open %1").arg(path));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

bool loadGpuPipeline(const QJsonObject& manifest, const QString& packageDir, int maxSourceIndex,
    ornik::GpuEffectDefinition* definition, QString* error)
{
    // With a null `definition` the records go into this local one, and the pipeline is checked
    // without being kept.
    GpuEffectDefinition scratch;
    GpuEffectDefinition& def = definition ? *definition : scratch;
    // Cleared before the first check, so that each early return below leaves the definition
    // unusable for the renderer.
    def.valid = false;
    const auto fail = [error](const QString& text) {
        setError(error, text);
        return false;
    };
    const QDir dir(packageDir);
    const QJsonObject pipeline = manifest.value(QLatin1String("pipeline")).toObject();

    QSet<QString> bufferIds;
    for (const QJsonValue& element : pipeline.value(QLatin1String("intermediateBuffers")).toArray()) {
        const QJsonObject object = element.toObject();
        GpuEffectBufferSpec buffer;
        buffer.id = object.value(QLatin1String("id")).toString();
        // A missing or non-numeric scale gives 1.0, while an explicit 0 or negative number is kept
        // and fails the check below.
        buffer.scale = object.value(QLatin1String("scale")).toDouble(1.0);
        if (buffer.id.isEmpty())
            return fail(QStringLiteral("intermediate buffer missing id"));
        // The negated form also refuses NaN, for which a plain `<= 0.0` would be false.
        if (!(buffer.scale > 0.0))
            return fail(QStringLiteral("intermediate buffer scale must be > 0"));
        if (buffer.scale > kMaxBufferScale)
            return fail(QStringLiteral("intermediate buffer scale must be at most %1").arg(kMaxBufferScale));
        def.buffers.append(buffer);
        bufferIds.insert(buffer.id);
    }

    // Kept apart from the buffer ids, so a texture and a buffer may share an id; the type of a
    // pass input decides which set is searched.
    QSet<QString> textureIds;
    for (const QJsonValue& element : pipeline.value(QLatin1String("textures")).toArray()) {
        const QJsonObject object = element.toObject();
        GpuEffectTextureSpec texture;
        texture.id = object.value(QLatin1String("id")).toString();
        texture.file = object.value(QLatin1String("file")).toString();
        if (texture.id.isEmpty() || texture.file.isEmpty())
            return fail(QStringLiteral("texture needs both id and file"));
        texture.path = dir.filePath(texture.file);
        if (!QFileInfo::exists(texture.path))
            return fail(QStringLiteral("missing texture file '%1'").arg(texture.file));
        def.textures.append(texture);
        textureIds.insert(texture.id);
    }

    const QJsonArray passes = pipeline.value(QLatin1String("passes")).toArray();
    if (passes.isEmpty())
        return fail(QStringLiteral("pipeline has no passes"));

    for (qsizetype i = 0; i < passes.size(); ++i) {
        const QJsonObject object = passes.at(i).toObject();
        const bool isLast = i == passes.size() - 1;
        GpuEffectPass pass;
        // Falls back to the position in the list, counted from 0. The messages below name that
        // position and not this label.
        pass.passIndex = object.value(QLatin1String("passIndex")).toInt(int(i));

        pass.fragmentShaderFile = object.value(QLatin1String("fragmentShader")).toString();
        if (pass.fragmentShaderFile.isEmpty())
            return fail(QStringLiteral("pass %1 missing fragmentShader").arg(i));
        const QString shaderPath = dir.filePath(pass.fragmentShaderFile);
        if (!QFileInfo::exists(shaderPath))
            return fail(QStringLiteral("missing shader file '%1'").arg(pass.fragmentShaderFile));
        QString readError;
        pass.fragmentSource = readTextFile(shaderPath, &readError);
        // An empty text can mean an unreadable file or an empty one. Only the first fills
        // readError, which is why it is a local that starts out empty.
        if (pass.fragmentSource.isEmpty()) {
            return fail(readError.isEmpty() ? QStringLiteral("empty shader '%1'").arg(pass.fragmentShaderFile)
                                            : readError);
        }

        const QJsonArray inputs = object.value(QLatin1String("inputs")).toArray();
        // A pass that lists no inputs reads source texture 0, the default of GpuEffectPassInput,
        // so each stored pass has at least one input.
        if (inputs.isEmpty())
            pass.inputs.append(GpuEffectPassInput {});
        for (const QJsonValue& inputValue : inputs) {
            const QJsonObject inputObject = inputValue.toObject();
            const QString type = inputObject.value(QLatin1String("type")).toString();
            GpuEffectPassInput input;
            if (type == QLatin1String("source_texture")) {
                input.kind = GpuEffectPassInput::Kind::SourceTexture;
                input.sourceIndex = inputObject.value(QLatin1String("index")).toInt(0);
                // A missing index is 0 and always fits. With maxSourceIndex 1, index 2 fails with
                // "index 2 out of range (0..1)".
                if (input.sourceIndex < 0 || input.sourceIndex > maxSourceIndex) {
                    return fail(QStringLiteral("source_texture index %1 out of range (0..%2)")
                                    .arg(input.sourceIndex)
                                    .arg(maxSourceIndex));
                }
            } else if (type == QLatin1String("buffer")) {
                input.kind = GpuEffectPassInput::Kind::Buffer;
                input.bufferId = inputObject.value(QLatin1String("id")).toString();
                if (input.bufferId.isEmpty())
                    return fail(QStringLiteral("buffer input missing id"));
                if (!bufferIds.contains(input.bufferId))
                    return fail(QStringLiteral("pass references unknown buffer '%1'").arg(input.bufferId));
            } else if (type == QLatin1String("texture")) {
                input.kind = GpuEffectPassInput::Kind::Texture;
                input.textureId = inputObject.value(QLatin1String("id")).toString();
                if (input.textureId.isEmpty())
                    return fail(QStringLiteral("texture input missing id"));
                if (!textureIds.contains(input.textureId))
                    return fail(QStringLiteral("pass references unknown texture '%1'").arg(input.textureId));
            } else {
                // A missing type reads as an empty text and is refused here as well, unlike a
                // missing input list.
                return fail(QStringLiteral("unknown pass input type '%1'").arg(type));
            }
            pass.inputs.append(input);
        }

        const QJsonObject output = object.value(QLatin1String("output")).toObject();
        if (output.isEmpty()) {
            // Only the last pass may leave out its output, and it then draws the final image. Of
            // three passes, 0 and 1 must state theirs.
            if (!isLast)
                return fail(QStringLiteral("pass %1 missing output").arg(i));
            pass.outputKind = GpuEffectPass::OutputKind::FinalImage;
        } else {
            const QString type = output.value(QLatin1String("type")).toString();
            if (type == QLatin1String("canvas")) {
                pass.outputKind = GpuEffectPass::OutputKind::FinalImage;
            } else if (type == QLatin1String("buffer")) {
                pass.outputBufferId = output.value(QLatin1String("id")).toString();
                if (pass.outputBufferId.isEmpty())
                    return fail(QStringLiteral("buffer output missing id"));
                // Output ids are checked against the same declarations as inputs; a pass cannot
                // create a buffer by naming it.
                if (!bufferIds.contains(pass.outputBufferId))
                    return fail(QStringLiteral("pass output references unknown buffer '%1'").arg(pass.outputBufferId));
                pass.outputKind = GpuEffectPass::OutputKind::Buffer;
            } else {
                return fail(QStringLiteral("unknown pass output type '%1'").arg(type));
            }
        }
        def.passes.append(pass);
    }

    // Set only after the last pass has been stored, so a valid definition has at least one pass,
    // each with shader text, and each buffer or texture id that a pass names was declared.
    def.valid = true;
    return true;
}

} // namespace ornik::GpuPackageParse
