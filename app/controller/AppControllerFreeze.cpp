#include "controller/AppController.h"

#include "fs/AppFolders.h"
#include "media/MediaFileStamp.h"
#include "media/MediaThumbnail.h"
#include "model/TimelineOps.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>
#include <QUuid>

#include <climits>
#include <cmath>
#include <cstdio>

using namespace ornik;

namespace {

constexpr TimeUs kFreezeDurationUs = 5000000;

const QString kNoVideoText = QStringLiteral("No video at the current time");
const QString kNoStillText = QStringLiteral("Couldn\u2019t capture a still frame");
const QString kCapturingText = QStringLiteral("Capturing freeze frame\u2026");
const QString kUndoText = QStringLiteral("Freeze frame added");

// Where a still lands: `path` in the freeze folder, already there (`partPath` empty) or still to be
// moved there from the whole file `partPath`.
struct FreezeStill
{
    QString path;
    QString partPath;
};

// The still of the frame shown at `seconds` of `source`: the exact frame at the source's own size, as a
// PNG in the freeze folder, named after the source file (path, inode, size, time of change) and the time
// in whole milliseconds. An existing still of that name is reused without decoding; a new one is written
// whole under a temporary ".part" name that the result step renames into place. Empty on failure.
// Thread: any.
FreezeStill makeFreezeStill(const QString& source, double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds * 1000.0) >= double(INT_MAX))
        return {};
    const QString absolute = QFileInfo(source).absoluteFilePath();
    const MediaFileStamp stamp = MediaFileStamp::of(absolute);
    if (!stamp.exists)
        return {};
    const QString folder = fs::ensureAppFolder(fs::AppFolder::Freeze);
    if (folder.isEmpty())
        return {};
    const QByteArray identity = absolute.toUtf8() + '|' + QByteArray::number(stamp.inode) + '|'
        + QByteArray::number(stamp.size) + '|' + QByteArray::number(stamp.modifiedNs);
    const QString key = QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(20));
    const QString target = QStringLiteral("%1/%2_%3.png").arg(folder, key).arg(int(seconds * 1000.0));
    if (QFileInfo(target).size() > 0)
        return {target, QString()};
    const QImage frame = MediaThumbnail::shownFrameImage(absolute, seconds);
    if (frame.isNull())
        return {};
    QTemporaryFile part(target + QStringLiteral(".XXXXXX.part"));
    if (!part.open() || !frame.save(&part, "PNG") || !part.flush())
        return {};
    part.setAutoRemove(false);
    return {target, part.fileName()};
}

} // namespace

void AppController::freezeFrameAtPlayhead()
{
    const QVariantMap clipMap = activeVideoClipAtPlayhead();
    if (clipMap.isEmpty() || clipMap.value(QStringLiteral("kind")).toString() != QLatin1String("video")) {
        setLastMessage(kNoVideoText, MessageKind::Info);
        return;
    }
    const QString path = clipMap.value(QStringLiteral("path")).toString();
    const double sourceSeconds = sourceTimeForClip(clipMap);
    if (path.isEmpty()) {
        setLastMessage(kNoStillText, MessageKind::Error);
        return;
    }
    setLastMessage(kCapturingText, MessageKind::Info);
    const TimeUs playheadUs = playheadUs_;
    const quint64 serial = projectSerial_;
    jobs_.start([this, path, sourceSeconds, playheadUs, serial](const BackgroundJobs::Poster& poster) {
        const FreezeStill still = makeFreezeStill(path, sourceSeconds);
        poster.post([this, still, playheadUs, serial] {
            addFreezeFrameClip(still.path, still.partPath, playheadUs, serial);
        });
    });
}

void AppController::addFreezeFrameClip(const QString& stillPath, const QString& partPath, TimeUs playheadUs,
                                       quint64 projectSerial)
{
    // Made for a project that was replaced since: dropped without a word, and its new file with it.
    if (projectSerial != projectSerial_) {
        if (!partPath.isEmpty())
            QFile::remove(partPath);
        return;
    }
    // rename(2) replaces a still that another freeze of the same frame placed meanwhile by an equal one.
    if (!partPath.isEmpty()
        && std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(stillPath).constData()) != 0) {
        QFile::remove(partPath);
        setLastMessage(kNoStillText, MessageKind::Error);
        return;
    }
    if (stillPath.isEmpty()) {
        setLastMessage(kNoStillText, MessageKind::Error);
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
