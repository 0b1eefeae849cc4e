/*
 * Turns the user's commands for effects, tracks and bookmarks into undoable edits of the project.
 * Each edit copies the project, changes the live one, then hands the copy to pushProjectEdit and
 * calls finishEdit under the same text. Input is checked before the copy is taken, so a refused
 * command leaves neither a change nor an undo step.
 */
#include "controller/AppController.h"

#include "controller/AppControllerInternal.h"
#include "controller/AppControllerTransitionsInternal.h"

#include "addons/EffectCatalog.h"
#include "audio/AudioEffectCatalog.h"

#include <QStringList>

#include <algorithm>

using namespace ornik;

namespace {

const QStringList& trackTypeNames()
{
    static const QStringList names{QStringLiteral("video"), QStringLiteral("audio"), QStringLiteral("text"),
                                   QStringLiteral("subtitle"), QStringLiteral("shape")};
    return names;
}

} // namespace

// Picks the list to extend through the member pointer, so video and audio effects share one edit
// path. The indexes are used unchecked: callers must have passed them through isValidClipIndex.
void AppController::appendClipEffect(int trackIndex, int clipIndex, QList<Effect> Clip::*list, Effect effect,
                                     const QString& undoText)
{
    const Project before = project_;
    (project_.tracks[trackIndex].clips[clipIndex].*list).append(std::move(effect));
    // The clip alone: its linked partners are not added.
    selectedTrack_ = trackIndex;
    selectedClip_ = clipIndex;
    selection_ = {ClipRef{trackIndex, clipIndex}};
    pushProjectEdit(before, undoText);
    finishEdit(undoText);
}

void AppController::addEffect(int trackIndex, int clipIndex, const QString& effectId)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const EffectPresetEntry* entry = effectDefForId(effectId);
    if (!entry)
        return;
    appendClipEffect(trackIndex, clipIndex, &Clip::effects, effectFromCatalogEntry(*entry, {}),
                     QStringLiteral("Add effect"));
}

void AppController::addAudioEffect(int trackIndex, int clipIndex, const QString& effectId)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const AudioEffectEntry* entry = audioEffectDefForId(effectId);
    if (!entry)
        return;
    Effect effect;
    effect.name = entry->displayName;
    effect.catalogId = entry->id;
    // Each declared parameter is stored with its default, so the new effect starts with a complete
    // set of keys.
    for (const EffectParamSpec& spec : entry->parameters)
        effect.parameters.insert(spec.key, spec.defaultValue);
    appendClipEffect(trackIndex, clipIndex, &Clip::audioEffects, std::move(effect),
                     QStringLiteral("Add audio effect"));
}

void AppController::addTrack(const QString& type)
{
    // Case and outer spaces don't matter: " Audio " is accepted as "audio". A name outside the
    // list is refused before trackTypeFromString sees it.
    const QString name = type.trimmed().toLower();
    if (!trackTypeNames().contains(name))
        return;
    const Project before = project_;
    Track track;
    track.type = trackTypeFromString(name);
    project_.tracks.prepend(track);
    // Every track moved down by one: the selection follows its clips and transition.
    if (selectedTrack_ >= 0)
        ++selectedTrack_;
    if (selectedTransitionTrack_ >= 0)
        ++selectedTransitionTrack_;
    for (ClipRef& ref : selection_) {
        // A negative index means no track and must stay as it is; raising -1 would turn it into
        // track 0.
        if (ref.trackIndex >= 0)
            ++ref.trackIndex;
    }
    pushProjectEdit(before, QStringLiteral("Add track"));
    finishEdit(QStringLiteral("Add track"));
    setLastMessage(tr("Track added"), MessageKind::Info);
}

void AppController::addBookmark(double seconds, const QString& label)
{
    const std::optional<TimeUs> us = commandTimeUs(seconds);
    if (!us)
        return;
    const Project before = project_;
    // A time before the start is clamped, not refused: -2.5 seconds puts the bookmark at 0.
    const TimeUs timeUs = std::max<TimeUs>(0, *us);
    project_.bookmarks.append({timeUs, label.isEmpty() ? QStringLiteral("Bookmark") : label});
    pushProjectEdit(before, QStringLiteral("Add bookmark"));
    finishEdit(QStringLiteral("Add bookmark"));
    setLastMessage(tr("Bookmark added"), MessageKind::Info);
}
