#include "controller/AppController.h"

#include "fs/AppFolders.h"
#include "media/MediaThumbnail.h"
#include "model/TimelineOps.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <cstdio>

using namespace ornik;

namespace {

constexpr TimeUs kFreezeDurationUs = 5000000;

const QString kNoVideoText = QStringLiteral("No video at the current time");
const QString kNoStillText = QStringLiteral("Couldn\u2019t capture a still frame");
const QString kCapturingText = QStringLiteral("Capturing freeze frame\u2026");
const QString kUndoText = QStringLiteral("Freeze frame added");

// The still kept for a clip: a copy of the cached picture `cachedStill` in the freeze folder under the
// same name, which the thumbnail cache may drop. An existing copy is reused; a new one is written under
// a temporary ".part" name and renamed over the target, so a copy is always whole. "" on failure.
// Thread: any.
QString keptFreezeStill(const QString& cachedStill)
{
    if (cachedStill.isEmpty())
        return {};
    const QString folder = fs::ensureAppFolder(fs::AppFolder::Freeze);
    if (folder.isEmpty())
        return {};
    const QString target = folder + QLatin1Char('/') + QFileInfo(cachedStill).fileName();
    if (QFileInfo(target).isFile())
        return target;
    QFile source(cachedStill);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = source.readAll();
    QTemporaryFile part(target + QStringLiteral(".XXXXXX.part"));
    part.setAutoRemove(true);
    if (bytes.isEmpty() || !part.open() || part.write(bytes) != bytes.size() || !part.flush())
        return {};
    // rename(2) replaces a copy another freeze of the same time finished meanwhile by an equal one.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return {};
    part.setAutoRemove(false);
    return target;
}

} // namespace

void AppController::freezeFrameAtPlayhead()
{
    const QVariantMap clipMap = activeVideoClipAtPlayhead();
    if (clipMap.isEmpty() || clipMap.value(QStringLiteral("kind")).toString() != QLatin1String("video")) {
        setLastMessage(kNoVideoText);
        return;
    }
    const QString path = clipMap.value(QStringLiteral("path")).toString();
    const double sourceSeconds = sourceTimeForClip(clipMap);
    if (path.isEmpty()) {
        setLastMessage(kNoStillText);
        return;
    }
    setLastMessage(kCapturingText);
    const TimeUs playheadUs = playheadUs_;
    jobs_.start([this, path, sourceSeconds, playheadUs](const BackgroundJobs::Poster& poster) {
        const QString still = keptFreezeStill(MediaThumbnail::generateShownFrameAtTime(path, sourceSeconds));
        poster.post([this, still, playheadUs] { addFreezeFrameClip(still, playheadUs); });
    });
}

void AppController::addFreezeFrameClip(const QString& stillPath, TimeUs playheadUs)
{
    if (stillPath.isEmpty()) {
        setLastMessage(kNoStillText);
        return;
    }
    const Project before = project_;
    const int trackIndex = ensureTrackForClipType(project_, ClipType::Image, false);
    Track& track = project_.tracks[trackIndex];
    Clip clip;
    clip.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    clip.type = ClipType::Image;
    clip.name = QStringLiteral("Freeze frame");
    clip.path = stillPath;
    clip.thumbnailPath = stillPath;
    clip.filmstripPath = stillPath;
    clip.timelineStartUs
        = resolveClipStart(project_, track, -1, playheadUs, kFreezeDurationUs, snapEnabled_, playheadUs, {});
    clip.timelineDurationUs = kFreezeDurationUs;
    clip.srcInUs = 0;
    clip.srcOutUs = kFreezeDurationUs;
    track.clips.append(clip);
    pushProjectEdit(before, kUndoText);
    finishEdit(kUndoText);
}
