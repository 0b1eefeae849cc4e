/*
 * Writes the edits of a drag straight into the live project while keeping a snapshot of the state
 * before it, so that a whole gesture ends as one undo step or is rolled back. A gesture opens with
 * beginPreviewDrag; a setter called without one opens a drag itself once a change lands. Clip
 * setters check and convert their arguments, then pass a lambda to applyPreviewClipChange, which
 * runs it on a copy of the clip and stores the result. The transition setter follows the same
 * steps by hand, and the tangent setter edits its key in place. commitPreviewDrag compares the
 * project with the snapshot and pushes the difference; cancelPreviewDrag puts the snapshot back.
 */
#include "controller/AppController.h"

#include "controller/AppControllerInternal.h"
#include "controller/AppControllerKeyframesInternal.h"
#include "controller/AppControllerStylesInternal.h"
#include "controller/AppControllerTimelineInternal.h"
#include "controller/AppControllerTransitionsInternal.h"

#include "addons/EffectCatalog.h"
#include "addons/TransitionCatalog.h"
#include "model/ClipTiming.h"
#include "model/KeyframeProperty.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

using namespace ornik;

namespace {

// The property's keys of the clip with that id in `project`; none when the clip or the property is gone.
const KeyframeTrack<double>* keyTrackOfClip(const Project& project, const QString& clipId, const QString& prop)
{
    // The clips are walked by reference because the returned pointer has to refer to the keys
    // inside `project`; it must not be used once that project is changed or replaced.
    for (const Track& track : project.tracks) {
        for (const Clip& clip : track.clips) {
            if (clip.id == clipId)
                return keyframeTrackForProp(clip, prop);
        }
    }
    return nullptr;
}

// Limits for the font size written by previewSetTextRect: a request of 5 is stored as 8, one of
// 1000 as 800.
constexpr int kMinimumTextPixelSize = 8;
constexpr int kMaximumTextPixelSize = 800;

// Clip-local time of a timeline time, 0 when it lies before the clip (or the difference overflows
// downwards), saturated upwards.
TimeUs localTimeUs(TimeUs timelineUs, TimeUs clipStartUs)
{
    TimeUs local = 0;
    // The subtraction can only overflow when the two signs differ, so the sign of timelineUs tells
    // the direction. Without overflow, 5,000,000 in a clip starting at 2,000,000 gives 3,000,000,
    // while 1,000,000 gives -1,000,000 and is raised to 0.
    if (__builtin_sub_overflow(timelineUs, clipStartUs, &local))
        return timelineUs < 0 ? 0 : std::numeric_limits<TimeUs>::max();
    return std::max<TimeUs>(0, local);
}


using TransformWrite = std::pair<KeyframeTrack<double> Clip::*, double>;

// Every write by the value-write rule at clip-local t, each tried whatever the others gave; true when
// at least one landed.
bool writeTransform(Clip& clip, TimeUs t, bool autoKey, std::initializer_list<TransformWrite> writes)
{
    bool written = false;
    // The write stands on the left of ||, so an earlier success cannot short-circuit it. With the
    // operands swapped, a landed x would keep y from being written.
    for (const auto& [track, value] : writes)
        written = writeKeyframeValue(clip.*track, t, value, autoKey, false) || written;
    return written;
}

// A finite value of a clip property kept within its range.
double propertyValue(const char* prop, double value)
{
    // The range is dereferenced unchecked, so `prop` has to be a name that has one; the callers
    // here pass fixed literals and test the value for finiteness beforehand.
    return clipPropertyRange(QLatin1String(prop))->clamp(value);
}

// Fades of a live drag: fade-in up to the duration, fade-out into what is left; both always written.
void applyPreviewFades(Clip& clip, TimeUs fadeInUs, TimeUs fadeOutUs)
{
    // Keeps fadeInUs + fadeOutUs within the clip's duration, with the fade-in taking precedence.
    // For a 4 s clip, a request of 3 s in and 2 s out becomes 3 s and 1 s; 5 s in and 2 s out
    // becomes 4 s and 0. Negative inputs count as 0.
    const TimeUs durationUs = std::max<TimeUs>(0, clip.timelineDurationUs);
    const TimeUs fadeIn = std::max<TimeUs>(0, fadeInUs);
    if (fadeIn < durationUs) {
        clip.fadeInUs = fadeIn;
        clip.fadeOutUs = std::min(std::max<TimeUs>(0, fadeOutUs), durationUs - fadeIn);
    } else {
        clip.fadeInUs = durationUs;
        clip.fadeOutUs = 0;
    }
}

int transitionIndexWithId(const Track& track, const QString& id)
{
    // Yields the position of the first match, or -1 when no transition on the track has the id;
    // callers must test for that before indexing.
    const auto found = std::find_if(track.transitions.cbegin(), track.transitions.cend(),
                                    [&](const Transition& transition) { return transition.id == id; });
    return found == track.transitions.cend() ? -1 : int(found - track.transitions.cbegin());
}

} // namespace

// Starts a gesture with clean state: moves are no longer swallowed as belonging to an abandoned
// gesture, and no keyframe counts as being carried yet.
void AppController::beginPreviewDrag(const QString& undoText)
{
    openPreviewDrag(undoText);
    // Has to follow openPreviewDrag, which resets this flag to false for the drags that setters
    // open on their own.
    previewDragFromGesture_ = true;
    previewDragAbandoned_ = false;
    previewKeyClipId_.clear();
}

// Must run before the first write to project_, because the copy taken here is what undo and cancel
// return to. It leaves the carried key alone: on the first move of a key without an open gesture,
// the change has already recorded that key by the time applyPreviewClipChange calls this.
void AppController::openPreviewDrag(const QString& undoText)
{
    previewDragBefore_ = project_;
    previewDragActive_ = true;
    previewDragFromGesture_ = false;
    previewDragText_ = undoText.isEmpty() ? QStringLiteral("Edit clip") : undoText;
}

void AppController::commitPreviewDrag()
{
    // These two are reset even when no drag is active, since the release of an abandoned gesture
    // arrives here as well and later edits would otherwise still be ignored.
    previewDragAbandoned_ = false;
    previewKeyClipId_.clear();
    if (!previewDragActive_)
        return;
    // Closed first: a setter called from the signals of the push opens a drag of its own.
    previewDragActive_ = false;
    // The snapshot is moved into a local, so a drag opened during the push can fill
    // previewDragBefore_ without touching the state being pushed. The member is left as an empty
    // project.
    const Project before = std::exchange(previewDragBefore_, Project());
    // A drag that changed nothing (a press and release, or only refused changes) leaves no undo step.
    syncOverlapTransitions(project_);
    // Compared after the overlap sync, so transitions it adjusted belong to the same undo step.
    // The comparison covers the whole project, which means a value dragged away and back to its
    // start counts as unchanged.
    if (project_ == before)
        return;
    const QString undoText = previewDragText_.isEmpty() ? QStringLiteral("Edit clip") : previewDragText_;
    // project_ already holds the result of the drag, so only the earlier state is passed along.
    pushProjectEdit(before, undoText);
    finishEdit(undoText);
}

// Rolls back everything written since the drag opened, linked partners included, because the
// snapshot is of the whole project. No undo step is pushed. Without an active drag only the
// gesture state is reset.
void AppController::cancelPreviewDrag()
{
    previewDragAbandoned_ = false;
    previewKeyClipId_.clear();
    if (!previewDragActive_)
        return;
    previewDragActive_ = false;
    // Restored before the frame is emitted, so listeners see the project as it was before the
    // drag.
    project_ = std::exchange(previewDragBefore_, Project());
    emitPreviewFrame();
}

// Returns false only when `change` refuses, which several callers turn into a hint for the user.
// The indices must already be valid. `change` must write only to the clip it is given, never to
// project_, since it runs before a snapshot may exist.
bool AppController::applyPreviewClipChange(int trackIndex, int clipIndex, const QString& undoText,
                                           const std::function<bool(Clip&)>& change, bool syncPartners)
{
    // A move of a gesture that undo or redo cancelled: nothing changes, and nothing is refused either.
    if (previewDragAbandoned_)
        return true;
    // Working on a copy means a refused change leaves the project untouched, opens no drag and
    // emits no frame.
    Clip edited = project_.tracks.at(trackIndex).clips.at(clipIndex);
    if (!change(edited))
        return false;
    // The snapshot is taken before the live project is written.
    if (!previewDragActive_)
        openPreviewDrag(undoText);
    project_.tracks[trackIndex].clips[clipIndex] = edited;
    // Runs after the edited clip is stored. Speed and fade edits ask for it; their partners are
    // covered by the same snapshot, so one undo or cancel takes back both sides.
    if (syncPartners)
        syncLinkedPartnersFrom(project_, edited, {});
    emitPreviewFrame();
    return true;
}

// Restricted to media clips, as the change needs the length of the clip's source. That length is
// looked up on the stored clip before the edit begins.
void AppController::previewSetClipSpeed(int trackIndex, int clipIndex, double speed)
{
    if (!isValidClipIndex(trackIndex, clipIndex) || !isMediaClip(project_.tracks.at(trackIndex).clips.at(clipIndex))
        || !commandValuesFinite({speed}))
        return;
    const TimeUs sourceUs = sourceDurationForClip(project_.tracks.at(trackIndex).clips.at(clipIndex));
    applyPreviewClipChange(
        trackIndex, clipIndex, QStringLiteral("Speed changed"),
        [&](Clip& clip) {
            applyConstantSpeed(clip, speed, sourceUs);
            return true;
        },
        true);
}

void AppController::previewSetClipFade(int trackIndex, int clipIndex, double fadeInSeconds, double fadeOutSeconds)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const std::optional<TimeUs> fadeInUs = commandTimeUs(fadeInSeconds);
    // The second time is converted only if the first one succeeded, so at most one conversion
    // fails per call.
    const std::optional<TimeUs> fadeOutUs = fadeInUs ? commandTimeUs(fadeOutSeconds) : std::nullopt;
    if (!fadeInUs || !fadeOutUs)
        return;
    // The lambda accepts every call, because out-of-range fades are trimmed to the clip rather
    // than refused; the result therefore needs no check.
    applyPreviewClipChange(
        trackIndex, clipIndex, QStringLiteral("Adjust fade"),
        [&](Clip& clip) {
            applyPreviewFades(clip, *fadeInUs, *fadeOutUs);
            return true;
        },
        true);
}

void AppController::previewSetClipMask(int trackIndex, int clipIndex, const QVariantMap& mask)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    // The map is applied to a copy of the mask first. A rejected map then ends in an error message
    // without opening a drag or leaving a half-changed mask in the clip.
    Mask replaced = project_.tracks.at(trackIndex).clips.at(clipIndex).mask;
    if (!replaceMaskFromMap(replaced, mask)) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }
    applyPreviewClipChange(trackIndex, clipIndex, QStringLiteral("Mask changed"), [&](Clip& clip) {
        clip.mask = replaced;
        return true;
    });
}

void AppController::previewSetClipPosition(int trackIndex, int clipIndex, double xPixels, double yPixels)
{
    if (!isValidClipIndex(trackIndex, clipIndex) || !commandValuesFinite({xPixels, yPixels}))
        return;
    // The value is written at the playhead's time inside the clip: with the clip starting at 2 s
    // and the playhead at 5 s, that is 3 s. A playhead before the clip writes at 0.
    const bool written = applyPreviewClipChange(trackIndex, clipIndex, QStringLiteral("Move clip"), [&](Clip& clip) {
        return writeTransform(clip, localTimeUs(playheadUs_, clip.timelineStartUs), autoKeyEnabled_,
                              {{&Clip::x, propertyValue("x", xPixels)}, {&Clip::y, propertyValue("y", yPixels)}});
    });
    // False means that neither axis landed; if just one did, the move counts as done and no hint
    // is shown. An abandoned gesture reports true and so stays quiet too.
    if (!written)
        emit transformBlocked(tr("Turn on Auto keyframes to move this"));
}

void AppController::previewSetClipSize(int trackIndex, int clipIndex, double widthPixels, double heightPixels)
{
    if (!isValidClipIndex(trackIndex, clipIndex) || !commandValuesFinite({widthPixels, heightPixels}))
        return;
    // Works like the position setter, with width and height each clamped to its own range and
    // written independently.
    const bool written = applyPreviewClipChange(trackIndex, clipIndex, QStringLiteral("Resize clip"), [&](Clip& clip) {
        return writeTransform(clip, localTimeUs(playheadUs_, clip.timelineStartUs), autoKeyEnabled_,
                              {{&Clip::width, propertyValue("width", widthPixels)},
                               {&Clip::height, propertyValue("height", heightPixels)}});
    });
    if (!written)
        emit transformBlocked(tr("Turn on Auto keyframes to resize this"));
}

// Writes position and size in one change, so a resize that also shifts the origin takes one
// snapshot and emits one frame instead of showing a half-applied box. The hint appears only when
// all four writes are refused.
void AppController::previewSetClipRect(int trackIndex, int clipIndex, double xPixels, double yPixels,
                                       double widthPixels, double heightPixels)
{
    if (!isValidClipIndex(trackIndex, clipIndex) || !commandValuesFinite({xPixels, yPixels, widthPixels, heightPixels}))
        return;
    const bool written =
        applyPreviewClipChange(trackIndex, clipIndex, QStringLiteral("Transform clip"), [&](Clip& clip) {
            return writeTransform(clip, localTimeUs(playheadUs_, clip.timelineStartUs), autoKeyEnabled_,
                                  {{&Clip::x, propertyValue("x", xPixels)},
                                   {&Clip::y, propertyValue("y", yPixels)},
                                   {&Clip::width, propertyValue("width", widthPixels)},
                                   {&Clip::height, propertyValue("height", heightPixels)}});
        });
    if (!written)
        emit transformBlocked(tr("Turn on Auto keyframes to change this"));
}

void AppController::previewSetClipRotation(int trackIndex, int clipIndex, double degrees)
{
    if (!isValidClipIndex(trackIndex, clipIndex) || !commandValuesFinite({degrees}))
        return;
    // The angle is clamped to the property's range, not wrapped around: a value past the limit
    // stays at the limit.
    const bool written = applyPreviewClipChange(trackIndex, clipIndex, QStringLiteral("Rotate clip"), [&](Clip& clip) {
        return writeTransform(clip, localTimeUs(playheadUs_, clip.timelineStartUs), autoKeyEnabled_,
                              {{&Clip::rotation, propertyValue("rotation", degrees)}});
    });
    if (!written)
        emit transformBlocked(tr("Turn on Auto keyframes to rotate this"));
}

void AppController::previewSetTextRect(int trackIndex, int clipIndex, double xPixels, double yPixels,
                                       double widthPixels, double heightPixels, int pixelSize)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    // Only text and subtitle clips pass, since the change also writes textStyle.
    const ClipType type = project_.tracks.at(trackIndex).clips.at(clipIndex).type;
    if ((type != ClipType::Text && type != ClipType::Subtitle)
        || !commandValuesFinite({xPixels, yPixels, widthPixels, heightPixels}))
        return;
    // Silent when nothing lands: the box and the size come from one resize handle.
    applyPreviewClipChange(trackIndex, clipIndex, QStringLiteral("Resize text"), [&](Clip& clip) {
        const bool written = writeTransform(clip, localTimeUs(playheadUs_, clip.timelineStartUs), autoKeyEnabled_,
                                            {{&Clip::x, propertyValue("x", xPixels)},
                                             {&Clip::y, propertyValue("y", yPixels)},
                                             {&Clip::width, propertyValue("width", widthPixels)},
                                             {&Clip::height, propertyValue("height", heightPixels)}});
        const int size = std::clamp(pixelSize, kMinimumTextPixelSize, kMaximumTextPixelSize);
        // The font size is a plain field without keys, so it is stored even where the box writes
        // are refused. When the size is already the same, the outcome depends on the box alone; if
        // that was refused as well, no drag is opened and no frame emitted.
        if (clip.textStyle.pixelSize == size)
            return written;
        clip.textStyle.pixelSize = size;
        return true;
    });
}

void AppController::previewSetClipKeyframe(int trackIndex, int clipIndex, const QString& prop, double atSeconds,
                                           double value)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    // This reference points into the live project, so everything needed from it, the range and the
    // local time, is worked out before the change is applied.
    const Clip& current = std::as_const(project_).tracks.at(trackIndex).clips.at(clipIndex);
    // A name that denotes nothing is no refusal: nothing changes and nothing is reported.
    int effectIndex = -1;
    // An effect property also has to name an effect the clip has: with two effects, index 2 ends
    // here. A name that passes but has no value range is reported as an error further down.
    if (!isKnownKeyframeProp(prop)
        || (parseEffectProp(prop, &effectIndex, nullptr) && effectIndex >= current.effects.size()))
        return;
    const std::optional<TimeUs> atUs = commandTimeUs(atSeconds);
    if (!atUs || !commandValuesFinite({value}))
        return;
    const std::optional<ValueRange> range = keyframePropRange(current, prop);
    if (!range) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }
    // atSeconds is a timeline time, while keys are stored relative to the clip's start.
    const std::optional<TimeUs> t = localTimeUs(*atUs, current.timelineStartUs);
    const bool written = applyPreviewClipChange(trackIndex, clipIndex, QStringLiteral("Edit keyframe"),
                                                [&](Clip& clip) {
                                                    return writeClipPropValue(clip, prop, *t, range->clamp(value),
                                                                              autoKeyEnabled_, false);
                                                });
    if (!written)
        emit transformBlocked(tr("Turn on Auto keyframes to edit this"));
}

// Carries one key along with the pointer. The first move picks the key nearest to fromSeconds and
// remembers its time; as long as the snapshot has a key at that time, later moves rebuild the
// track from the snapshot and ignore fromSeconds.
void AppController::previewMoveClipKeyframe(int trackIndex, int clipIndex, const QString& prop, double fromSeconds,
                                            double toSeconds, double value)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& current = std::as_const(project_).tracks.at(trackIndex).clips.at(clipIndex);
    if (!keyframeTrackForProp(current, prop))
        return;
    const std::optional<TimeUs> fromUs = commandTimeUs(fromSeconds);
    const std::optional<TimeUs> toUs = fromUs ? commandTimeUs(toSeconds) : std::nullopt;
    if (!fromUs || !toUs || !commandValuesFinite({value}))
        return;
    const std::optional<ValueRange> range = keyframePropRange(current, prop);
    if (!range) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }
    const std::optional<TimeUs> from = localTimeUs(*fromUs, current.timelineStartUs);
    const std::optional<TimeUs> to = localTimeUs(*toUs, current.timelineStartUs);
    applyPreviewClipChange(trackIndex, clipIndex, QStringLiteral("Move keyframe"), [&](Clip& clip) {
        // Can be dereferenced because the same property was found on this clip above, before the
        // change was started.
        KeyframeTrack<double>& track = *keyframeTrackForProp(clip, prop, false);
        // After its first move the carried key is placed on the keys the drag began with, so a key that
        // it passed over is there again once it moves on.
        const KeyframeTrack<double>* origin = previewKeyClipId_ == clip.id && previewKeyProp_ == prop
            ? keyTrackOfClip(previewDragBefore_, clip.id, prop)
            : nullptr;
        // Example with keys at 1, 2 and 3 s, carrying the first: dropped on 2 s it replaces the
        // key there, leaving 2 and 3. Moving on to 2.5 s starts again from 1, 2 and 3, removes 1
        // and sets 2.5, giving 2, 2.5 and 3. Editing the live track instead would have lost the
        // key at 2 s for good.
        if (origin && origin->keyframes.contains(previewKeyOriginUs_)) {
            // Copying the snapshot's track would also bring back its old enabled state, so the
            // current one is carried across.
            const bool enabled = track.enabled;
            track = *origin;
            track.enabled = enabled;
            track.keyframes.remove(previewKeyOriginUs_);
        } else if (const std::optional<TimeUs> moved = nearestKeyframeTime(track, *from, kKeyframeEditWindowUs)) {
            track.keyframes.remove(*moved);
            // Clip, property and original time together identify the carried key. A move for
            // another clip or property does not match them and picks up its own key.
            previewKeyClipId_ = clip.id;
            previewKeyProp_ = prop;
            previewKeyOriginUs_ = *moved;
        }
        // A target before the clip's start has already become 0, so the key cannot leave the clip
        // on the left.
        track.setKeyframe(*to, range->clamp(value));
        return true;
    });
}

void AppController::previewSetEffectParam(int trackIndex, int clipIndex, int effectIndex, const QString& key,
                                          double value)
{
    if (key.isEmpty() || !isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& current = std::as_const(project_).tracks.at(trackIndex).clips.at(clipIndex);
    if (effectIndex < 0 || effectIndex >= current.effects.size())
        return;
    // The value is checked against the parameters this effect declares, and what gets stored is
    // the returned variant, not the raw number. An undeclared key or unacceptable value ends with
    // an error message before any drag is opened.
    const std::optional<QVariant> stored = declaredParamValue(effectParamSpecs(current.effects.at(effectIndex)), key, value);
    if (!stored) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }
    applyPreviewClipChange(trackIndex, clipIndex, QStringLiteral("Edit effect"), [&](Clip& clip) {
        clip.effects[effectIndex].parameters.insert(key, *stored);
        return true;
    });
}

void AppController::previewSetAudioEffectParam(int trackIndex, int clipIndex, int effectIndex, const QString& key,
                                               double value)
{
    if (key.isEmpty() || !isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& current = std::as_const(project_).tracks.at(trackIndex).clips.at(clipIndex);
    if (effectIndex < 0 || effectIndex >= current.audioEffects.size())
        return;
    const std::optional<QVariant> stored =
        declaredParamValue(audioEffectParamSpecs(current.audioEffects.at(effectIndex)), key, value);
    if (!stored) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }
    applyPreviewClipChange(trackIndex, clipIndex, QStringLiteral("Edit audio effect"), [&](Clip& clip) {
        // Audio effect parameters are stored as plain numbers, so the checked variant is converted
        // back; using `value` directly would skip whatever the check adjusted.
        clip.audioEffects[effectIndex].parameters.insert(key, stored->toDouble());
        return true;
    });
}

// A transition belongs to the track and not to a clip, so applyPreviewClipChange cannot be used.
// Its order is repeated here: ignore abandoned gestures, take the snapshot if no drag is open,
// write, then emit a frame.
void AppController::previewSetTransitionParam(int trackIndex, const QString& transitionId, const QString& key,
                                              double value)
{
    if (key.isEmpty() || trackIndex < 0 || trackIndex >= project_.tracks.size())
        return;
    // Looked up by id on each call, so the caller need not track the transition's position. The
    // index stays valid up to the write, as nothing in between alters the list.
    const int index = transitionIndexWithId(std::as_const(project_).tracks.at(trackIndex), transitionId);
    if (index < 0)
        return;
    const std::optional<QVariant> stored =
        declaredParamValue(transitionParamSpecs(std::as_const(project_).tracks.at(trackIndex).transitions.at(index)), key, value);
    if (!stored) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }
    if (previewDragAbandoned_)
        return;
    if (!previewDragActive_)
        openPreviewDrag(QStringLiteral("Edit transition"));
    project_.tracks[trackIndex].transitions[index].parameters.insert(key, *stored);
    emitPreviewFrame();
}

// Edits the key directly, opening no drag and emitting its signals itself. If a drag is already
// open, the change still becomes part of its undo step, because the commit compares whole
// projects.
void AppController::previewSetKeyframeTangents(int trackIndex, int clipIndex, const QString& prop, double atSeconds,
                                               double inDx, double inDy, double outDx, double outDy, bool corner)
{
    if (!commandValuesFinite({inDx, inDy, outDx, outDy}))
        return;
    Keyframe<double>* key = keyframeAt(trackIndex, clipIndex, prop, atSeconds);
    if (!key)
        return;
    // Read through as_const, so that this lookup cannot disturb the storage `key` points into.
    const std::optional<ValueRange> range =
        keyframePropRange(std::as_const(project_).tracks.at(trackIndex).clips.at(clipIndex), prop);
    // Only the vertical handle parts are limited by the property's range; the horizontal ones are
    // passed on as given. A property without a range keeps its vertical parts unchanged.
    const auto dy = [&range](double v) { return range ? clampedHandleDy(*range, v) : v; };
    applyTangents(*key, inDx, dy(inDy), outDx, dy(outDy), corner);
    emit tracksChanged();
    emit selectedClipDataChanged();
    emit projectMutated();
}
