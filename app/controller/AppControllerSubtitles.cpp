/*
 * Moves captions between subtitle clips and files, and ties the playhead to them. Cue times inside
 * a clip count from the clip's start, while file times are timeline times, so export adds the
 * clip's start and import subtracts it. Import may also move the clip's start earlier and lengthen
 * it to hold the file's cues, all as one undoable edit. Export, seeking and the playhead query
 * leave the clips as they are.
 */
#include "controller/AppController.h"

#include "controller/AppControllerCuesInternal.h"

#include "model/SrtIO.h"
#include "model/SubtitleCue.h"

#include <QUrl>

#include <algorithm>

using namespace ornik;

bool AppController::exportSubtitleFile(int trackIndex, int clipIndex, const QUrl& url)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return false;
    const Clip& clip = project_.tracks.at(trackIndex).clips.at(clipIndex);
    if (clip.type != ClipType::Subtitle) {
        setLastMessage(QStringLiteral("Select a subtitle clip to export"), MessageKind::Warning);
        return false;
    }
    if (clip.subtitleCues.isEmpty()) {
        setLastMessage(QStringLiteral("This subtitle clip has no captions"), MessageKind::Warning);
        return false;
    }
    // An address that is no local file gives an empty path, which is reported as no location
    // chosen.
    QString path = url.toLocalFile();
    if (path.isEmpty()) {
        setLastMessage(QStringLiteral("No save location selected"), MessageKind::Warning);
        return false;
    }
    // Only the ending is looked at, in either case: "talk.SRT" stays, "talk" becomes "talk.srt"
    // and "talk.txt" becomes "talk.txt.srt".
    if (!path.endsWith(QLatin1String(".srt"), Qt::CaseInsensitive))
        path += QLatin1String(".srt");

    // Written at their times on the timeline, as an import reads them.
    QList<SubtitleCue> cues;
    // With the clip at 10 s, a cue stored as 1.5 to 3 s is written as 11.5 to 13 s.
    cues.reserve(clip.subtitleCues.size());
    for (const SubtitleCue& cue : clip.subtitleCues)
        cues.append({clip.timelineStartUs + cue.startUs, clip.timelineStartUs + cue.endUs, cue.text});
    QString error;
    if (!writeSrtFile(path, cues, &error)) {
        setLastMessage(error.isEmpty() ? QStringLiteral("Could not write subtitle file") : error, MessageKind::Error);
        return false;
    }
    setLastMessage(QStringLiteral("Subtitles saved"), MessageKind::Success);
    return true;
}

bool AppController::importSubtitleFileIntoClip(int trackIndex, int clipIndex, const QUrl& url, bool addToCaptions)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return false;
    if (project_.tracks.at(trackIndex).clips.at(clipIndex).type != ClipType::Subtitle) {
        setLastMessage(QStringLiteral("Select a subtitle clip to import into"), MessageKind::Warning);
        return false;
    }
    QList<SubtitleCue> fileCues;
    TimeUs fileEndUs = 0;
    QString message;
    // The file is read before the project is copied, so an unreadable one changes nothing.
    if (!readSubtitleFileCues(url, &fileCues, &fileEndUs, &message)) {
        setLastMessage(message, MessageKind::Error);
        return false;
    }

    const Project before = project_;
    const Track& track = project_.tracks.at(trackIndex);
    const Clip& current = track.clips.at(clipIndex);
    // The file's times are timeline times. A cue before the clip's start makes the clip begin earlier,
    // as far as the clip before it on the track (or 0) allows; what lies before that is left out.
    TimeUs floorUs = 0;
    // Finds the latest end among the clips that end at or before this clip's start. Clips ending
    // later put no limit on the growth.
    for (qsizetype i = 0; i < track.clips.size(); ++i) {
        const Clip& other = track.clips.at(i);
        const TimeUs otherEndUs = other.timelineStartUs + other.timelineDurationUs;
        if (i != clipIndex && otherEndUs <= current.timelineStartUs)
            floorUs = std::max(floorUs, otherEndUs);
    }
    TimeUs startUs = current.timelineStartUs;
    // With the previous clip ending at 4 s, this one starting at 10 s and a cue at 2 s, the start
    // becomes max(4, 2) = 4 s. A file with only later cues leaves it at 10 s.
    for (const SubtitleCue& cue : std::as_const(fileCues))
        startUs = std::min(startUs, std::max(floorUs, cue.startUs));
    // Never negative, since the start can only move earlier. In the example it is 6 s.
    const TimeUs grownUs = current.timelineStartUs - startUs;

    QList<SubtitleCue> cues;
    // Kept captions shift by the growth so that they stay at the same timeline times. Without
    // addToCaptions they are replaced.
    if (addToCaptions) {
        for (const SubtitleCue& cue : current.subtitleCues)
            cues.append({cue.startUs + grownUs, cue.endUs + grownUs, cue.text});
    }
    qsizetype leftOut = 0;
    TimeUs neededUs = 0;
    for (const SubtitleCue& cue : std::as_const(fileCues)) {
        // With the start at 4 s, a cue from 2 to 3 s is dropped, one from 3 to 5 s is cut to 0 to
        // 1 s, and one from 6 to 8 s becomes 2 to 4 s.
        if (cue.endUs <= startUs) {
            ++leftOut;
            continue;
        }
        cues.append({std::max<TimeUs>(0, cue.startUs - startUs), cue.endUs - startUs, cue.text});
        neededUs = std::max(neededUs, cue.endUs - startUs);
    }
    // Kept and imported cues were appended one group after the other, so their times may
    // interleave.
    sortSubtitleCues(cues);
    const qsizetype imported = fileCues.size() - leftOut;

    // Taken only after the last use of `track` and `current`: the writable access can detach the
    // lists shared with `before` and leave those references on the old data.
    Clip& clip = project_.tracks[trackIndex].clips[clipIndex];
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs += grownUs;
    clip.srcOutUs += grownUs;
    clip.subtitleCues = cues;
    clip.name = subtitleClipName(cues);
    // The clip is lengthened to the last imported cue but never shortened. The source end moves
    // with it, so source span and duration grow together.
    if (clip.timelineDurationUs < neededUs) {
        clip.timelineDurationUs = neededUs;
        clip.srcOutUs = clip.srcInUs + neededUs;
    }
    pushProjectEdit(before, QStringLiteral("Subtitles imported"));
    finishEdit(QStringLiteral("Subtitles imported"));
    // Set after finishEdit so that the message with the counts is the last one.
    if (leftOut > 0) {
        setLastMessage(QStringLiteral("Imported %1 subtitle(s); %2 before the clip were left out").arg(imported).arg(leftOut),
                       MessageKind::Warning);
    } else {
        setLastMessage(QStringLiteral("Imported %1 subtitle(s)").arg(imported), MessageKind::Success);
    }
    return true;
}

void AppController::seekToSubtitleCue(int trackIndex, int clipIndex, int cueIndex)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return;
    const Clip& clip = project_.tracks.at(trackIndex).clips.at(clipIndex);
    if (clip.type != ClipType::Subtitle || cueIndex < 0 || cueIndex >= clip.subtitleCues.size())
        return;
    // In microseconds, so that no round trip through seconds loses one.
    setPlayheadUs(clip.timelineStartUs + clip.subtitleCues.at(cueIndex).startUs);
}

// Returns -1.0 when the playhead is not inside the clip, since 0.0 is a valid position. For a clip
// from 10 to 15 s, a playhead at 12.5 s gives 2.5 and one at 15 s gives -1.0.
double AppController::subtitleLocalPlayheadSeconds(int trackIndex, int clipIndex) const
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return -1.0;
    const Clip& clip = project_.tracks.at(trackIndex).clips.at(clipIndex);
    if (clip.type != ClipType::Subtitle || playheadUs_ < clip.timelineStartUs
        || playheadUs_ - clip.timelineStartUs >= clip.timelineDurationUs)
        return -1.0;
    return double(playheadUs_ - clip.timelineStartUs) / 1000000.0;
}
