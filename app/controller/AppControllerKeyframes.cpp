/*
 * Edits, reads and lists the keyframes of a clip's properties, and keeps the list of properties
 * hidden in the keyframe graph. Callers speak in timeline seconds while keys are stored in
 * microseconds from the clip's start, so times pass through clipLocalUs. A command that alters an
 * existing key first finds its exact stored time within a window, then changes a copy of the clip
 * and gives it to commitClipEdit, which makes the undo step. keyframeAt instead hands out a
 * pointer into the live project. Bad indices, unknown properties and unusable times end a command
 * without a change.
 */
#include "controller/AppController.h"

#include "controller/AppControllerInternal.h"
#include "controller/AppControllerKeyframesInternal.h"
#include "controller/AppControllerTransitionsInternal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ornik {

namespace {

// Handle offsets no larger than this count as zero, so a rounding residue does not make a key look
// curved.
constexpr double kFlatHandle = 1e-12;

// clipAnimatedProperties reports in this order and dereferences the track of each name unchecked,
// so a name added here must be one that keyframeTrackForProp resolves for a clip of any type.
const QStringList transformProps = {QStringLiteral("x"),        QStringLiteral("y"),       QStringLiteral("width"),
                                    QStringLiteral("height"),   QStringLiteral("rotation"), QStringLiteral("opacity"),
                                    QStringLiteral("volume")};

// Null for an index out of range. The pointer leads into the project's own lists, so callers copy
// the clip before changing it and do not use the pointer after the project is written.
const Clip* clipAtIndex(const Project& project, int trackIndex, int clipIndex)
{
    if (trackIndex < 0 || trackIndex >= project.tracks.size())
        return nullptr;
    const QList<Clip>& clips = project.tracks.at(trackIndex).clips;
    if (clipIndex < 0 || clipIndex >= clips.size())
        return nullptr;
    return &clips.at(clipIndex);
}

// timelineUs - clipStartUs, saturated to the 64-bit range.
TimeUs clipLocalUs(TimeUs timelineUs, TimeUs clipStartUs)
{
    TimeUs local = 0;
    if (!__builtin_sub_overflow(timelineUs, clipStartUs, &local))
        return local;
    // A subtraction overflows only when the two signs differ, so the sign of timelineUs alone
    // gives the direction: a negative time minus a large start falls below the minimum, and a
    // non-negative time minus a very negative start rises above the maximum.
    return timelineUs < 0 ? std::numeric_limits<TimeUs>::min() : std::numeric_limits<TimeUs>::max();
}

// Time of the key of a property nearest the clip-local time t within `windowUs`; keys at negative
// times are never addressed.
std::optional<TimeUs> addressedKeyTime(const Clip& clip, const QString& prop, TimeUs t, TimeUs windowUs)
{
    const KeyframeTrack<double>* track = keyframeTrackForProp(clip, prop);
    if (!track)
        return std::nullopt;
    const std::optional<TimeUs> time = nearestKeyframeTime(*track, t, windowUs);
    if (!time || *time < 0)
        return std::nullopt;
    return time;
}

// The key of keyframeAt: nearest to atSeconds in timeline time, within kKeyframeLookupWindowUs.
std::optional<TimeUs> lookupKeyTime(const Project& project, int trackIndex, int clipIndex, const QString& prop,
                                    double atSeconds)
{
    const Clip* clip = clipAtIndex(project, trackIndex, clipIndex);
    const std::optional<TimeUs> atUs = secondsToUs(atSeconds);
    if (!clip || !atUs)
        return std::nullopt;
    // The local time is not raised to 0, so a time just before the clip can still find its first
    // key: with the clip at 2 s, 1.99 s becomes -10000, which lies within the 16667 window of a
    // key at 0.
    return addressedKeyTime(*clip, prop, clipLocalUs(*atUs, clip->timelineStartUs), kKeyframeLookupWindowUs);
}

bool isFlat(double handle)
{
    return std::abs(handle) <= kFlatHandle;
}

// "easing" and "custom" of the key at `it` from its own handles.
void classifyHandles(const KeyframeTrack<double>& track, QMap<TimeUs, Keyframe<double>>::const_iterator it,
                     QVariantMap& map)
{
    const Keyframe<double>& key = it.value();
    QString easing = QStringLiteral("linear");
    bool custom = false;
    // Hold is tested first because it decides the easing whatever handles the key still has;
    // setKeyframeHold leaves them in place.
    if (key.hold) {
        easing = QStringLiteral("hold");
    } else if (!isFlat(key.inDy) || !isFlat(key.outDy)) {
        // A vertical offset fits none of the named easings, so such a key is reported as linear
        // and custom.
        custom = true;
    } else if (!isFlat(key.inDx) || !isFlat(key.outDx)) {
        // Purely horizontal handles are an ease, and a plain one when each reaches a third of the
        // way to its neighbour. With keys at 0, 300000 and 900000 the middle key expects inDx
        // -100000 and outDx 200000; other lengths set custom.
        easing = QStringLiteral("ease");
        // A side without a neighbour has gap 0 and so expects a zero handle. The test against
        // cbegin also keeps std::prev from stepping before the map's start.
        const double previousGap = it == track.keyframes.cbegin() ? 0.0 : double(it.key() - std::prev(it).key());
        const auto next = std::next(it);
        const double nextGap = next == track.keyframes.cend() ? 0.0 : double(next.key() - it.key());
        // qFuzzyCompare is relative and does not work against zero, so both sides are shifted by 1
        // to let a zero handle match a zero gap.
        custom = !qFuzzyCompare(1.0 + key.inDx, 1.0 - previousGap / 3.0)
            || !qFuzzyCompare(1.0 + key.outDx, 1.0 + nextGap / 3.0);
    }
    map.insert(QStringLiteral("easing"), easing);
    map.insert(QStringLiteral("custom"), custom);
}

} // namespace

std::optional<ValueRange> keyframePropRange(const Clip& clip, const QString& prop)
{
    int effectIndex = -1;
    QString key;
    // A name that does not parse as an effect parameter is looked up among the clip's own
    // properties, which may also yield nothing.
    if (!parseEffectProp(prop, &effectIndex, &key))
        return clipPropertyRange(prop);
    if (effectIndex >= clip.effects.size())
        return std::nullopt;
    const QList<EffectParamSpec>* specs = effectParamSpecs(clip.effects.at(effectIndex));
    if (!specs)
        return std::nullopt;
    // The declared bounds are put in order, so an entry with minimum 10 and maximum 0 gives [0,
    // 10]. clampedHandleDy relies on this, because std::clamp needs its lower bound not to exceed
    // the upper one.
    for (const EffectParamSpec& spec : *specs) {
        if (spec.key == key)
            return spec.isBool ? ValueRange{0.0, 1.0}
                               : ValueRange{std::min(spec.minValue, spec.maxValue), std::max(spec.minValue, spec.maxValue)};
    }
    return std::nullopt;
}

bool namesClipEffect(const Clip& clip, const QString& prop)
{
    int effectIndex = -1;
    return parseEffectProp(prop, &effectIndex, nullptr) && effectIndex < clip.effects.size();
}

double clampedHandleDy(const ValueRange& range, double dy)
{
    // For a range of [0, 1] the span is 1, so an offset of 2.5 becomes 1 and -2.5 becomes -1.
    const double span = range.max - range.min;
    return std::clamp(dy, -span, span);
}

QVariantList keyframeListToVariant(const KeyframeTrack<double>& track, TimeUs clipStartUs)
{
    QVariantList list;
    list.reserve(track.keyframes.size());
    // Key times are relative to the clip and come out in timeline time: a key at 500000 in a clip
    // starting at 2000000 has "seconds" 2.5.
    for (auto it = track.keyframes.cbegin(); it != track.keyframes.cend(); ++it) {
        const Keyframe<double>& key = it.value();
        QVariantMap map{
            {QStringLiteral("seconds"), double(clipStartUs + it.key()) / double(kUsPerSecond)},
            {QStringLiteral("value"), key.value},
            {QStringLiteral("inDx"), std::trunc(key.inDx) / double(kUsPerSecond)},
            {QStringLiteral("inDy"), key.inDy},
            {QStringLiteral("outDx"), std::trunc(key.outDx) / double(kUsPerSecond)},
            {QStringLiteral("outDy"), key.outDy},
            {QStringLiteral("corner"), key.corner},
            {QStringLiteral("hold"), key.hold},
        };
        // Classification reads the key's stored handles, not the truncated seconds placed in the
        // map above.
        classifyHandles(track, it, map);
        list.append(map);
    }
    return list;
}

QVariantMap keyframeTrackToMap(const KeyframeTrack<double>& track, TimeUs clipStartUs)
{
    return {{QStringLiteral("points"), keyframeListToVariant(track, clipStartUs)}};
}

} // namespace ornik

using namespace ornik;

// The last step of the clip commands here. The indices must already be checked, since the lists
// are indexed without a test, and `edited` replaces the whole clip, so it must be a copy of the
// current one with the change applied.
void AppController::commitClipEdit(int trackIndex, int clipIndex, const Clip& edited, const QString& undoText)
{
    // Copied before the write; taken later, the undo step would hold the edited clip as its
    // earlier state.
    const Project before = project_;
    project_.tracks[trackIndex].clips[clipIndex] = edited;
    pushProjectEdit(before, undoText);
    finishEdit(undoText);
}

// Turns handle lengths from seconds into whole microseconds, so 0.25 becomes 250000. The in handle
// may only point back and the out handle only forward: an inDx of 0.1 is stored as 0. The value
// offsets are stored as given, so the caller limits them and makes sure that all four numbers are
// finite, as std::clamp lets NaN through.
void AppController::applyTangents(Keyframe<double>& key, double inDx, double inDy, double outDx, double outDy,
                                  bool corner)
{
    // Within the timeline's length: a handle reaches no further than a clip can.
    const double limitUs = double(kMaxTimelineUs);
    key.inDx = std::clamp(std::trunc(inDx * double(kUsPerSecond)), -limitUs, 0.0);
    key.outDx = std::clamp(std::trunc(outDx * double(kUsPerSecond)), 0.0, limitUs);
    key.inDy = inDy;
    key.outDy = outDy;
    key.corner = corner;
    // Setting a curve ends a hold; otherwise classifyHandles would go on reporting the key as
    // "hold".
    key.hold = false;
}

void AppController::setClipKeyframe(int trackIndex, int clipIndex, const QString& prop, double atSeconds,
                                    double value)
{
    const Clip* current = clipAtIndex(project_, trackIndex, clipIndex);
    if (!current)
        return;
    const std::optional<TimeUs> atUs = commandTimeUs(atSeconds);
    if (!atUs || !commandValuesFinite({value}))
        return;
    const std::optional<ValueRange> range = keyframePropRange(*current, prop);
    // An effect the clip has but whose parameter has no range is reported as an error, while a
    // name that denotes nothing is ignored silently.
    if (!range) {
        if (namesClipEffect(*current, prop))
            setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }
    // A time before the clip lands on its first instant: with the clip at 3 s, a call for 2.5 s
    // addresses local time 0.
    const TimeUs t = std::max<TimeUs>(0, clipLocalUs(*atUs, current->timelineStartUs));
    // The write goes to a copy, so when it is refused the project is untouched and no undo step
    // appears.
    Clip edited = *current;
    if (!writeClipPropValue(edited, prop, t, range->clamp(value), autoKeyEnabled_, true))
        return;
    commitClipEdit(trackIndex, clipIndex, edited, QStringLiteral("Add keyframe"));
}

void AppController::removeClipKeyframe(int trackIndex, int clipIndex, const QString& prop, double atSeconds)
{
    const Clip* current = clipAtIndex(project_, trackIndex, clipIndex);
    if (!current)
        return;
    const std::optional<TimeUs> atUs = commandTimeUs(atSeconds);
    if (!atUs)
        return;
    // Raised to 0 before the search, so a time anywhere before the clip addresses a key at or near
    // its start, unlike in lookupKeyTime.
    const TimeUs t = std::max<TimeUs>(0, clipLocalUs(*atUs, current->timelineStartUs));
    const std::optional<TimeUs> time = addressedKeyTime(*current, prop, t, kKeyframeEditWindowUs);
    if (!time)
        return;
    Clip edited = *current;
    // The track and key are known to exist, because addressedKeyTime found them in the clip this
    // copy was made from. Once the last key is gone, propertyValueAt falls back to the base value.
    keyframeTrackForProp(edited, prop, false)->keyframes.remove(*time);
    commitClipEdit(trackIndex, clipIndex, edited, QStringLiteral("Remove keyframe"));
}

void AppController::setKeyframeTangents(int trackIndex, int clipIndex, const QString& prop, double atSeconds,
                                        double inDx, double inDy, double outDx, double outDy, bool corner)
{
    const std::optional<TimeUs> time = lookupKeyTime(project_, trackIndex, clipIndex, prop, atSeconds);
    if (!time || !commandValuesFinite({inDx, inDy, outDx, outDy}))
        return;
    // A time was found only if both indices were valid, so the clip can be fetched without another
    // test.
    Clip edited = project_.tracks.at(trackIndex).clips.at(clipIndex);
    const std::optional<ValueRange> range = keyframePropRange(edited, prop);
    // Value offsets are limited by the property's span when it has a range and pass unchanged
    // otherwise.
    const auto dy = [&range](double v) { return range ? clampedHandleDy(*range, v) : v; };
    applyTangents(*keyframeTrackForProp(edited, prop, false)->keyframes.find(*time), inDx, dy(inDy), outDx,
                  dy(outDy), corner);
    commitClipEdit(trackIndex, clipIndex, edited, QStringLiteral("Keyframe curve changed"));
}

void AppController::setKeyframeHold(int trackIndex, int clipIndex, const QString& prop, double atSeconds, bool hold)
{
    const std::optional<TimeUs> time = lookupKeyTime(project_, trackIndex, clipIndex, prop, atSeconds);
    if (!time)
        return;
    Clip edited = project_.tracks.at(trackIndex).clips.at(clipIndex);
    Keyframe<double>& key = *keyframeTrackForProp(edited, prop, false)->keyframes.find(*time);
    // Asking for the state the key already has leaves no undo step.
    if (key.hold == hold)
        return;
    key.hold = hold;
    commitClipEdit(trackIndex, clipIndex, edited, QStringLiteral("Keyframe hold changed"));
}

void AppController::setKeyframeInterpolation(int trackIndex, int clipIndex, const QString& prop, const QString& mode)
{
    const Clip* current = clipAtIndex(project_, trackIndex, clipIndex);
    if (!current)
        return;
    // Works on the key near the playhead, not at a time given by the caller, and does nothing when
    // no key lies within the edit window.
    const std::optional<TimeUs> time = addressedKeyTime(
        *current, prop, clipLocalUs(playheadUs_, current->timelineStartUs), kKeyframeEditWindowUs);
    if (!time)
        return;
    // Any mode other than "hold" and "ease" gives linear.
    Interpolation easing = Interpolation::Linear;
    if (mode == QLatin1String("hold"))
        easing = Interpolation::Hold;
    else if (mode == QLatin1String("ease"))
        easing = Interpolation::Ease;
    Clip edited = *current;
    keyframeTrackForProp(edited, prop, false)->setEasing(*time, easing);
    commitClipEdit(trackIndex, clipIndex, edited, QStringLiteral("Keyframe easing changed"));
}

void AppController::setClipPropertyKeyframesEnabled(int trackIndex, int clipIndex, const QString& prop, bool enabled)
{
    const Clip* current = clipAtIndex(project_, trackIndex, clipIndex);
    if (!current)
        return;
    const KeyframeTrack<double>* track = keyframeTrackForProp(*current, prop);
    // A track without keys has nothing to switch, and an unchanged state must not add an undo
    // step.
    if (!track || track->keyframes.isEmpty() || track->enabled == enabled)
        return;
    Clip edited = *current;
    keyframeTrackForProp(edited, prop, false)->enabled = enabled;
    commitClipEdit(trackIndex, clipIndex, edited,
                   enabled ? QStringLiteral("Enable keyframes") : QStringLiteral("Disable keyframes"));
}

void AppController::toggleClipPropertyKeyframesEnabled(int trackIndex, int clipIndex, const QString& prop)
{
    // For a property without a track the query answers true, so this asks to disable it and the
    // setter then refuses.
    setClipPropertyKeyframesEnabled(trackIndex, clipIndex, prop,
                                    !clipPropertyKeyframesEnabled(trackIndex, clipIndex, prop));
}

bool AppController::clipPropertyKeyframesEnabled(int trackIndex, int clipIndex, const QString& prop) const
{
    const Clip* clip = clipAtIndex(project_, trackIndex, clipIndex);
    const KeyframeTrack<double>* track = clip ? keyframeTrackForProp(*clip, prop) : nullptr;
    // A missing clip or track counts as enabled.
    return !track || track->enabled;
}

double AppController::propertyValueAt(int trackIndex, int clipIndex, const QString& prop, double atSeconds,
                                      double fallback) const
{
    const Clip* clip = clipAtIndex(project_, trackIndex, clipIndex);
    if (!clip)
        return fallback;
    const KeyframeTrack<double>* track = keyframeTrackForProp(*clip, prop);
    // Without keys the property has its static value. The fallback is returned directly only for a
    // bad index or an unusable time; propertyBaseValue may return it too.
    if (!track || track->keyframes.isEmpty())
        return propertyBaseValue(trackIndex, clipIndex, prop, fallback);
    const std::optional<TimeUs> atUs = secondsToUs(atSeconds);
    if (!atUs)
        return fallback;
    return track->evaluateAt(clipLocalUs(*atUs, clip->timelineStartUs));
}

// The value of a property that has no keys: the canvas size for width and height, 1 for opacity
// and volume, 0 for position and rotation. These are answered before the indices are looked at. An
// effect parameter is read from the effect's stored parameters, or is the fallback when absent
// there.
double AppController::propertyBaseValue(int trackIndex, int clipIndex, const QString& prop, double fallback) const
{
    if (prop == QLatin1String("width"))
        return project_.width;
    if (prop == QLatin1String("height"))
        return project_.height;
    if (prop == QLatin1String("opacity") || prop == QLatin1String("volume"))
        return 1.0;
    if (prop == QLatin1String("x") || prop == QLatin1String("y") || prop == QLatin1String("rotation"))
        return 0.0;
    int effectIndex = -1;
    QString key;
    const Clip* clip = clipAtIndex(project_, trackIndex, clipIndex);
    if (!clip || !parseEffectProp(prop, &effectIndex, &key) || effectIndex >= clip->effects.size())
        return fallback;
    const QVariantMap& parameters = clip->effects.at(effectIndex).parameters;
    const auto it = parameters.constFind(key);
    return it == parameters.cend() ? fallback : it->toDouble();
}

QStringList AppController::clipAnimatedProperties(int trackIndex, int clipIndex) const
{
    const Clip* clip = clipAtIndex(project_, trackIndex, clipIndex);
    if (!clip)
        return {};
    QStringList props;
    for (const QString& prop : transformProps) {
        const auto& keys = keyframeTrackForProp(*clip, prop)->keyframes;
        // A single key at 0 is how a static value is stored, so it does not count as animation; a
        // single key at any other time does.
        if (keys.size() >= 2 || (keys.size() == 1 && keys.firstKey() != 0))
            props.append(prop);
    }
    for (qsizetype e = 0; e < clip->effects.size(); ++e) {
        const auto& tracks = clip->effects.at(e).paramKeyframes;
        for (auto it = tracks.cbegin(); it != tracks.cend(); ++it) {
            // One key is enough here, even at 0, because an effect's static value lives in its
            // parameters and not in a key.
            if (!it->keyframes.isEmpty())
                props.append(QStringLiteral("fx.%1.%2").arg(QString::number(e), it.key()));
        }
    }
    return props;
}

QVariantList AppController::clipKeyframes(int trackIndex, int clipIndex, const QString& prop) const
{
    const Clip* clip = clipAtIndex(project_, trackIndex, clipIndex);
    const KeyframeTrack<double>* track = clip ? keyframeTrackForProp(*clip, prop) : nullptr;
    // The clip is dereferenced only when a track was found, which implies that the clip exists.
    return track ? keyframeListToVariant(*track, clip->timelineStartUs) : QVariantList{};
}

// Null when no key is near enough. Writing through the pointer bypasses commitClipEdit, so the
// undo step is left to the caller, and the pointer must not be kept across other changes to the
// project.
Keyframe<double>* AppController::keyframeAt(int trackIndex, int clipIndex, const QString& prop, double atSeconds)
{
    const std::optional<TimeUs> time = lookupKeyTime(project_, trackIndex, clipIndex, prop, atSeconds);
    if (!time)
        return nullptr;
    // Non-const access unshares the track list, the clip list, the effect containers and the key map,
    // so a write through the pointer reaches no copy held elsewhere (undo snapshots).
    Clip& clip = project_.tracks[trackIndex].clips[clipIndex];
    return &*keyframeTrackForProp(clip, prop, false)->keyframes.find(*time);
}

void AppController::showKeyframeGraphProperty(const QString& prop)
{
    // The signal is sent only if the property was hidden. The name is normalized first, as in the
    // toggle, so both compare the same spelling.
    if (keyframeGraphHiddenProperties_.removeAll(normalizeKeyframeProp(prop)) > 0)
        emit keyframeGraphVisibilityChanged();
}

void AppController::toggleKeyframeGraphPropertyVisible(const QString& prop)
{
    const QString name = normalizeKeyframeProp(prop);
    // Unknown names are turned away so that they cannot enter the hidden list.
    if (!isKnownKeyframeProp(name))
        return;
    // Removing nothing means the property was visible, so it becomes hidden. Either branch changes
    // the list, hence the unconditional signal.
    if (keyframeGraphHiddenProperties_.removeAll(name) == 0)
        keyframeGraphHiddenProperties_.append(name);
    emit keyframeGraphVisibilityChanged();
}

// Keeps hidden names in step with the effect indices once an effect is gone: its own names are
// dropped and those of later effects move down by one. With effectIndex 1, the list x, fx.0.a,
// fx.1.b, fx.2.c becomes x, fx.0.a, fx.1.c.
void AppController::dropKeyframeGraphPropertiesForEffect(int effectIndex)
{
    QStringList kept;
    for (const QString& name : std::as_const(keyframeGraphHiddenProperties_)) {
        int index = -1;
        QString key;
        if (!parseEffectProp(name, &index, &key) || index < effectIndex)
            kept.append(name);
        else if (index > effectIndex)
            kept.append(QStringLiteral("fx.%1.%2").arg(QString::number(index - 1), key));
    }
    if (kept == keyframeGraphHiddenProperties_)
        return;
    keyframeGraphHiddenProperties_ = kept;
    emit keyframeGraphVisibilityChanged();
}
