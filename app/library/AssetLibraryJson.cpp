/*
 * Turns one asset record into a JSON object and reads such an object back. Reading does not fail:
 * a field that is missing or of the wrong type falls back to a default, and the length goes
 * through readDurationUs, which takes microseconds before seconds. The two directions share
 * nothing but their key names, so a field added to toJson must be added to fromJson under the same
 * key. Whether the file has sound can also be unknown, which the JSON shows by leaving the key
 * out.
 */
#include "library/AssetLibraryJson.h"

#include "model/ModelId.h"

#include <cmath>
#include <limits>

namespace AssetLibraryJson {

namespace {

// `value` truncated toward zero, held inside the 64-bit range.
qint64 truncatedToInt64(double value)
{
    // Just under 2^63 (about 9.223e18), so the cast below stays in range; casting a double outside
    // it is undefined.
    constexpr double kLimit = 9.2e18;
    // The negated test also catches NaN, for which every comparison is false. NaN gives 0, 1e30
    // gives 9.2e18 and minus infinity gives -9.2e18.
    if (!(std::abs(value) < kLimit))
        return std::isnan(value) ? 0 : (value < 0 ? -qint64(kLimit) : qint64(kLimit));
    return qint64(value);
}

ornik::TimeUs readDurationUs(const QJsonObject& object)
{
    if (object.contains(QLatin1String("durationUs"))) {
        const QJsonValue value = object.value(QLatin1String("durationUs"));
        // The marker tells "no whole number" apart from a real 0. A stored 1500000.7 comes back as
        // the marker and is then truncated to 1500000; a string ends as 0.
        constexpr qint64 kNotIntegral = std::numeric_limits<qint64>::min();
        const qint64 exact = value.toInteger(kNotIntegral);
        return exact != kNotIntegral ? exact : truncatedToInt64(value.toDouble());
    }
    // Multiplied as doubles, so a huge number of seconds is clamped instead of overflowing. With
    // neither key present the result is 0.
    return truncatedToInt64(object.value(QLatin1String("durationSeconds")).toDouble() * double(ornik::kUsPerSecond));
}

} // namespace

QJsonObject toJson(const ornik::MediaAsset& asset)
{
    QJsonObject object{
        {QStringLiteral("id"), asset.id},
        {QStringLiteral("name"), asset.name},
        {QStringLiteral("kind"), ornik::mediaKindToString(asset.kind)},
        {QStringLiteral("durationUs"), qint64(asset.durationUs)},
        {QStringLiteral("duration"), asset.duration},
        {QStringLiteral("path"), asset.path},
        {QStringLiteral("width"), asset.width},
        {QStringLiteral("height"), asset.height},
        {QStringLiteral("fps"), asset.fps},
        {QStringLiteral("rotationDegrees"), asset.rotationDegrees},
        {QStringLiteral("sampleRate"), asset.sampleRate},
        {QStringLiteral("channels"), asset.channels},
        {QStringLiteral("codecName"), asset.codecName},
        {QStringLiteral("thumbnailPath"), asset.thumbnailPath},
        {QStringLiteral("filmstripPath"), asset.filmstripPath},
    };
    // Writing false for an unknown state would make fromJson take it as a known answer.
    if (asset.hasAudioKnown)
        object.insert(QStringLiteral("hasAudio"), asset.hasAudio);
    return object;
}

ornik::MediaAsset fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const auto text = [&object](const char* key) { return object.value(QLatin1String(key)).toString(); };
    const auto integer = [&object](const char* key) { return object.value(QLatin1String(key)).toInt(0); };

    ornik::MediaAsset asset;
    const QJsonValue id = object.value(QLatin1String("id"));
    asset.id = id.isString() ? id.toString() : ornik::newModelId();
    asset.name = text("name");
    asset.duration = text("duration");
    asset.path = text("path");
    asset.codecName = text("codecName");
    asset.thumbnailPath = text("thumbnailPath");
    asset.filmstripPath = text("filmstripPath");
    asset.kind = ornik::mediaKindFromString(text("kind"));
    asset.durationUs = readDurationUs(object);
    asset.width = integer("width");
    asset.height = integer("height");
    asset.rotationDegrees = integer("rotationDegrees");
    asset.sampleRate = integer("sampleRate");
    asset.channels = integer("channels");
    asset.fps = object.value(QLatin1String("fps")).toDouble(0.0);
    // The key's presence alone makes the state known; a value that is not a boolean reads as no
    // sound.
    if (object.contains(QLatin1String("hasAudio"))) {
        asset.hasAudioKnown = true;
        asset.hasAudio = object.value(QLatin1String("hasAudio")).toBool(false);
    } else if (asset.channels > 0 || asset.sampleRate > 0) {
        asset.hasAudio = true;
        asset.hasAudioKnown = true;
    }
    return asset;
}

} // namespace AssetLibraryJson
