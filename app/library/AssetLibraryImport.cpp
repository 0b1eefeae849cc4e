// AssetLibrary: importing files and the media jobs (probe, pictures, audio presence).

#include "library/AssetLibrary.h"

#include "library/AssetFileKind.h"
#include "library/AssetMediaJobs.h"
#include "library/AssetPictures.h"
#include "model/ModelId.h"
#include "model/Project.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <type_traits>

// Bridges a pool thread and the GUI thread: `job` runs on the pool and returns a value, the
// watcher's finished signal arrives on this thread, and `apply` gets the value there. `job` should
// therefore capture copies and not touch the library, while `apply` may change it freely.
template <typename Job, typename Apply> void AssetLibrary::runJob(Job job, Apply apply)
{
    using Result = std::invoke_result_t<Job>;
    // The watcher is a child: once the library is gone the finished job has no one to report to.
    auto* watcher = new QFutureWatcher<Result>(this);
    // Remembered at the start: if forgetJobs raises the number from 4 to 5 while the job runs, its
    // result is dropped, though the watcher is still deleted.
    const quint64 generation = jobGeneration_;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, apply] {
        if (generation == jobGeneration_)
            apply(watcher->result());
        watcher->deleteLater();
    });
    // Set after the connection is made, so that a job that ends at once is still reported.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(job)));
}

namespace {

// Decoding replaces invalid bytes with U+FFFD, which encodes back to other bytes. A lone E9 comes
// back as EF BF BD, so the comparison fails.
bool isUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// A local file URL whose path bytes are no UTF-8 (a name written in another encoding) names a file that
// Qt cannot open: its path text stands for another file, or for none. Why, for the import's notice;
// empty when the path is UTF-8.
QString unreadableNameReason(const QUrl& url)
{
    // Works on the encoded form, where the original bytes survive as "%E9" and the like; the
    // decoded path text would already have lost them. The fully encoded form is plain ASCII, so
    // toLatin1 drops nothing.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (isUtf8(bytes))
        return {};
    // The whole path has failed by now. If the part after the last slash passes by itself, the bad
    // bytes are in a folder: "/caf%E9/a.mp4" blames the folder, "/a/caf%E9.mp4" the file.
    return isUtf8(bytes.mid(bytes.lastIndexOf('/') + 1))
        ? QStringLiteral("its folder's name is not UTF-8 text, so it cannot be opened; rename the folder to import it")
        : QStringLiteral("its name is not UTF-8 text, so it cannot be opened; rename the file to import it");
}

} // namespace

int AssetLibrary::importUrls(const QList<QUrl>& urls)
{
    QStringList paths;
    QStringList refused;
    for (const QUrl& given : urls) {
        // Stays empty for URLs Qt already takes as local and for empty ones, which then go on as
        // given. For the others the text is either parsed again as a file URL or used as a path.
        const QString text = given.isLocalFile() || given.isEmpty() ? QString() : given.toString();
        const QUrl url = text.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)
            ? QUrl(text, QUrl::TolerantMode)
            : given;
        if (const QString reason = url.isLocalFile() ? unreadableNameReason(url) : QString(); !reason.isEmpty()) {
            refused.append(QFileInfo(url.toLocalFile()).fileName() + QStringLiteral(": ") + reason);
            continue;
        }
        // Text that is no file URL is passed on unjudged; importPaths drops it when it names no
        // regular file, and it still counts as requested.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
        else if (url.isEmpty())
            paths.append(QString()); // names no file: counted as not read
        else
            paths.append(text);
    }
    return importPaths(paths, refused);
}

int AssetLibrary::importFiles(const QStringList& paths)
{
    return importPaths(paths, {});
}

// Works in two passes over the paths. The first makes records for the new files and inserts their
// rows together; the second starts the reading jobs and sorts each path into new, being read,
// changed or known. The call is then reported at once or kept in openImports_ until settleImports
// has seen its last pending asset.
int AssetLibrary::importPaths(const QStringList& paths, const QStringList& refused)
{
    const int importId = nextImportId_++;
    OpenImport open;
    // Files refused earlier belong to the total: 3 paths and 1 refusal make 4 requested.
    open.requested = int(paths.size() + refused.size());
    open.refused = refused;
    if (!project_) {
        reportImportLater(importId, open);
        return importId;
    }
    // The new files' rows come in one insertion, in the order the paths name them: the views then make
    // their delegates in one pass instead of one pass per file.
    QHash<QString, QString> newIds; // absolute path -> the id of its row made here, until its read starts
    QList<ornik::MediaAsset> newRecords;
    // Collected once, so that the first pass does not search the whole library for each path.
    QSet<QString> knownPaths;
    for (const QString& assetId : std::as_const(project_->assetOrder)) {
        if (const ornik::MediaAsset* asset = std::as_const(*project_).asset(assetId))
            knownPaths.insert(asset->path);
    }
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString absolute = info.absoluteFilePath();
        if (path.isEmpty() || !info.isFile() || newIds.contains(absolute) || knownPaths.contains(absolute))
            continue;
        ornik::MediaAsset record;
        record.id = ornik::newModelId();
        record.name = info.fileName();
        record.path = absolute;
        // A first guess for the row to show: a suffix in neither list counts as video. The record
        // from the import job replaces it.
        record.kind = AssetFileKind::isImagePath(absolute)
            ? ornik::MediaKind::Image
            : (AssetFileKind::isAudioPath(absolute) ? ornik::MediaKind::Audio : ornik::MediaKind::Video);
        newIds.insert(absolute, record.id);
        newRecords.append(record);
    }
    if (!newRecords.isEmpty()) {
        const int row = count();
        // The last row is inclusive: with 5 rows present and 3 new ones, rows 5 to 7 are
        // announced.
        beginInsertRows(QModelIndex(), row, row + int(newRecords.size()) - 1);
        for (const ornik::MediaAsset& record : std::as_const(newRecords))
            project_->addAsset(record);
        endInsertRows();
    }
    bool added = false;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString absolute = info.absoluteFilePath();
        if (path.isEmpty() || !info.isFile())
            continue;
        if (const QString newId = newIds.take(absolute); !newId.isEmpty()) {
            open.pending.insert(newId, false);
            // Started when the row exists already, because the result is stored by looking the id
            // up in the project.
            startImportJob(newId, absolute, AssetFileKind::isImagePath(absolute));
            added = true;
            continue;
        }
        const int known = indexOfPath(absolute);
        if (known >= 0) {
            // A row still being read counts once its result shows whether it stays.
            const QString knownId = project_->assetOrder.at(known);
            if (importInFlight_.contains(knownId)) {
                open.pending.insert(knownId, true);
            } else if (changedSinceRead(knownId, absolute)) {
                // Replaced under the same name: read again, pictures included.
                open.pending.insert(knownId, true);
                // Tells storeImportResult that the asset was there before this reading, so a
                // failure must not remove it.
                rereading_.insert(knownId);
                startImportJob(knownId, absolute, AssetFileKind::isImagePath(absolute));
                continue;
            } else {
                ++open.known;
            }
            refreshMediaAt(known);
            continue;
        }
    }
    // New rows alone count as an edit of the list; naming known files or reading a changed one
    // again does not.
    if (added)
        emit assetListEdited();
    // With nothing left to read, no job result would ever complete this call, so it is reported
    // from here.
    if (open.pending.isEmpty())
        reportImportLater(importId, open);
    else
        openImports_.insert(importId, open);
    return importId;
}

void AssetLibrary::reportImportLater(int importId, const OpenImport& open)
{
    // Queued, so that the caller holds the id before the outcome arrives.
    const quint64 generation = jobGeneration_;
    // The counts are captured by value, as the caller's OpenImport is gone when this runs. The
    // generation is compared again because the project may be replaced before the queued call is
    // reached.
    QMetaObject::invokeMethod(this, [this, generation, importId, open] {
        if (generation != jobGeneration_)
            return;
        if (!open.refused.isEmpty())
            emit importRefused(importId, open.refused);
        emit importFinished(importId, open.requested, open.added, open.known);
    }, Qt::QueuedConnection);
}

// One asset can be pending in several calls, when a file is named again while it is still being
// read. Its single result settles it in each of them, and the calls left with nothing pending are
// reported.
void AssetLibrary::settleImports(const QString& assetId, bool ok, const QString& refusal)
{
    // Reports wait until the loop is over: a listener may start another import, which would change
    // openImports_ while it is being walked.
    QList<int> done;
    for (auto it = openImports_.begin(); it != openImports_.end(); ++it) {
        OpenImport& open = it.value();
        const auto pending = open.pending.constFind(assetId);
        if (pending == open.pending.cend())
            continue;
        // The stored flag says whether the row was there before that call. If call 1 added the
        // file and call 2 named it during the reading, success raises `added` of call 1 and
        // `known` of call 2.
        if (ok)
            ++(pending.value() ? open.known : open.added);
        else if (!refusal.isEmpty())
            open.refused.append(refusal);
        open.pending.erase(pending);
        if (open.pending.isEmpty())
            done.append(it.key());
    }
    // The hash has no useful order; sorting reports the calls in the order they were made.
    std::sort(done.begin(), done.end());
    for (int importId : done) {
        const OpenImport open = openImports_.take(importId);
        if (!open.refused.isEmpty())
            emit importRefused(importId, open.refused);
        emit importFinished(importId, open.requested, open.added, open.known);
    }
}

void AssetLibrary::startImportJob(const QString& assetId, const QString& path, bool isImage)
{
    // One reading per asset at a time.
    if (assetId.isEmpty() || importInFlight_.contains(assetId))
        return;
    importInFlight_.insert(assetId);
    // Taken before the reading begins: a file rewritten while the job runs then differs from its
    // stamp, and the next import reads it again.
    readStamps_.insert(assetId, ornik::MediaFileStamp::of(path));
    ++importJobsStarted_;
    const QString fileName = QFileInfo(path).fileName();
    // The token is captured as a shared pointer, so it outlives both forgetJobs replacing it and
    // the library itself.
    runJob([path, fileName, isImage, token = jobsToken_] {
               return AssetMediaJobs::importMedia(path, fileName, isImage, token.get());
           },
           [this, assetId, fileName](const AssetMediaJobs::ImportResult& result) {
               applyImportResult(assetId, result.record, result.ok,
                                 result.refusal.isEmpty() ? QString() : fileName + QStringLiteral(": ") + result.refusal);
           });
}

void AssetLibrary::applyImportResult(const QString& assetId, const ornik::MediaAsset& record, bool ok,
                                     const QString& refusal)
{
    // Cleared before any signal goes out, so that a listener importing the same file again can
    // start a new reading.
    importInFlight_.remove(assetId);
    // Reported after the row was removed or filled in: a listener sees the library as the counts say.
    settleImports(assetId, storeImportResult(assetId, record, ok), refusal);
}

bool AssetLibrary::changedSinceRead(const QString& assetId, const QString& path)
{
    const ornik::MediaFileStamp now = ornik::MediaFileStamp::of(path);
    const auto read = readStamps_.constFind(assetId);
    // There is no stamp for assets loaded with a project, as forgetJobs empties the list. The
    // first import of such a file sets the stamp; later ones compare with it.
    if (read == readStamps_.cend()) {
        readStamps_.insert(assetId, now);
        return false;
    }
    return read.value() != now;
}

// Success fills the existing record in place; a failed first reading takes the asset out of the
// library; a failed repeated reading changes nothing. The return value decides whether the import
// calls count the file.
bool AssetLibrary::storeImportResult(const QString& assetId, const ornik::MediaAsset& record, bool ok)
{
    // Removed whatever the outcome, so that the mark does not carry over to a later reading.
    const bool reread = rereading_.remove(assetId);
    // The asset may have left the project while the job ran, for example through an undo step that
    // kept the jobs alive.
    if (!project_ || indexOfId(assetId) < 0)
        return false;
    // A file that no longer reads keeps the asset it was (its clips and pictures stay as they are); the
    // call names it as refused.
    if (!ok && reread)
        return false;
    if (!ok) {
        project_->assets.remove(assetId);
        // Searches again after each removal, because rows move up; it ends when no row holds the
        // id.
        for (int row = indexOfId(assetId); row >= 0; row = indexOfId(assetId)) {
            beginRemoveRows(QModelIndex(), row, row);
            project_->assetOrder.removeAt(row);
            endRemoveRows();
        }
        return false;
    }
    ornik::MediaAsset* asset = project_->asset(assetId);
    if (!asset)
        return false;
    ornik::MediaAsset filled = record;
    // The job knows nothing of the library's id, so it is put back before the record is
    // overwritten; the row order finds the asset by it.
    filled.id = asset->id;
    *asset = filled;
    emitAssetRowChanged(indexOfId(assetId), {NameRole, KindRole, DurationRole, DurationSecondsRole, PathRole,
                                             ThumbnailPathRole, FilmstripPathRole});
    emit assetMetadataChanged(assetId);
    return true;
}

void AssetLibrary::refreshMediaAt(int row)
{
    const AssetLibrary& self = *this;
    // A bad row stops here, before the unchecked access to the order.
    if (self.assetAtIndex(row))
        startThumbJob(project_->assetOrder.at(row));
}

void AssetLibrary::ensureMedia(int index)
{
    refreshMediaAt(index);
}

void AssetLibrary::ensureAllMedia()
{
    // Calling this repeatedly is cheap in jobs: startThumbJob skips assets whose pictures are
    // present or already being made.
    for (int row = 0; row < count(); ++row)
        refreshMediaAt(row);
}

void AssetLibrary::startThumbJob(const QString& assetId)
{
    if (!project_ || assetId.isEmpty() || thumbInFlight_.contains(assetId))
        return;
    const ornik::MediaAsset* asset = std::as_const(*project_).asset(assetId);
    if (!asset)
        return;
    // Here the thumbnail can serve as the filmstrip too, so the path is copied at once and no job
    // is needed.
    if (AssetPictures::filmstripFromThumbnail(*asset)) {
        ornik::MediaAsset* changed = project_->asset(assetId);
        changed->filmstripPath = changed->thumbnailPath;
        emitAssetRowChanged(indexOfId(assetId), {FilmstripPathRole});
        return;
    }
    const AssetPictures::Wanted want = AssetPictures::wanted(*asset);
    if (!want.any())
        return;
    const bool wantThumbnail = want.thumbnail;
    const bool wantFilmstrip = want.filmstrip;
    thumbInFlight_.insert(assetId);
    ++thumbJobsStarted_;
    // Path and kind are copied, since the record belongs to the project and may change or vanish
    // while the job runs.
    runJob([path = asset->path, kind = asset->kind, wantThumbnail, wantFilmstrip, token = jobsToken_] {
               return AssetMediaJobs::makePictures(path, kind, wantThumbnail, wantFilmstrip, token.get());
           },
           [this, assetId](const AssetMediaJobs::Pictures& pictures) {
               applyThumbResult(assetId, pictures.thumbnailPath, pictures.filmstripPath);
           });
}

void AssetLibrary::applyThumbResult(const QString& assetId, const QString& thumbnailPath, const QString& filmstripPath)
{
    thumbInFlight_.remove(assetId);
    // The asset may have been removed since the job started; its pictures are then not recorded.
    if (!project_ || !std::as_const(*project_).asset(assetId))
        return;
    if (!AssetPictures::store(*project_->asset(assetId), thumbnailPath, filmstripPath))
        return;
    emitAssetRowChanged(indexOfId(assetId), {ThumbnailPathRole, FilmstripPathRole});
    emit assetMetadataChanged(assetId);
}

void AssetLibrary::ensureAudioPresence(const QString& assetId)
{
    if (!project_ || assetId.isEmpty() || audioProbeInFlight_.contains(assetId))
        return;
    const ornik::MediaAsset* known = std::as_const(*project_).asset(assetId);
    if (!known || known->hasAudioKnown)
        return;
    // A known channel count or sample rate already proves an audio stream: 2 channels settle the
    // question without opening the file.
    if (known->channels > 0 || known->sampleRate > 0) {
        ornik::MediaAsset* asset = project_->asset(assetId);
        asset->hasAudio = true;
        asset->hasAudioKnown = true;
        emit assetMetadataChanged(assetId);
        return;
    }
    audioProbeInFlight_.insert(assetId);
    ++audioProbeJobsStarted_;
    runJob([path = known->path, token = jobsToken_] { return AssetMediaJobs::probeAudioPresence(path, token.get()); },
           [this, assetId](const AssetMediaJobs::AudioPresence& presence) {
               applyAudioPresence(assetId, presence.hasAudio, presence.sampleRate, presence.channels);
           });
}

void AssetLibrary::applyAudioPresence(const QString& assetId, bool hasAudio, int sampleRate, int channels)
{
    audioProbeInFlight_.remove(assetId);
    if (!project_ || !std::as_const(*project_).asset(assetId))
        return;
    ornik::MediaAsset* asset = project_->asset(assetId);
    asset->hasAudio = hasAudio;
    // Set for a "no" as well, so that a silent file is not probed again on the next request.
    asset->hasAudioKnown = true;
    if (hasAudio) {
        // Zero means the probe did not learn the value: a stored 48000 stays when the probe
        // reports 0.
        if (sampleRate > 0)
            asset->sampleRate = sampleRate;
        if (channels > 0)
            asset->channels = channels;
    }
    emit assetMetadataChanged(assetId);
}
