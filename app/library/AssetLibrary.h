#pragma once

#include "media/MediaFileStamp.h"
#include "model/MediaAsset.h"
#include "thread/JobToken.h"

#include <QAbstractListModel>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace ornik {
struct Project;
}

class AssetLibraryTestAccess;

// The media files imported into the open project, as a read-only list model. It keeps no copy: row i is
// the project's assetOrder[i], its data the project's record of that id, and every change (imports, job
// results, sorting, emptying) is written into those two project fields directly, without undo.
//
// Importing adds rows at once; probing and picture making run as jobs on the global thread pool, which
// receive copies of id and path and hand back complete results. Each result is applied on the GUI
// thread, in arrival order; results of jobs started before the last setProject, clear or
// loadFromJsonArray are dropped.
//
// Thread: the GUI thread, every member.
class AssetLibrary : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        KindRole,
        DurationRole,
        DurationSecondsRole,
        PathRole,
        ThumbnailPathRole,
        FilmstripPathRole,
    };
    Q_ENUM(Role)

    explicit AssetLibrary(QObject* parent = nullptr);
    ~AssetLibrary() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return rowCount(); }

    // Local-file URLs, "file://" text in any letter case and scheme-less paths, to importFiles; an empty
    // URL counts as a file that could not be read, and a file URL whose name is no UTF-8 (which Qt cannot
    // open) is refused with that reason. Returns the call's import id (importFinished).
    Q_INVOKABLE int importUrls(const QList<QUrl>& urls);
    // "id", "name", "kind", "duration", "durationSeconds", "path", "width", "height", "fps",
    // "rotationDegrees", "thumbnailPath", "filmstripPath" and "assetIndex"; {} for a bad row.
    Q_INVOKABLE QVariantMap assetAt(int index) const;
    Q_INVOKABLE QString assetIdAt(int index) const;
    Q_INVOKABLE int indexOfId(const QString& assetId) const;
    Q_INVOKABLE QString thumbnailAt(int index) const;
    Q_INVOKABLE QString filmstripAt(int index) const;
    // Makes the row's pictures again when they are missing on disk.
    Q_INVOKABLE void ensureMedia(int index);
    Q_INVOKABLE void ensureAllMedia();
    // Case-insensitive by name; by kind text, then name. Rows without a record order by id.
    Q_INVOKABLE void sortByName();
    Q_INVOKABLE void sortByKind();

    // Not owned; must outlive the library or be replaced first. Empties the in-flight sets without
    // cancelling running jobs.
    void setProject(ornik::Project* project);
    // Re-reads the rows after the project's asset list was replaced wholesale (undo and redo steps);
    // running jobs stay in flight and still apply their results.
    void reloadRows();
    void clear();

    QJsonArray toJsonArray() const;
    // Replaces the asset list, then makes the pictures missing on disk again.
    void loadFromJsonArray(const QJsonArray& array);

    // Row of the record whose path equals the absolute form of `path` (case-sensitive); -1 when none.
    int indexOfPath(const QString& path) const;
    bool containsPath(const QString& path) const { return indexOfPath(path) >= 0; }
    // The project's record of that row; null for a bad row. Valid until the project's assets change.
    const ornik::MediaAsset* assetAtIndex(int row) const;
    ornik::MediaAsset* assetAtIndex(int row);
    void emitAssetRowChanged(int row, const QList<int>& roles);

    // Adds a row for each existing regular file not in the library yet and starts its import job; rows
    // of files already present get refreshMediaAt. Only file-system checks run here. Returns the call's
    // import id, reported by importFinished once every new file of the call has been read.
    int importFiles(const QStringList& paths);
    // Starts the thumbnail job of that row when its pictures are missing on disk.
    void refreshMediaAt(int row);
    // Settles hasAudio of one asset: at once from known stream facts, else through a probe job.
    void ensureAudioPresence(const QString& assetId);

signals:
    void countChanged();
    // An import result, a thumbnail result or an audio-presence answer changed that asset.
    void assetMetadataChanged(const QString& assetId);
    // The outcome of one importUrls or importFiles call, always after that call has returned: of the
    // `requested` paths, `added` became new assets that read fine and `known` were already in the library
    // (and still are); the rest were no regular file or failed to read. Not emitted for a call whose
    // project was replaced, cleared or reloaded before its files were read.
    void importFinished(int importId, int requested, int added, int known);
    // The files of that call that were refused, each as "<file name>: <reason>" (a name that is no
    // UTF-8, a picture whose header does not read, or that is larger than the program can draw), in
    // arrival order. Emitted right before
    // the call's importFinished, only when there are any; they count among the files not imported.
    void importRefused(int importId, const QStringList& refusals);
    // The user changed which assets the project holds or their order (an import added rows, a sort
    // moved them): project content a save writes, outside the undo history.
    void assetListEdited();

private:
    friend class AssetLibraryTestAccess;

    void startImportJob(const QString& assetId, const QString& path, bool isImage);
    // Whether the asset's file was replaced or rewritten since it was read (false when that is not known:
    // the file's state now is taken as the one read).
    bool changedSinceRead(const QString& assetId, const QString& path);
    // `refusal`: "<file name>: <reason>" for a refused picture, else "".
    void applyImportResult(const QString& assetId, const ornik::MediaAsset& record, bool ok,
                           const QString& refusal = {});
    // Whether the asset stays in the library after its result.
    bool storeImportResult(const QString& assetId, const ornik::MediaAsset& record, bool ok);
    void startThumbJob(const QString& assetId);
    void applyThumbResult(const QString& assetId, const QString& thumbnailPath, const QString& filmstripPath);
    void applyAudioPresence(const QString& assetId, bool hasAudio, int sampleRate, int channels);

    // Runs `job` on the global pool; `apply` gets its result on this thread unless the generation moved
    // on meanwhile or the library is gone.
    template <typename Job, typename Apply> void runJob(Job job, Apply apply);
    // Ends every job of the current generation as far as this library is concerned.
    void forgetJobs();
    template <typename Less> void sortRows(Less less);
    // Counts the import result of that asset in every open import call; reports the calls it completes.
    void settleImports(const QString& assetId, bool ok, const QString& refusal);
    // importFiles, with files of the call already refused before their paths were known.
    int importPaths(const QStringList& paths, const QStringList& refused);

    ornik::Project* project_ = nullptr;
    QSet<QString> importInFlight_;
    QSet<QString> thumbInFlight_;
    QSet<QString> audioProbeInFlight_;
    quint64 jobGeneration_ = 0;
    // Held by every job of the current generation; cancelled when the generation ends or the library goes.
    std::shared_ptr<ornik::JobToken> jobsToken_ = std::make_shared<ornik::JobToken>();

    // One importFiles call whose new files are still being read.
    struct OpenImport
    {
        int requested = 0;
        int added = 0;
        int known = 0;
        QStringList refused; // "<file name>: <reason>" of each refused picture, in arrival order
        // Asset id -> whether the row was already in the library when the call came.
        QHash<QString, bool> pending;
    };
    QHash<int, OpenImport> openImports_;
    void reportImportLater(int importId, const OpenImport& open);
    int nextImportId_ = 1;
    // Each asset's file as its last reading found it: imported again after a change, it is read again.
    QHash<QString, ornik::MediaFileStamp> readStamps_;
    // Assets being read again: a failed reading leaves them as they were.
    QSet<QString> rereading_;

    // Counts of jobs started, for tests.
    int importJobsStarted_ = 0;
    int thumbJobsStarted_ = 0;
    int audioProbeJobsStarted_ = 0;
};
