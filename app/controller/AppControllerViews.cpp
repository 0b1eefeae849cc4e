/*
 * Turns the live project into QVariant maps and lists with string keys, giving times in seconds
 * where the model holds microseconds. A public method first finds its clip by index pair, by
 * selection or by playhead, then hands it to buildClipMap, which gathers styles, cues, effects and
 * keyframes from the smaller helpers. Effect entries join what the clip stores with what the
 * catalogs declare. Two reads keep results between calls: tracks() through clipMapCache_ and
 * selectedClipData() through selectedClipDataCache_. previewClipsAtPlayhead() bypasses the clip
 * map and evaluates the keyed geometry at the playhead itself.
 */
#include "controller/AppController.h"
#include "controller/AppControllerKeyframesInternal.h"
#include "controller/AppControllerSelectionInternal.h"
#include "controller/AppControllerStylesInternal.h"

#include "addons/EffectCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "model/Enums.h"

#include <QHash>

#include <algorithm>
#include <limits>

using namespace ornik;

// Every view here is built from the live project on each call. Only tracks() keeps the clip maps of its
// last read, reused for clips whose inputs are unchanged (ClipMapCache). The loops read the project
// through const references only, so nothing detaches or copies it.

namespace {

// Microseconds become fractional seconds, so 1500000 gives 1.5.
double usToSeconds(TimeUs us)
{
    return double(us) / 1000000.0;
}

// start <= playhead < start + duration, without overflow for any stored times.
bool isUnderPlayhead(const Clip& clip, TimeUs playheadUs)
{
    TimeUs localUs = 0;
    // The end is exclusive: a clip at 2000000 lasting 1000000 is hit at 2000000 but not at
    // 3000000, so of two clips that meet there only the later one matches. A difference too large
    // for TimeUs is longer than any stored duration, so overflow rightly counts as not under the
    // playhead.
    return clip.timelineStartUs <= playheadUs
        && !__builtin_sub_overflow(playheadUs, clip.timelineStartUs, &localUs)
        && localUs < clip.timelineDurationUs;
}

// Clip-local time of the playhead, 0 before the clip; saturates instead of overflowing.
TimeUs localTimeAt(const Clip& clip, TimeUs playheadUs)
{
    TimeUs localUs = 0;
    // Subtraction overflows only when the two times lie far apart with opposite signs, so
    // comparing them tells which end to saturate to.
    if (__builtin_sub_overflow(playheadUs, clip.timelineStartUs, &localUs))
        return playheadUs > clip.timelineStartUs ? std::numeric_limits<TimeUs>::max() : 0;
    return std::max<TimeUs>(0, localUs);
}

// The track's value at clip-local `localUs` when it holds a key, else `fallback`.
double keyedValueAt(const KeyframeTrack<double>& track, TimeUs localUs, double fallback)
{
    // A track without keys carries no value of its own, so each caller supplies the neutral one:
    // 1.0 for volume, 0.0 for position and rotation, the canvas size for width and height.
    return track.keyframes.isEmpty() ? fallback : track.evaluateAt(localUs);
}

// keyframeTrackToMap, with one shared map for every track without keys (most of them), so a timeline
// read allocates nothing for those.
QVariantMap trackMap(const KeyframeTrack<double>& track, TimeUs clipStartUs)
{
    // Built once with a clip start of 0 and then handed out for clips at any start. This holds
    // only as long as the map of a track without keys does not depend on the clip start.
    static const QVariantMap empty = keyframeTrackToMap(KeyframeTrack<double>(), 0);
    return track.keyframes.isEmpty() ? empty : keyframeTrackToMap(track, clipStartUs);
}

// "key", "label", "min", "max", "isBoolean" and "value": the stored value of any type when one is set,
// else the parameter's default (a bool above 0.5 for a boolean parameter).
QVariantMap parameterEntry(const Effect& effect, const EffectParamSpec& spec)
{
    // A key that is present but holds an invalid QVariant counts as not set and falls through to
    // the default. A boolean default of 1.0 becomes true, one of exactly 0.5 becomes false.
    const auto stored = effect.parameters.constFind(spec.key);
    QVariant value;
    if (stored != effect.parameters.cend() && stored.value().isValid())
        value = stored.value();
    else if (spec.isBool)
        value = spec.defaultValue > 0.5;
    else
        value = spec.defaultValue;
    return {{QStringLiteral("key"), spec.key},
            {QStringLiteral("label"), spec.label},
            {QStringLiteral("min"), spec.minValue},
            {QStringLiteral("max"), spec.maxValue},
            {QStringLiteral("isBoolean"), spec.isBool},
            {QStringLiteral("value"), value}};
}

// One catalogue lookup; entries stay valid for the process.
QVariantMap effectEntry(const Effect& effect, int effectIndex, TimeUs clipStartUs)
{
    // With no catalog entry the effect still gets a map: the label falls back to the name stored
    // in the effect and "params" stays empty, even if the effect holds parameter values.
    const EffectPresetEntry* definition = effectDefForId(effect.catalogId);
    QVariantList params;
    if (definition) {
        params.reserve(definition->params.size());
        for (const EffectParamSpec& spec : definition->params) {
            QVariantMap entry = parameterEntry(effect, spec);
            // The property name carries the effect's position in the clip, for example
            // "fx.2.amount" for a parameter "amount" of the third effect. Removing or reordering
            // effects therefore changes which effect a previously read name refers to.
            entry.insert(QStringLiteral("prop"), QStringLiteral("fx.") + QString::number(effectIndex) + u'.' + spec.key);
            // A parameter that was never keyed has no track in the hash. It gets the shared empty
            // track map, so "keyframes" is present in every entry.
            const auto track = effect.paramKeyframes.constFind(spec.key);
            entry.insert(QStringLiteral("keyframes"), track != effect.paramKeyframes.cend()
                                                          ? trackMap(track.value(), clipStartUs)
                                                          : trackMap(KeyframeTrack<double>(), clipStartUs));
            params.append(entry);
        }
    }
    return {{QStringLiteral("catalogId"), effect.catalogId},
            {QStringLiteral("label"), definition ? definition->displayName : effect.name},
            {QStringLiteral("params"), params},
            {QStringLiteral("compositorOnly"), definition && definition->compositorOnly}};
}

// Differs from effectEntry in that it needs neither index nor clip start, because audio parameters
// get no "prop" and no "keyframes" here. An id the audio catalog does not know is reported through
// "missing", with empty icon, thumbnail and parameters.
QVariantMap audioEffectEntry(const Effect& effect)
{
    const AudioEffectEntry* definition = audioEffectDefForId(effect.catalogId);
    QVariantList params;
    if (definition) {
        params.reserve(definition->parameters.size());
        for (const EffectParamSpec& spec : definition->parameters)
            params.append(parameterEntry(effect, spec));
    }
    return {{QStringLiteral("catalogId"), effect.catalogId},
            {QStringLiteral("label"), definition ? definition->displayName : effect.name},
            {QStringLiteral("icon"), definition ? definition->icon : QString()},
            {QStringLiteral("thumbnailPath"), definition ? definition->thumbnailPath : QString()},
            {QStringLiteral("params"), params},
            {QStringLiteral("missing"), definition == nullptr}};
}

// Keeps the order of clip.effects, since the loop index becomes part of each parameter's property
// name. Skipping an effect here without keeping its index would shift the names of those after it.
QVariantList effectEntries(const Clip& clip)
{
    QVariantList entries;
    entries.reserve(clip.effects.size());
    for (int i = 0; i < clip.effects.size(); ++i)
        entries.append(effectEntry(clip.effects.at(i), i, clip.timelineStartUs));
    return entries;
}

QVariantList audioEffectEntries(const Clip& clip)
{
    QVariantList entries;
    entries.reserve(clip.audioEffects.size());
    for (const Effect& effect : clip.audioEffects)
        entries.append(audioEffectEntry(effect));
    return entries;
}

// Cue times are only converted to seconds; the clip's timeline start is not added.
QVariantList subtitleCueList(const QList<SubtitleCue>& cues)
{
    QVariantList list;
    list.reserve(cues.size());
    for (const SubtitleCue& cue : cues) {
        list.append(QVariantMap{{QStringLiteral("start"), usToSeconds(cue.startUs)},
                                {QStringLiteral("end"), usToSeconds(cue.endUs)},
                                {QStringLiteral("text"), cue.text}});
    }
    return list;
}

// Each of these properties gets an entry even without keys, so a reader can look one up without
// testing for it. The clip start goes along to each track that has keys.
QVariantMap clipKeyframeTracks(const Clip& clip)
{
    const TimeUs startUs = clip.timelineStartUs;
    return {{QStringLiteral("opacity"), trackMap(clip.opacity, startUs)},
            {QStringLiteral("x"), trackMap(clip.x, startUs)},
            {QStringLiteral("y"), trackMap(clip.y, startUs)},
            {QStringLiteral("width"), trackMap(clip.width, startUs)},
            {QStringLiteral("height"), trackMap(clip.height, startUs)},
            {QStringLiteral("rotation"), trackMap(clip.rotation, startUs)},
            {QStringLiteral("volume"), trackMap(clip.volume, startUs)}};
}

// The map of the last value it was asked for, built again only for a different value: clips in a row
// mostly share their text style, shape style and mask (the defaults), and then share one map.
template <typename Value>
class LastBuiltMap
{
public:
    // Only one value is remembered: styles A, A, B, A cost three builds, not two. The build
    // function is not part of the comparison, so one instance must be used with the same function
    // throughout.
    QVariantMap operator()(const Value& value, QVariantMap (*build)(const Value&))
    {
        // The flag covers the first call. Without it, a first value equal to a default-constructed
        // one would match value_ and return the still empty map_.
        if (!built_ || !(value == value_)) {
            value_ = value;
            map_ = build(value);
            built_ = true;
        }
        // QVariantMap is implicitly shared, so this copy costs no deep copy until someone modifies
        // it.
        return map_;
    }

private:
    bool built_ = false;
    Value value_;
    QVariantMap map_;
};

// The style and mask maps of the clips of one read.
struct ClipStyleMaps
{
    // Each kind has its own slot, so a clip with a different mask does not force the text style
    // map to be built again. The struct lives in one call's stack frame and carries nothing over
    // to the next read.
    LastBuiltMap<TextStyle> textStyle;
    LastBuiltMap<ShapeStyle> shapeStyle;
    LastBuiltMap<Mask> mask;
};

// The 33-key map of a clip of `project`; `assetIndex` is the clip's asset position (-1 without one).
QVariantMap buildClipMap(const Clip& clip, const Project& project, int assetIndex, ClipStyleMaps& styles)
{
    // Whatever this function reads beyond the clip itself has to be among the inputs that both
    // caches compare: at present the asset position, the asset's duration and the two catalogs. A
    // new key drawn from elsewhere in the project, without a matching input, would keep its old
    // value in tracks() and selectedClipData().
    const MediaAsset* asset = project.asset(clip.assetId);
    QVariantMap map;
    map.insert(QStringLiteral("id"), clip.id);
    map.insert(QStringLiteral("name"), clip.name);
    map.insert(QStringLiteral("path"), clip.path);
    map.insert(QStringLiteral("kind"), clipTypeToString(clip.type));
    map.insert(QStringLiteral("thumbnailPath"), clip.thumbnailPath);
    map.insert(QStringLiteral("filmstripPath"), clip.filmstripPath);
    map.insert(QStringLiteral("textContent"), clip.textContent);
    map.insert(QStringLiteral("textStyle"), styles.textStyle(clip.textStyle, textStyleToMap));
    map.insert(QStringLiteral("subtitleCues"), subtitleCueList(clip.subtitleCues));
    map.insert(QStringLiteral("shapeStyle"), styles.shapeStyle(clip.shapeStyle, shapeStyleToMap));
    map.insert(QStringLiteral("blendMode"), blendModeToString(clip.blendMode));
    map.insert(QStringLiteral("speed"), clip.speed);
    map.insert(QStringLiteral("hasSpeedCurve"), clip.speedCurve.isActive());
    map.insert(QStringLiteral("reverse"), clip.reverse);
    map.insert(QStringLiteral("flipH"), clip.flipH);
    map.insert(QStringLiteral("flipV"), clip.flipV);
    map.insert(QStringLiteral("mask"), styles.mask(clip.mask, maskToMap));
    map.insert(QStringLiteral("hasFaceTrack"), !clip.faceTrackPath.isEmpty());
    map.insert(QStringLiteral("start"), usToSeconds(clip.timelineStartUs));
    map.insert(QStringLiteral("duration"), usToSeconds(clip.timelineDurationUs));
    map.insert(QStringLiteral("inPoint"), usToSeconds(clip.srcInUs));
    map.insert(QStringLiteral("outPoint"), usToSeconds(clip.srcOutUs));
    // A clip without an asset in the project reports 0.0 here, while its in and out points are
    // still its own.
    map.insert(QStringLiteral("sourceDuration"), asset ? usToSeconds(asset->durationUs) : 0.0);
    map.insert(QStringLiteral("assetId"), clip.assetId);
    map.insert(QStringLiteral("assetIndex"), assetIndex);
    map.insert(QStringLiteral("linked"), !clip.linkId.isEmpty());
    // The volume at the clip's first instant, not at the playhead; the full curve is under
    // "keyframes".
    map.insert(QStringLiteral("volume"), keyedValueAt(clip.volume, 0, 1.0));
    map.insert(QStringLiteral("fadeIn"), usToSeconds(clip.fadeInUs));
    map.insert(QStringLiteral("fadeOut"), usToSeconds(clip.fadeOutUs));
    map.insert(QStringLiteral("fadeCurve"), fadeCurveToString(clip.fadeCurve));
    map.insert(QStringLiteral("effects"), effectEntries(clip));
    map.insert(QStringLiteral("audioEffects"), audioEffectEntries(clip));
    map.insert(QStringLiteral("keyframes"), clipKeyframeTracks(clip));
    return map;
}

// Both indices are checked, so any pair of ints may be passed and a bad one gives null. The
// pointer leads into the project's own list and must not be kept across a change to the tracks or
// clips.
const Clip* clipOf(const Project& project, int trackIndex, int clipIndex)
{
    if (trackIndex < 0 || trackIndex >= project.tracks.size())
        return nullptr;
    const QList<Clip>& clips = project.tracks.at(trackIndex).clips;
    if (clipIndex < 0 || clipIndex >= clips.size())
        return nullptr;
    return &clips.at(clipIndex);
}

// The primary pair's clip; when it names none, the first pair of `selection` that does. Null when the
// primary pair is unset.
const Clip* selectedClipOf(const Project& project, int trackIndex, int clipIndex, const QList<ClipRef>& selection)
{
    // An unset primary pair means nothing is selected, even if `selection` still has entries.
    if (trackIndex < 0 || clipIndex < 0)
        return nullptr;
    if (const Clip* clip = clipOf(project, trackIndex, clipIndex))
        return clip;
    // Reached when the primary pair is out of range. With primary (1, 5) on a track of three clips
    // and a selection of (1, 5) and (0, 2), the first ref fails again and clip 2 of track 0 is
    // returned.
    for (const ClipRef& ref : selection) {
        if (const Clip* clip = clipOf(project, ref.trackIndex, ref.clipIndex))
            return clip;
    }
    return nullptr;
}

// The last clip under the playhead on visible tracks of `type` (muted ones skipped when asked), in track
// order and then clip order.
const Clip* lastClipAtPlayhead(const Project& project, TimeUs playheadUs, TrackType type, bool skipMuted)
{
    // The scan runs to the end instead of stopping at the first hit, because a later match
    // replaces an earlier one. With matches on tracks 0 and 2 the clip of track 2 is returned.
    const Clip* found = nullptr;
    for (const Track& track : project.tracks) {
        if (track.type != type || track.hidden || (skipMuted && track.muted))
            continue;
        for (const Clip& clip : track.clips) {
            if (isUnderPlayhead(clip, playheadUs))
                found = &clip;
        }
    }
    return found;
}

} // namespace

// Looks up the asset position for this one clip, which suits single reads; tracks() prepares a
// hash for all clips instead.
QVariantMap AppController::clipToMap(const Clip& clip) const
{
    ClipStyleMaps styles;
    return buildClipMap(clip, project_, assetIndexForClip(clip), styles);
}

// Indices that name no clip give an empty map, which callers can test with isEmpty().
QVariantMap AppController::clipAt(int trackIndex, int clipIndex) const
{
    const Clip* clip = clipOf(project_, trackIndex, clipIndex);
    return clip ? clipToMap(*clip) : QVariantMap();
}

QVariantList AppController::tracks() const
{
    // Asset positions once per read, so the build stays linear in clips.
    QHash<QString, int> assetIndices;
    // QHash::insert replaces, so an id listed twice would keep its later position.
    assetIndices.reserve(project_.assetOrder.size());
    for (int i = 0; i < project_.assetOrder.size(); ++i)
        assetIndices.insert(project_.assetOrder.at(i), i);

    // A clip map is rebuilt only when the clip or what its map reads has changed since the last read.
    clipMapCache_.beginRead(&ornik::effectCatalog(), &ornik::audioEffectCatalog());
    ClipStyleMaps styles;
    QVariantList list;
    list.reserve(project_.tracks.size());
    for (const Track& track : project_.tracks) {
        QVariantList clips;
        clips.reserve(track.clips.size());
        for (const Clip& clip : track.clips) {
            // -1 stands both for a clip without an asset and for an asset id that is not in
            // assetOrder.
            const int assetIndex = clip.assetId.isEmpty() ? -1 : assetIndices.value(clip.assetId, -1);
            const MediaAsset* asset = project_.asset(clip.assetId);
            // The arguments next to the clip are the values its map takes from outside the clip,
            // so a changed asset duration or position can be noticed although the clip is the
            // same. The builder captures loop variables by reference and must not be called after
            // this statement.
            clips.append(clipMapCache_.mapFor(clip, assetIndex, asset ? asset->durationUs : 0,
                                              [&] { return buildClipMap(clip, project_, assetIndex, styles); }));
        }
        QVariantList transitions;
        transitions.reserve(track.transitions.size());
        // Transition maps are built anew on each read; only clip maps go through the cache.
        for (const Transition& transition : track.transitions)
            transitions.append(transitionToMap(track, transition));
        list.append(QVariantMap{{QStringLiteral("type"), trackTypeToString(track.type)},
                                {QStringLiteral("clips"), clips},
                                {QStringLiteral("transitions"), transitions},
                                {QStringLiteral("muted"), track.muted},
                                {QStringLiteral("hidden"), track.hidden},
                                {QStringLiteral("showWaveform"), track.showWaveform},
                                {QStringLiteral("heightScale"), track.heightScale}});
    }
    // Pairs with beginRead() above, so a new exit from the loops has to pass through here too.
    clipMapCache_.endRead();
    return list;
}

QVariantMap AppController::selectedClipData() const
{
    const Clip* clip = selectedClipOf(project_, selectedTrack_, selectedClip_, selection_);
    if (!clip)
        return {};
    // The inspector's tabs all read it on each change: built once, and again only for another clip value
    // or playhead (a change the signal did not announce still reads fresh).
    const MediaAsset* asset = project_.asset(clip->assetId);
    // A snapshot of everything the result depends on, with the map left empty. The playhead
    // belongs to it because of "rotationAtPlayhead", so moving the playhead alone causes a new
    // build.
    SelectedClipDataCache inputs{*clip,
                                 playheadUs_,
                                 assetIndexForClip(*clip),
                                 asset ? asset->durationUs : 0,
                                 &ornik::effectCatalog(),
                                 &ornik::audioEffectCatalog(),
                                 {}};
    // The comparison has to leave `map` out: it is still empty in `inputs` but filled in the
    // cached entry, so including it would make every call a miss.
    if (selectedClipDataCache_ && *selectedClipDataCache_ == inputs)
        return selectedClipDataCache_->map;
    // Counts real builds only; calls answered from the cache return before this.
    ++selectedClipDataBuilds_;
    ClipStyleMaps styles;
    inputs.map = buildClipMap(*clip, project_, inputs.assetIndex, styles);
    // Added on top of the shared clip map, so clips from tracks() or clipAt() lack this key. For a
    // clip starting at 2 s and a playhead at 3.5 s the rotation is evaluated at 1.5 s; a playhead
    // before the clip uses local time 0.
    inputs.map.insert(QStringLiteral("rotationAtPlayhead"),
                      keyedValueAt(clip->rotation, localTimeAt(*clip, playheadUs_), 0.0));
    selectedClipDataCache_ = std::move(inputs);
    return selectedClipDataCache_->map;
}

// Builds only the effect list, directly from the clip and without the cache of selectedClipData().
// The clip is chosen by the same rule, so both describe the same one.
QVariantList AppController::selectedClipEffects() const
{
    const Clip* clip = selectedClipOf(project_, selectedTrack_, selectedClip_, selection_);
    return clip ? effectEntries(*clip) : QVariantList();
}

QVariantList AppController::selectedClipAudioEffects() const
{
    const Clip* clip = selectedClipOf(project_, selectedTrack_, selectedClip_, selection_);
    return clip ? audioEffectEntries(*clip) : QVariantList();
}

QVariantMap AppController::activeVideoClipAtPlayhead() const
{
    // Muted tracks still count here, since muting concerns sound; hidden ones are left out.
    const Clip* clip = lastClipAtPlayhead(project_, playheadUs_, TrackType::Video, false);
    return clip ? clipToMap(*clip) : QVariantMap();
}

QVariantMap AppController::activeAudioClipAtPlayhead() const
{
    // A muted track cannot supply the active audio clip, so an unmuted track before it in the
    // order may do so.
    const Clip* clip = lastClipAtPlayhead(project_, playheadUs_, TrackType::Audio, true);
    return clip ? clipToMap(*clip) : QVariantMap();
}

// Works on a map with the keys of clipToMap(), not on a Clip, and maps the current playhead into
// the source. The result is not limited to the clip's in and out points: a playhead outside the
// clip gives a time outside them.
double AppController::sourceTimeForClip(const QVariantMap& clip) const
{
    if (clip.isEmpty())
        return 0.0;
    const double start = clip.value(QStringLiteral("start"), 0.0).toDouble();
    const double inPoint = clip.value(QStringLiteral("inPoint"), 0.0).toDouble();
    const double outPoint = clip.value(QStringLiteral("outPoint"), 0.0).toDouble();
    double speed = clip.value(QStringLiteral("speed"), 1.0).toDouble();
    // Written as a negation so that NaN is replaced by 1.0 along with zero and negative speeds.
    if (!(speed > 0.0))
        speed = 1.0;
    const bool reverse = clip.value(QStringLiteral("reverse"), false).toBool();
    // With start 2, inPoint 10, outPoint 20, speed 2 and the playhead at 3.5 s, the offset is 3:
    // forward playback is at 13, reverse at 17, counted back from the out point.
    const double offset = (usToSeconds(playheadUs_) - start) * speed;
    return reverse ? outPoint - offset : inPoint + offset;
}

double AppController::sourceTimeAtPlayhead() const
{
    // Without a visible video clip under the playhead the map is empty and the result is 0.0.
    return sourceTimeForClip(activeVideoClipAtPlayhead());
}

QVariantList AppController::previewClipsAtPlayhead() const
{
    const int width = project_.width;
    const int height = project_.height;
    // Without a valid canvas there is no default size for unkeyed clips, so nothing is listed.
    if (width <= 0 || height <= 0)
        return {};
    QVariantList list;
    for (int t = 0; t < project_.tracks.size(); ++t) {
        const Track& track = project_.tracks.at(t);
        // Every visible track that is not an audio track takes part, whether muted or not. Audio
        // clips lying on such a track are dropped one by one below.
        if (track.hidden || track.type == TrackType::Audio)
            continue;
        for (int c = 0; c < track.clips.size(); ++c) {
            const Clip& clip = track.clips.at(c);
            if (clip.type == ClipType::Audio || !isUnderPlayhead(clip, playheadUs_))
                continue;
            // The check above has already placed the playhead inside the clip, so this lies
            // between 0 and just below the duration.
            const TimeUs localUs = localTimeAt(clip, playheadUs_);
            // "track" and "clip" are positions in the project, not in this list, and can be passed
            // to clipAt(). An unkeyed clip on a 1920 by 1080 canvas is reported at 0, 0 with size
            // 1920 by 1080.
            list.append(QVariantMap{{QStringLiteral("track"), t},
                                    {QStringLiteral("clip"), c},
                                    {QStringLiteral("kind"), clipTypeToString(clip.type)},
                                    {QStringLiteral("name"), clip.name},
                                    {QStringLiteral("pixelSize"), clip.textStyle.pixelSize},
                                    {QStringLiteral("x"), keyedValueAt(clip.x, localUs, 0.0)},
                                    {QStringLiteral("y"), keyedValueAt(clip.y, localUs, 0.0)},
                                    {QStringLiteral("width"), keyedValueAt(clip.width, localUs, double(width))},
                                    {QStringLiteral("height"), keyedValueAt(clip.height, localUs, double(height))},
                                    {QStringLiteral("rotation"), keyedValueAt(clip.rotation, localUs, 0.0)},
                                    {QStringLiteral("canvasWidth"), width},
                                    {QStringLiteral("canvasHeight"), height}});
        }
    }
    return list;
}
