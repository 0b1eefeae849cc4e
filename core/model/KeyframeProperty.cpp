/*
 * Resolves property names to a clip's keyframe tracks and applies value edits to them.
 * parseEffectProp takes effect names apart and transformMember maps transform names to clip
 * members, with opacity handled beside them. existingTrack joins both for const and non-const
 * clips. writeClipPropValue adds the write rule of writeKeyframeValue and keeps an effect's static
 * value in step. None of the lookups normalizes its name; that is left to the caller.
 */
#include "model/KeyframeProperty.h"

#include <cstdint>

namespace ornik {

namespace {

const QString kEffectPrefix = QStringLiteral("fx.");

// |a - b| without overflow for any two times.
std::uint64_t distanceUs(TimeUs a, TimeUs b)
{
    // Unsigned subtraction wraps modulo 2^64, so larger minus smaller is exact even across zero:
    // 10 and -5 give 15.
    return a >= b ? std::uint64_t(a) - std::uint64_t(b) : std::uint64_t(b) - std::uint64_t(a);
}

using TrackMember = KeyframeTrack<double> Clip::*;

// The clip track a transform name or alias denotes; null for anything else.
TrackMember transformMember(const QString& name)
{
    if (name == QLatin1String("x") || name == QLatin1String("posX"))
        return &Clip::x;
    if (name == QLatin1String("y") || name == QLatin1String("posY"))
        return &Clip::y;
    if (name == QLatin1String("width") || name == QLatin1String("scale"))
        return &Clip::width;
    if (name == QLatin1String("height"))
        return &Clip::height;
    if (name == QLatin1String("rotation"))
        return &Clip::rotation;
    if (name == QLatin1String("volume"))
        return &Clip::volume;
    return nullptr;
}

// The track a name denotes, without inserting one. On a non-const clip the lookup unshares the effect
// list and the effect's track map, so the result may be written through.
template <typename C>
auto existingTrack(C& clip, const QString& name) -> decltype(&clip.x)
{
    int index = -1;
    QString key;
    if (parseEffectProp(name, &index, &key)) {
        // parseEffectProp has already ruled out negative numbers, so only the upper bound is left
        // to check.
        if (index >= clip.effects.size())
            return nullptr;
        auto& tracks = clip.effects[index].paramKeyframes;
        const auto it = tracks.find(key);
        // The pointer leads into the map itself, so it must not be kept across a change to that
        // map.
        return it == tracks.end() ? nullptr : &it.value();
    }
    if (name == QLatin1String("opacity"))
        return &clip.opacity;
    return transformTrackForProp(clip, name);
}

} // namespace

QString normalizeKeyframeProp(const QString& name)
{
    // " Opacity " becomes "opacity", but "fx.0.Radius" keeps its capital, since the key part is
    // looked up letter for letter.
    const QString trimmed = name.trimmed();
    return trimmed.startsWith(kEffectPrefix) ? trimmed : trimmed.toLower();
}

bool parseEffectProp(const QString& name, int* effectIndex, QString* key)
{
    if (!name.startsWith(kEffectPrefix))
        return false;
    // In "fx.2.blur.x" the search from position 3 finds the dot at 4: the number is "2", the key
    // "blur.x".
    const qsizetype dot = name.indexOf(QLatin1Char('.'), kEffectPrefix.size());
    // A missing dot (-1) and an empty number (dot at 3) fail the first test, an empty key the
    // second.
    if (dot <= kEffectPrefix.size() || dot + 1 >= name.size())
        return false;
    bool ok = false;
    const int index = QStringView(name).mid(kEffectPrefix.size(), dot - kEffectPrefix.size()).toInt(&ok, 10);
    if (!ok || index < 0)
        return false;
    if (effectIndex)
        *effectIndex = index;
    if (key)
        *key = name.mid(dot + 1);
    return true;
}

bool isKnownKeyframeProp(const QString& name)
{
    return parseEffectProp(name, nullptr, nullptr) || name == QLatin1String("opacity")
        || transformMember(name) != nullptr;
}

KeyframeTrack<double>* transformTrackForProp(Clip& clip, const QString& name)
{
    const TrackMember member = transformMember(name);
    return member ? &(clip.*member) : nullptr;
}

const KeyframeTrack<double>* transformTrackForProp(const Clip& clip, const QString& name)
{
    const TrackMember member = transformMember(name);
    return member ? &(clip.*member) : nullptr;
}

KeyframeTrack<double>* keyframeTrackForProp(Clip& clip, const QString& name, bool create)
{
    int index = -1;
    QString key;
    // The bounds test must precede the subscripts, and paramKeyframes[key] inserts. Other names
    // need no creating: their tracks are members of the clip.
    if (create && parseEffectProp(name, &index, &key))
        return index < clip.effects.size() ? &clip.effects[index].paramKeyframes[key] : nullptr;
    return existingTrack(clip, name);
}

const KeyframeTrack<double>* keyframeTrackForProp(const Clip& clip, const QString& name)
{
    return existingTrack(clip, name);
}

std::optional<TimeUs> nearestKeyframeTime(const KeyframeTrack<double>& track, TimeUs t, TimeUs windowUs)
{
    std::optional<TimeUs> best;
    std::uint64_t bestDistance = 0;
    // In time order, so a strictly smaller distance is needed to replace an earlier key.
    for (auto it = track.keyframes.cbegin(); it != track.keyframes.cend(); ++it) {
        const std::uint64_t d = distanceUs(it.key(), t);
        // The window's edge is outside: with 33334, a key 33333 away counts and one 33334 away
        // does not.
        if (d >= std::uint64_t(windowUs))
            continue;
        if (!best || d < bestDistance) {
            best = it.key();
            bestDistance = d;
        }
    }
    return best;
}

bool writeKeyframeValue(KeyframeTrack<double>& track, TimeUs t, double value, bool autoKey, bool force)
{
    const bool hasKeys = !track.keyframes.isEmpty();
    if (!track.enabled) {
        // A switched-off track shows its first key's value at every time, so a plain edit goes to
        // that key to have an effect.
        if (!hasKeys)
            track.setKeyframe(force || autoKey ? t : 0, value);
        else
            track.setKeyframe(force ? t : track.keyframes.firstKey(), value);
        return true;
    }
    if (force || autoKey) {
        track.setKeyframe(t, value);
        return true;
    }
    if (!hasKeys) {
        track.setKeyframe(0, value);
        return true;
    }
    // A lone key sets the value for all times, so an edit anywhere changes it instead of adding a
    // second key.
    if (track.keyframes.size() == 1) {
        track.setKeyframe(track.keyframes.firstKey(), value);
        return true;
    }
    // With keys at 0 and 1000000, an edit at 20000 lands on the key at 0, while one at 500000 is
    // refused.
    const std::optional<TimeUs> near = nearestKeyframeTime(track, t, kKeyframeEditWindowUs);
    if (!near || *near < 0)
        return false;
    track.setKeyframe(*near, value);
    return true;
}

bool writeClipPropValue(Clip& clip, const QString& name, TimeUs t, double value, bool autoKey, bool force)
{
    int index = -1;
    QString key;
    if (parseEffectProp(name, &index, &key)) {
        if (index >= clip.effects.size())
            return false;
        Effect& effect = clip.effects[index];
        const auto existing = effect.paramKeyframes.constFind(key);
        const bool keyed = existing != effect.paramKeyframes.cend() && !existing->keyframes.isEmpty();
        // A track that exists but holds no keys counts as unkeyed here, and stays empty.
        if (!keyed && !autoKey && !force) {
            effect.parameters.insert(key, value);
            return true;
        }
        // A refusal needs a switched-on track with two or more keys, so the subscript never leaves
        // a new empty track behind a refused edit.
        if (!writeKeyframeValue(effect.paramKeyframes[key], t, value, autoKey, force))
            return false;
        effect.parameters.insert(key, value);
        return true;
    }
    KeyframeTrack<double>* track = keyframeTrackForProp(clip, name, false);
    return track && writeKeyframeValue(*track, t, value, autoKey, force);
}

} // namespace ornik
