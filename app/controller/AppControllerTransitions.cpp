/*
 * Edits the transitions and effects of clips, and turns catalog entries into effects, parameter
 * values and maps for display. Parameter edits share one route: the catalog entry gives the
 * declared specs, declaredParamValue checks and clamps the number against them, and a refused
 * value leaves the project alone and shows an error. Each edit validates against the current
 * project first, then copies it, changes it, pushes the copy with pushProjectEdit and calls
 * finishEdit. Transitions are found by id within a track and tied to their two clips by clip id,
 * while the selection refers to them by track index and left clip index.
 */
#include "controller/AppController.h"

#include "controller/AppControllerInternal.h"
#include "controller/AppControllerSelectionInternal.h"
#include "controller/AppControllerTransitionsInternal.h"

#include "addons/EffectCatalog.h"
#include "addons/TransitionCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "model/ModelId.h"
#include "model/TimelineTransitions.h"
#include "model/Transition.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ornik {

namespace {

// Gives the first match, or -1 for an unknown id, which callers treat as nothing to do.
int transitionIndexById(const Track& track, const QString& id)
{
    for (int i = 0; i < track.transitions.size(); ++i) {
        if (track.transitions.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

Effect effectFromCatalogEntry(const EffectPresetEntry& entry, const QVariantMap& overrides)
{
    Effect effect;
    effect.name = entry.filterName;
    effect.catalogId = entry.id;
    // Fixed values go in first, so a declared parameter with the same key replaces its fixed value
    // below.
    effect.parameters = entry.fixedParams;
    // The loop runs over the declared parameters, so override keys that the entry does not declare
    // are ignored.
    for (const EffectParamSpec& spec : entry.params) {
        const auto override = overrides.constFind(spec.key);
        bool numeric = false;
        // A missing override leaves numeric false, and so does text that is no number; numeric
        // text such as "0.5" is accepted.
        const double overrideValue = override != overrides.constEnd() ? override.value().toDouble(&numeric) : 0.0;
        // An override from a package is kept within the declared range; one that is no number falls back.
        const std::optional<QVariant> stored =
            numeric ? declaredParamValue(&entry.params, spec.key, overrideValue) : std::nullopt;
        // Every declared key ends up with a value: the checked override, else the default, stored
        // as a bool for switches and as a double otherwise.
        if (stored)
            effect.parameters.insert(spec.key, *stored);
        else if (spec.isBool)
            effect.parameters.insert(spec.key, spec.defaultValue > 0.5);
        else
            effect.parameters.insert(spec.key, spec.defaultValue);
    }
    return effect;
}

std::optional<QVariant> declaredParamValue(const QList<EffectParamSpec>* specs, const QString& key, double value)
{
    // Null specs mean that the catalog has no entry for the item. NaN and infinity are refused
    // here, because clamping would let NaN through.
    if (!specs || !std::isfinite(value))
        return std::nullopt;
    for (const EffectParamSpec& spec : *specs) {
        if (spec.key != key)
            continue;
        // Exactly 0.5 counts as off; 0.51 is on.
        if (spec.isBool)
            return QVariant(value > 0.5);
        // std::clamp needs its low bound first, so the bounds are sorted: a spec declared from 10
        // to 0 turns 12 into 10.
        return QVariant(std::clamp(value, std::min(spec.minValue, spec.maxValue), std::max(spec.minValue, spec.maxValue)));
    }
    // A key that the entry does not declare is refused, so edits cannot add stray parameters.
    return std::nullopt;
}

const QList<EffectParamSpec>* effectParamSpecs(const Effect& effect)
{
    const EffectPresetEntry* entry = effectDefForId(effect.catalogId);
    // The pointer leads into the catalog entry, and the caller does not own it. Null for an
    // unknown id makes declaredParamValue refuse each value.
    return entry ? &entry->params : nullptr;
}

const QList<EffectParamSpec>* audioEffectParamSpecs(const Effect& effect)
{
    const AudioEffectEntry* entry = audioEffectDefForId(effect.catalogId);
    return entry ? &entry->parameters : nullptr;
}

const QList<EffectParamSpec>* transitionParamSpecs(const Transition& transition)
{
    // Transitions are looked up by kind; their id names the single instance in a track.
    const TransitionPresetEntry* entry = transitionDefForId(transition.kind);
    return entry ? &entry->params : nullptr;
}

QVariantMap transitionToMap(const Track& track, const Transition& transition)
{
    TimeUs startUs = 0; // both stay 0 without a window
    TimeUs endUs = 0;
    const bool hasWindow = transitionWindow(track, transition, startUs, endUs);
    const Clip* from = clipById(track, transition.fromClipId);
    const Clip* to = clipById(track, transition.toClipId);
    // A missing clip on either side counts as no overlap, so the map can still be built for a
    // transition whose clip is gone.
    const bool overlapping = from && to && clipsPhysicallyOverlap(*from, *to);
    // The length of the actual window wins over the stored duration, which is used only when there
    // is no window. A window from 4000000 to 4600000 is reported as 0.6 seconds.
    const TimeUs durationUs = hasWindow ? endUs - startUs : transition.durationUs;

    // Catalog entries stay valid for the whole process, across reloads.
    const TransitionPresetEntry* definition = transitionDefForId(transition.kind);
    // Stays empty for an unknown kind, whose raw kind string then serves as the label.
    QVariantList params;
    if (definition) {
        // Values come from the resolved set rather than straight from transition.parameters; a key
        // absent from it shows the default of its spec.
        const QMap<QString, QVariant> resolved = resolvedTransitionParameters(transition, *definition);
        params.reserve(definition->params.size());
        for (const EffectParamSpec& spec : definition->params) {
            const auto value = resolved.constFind(spec.key);
            params.append(QVariantMap{
                {QStringLiteral("key"), spec.key},
                {QStringLiteral("label"), spec.label},
                {QStringLiteral("min"), spec.minValue},
                {QStringLiteral("max"), spec.maxValue},
                {QStringLiteral("default"), spec.defaultValue},
                {QStringLiteral("isBoolean"), spec.isBool},
                {QStringLiteral("value"), value != resolved.constEnd() ? value.value() : QVariant(spec.defaultValue)},
            });
        }
    }

    return {
        {QStringLiteral("id"), transition.id},
        {QStringLiteral("fromClipId"), transition.fromClipId},
        {QStringLiteral("toClipId"), transition.toClipId},
        {QStringLiteral("kind"), transition.kind},
        {QStringLiteral("label"), definition ? definition->displayName : transition.kind},
        {QStringLiteral("duration"), double(durationUs) / 1000000.0},
        {QStringLiteral("start"), double(startUs) / 1000000.0},
        {QStringLiteral("end"), double(endUs) / 1000000.0},
        {QStringLiteral("overlapping"), overlapping},
        {QStringLiteral("params"), params},
    };
}

} // namespace ornik

using namespace ornik;

void AppController::addTransition(int trackIndex, int clipIndex, const QString& kind, double durationSeconds)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Track& track = std::as_const(project_).tracks.at(trackIndex);
    if (!trackTakesTransitions(track.type))
        return;
    // The clip given is the left side; without a neighbour to join it to, nothing is added.
    const int neighbour = transitionNeighbourIndex(track, clipIndex);
    if (neighbour < 0)
        return;
    const Clip& left = track.clips.at(clipIndex);
    const Clip& right = track.clips.at(neighbour);
    const TimeUs overlapUs = physicalOverlapDurationUs(left, right);
    // Clips that already overlap by at least 1 microsecond set the wanted length themselves and
    // durationSeconds is not read. With an overlap of 500000 and 2 seconds asked, the wanted
    // length is 500000. Otherwise the asked time must convert, or nothing happens.
    std::optional<TimeUs> wantedUs = overlapUs >= 1 ? std::optional<TimeUs>(overlapUs) : commandTimeUs(durationSeconds);
    if (!wantedUs)
        return;
    // The wanted length is only a request; the value stored is the one worked out here for this
    // pair of clips.
    const TimeUs durationUs = addedTransitionUs(left, right, *wantedUs);
    // An unknown kind falls back to a crossfade instead of failing, unlike in setTransitionKind.
    const QString chosenKind = transitionDefForId(kind) ? kind : QString(kCrossfadeTransitionKind);
    // The ids are copied out while left and right still describe the live project; the write
    // access below can detach the shared list and leave these references on the old data.
    const QString fromId = left.id;
    const QString toId = right.id;
    // A pair of clips in this order gets one transition: an existing one is replaced, not joined
    // by a second. The loop ends at the first match.
    int existing = -1;
    for (int i = 0; i < track.transitions.size() && existing < 0; ++i) {
        if (track.transitions.at(i).fromClipId == fromId && track.transitions.at(i).toClipId == toId)
            existing = i;
    }

    const Project before = project_;
    QList<Transition>& transitions = project_.tracks[trackIndex].transitions;
    if (existing >= 0) {
        Transition& transition = transitions[existing];
        transition.kind = chosenKind;
        // Parameters belong to the catalog entry of a kind, so old ones are dropped, even when the
        // kind stays the same. The id is kept, so lookups by id still find this transition.
        transition.parameters.clear();
        transition.durationUs = durationUs;
        pushProjectEdit(before, QStringLiteral("Replace transition"));
        // The selection names the transition by its left clip, which is why clipIndex is passed
        // and not the id.
        selectTransitionUnannounced(trackIndex, clipIndex);
        finishEdit(QStringLiteral("Transition updated"));
    } else {
        Transition transition;
        transition.id = newModelId();
        transition.fromClipId = fromId;
        transition.toClipId = toId;
        transition.kind = chosenKind;
        transition.durationUs = durationUs;
        transitions.append(transition);
        pushProjectEdit(before, QStringLiteral("Add transition"));
        selectTransitionUnannounced(trackIndex, clipIndex);
        finishEdit(QStringLiteral("Transition added"));
    }
}

void AppController::removeTransition(int trackIndex, const QString& transitionId)
{
    if (trackIndex < 0 || trackIndex >= project_.tracks.size())
        return;
    const Track& track = std::as_const(project_).tracks.at(trackIndex);
    const int index = transitionIndexById(track, transitionId);
    if (index < 0)
        return;
    // Copied because it is compared with the selected left clip, which is known only by its index.
    const QString fromId = track.transitions.at(index).fromClipId;
    // The selection is cleared only if it points at this transition. The index is checked before
    // at() uses it, and the test runs while the transition is still in the list.
    if (selectedTransitionTrack_ == trackIndex && selectedTransitionLeftClip_ >= 0
        && isValidClipIndex(trackIndex, selectedTransitionLeftClip_)
        && track.clips.at(selectedTransitionLeftClip_).id == fromId)
        clearTransitionSelection();

    const Project before = project_;
    Track& live = project_.tracks[trackIndex];
    // Must run before removeAt, while index still names this transition. It gets a temporary copy,
    // as the function also receives the track for writing and a reference into its list could go
    // stale.
    separateTransitionClips(live, Transition(live.transitions.at(index)));
    live.transitions.removeAt(index);
    pushProjectEdit(before, QStringLiteral("Remove transition"));
    finishEdit(QStringLiteral("Transition removed"));
}

void AppController::setTransitionDuration(int trackIndex, const QString& transitionId, double durationSeconds)
{
    if (trackIndex < 0 || trackIndex >= project_.tracks.size())
        return;
    const int index = transitionIndexById(std::as_const(project_).tracks.at(trackIndex), transitionId);
    if (index < 0)
        return;
    // A time that cannot be converted ends the call before the project is copied, so no empty edit
    // is pushed.
    const std::optional<TimeUs> askedUs = commandTimeUs(durationSeconds);
    if (!askedUs)
        return;

    const Project before = project_;
    setTransitionDurationUs(project_.tracks[trackIndex], index, *askedUs);
    pushProjectEdit(before, QStringLiteral("Transition duration"));
    finishEdit(QStringLiteral("Transition duration updated"));
    // Sent whether or not the edited transition is the selected one, so listeners may be told to
    // reread unchanged data.
    emit selectedTransitionDataChanged();
}

void AppController::setTransitionKind(int trackIndex, const QString& transitionId, const QString& kind)
{
    // An unknown kind is refused here, leaving the present kind and its parameters in place.
    if (trackIndex < 0 || trackIndex >= project_.tracks.size() || !transitionDefForId(kind))
        return;
    const Track& track = std::as_const(project_).tracks.at(trackIndex);
    const int index = transitionIndexById(track, transitionId);
    // Choosing the present kind again returns early, which spares the parameters from being
    // cleared below.
    if (index < 0 || track.transitions.at(index).kind == kind)
        return;

    const Project before = project_;
    Transition& transition = project_.tracks[trackIndex].transitions[index];
    transition.kind = kind;
    // The new kind declares its own parameters, so it starts from its defaults and not from
    // leftover values with matching keys.
    transition.parameters.clear();
    pushProjectEdit(before, QStringLiteral("Transition kind"));
    finishEdit(QStringLiteral("Transition kind updated"));
    emit selectedTransitionDataChanged();
}

void AppController::setTransitionParam(int trackIndex, const QString& transitionId, const QString& key, double value)
{
    if (key.isEmpty() || trackIndex < 0 || trackIndex >= project_.tracks.size())
        return;
    const Track& track = std::as_const(project_).tracks.at(trackIndex);
    const int index = transitionIndexById(track, transitionId);
    if (index < 0)
        return;
    // Checked before anything is copied or written. A number out of range is clamped and accepted;
    // an undeclared key, an unknown kind or a value that is not finite gives nothing.
    const std::optional<QVariant> stored = declaredParamValue(transitionParamSpecs(track.transitions.at(index)), key, value);
    if (!stored) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }

    const Project before = project_;
    // Inserting replaces an earlier value for the key. The variant holds a bool for a switch and a
    // double for other parameters.
    project_.tracks[trackIndex].transitions[index].parameters.insert(key, *stored);
    pushProjectEdit(before, QStringLiteral("Edit transition"));
    finishEdit(QStringLiteral("Transition updated"));
    emit selectedTransitionDataChanged();
}

void AppController::removeEffect(int trackIndex, int clipIndex, int effectIndex)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& clip = std::as_const(project_).tracks.at(trackIndex).clips.at(clipIndex);
    if (effectIndex < 0 || effectIndex >= clip.effects.size())
        return;

    const Project before = project_;
    project_.tracks[trackIndex].clips[clipIndex].effects.removeAt(effectIndex);
    // Effects are addressed by position, and those after the removed one have just moved down by
    // one. This gets the position the effect had, before the edit is pushed.
    dropKeyframeGraphPropertiesForEffect(effectIndex);
    pushProjectEdit(before, QStringLiteral("Remove effect"));
    finishEdit(QStringLiteral("Effect removed"));
}

void AppController::removeAudioEffect(int trackIndex, int clipIndex, int effectIndex)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& clip = std::as_const(project_).tracks.at(trackIndex).clips.at(clipIndex);
    if (effectIndex < 0 || effectIndex >= clip.audioEffects.size())
        return;

    const Project before = project_;
    // Audio effects are a list of their own, so the same effectIndex means a different effect here
    // than in removeEffect.
    project_.tracks[trackIndex].clips[clipIndex].audioEffects.removeAt(effectIndex);
    pushProjectEdit(before, QStringLiteral("Remove audio effect"));
    finishEdit(QStringLiteral("Audio effect removed"));
}

void AppController::setEffectParam(int trackIndex, int clipIndex, int effectIndex, const QString& key, double value)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& clip = std::as_const(project_).tracks.at(trackIndex).clips.at(clipIndex);
    if (effectIndex < 0 || effectIndex >= clip.effects.size())
        return;
    // The specs come from the effect's catalogId, so an effect whose id is not in the catalog
    // takes no parameter edits and ends in the error below.
    const std::optional<QVariant> stored = declaredParamValue(effectParamSpecs(clip.effects.at(effectIndex)), key, value);
    if (!stored) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }

    const Project before = project_;
    project_.tracks[trackIndex].clips[clipIndex].effects[effectIndex].parameters.insert(key, *stored);
    pushProjectEdit(before, QStringLiteral("Edit effect"));
    finishEdit(QStringLiteral("Effect updated"));
}

void AppController::setAudioEffectParam(int trackIndex, int clipIndex, int effectIndex, const QString& key,
                                        double value)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& clip = std::as_const(project_).tracks.at(trackIndex).clips.at(clipIndex);
    if (effectIndex < 0 || effectIndex >= clip.audioEffects.size())
        return;
    // Same check as for visual effects, but against the audio catalog, which has its own entries
    // and specs.
    const std::optional<QVariant> stored =
        declaredParamValue(audioEffectParamSpecs(clip.audioEffects.at(effectIndex)), key, value);
    if (!stored) {
        setLastMessage(invalidValueText(), MessageKind::Error);
        return;
    }

    const Project before = project_;
    // Audio parameters are stored as plain numbers, so a switch that was checked as a bool is kept
    // as 1.0 or 0.0.
    project_.tracks[trackIndex].clips[clipIndex].audioEffects[effectIndex].parameters.insert(key, stored->toDouble());
    pushProjectEdit(before, QStringLiteral("Edit audio effect"));
    finishEdit(QStringLiteral("Audio effect updated"));
}
