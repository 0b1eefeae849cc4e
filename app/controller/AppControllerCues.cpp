#include "controller/AppController.h"

#include "controller/AppControllerCanvasInternal.h"
#include "controller/AppControllerCuesInternal.h"
#include "controller/AppControllerInternal.h"

#include "model/NewClip.h"
#include "model/SrtIO.h"
#include "model/SubtitleCue.h"
#include "model/TextPreset.h"
#include "model/TimelineOps.h"

#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ornik;

namespace {

// A new cue typed between cues lasts this long at most.
constexpr TimeUs kTypedCueUs = 3 * kUsPerSecond;
// An imported subtitle clip lasts until its last cue ends, and at least as long as the shortest clip.
constexpr TimeUs kShortestImportedClipUs = 100000;
// The aspect the layout rule is given; a subtitle clip gets its full-width box whatever it is.
constexpr double kSubtitleLayoutAspect = 1.6;

bool isSubtitleClip(const Project& project, int trackIndex, int clipIndex)
{
    return trackIndex >= 0 && trackIndex < project.tracks.size() && clipIndex >= 0
        && clipIndex < project.tracks.at(trackIndex).clips.size()
        && project.tracks.at(trackIndex).clips.at(clipIndex).type == ClipType::Subtitle;
}

void setCues(Clip& clip, QList<SubtitleCue> cues)
{
    clip.name = subtitleClipName(cues);
    clip.subtitleCues = std::move(cues);
}

// The cue typed at clip-local t when none covers it: up to the next cue's start, 3 s or the clip end,
// whichever comes first; never shorter than 1 us unless it sits at the clip end.
SubtitleCue newCueAt(const QList<SubtitleCue>& cues, TimeUs t, TimeUs clipDurationUs, const QString& text)
{
    TimeUs nextStartUs = clipDurationUs;
    for (const SubtitleCue& cue : cues) {
        if (cue.startUs > t && cue.startUs < nextStartUs)
            nextStartUs = cue.startUs;
    }
    TimeUs endUs = std::min({t + kTypedCueUs, clipDurationUs, nextStartUs});
    if (endUs <= t)
        endUs = std::min(t + 1, clipDurationUs);
    return {t, endUs, text};
}

// The first subtitle track, top first, with no clip over [startUs, startUs + durationUs); -1 when none.
int freeSubtitleTrack(const Project& project, TimeUs startUs, TimeUs durationUs)
{
    const TimeUs endUs = startUs + durationUs;
    for (qsizetype i = 0; i < project.tracks.size(); ++i) {
        const Track& track = project.tracks.at(i);
        if (track.type != TrackType::Subtitle || !track.allowsClipType(ClipType::Subtitle))
            continue;
        const bool taken = std::any_of(track.clips.cbegin(), track.clips.cend(), [&](const Clip& clip) {
            return clip.timelineStartUs < endUs && startUs < clip.timelineStartUs + clip.timelineDurationUs;
        });
        if (!taken)
            return int(i);
    }
    return -1;
}

} // namespace

namespace ornik {

std::optional<QList<SubtitleCue>> subtitleCuesFromMap(const QVariantList& cues)
{
    QList<SubtitleCue> result;
    result.reserve(cues.size());
    for (const QVariant& entry : cues) {
        const QVariantMap map = entry.toMap();
        const std::optional<TimeUs> startUs = secondsToUs(map.value(QStringLiteral("start")).toDouble());
        const std::optional<TimeUs> endUs = secondsToUs(map.value(QStringLiteral("end")).toDouble());
        // As the subtitle editor allows: a cue starts at 0 or later, ends no earlier than it starts, and
        // both times lie within the timeline.
        if (!startUs || !endUs || *startUs < 0 || *endUs < *startUs || *endUs > kMaxTimelineUs)
            return std::nullopt;
        result.append({*startUs, *endUs, map.value(QStringLiteral("text")).toString()});
    }
    sortSubtitleCues(result);
    return result;
}

bool readSubtitleFileCues(const QUrl& url, QList<SubtitleCue>* cues, TimeUs* clipDurationUs, QString* message)
{
    const QString path = url.toLocalFile();
    if (path.isEmpty()) {
        *message = QStringLiteral("No subtitle file selected");
        return false;
    }
    QString error;
    if (!parseSrtFile(path, cues, &error)) {
        *message = error.isEmpty() ? QStringLiteral("Could not read subtitle file") : error;
        return false;
    }
    *clipDurationUs = kShortestImportedClipUs;
    for (const SubtitleCue& cue : std::as_const(*cues))
        *clipDurationUs = std::max(*clipDurationUs, cue.endUs);
    return true;
}

} // namespace ornik

void AppController::setSubtitleCues(int trackIndex, int clipIndex, const QVariantList& cues)
{
    if (!isSubtitleClip(project_, trackIndex, clipIndex))
        return;
    std::optional<QList<SubtitleCue>> converted = subtitleCuesFromMap(cues);
    if (!converted) {
        setLastMessage(invalidTimeText(), MessageKind::Error);
        return;
    }
    const Project before = project_;
    setCues(project_.tracks[trackIndex].clips[clipIndex], std::move(*converted));
    pushProjectEdit(before, QStringLiteral("Subtitles updated"));
    finishEdit(QStringLiteral("Subtitles updated"));
}

void AppController::previewSetSubtitleCues(int trackIndex, int clipIndex, const QVariantList& cues)
{
    if (!isSubtitleClip(project_, trackIndex, clipIndex))
        return;
    std::optional<QList<SubtitleCue>> converted = subtitleCuesFromMap(cues);
    if (!converted) {
        setLastMessage(invalidTimeText(), MessageKind::Error);
        return;
    }
    applyPreviewClipChange(trackIndex, clipIndex, QStringLiteral("Adjust subtitle timing"), [&](Clip& clip) {
        setCues(clip, std::move(*converted));
        return true;
    });
}

void AppController::upsertSubtitleCueAtPlayhead(int trackIndex, int clipIndex, const QString& text)
{
    if (!isSubtitleClip(project_, trackIndex, clipIndex))
        return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const Clip& current = project_.tracks.at(trackIndex).clips.at(clipIndex);
    const TimeUs durationUs = std::max<TimeUs>(0, current.timelineDurationUs);
    const TimeUs t = std::clamp<TimeUs>(playheadUs_ - current.timelineStartUs, 0, durationUs);
    const int covering = subtitleCueIndexAt(current.subtitleCues, t);

    const Project before = project_;
    Clip& clip = project_.tracks[trackIndex].clips[clipIndex];
    QList<SubtitleCue> cues = clip.subtitleCues;
    if (covering >= 0) {
        cues[covering].text = trimmed;
    } else {
        cues.append(newCueAt(cues, t, durationUs, trimmed));
        sortSubtitleCues(cues);
    }
    setCues(clip, std::move(cues));
    pushProjectEdit(before, QStringLiteral("Subtitle cue updated"));
    finishEdit(QStringLiteral("Subtitle cue updated"));
}

bool AppController::importSubtitleFile(const QUrl& url, double atSeconds)
{
    QList<SubtitleCue> cues;
    TimeUs durationUs = 0;
    QString message;
    if (!readSubtitleFileCues(url, &cues, &durationUs, &message)) {
        setLastMessage(message, MessageKind::Error);
        return false;
    }
    // A negative time means the playhead; an infinite one is no time at all.
    const bool atPlayhead = atSeconds < 0 && std::isfinite(atSeconds);
    const std::optional<TimeUs> requestedUs = atPlayhead ? std::optional<TimeUs>(playheadUs_) : commandTimeUs(atSeconds);
    if (!requestedUs)
        return false;
    const qsizetype cueCount = cues.size();

    // The cues play at the file's times from the requested start: the clip is never moved along a
    // track to find room, it goes to a subtitle track that is free over its span.
    const Project before = project_;
    int trackIndex = freeSubtitleTrack(project_, *requestedUs, durationUs);
    if (trackIndex < 0)
        trackIndex = insertTrackAtTopForClipType(project_, ClipType::Subtitle);
    Clip clip = newClipOfType(ClipType::Subtitle, durationUs);
    setCues(clip, std::move(cues));
    if (const TextStyle* style = textStyleForPresetId(QStringLiteral("subtitle")))
        clip.textStyle = *style;
    applyDefaultVisualLayout(clip, project_.width, project_.height, kSubtitleLayoutAspect);
    clip.timelineStartUs = *requestedUs;
    Track& track = project_.tracks[trackIndex];
    track.clips.append(std::move(clip));
    const int clipIndex = int(track.clips.size()) - 1;
    pushProjectEdit(before, QStringLiteral("Subtitles imported"));
    selectClipUnannounced(trackIndex, clipIndex);
    finishEdit(QStringLiteral("Subtitles imported"));
    setLastMessage(QStringLiteral("Imported %1 subtitle(s)").arg(cueCount), MessageKind::Success);
    return true;
}
