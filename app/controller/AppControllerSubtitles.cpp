#include "controller/AppController.h"

#include "controller/AppControllerCuesInternal.h"

#include "model/SrtIO.h"
#include "model/SubtitleCue.h"

#include <QUrl>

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
    QString path = url.toLocalFile();
    if (path.isEmpty()) {
        setLastMessage(QStringLiteral("No save location selected"), MessageKind::Warning);
        return false;
    }
    if (!path.endsWith(QLatin1String(".srt"), Qt::CaseInsensitive))
        path += QLatin1String(".srt");

    QString error;
    if (!writeSrtFile(path, clip.subtitleCues, &error)) {
        setLastMessage(error.isEmpty() ? QStringLiteral("Could not write subtitle file") : error, MessageKind::Error);
        return false;
    }
    setLastMessage(QStringLiteral("Subtitles saved"), MessageKind::Success);
    return true;
}

bool AppController::importSubtitleFileIntoClip(int trackIndex, int clipIndex, const QUrl& url)
{
    if (!isValidClipIndex(trackIndex, clipIndex))
        return false;
    if (project_.tracks.at(trackIndex).clips.at(clipIndex).type != ClipType::Subtitle) {
        setLastMessage(QStringLiteral("Select a subtitle clip to import into"), MessageKind::Warning);
        return false;
    }
    QList<SubtitleCue> cues;
    TimeUs neededUs = 0;
    QString message;
    if (!readSubtitleFileCues(url, &cues, &neededUs, &message)) {
        setLastMessage(message, MessageKind::Error);
        return false;
    }

    const Project before = project_;
    Clip& clip = project_.tracks[trackIndex].clips[clipIndex];
    clip.subtitleCues = cues;
    clip.name = subtitleClipName(cues);
    if (clip.timelineDurationUs < neededUs) {
        clip.timelineDurationUs = neededUs;
        clip.srcOutUs = neededUs;
    }
    pushProjectEdit(before, QStringLiteral("Subtitles imported"));
    finishEdit(QStringLiteral("Subtitles imported"));
    setLastMessage(QStringLiteral("Imported %1 subtitle(s)").arg(cues.size()), MessageKind::Success);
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
