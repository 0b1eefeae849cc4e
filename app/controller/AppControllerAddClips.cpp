/*
 * Turns requests to add a clip, from a library row or as text, subtitle, shape, sticker or emoji,
 * into a single project edit. The commands work out the start time and leave before changing the
 * project if it is unusable. They then copy the project, choose or make a track, build the clip
 * and hand it all to placeNewClip, which settles the final start, stores the clip, records the
 * edit and selects the clip. The copy has to come before any track is made, because it is the
 * "before" state of the edit.
 */
#include "controller/AppController.h"

#include "controller/AppControllerCanvasInternal.h"
#include "controller/AppControllerInternal.h"
#include "controller/AppControllerStylesInternal.h"

#include "addons/EmojiCatalog.h"
#include "library/AssetLibrary.h"
#include "model/NewClip.h"
#include "model/ShapeCatalog.h"
#include "model/SubtitleCue.h"
#include "model/TextPreset.h"
#include "model/TimelinePlacement.h"

#include <limits>
#include <optional>

using namespace ornik;

namespace {

// Used for text, subtitle and image overlay clips, and for shapes whose id has no catalog entry to
// supply an aspect.
constexpr double kDefaultAspect = 1.6;

// A start that QML sent in seconds; none for NaN, infinities and times past the timeline's bound, which
// no command accepts.
std::optional<TimeUs> startFromSeconds(double seconds)
{
    const std::optional<TimeUs> us = secondsToUs(seconds);
    return us && *us <= kMaxTimelineUs ? us : std::nullopt;
}

// The generated-clip commands read a negative time as the playhead.
std::optional<TimeUs> startOrPlayhead(double seconds, TimeUs playheadUs)
{
    // Zero is a real start, so 0 means the timeline's beginning while -1 means the playhead. NaN
    // fails this comparison and goes on to startFromSeconds, which yields none.
    if (seconds < 0)
        return playheadUs;
    return startFromSeconds(seconds);
}

} // namespace

// Common last step of the add commands; returns the clip's index within its track. The caller must
// pass a valid trackIndex, which is not checked here, a clip whose duration is already set, and a
// copy of the project made before its first change.
int AppController::placeNewClip(const Project& before, int trackIndex, Clip clip, TimeUs requestedStartUs,
                                const QString& undoText)
{
    Track& track = project_.tracks[trackIndex];
    // Resolved while the clip is not yet in the track. The result may differ from the requested
    // start, so a caller that needs the real one has to read it back from the project.
    clip.timelineStartUs = boundedStartUs(resolveClipStart(project_, track, -1, requestedStartUs,
                                                           clip.timelineDurationUs, snapEnabled_, playheadUs_, {}),
                                          clip.timelineDurationUs);
    // The clip is moved from here, so its start must be set by now and nothing below may read it.
    track.clips.append(std::move(clip));
    // The append puts the clip last: a track that held 3 clips now holds 4, and the index is 3.
    const int clipIndex = int(track.clips.size()) - 1;
    pushProjectEdit(before, undoText);
    selectClipUnannounced(trackIndex, clipIndex);
    finishEdit(undoText);
    return clipIndex;
}

// Media clips: each command reads the row's record and stops before its snapshot when there is none;
// a track it makes is part of the edit.

namespace {

// A null library gives an empty map, just like a missing record, so one isEmpty test covers both.
// Callers rely on this when they dereference library_ after that test.
QVariantMap assetRecord(const AssetLibrary* library, int assetIndex)
{
    return library ? library->assetAt(assetIndex) : QVariantMap();
}

ClipType clipTypeOfRecord(const QVariantMap& record)
{
    return clipTypeFromString(record.value(QStringLiteral("kind")).toString());
}

// The clip of one library row, its pictures refreshed first; the start is left to placeNewClip.
Clip mediaClipOfRow(AssetLibrary& library, int assetIndex, const QVariantMap& record, TimeUs durationUs,
                    const Project& project)
{
    // Has to run before the thumbnail and filmstrip paths are read below, or the clip could keep
    // outdated ones.
    library.ensureMedia(assetIndex);
    Clip clip = newClipOfType(clipTypeOfRecord(record), durationUs);
    clip.assetId = library.assetIdAt(assetIndex);
    clip.name = record.value(QStringLiteral("name")).toString();
    clip.path = record.value(QStringLiteral("path")).toString();
    clip.thumbnailPath = library.thumbnailAt(assetIndex);
    clip.filmstripPath = library.filmstripAt(assetIndex);
    applyAssetLayout(clip, record, project.width, project.height);
    return clip;
}

} // namespace

void AppController::addClipFromAsset(int assetIndex)
{
    const QVariantMap record = assetRecord(library_, assetIndex);
    if (record.isEmpty())
        return;
    // Copied before ensureTrackForClipType, which may add a track. A later copy would already
    // contain that track, and undoing would leave it behind.
    const Project before = project_;
    const int trackIndex = ensureTrackForClipType(project_, clipTypeOfRecord(record), false);
    const Clip clip = mediaClipOfRow(*library_, assetIndex, record, clipDurationForAssetIndex(assetIndex), project_);
    placeNewClip(before, trackIndex, clip, playheadUs_, tr("Clip added"));
}

void AppController::addClipFromAssetAt(int assetIndex, int trackIndex, double atSeconds)
{
    const QVariantMap record = assetRecord(library_, assetIndex);
    const std::optional<TimeUs> startUs = startFromSeconds(atSeconds);
    // The track index comes from the caller, so its range is tested before tracks.at uses it
    // below.
    if (record.isEmpty() || trackIndex < 0 || trackIndex >= project_.tracks.size() || !startUs)
        return;
    const Project before = project_;
    const Clip clip = mediaClipOfRow(*library_, assetIndex, record, clipDurationForAssetIndex(assetIndex), project_);
    // A track that refuses this type ends the command, with no other track tried. The project is
    // still unchanged here, so the copy is simply dropped.
    if (!project_.tracks.at(trackIndex).allowsClipType(clip.type))
        return;
    placeNewClip(before, trackIndex, clip, *startUs, tr("Clip added"));
}

void AppController::addClipFromAssetOnNewTrack(int assetIndex, double atSeconds)
{
    const QVariantMap record = assetRecord(library_, assetIndex);
    const std::optional<TimeUs> startUs = startFromSeconds(atSeconds);
    if (record.isEmpty() || !startUs)
        return;
    const Project before = project_;
    // Existing tracks are not considered, even ones that would accept the clip. The index is valid
    // for the list as it stands after the insertion.
    const int trackIndex = insertTrackAtTopForClipType(project_, clipTypeOfRecord(record));
    const Clip clip = mediaClipOfRow(*library_, assetIndex, record, clipDurationForAssetIndex(assetIndex), project_);
    placeNewClip(before, trackIndex, clip, *startUs, tr("Clip added on new track"));
}

// Generated clips: the topmost track that takes the kind, or a new one at the top.

void AppController::addTextClip(const QString& text, double atSeconds)
{
    const std::optional<TimeUs> startUs = startOrPlayhead(atSeconds, playheadUs_);
    if (!startUs)
        return;
    const QString trimmed = text.trimmed();
    // Text made up of spaces alone counts as empty: "  Hi " is stored as "Hi", while "   " gets
    // the placeholder.
    const bool placeholder = trimmed.isEmpty();
    const QString content = placeholder ? tr("Your text here") : trimmed;
    const Project before = project_;
    const int trackIndex = ensureTrackForClipType(project_, ClipType::Text, true);
    Clip clip = newClipOfType(ClipType::Text, kGeneratedClipDurationUs);
    clip.name = textClipName(content);
    clip.textContent = content;
    applyDefaultVisualLayout(clip, project_.width, project_.height, kDefaultAspect);
    const int clipIndex = placeNewClip(before, trackIndex, clip, *startUs, tr("Text clip added"));
    if (!placeholder)
        return;
    // The placeholder is edited in place at once, so the preview has to show it.
    const TimeUs clipStartUs = project_.tracks.at(trackIndex).clips.at(clipIndex).timelineStartUs;
    // The clip's end is exclusive: a playhead exactly on the start stays put, while one at start
    // plus duration is moved back to the start. The stored start is used because placement may
    // have shifted it.
    if (playheadUs_ < clipStartUs || playheadUs_ >= clipStartUs + kGeneratedClipDurationUs)
        setPlayheadUs(clipStartUs);
    // Comes after the playhead move, so the clip is under the playhead when editing is requested.
    emit inlineTextEditRequested(trackIndex, clipIndex);
}

void AppController::addSubtitleClip(double atSeconds)
{
    const std::optional<TimeUs> startUs = startOrPlayhead(atSeconds, playheadUs_);
    if (!startUs)
        return;
    const Project before = project_;
    const int trackIndex = ensureTrackForClipType(project_, ClipType::Subtitle, true);
    Clip clip = newClipOfType(ClipType::Subtitle, kSubtitleClipDurationUs);
    clip.name = subtitleClipName({});
    // Without such a preset the clip keeps the style newClipOfType gave it.
    if (const TextStyle* style = textStyleForPresetId(QStringLiteral("subtitle")))
        clip.textStyle = *style;
    applyDefaultVisualLayout(clip, project_.width, project_.height, kDefaultAspect);
    placeNewClip(before, trackIndex, clip, *startUs, tr("Subtitle clip added"));
}

void AppController::addShapeClipAt(const QString& shapeId, int trackIndex, double atSeconds)
{
    const std::optional<TimeUs> startUs = startOrPlayhead(atSeconds, playheadUs_);
    if (!startUs)
        return;
    Clip clip = newClipOfType(ClipType::Shape, kGeneratedClipDurationUs);
    double aspect = kDefaultAspect;
    if (const ShapeCatalogEntry* entry = shapeCatalogEntry(shapeId)) {
        clip.shapeStyle = entry->style;
        clip.name = entry->label;
        aspect = entry->aspect;
    } else {
        // An unknown id still gives a shape: the default style of the kind its text maps to.
        clip.shapeStyle = shapeStyleForKind(shapeId);
        clip.name = shapeKindToString(clip.shapeStyle.kind);
    }
    applyDefaultVisualLayout(clip, project_.width, project_.height, aspect);
    const Project before = project_;
    const bool givenTrackTakesShapes = trackIndex >= 0 && trackIndex < project_.tracks.size()
                                       && project_.tracks.at(trackIndex).allowsClipType(ClipType::Shape);
    // Unlike addClipFromAssetAt, an index that is out of range or a track that refuses shapes is
    // no reason to stop; another track is found or made instead.
    const int chosenTrack = givenTrackTakesShapes ? trackIndex
                                                  : ensureTrackForClipType(project_, ClipType::Shape, true);
    placeNewClip(before, chosenTrack, clip, *startUs, tr("Shape added"));
}

void AppController::addShapeClip(const QString& shapeKind, double atSeconds)
{
    // -1 fails the range test in addShapeClipAt, which leads to the automatic choice of track.
    addShapeClipAt(shapeKind, -1, atSeconds);
}

void AppController::addStickerClip(const QString& stickerId, double atSeconds)
{
    // The first row with a matching id decides the outcome. An unknown id runs off the end of the
    // loop and leaves the project as it was.
    for (const QVariant& row : builtinStickers()) {
        const QVariantMap sticker = row.toMap();
        if (sticker.value(QStringLiteral("id")).toString() != stickerId)
            continue;
        const QString path = sticker.value(QStringLiteral("path")).toString();
        if (path.isEmpty())
            return;
        const QString label = sticker.value(QStringLiteral("label")).toString();
        addImageOverlayClip(path, label.isEmpty() ? stickerId : label, QString(), atSeconds, tr("Sticker added"));
        return;
    }
}

void AppController::addEmojiClip(const QString& emoji, const QString& name, double atSeconds)
{
    const QString path = emojiImagePath(emoji);
    // Without an image there is nothing to place, so the user gets a message and no edit is
    // recorded.
    if (path.isEmpty()) {
        setLastMessage(tr("Install the emoji sticker pack to add emoji"), MessageKind::Info);
        return;
    }
    addImageOverlayClip(path, name.isEmpty() ? emoji : name, emoji, atSeconds, tr("Emoji added"));
}

// Shared by stickers and emoji, which both become image clips and so go on tracks that accept
// images. A sticker passes an empty emoji string.
void AppController::addImageOverlayClip(const QString& path, const QString& name, const QString& emoji,
                                        double atSeconds, const QString& undoText)
{
    const std::optional<TimeUs> startUs = startOrPlayhead(atSeconds, playheadUs_);
    if (!startUs)
        return;
    const Project before = project_;
    const int trackIndex = ensureTrackForClipType(project_, ClipType::Image, true);
    Clip clip = newClipOfType(ClipType::Image, kGeneratedClipDurationUs);
    clip.name = name;
    clip.emoji = emoji;
    clip.path = path;
    // One still picture serves as source, thumbnail and filmstrip alike, with no library row
    // involved.
    clip.thumbnailPath = path;
    clip.filmstripPath = path;
    applyDefaultVisualLayout(clip, project_.width, project_.height, kDefaultAspect);
    placeNewClip(before, trackIndex, clip, *startUs, undoText);
}
