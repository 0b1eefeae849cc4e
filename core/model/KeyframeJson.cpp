/*
 * Converts keyframe tracks and effect lists to project JSON and back. The writers leave out fields
 * that hold their default, and the readers put the same defaults back, so both sides must change
 * together. Effects embed their animated parameters as tracks in the same form that a track has on
 * its own.
 */
#include "model/JsonRead.h"
#include "model/ProjectJsonInternal.h"

#include <cmath>

namespace ornik::detail {

namespace {

// Offsets this small count as zero, so rounding residue does not add handle fields to the output.
constexpr double kHandleEpsilon = 1e-12;

bool hasHandles(const Keyframe<double>& key)
{
    return std::abs(key.inDx) > kHandleEpsilon || std::abs(key.inDy) > kHandleEpsilon
        || std::abs(key.outDx) > kHandleEpsilon || std::abs(key.outDy) > kHandleEpsilon;
}

} // namespace

QJsonObject keyframesToJson(const KeyframeTrack<double>& track)
{
    QJsonArray keys;
    for (auto it = track.keyframes.cbegin(); it != track.keyframes.cend(); ++it) {
        const Keyframe<double>& key = it.value();
        QJsonObject o{{QStringLiteral("timeUs"), double(it.key())}, {QStringLiteral("value"), key.value}};
        // The four offsets are written together or not at all; the reader takes missing ones as 0.
        if (hasHandles(key)) {
            o.insert(QStringLiteral("inDx"), key.inDx);
            o.insert(QStringLiteral("inDy"), key.inDy);
            o.insert(QStringLiteral("outDx"), key.outDx);
            o.insert(QStringLiteral("outDy"), key.outDy);
        }
        if (key.corner)
            o.insert(QStringLiteral("corner"), true);
        if (key.hold)
            o.insert(QStringLiteral("hold"), true);
        keys.append(o);
    }
    QJsonObject object{{QStringLiteral("keyframes"), keys}};
    // Absent means enabled, which is what keyframesFromJson assumes.
    if (!track.enabled)
        object.insert(QStringLiteral("enabled"), false);
    return object;
}

KeyframeTrack<double> keyframesFromJson(const QJsonObject& object)
{
    KeyframeTrack<double> track;
    track.enabled = json::boolean(object, QLatin1StringView("enabled"), true);
    // A mode for the whole track, read from the input though keyframesToJson does not write it;
    // per-key handles and hold flags carry the easing there.
    const QString interpolation = json::string(object, QLatin1StringView("interpolation"));
    const QJsonArray keys = object.value(QLatin1StringView("keyframes")).toArray();
    for (const QJsonValue& element : keys) {
        const QJsonObject o = element.toObject();
        Keyframe<double> key;
        key.value = json::number(o, QLatin1StringView("value"), 1.0);
        key.inDx = json::number(o, QLatin1StringView("inDx"), 0.0);
        key.inDy = json::number(o, QLatin1StringView("inDy"), 0.0);
        key.outDx = json::number(o, QLatin1StringView("outDx"), 0.0);
        key.outDy = json::number(o, QLatin1StringView("outDy"), 0.0);
        key.corner = json::boolean(o, QLatin1StringView("corner"), false);
        key.hold = json::boolean(o, QLatin1StringView("hold"), false);
        // The map holds one key per time, so a later element with the same time replaces the
        // earlier one. An element without a time lands at 0, and one without a value gets 1.0.
        track.keyframes.insert(json::time(o, QLatin1StringView("timeUs"), 0), key);
    }
    if (interpolation == QLatin1String("hold") || interpolation == QLatin1String("ease")) {
        const Interpolation mode = interpolation == QLatin1String("hold") ? Interpolation::Hold : Interpolation::Ease;
        // Easing waits until all keys are in, because the Ease handles depend on the neighbouring
        // keys. The loop walks a copy of the times, since setEasing works on the track itself.
        const QList<TimeUs> times = track.keyframes.keys();
        for (const TimeUs t : times)
            track.setEasing(t, mode);
    }
    return track;
}

// The key sits at time 0.
KeyframeTrack<double> singleKeyframe(double value)
{
    KeyframeTrack<double> track;
    track.setKeyframe(0, value);
    return track;
}

QJsonArray effectsToJson(const QList<Effect>& effects)
{
    QJsonArray array;
    for (const Effect& effect : effects) {
        QJsonObject parameters;
        for (auto it = effect.parameters.cbegin(); it != effect.parameters.cend(); ++it)
            parameters.insert(it.key(), QJsonValue::fromVariant(it.value()));
        QJsonObject o{{QStringLiteral("name"), effect.name},
                      {QStringLiteral("catalogId"), effect.catalogId},
                      {QStringLiteral("parameters"), parameters}};
        QJsonObject tracks;
        for (auto it = effect.paramKeyframes.cbegin(); it != effect.paramKeyframes.cend(); ++it) {
            // An empty track is dropped without changing the result, since valueAt uses the static
            // value for it as well.
            if (!it.value().keyframes.isEmpty())
                tracks.insert(it.key(), keyframesToJson(it.value()));
        }
        if (!tracks.isEmpty())
            o.insert(QStringLiteral("paramKeyframes"), tracks);
        array.append(o);
    }
    return array;
}

QList<Effect> effectsFromJson(const QJsonArray& array)
{
    QList<Effect> effects;
    effects.reserve(array.size());
    for (const QJsonValue& element : array) {
        // An element that is not an object reads as an empty one and still adds an effect, with an
        // empty name, so the list keeps its length and order.
        const QJsonObject o = element.toObject();
        Effect effect;
        effect.name = json::string(o, QLatin1StringView("name"));
        effect.catalogId = json::string(o, QLatin1StringView("catalogId"));
        const QJsonObject parameters = json::object(o, QLatin1StringView("parameters"));
        for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
            effect.parameters.insert(it.key(), it.value().toVariant());
        const QJsonObject tracks = json::object(o, QLatin1StringView("paramKeyframes"));
        // Tracks are read independently of the static parameters, so a parameter that exists just
        // as an animation is kept.
        for (auto it = tracks.constBegin(); it != tracks.constEnd(); ++it)
            effect.paramKeyframes.insert(it.key(), keyframesFromJson(it.value().toObject()));
        effects.append(effect);
    }
    return effects;
}

} // namespace ornik::detail
