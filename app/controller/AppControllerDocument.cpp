#include "controller/AppController.h"
#include "controller/ProjectEnvelope.h"
#include "controller/ProjectMediaVersions.h"

#include "library/AssetLibrary.h"
#include "library/AssetPictures.h"
#include "library/OpenNotices.h"

#include "addons/AddonRegistry.h"
#include "addons/EffectCatalog.h"
#include "addons/EmojiCatalog.h"
#include "addons/StickerCatalog.h"
#include "addons/TransitionCatalog.h"
#include "fs/FileLock.h"
#include "fs/FolderLock.h"
#include "fs/RemovePath.h"
#include "fs/SafePath.h"
#include "fs/StaleSaveFiles.h"
#include "project/ProjectBundle.h"
#include "project/ProjectDependencies.h"
#include "thread/QueuedCall.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace ornik;

namespace {

const QString kRecentProjectsKey = QStringLiteral("recentProjects");
const QString kAuthorNameKey = QStringLiteral("authorName");
constexpr int kMaxRecentProjects = 10;
// How long an open's worker may spend making the pictures its assets lack before it hands the project
// over; those it did not reach arrive later, each batch with a timeline update of its own.
constexpr qint64 kOpenPicturesBudgetMs = 1000;

// "playheadUs" as a 64-bit count, truncated toward zero; 0 for a value that is not a number.
TimeUs playheadFromJson(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double us = std::trunc(value.toDouble());
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(us) || us >= kLimit || us < -kLimit)
        return us < 0 ? std::numeric_limits<TimeUs>::min() : std::numeric_limits<TimeUs>::max();
    return TimeUs(us);
}

QString appDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The "id" of the document in the recovery file, or "" when there is none to read.
QString recoveryProjectId(const QString& recoveryPath)
{
    QFile file(recoveryPath);
    if (recoveryPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("id")).toString();
}

// "projects/<id>" in the application data folder, which a window locks while it uses the media unpacked
// into it; "" when the id is not one safe file name.
QString projectFolder(const QString& appDataFolder, const QString& projectId)
{
    if (appDataFolder.isEmpty() || !fs::isSafeFileName(projectId))
        return {};
    return QDir(appDataFolder).filePath(QStringLiteral("projects/%1").arg(projectId));
}

// "projects/<id>/media"; "" when the id is not one safe file name.
QString projectExtractionDir(const QString& appDataFolder, const QString& projectId)
{
    const QString folder = projectFolder(appDataFolder, projectId);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/media");
}

// What an unpacking or a media record write cut short left in the project folder `folder`, which no
// running window holds: staging folders beside "media" and save-file temporaries of its record.
void removeLeftovers(const QString& folder)
{
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("media.staging-*")},
                                                    QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!entry.isSymLink())
            fs::removePath(entry.filePath());
    }
    fs::removeStaleSaveFiles(folder, std::chrono::seconds(0));
}

// The message about effect ids and transition kinds the catalogues lack; "" when there are none.
QString missingCatalogMessage(const QSet<QString>& effectIds, const QSet<QString>& transitionKinds)
{
    const qsizetype count = effectIds.size() + transitionKinds.size();
    if (count == 0)
        return {};
    QStringList names = effectIds.values() + transitionKinds.values();
    std::sort(names.begin(), names.end());
    const QString joined = names.mid(0, 3).join(QStringLiteral(", "));
    if (count == 1)
        return QStringLiteral("This project uses \"%1\", which isn\u2019t installed \u2014 it won\u2019t show. "
                              "Open Extras to install it.")
            .arg(joined);
    return QStringLiteral("This project uses %1 effects or transitions that aren\u2019t installed (%2%3) \u2014 they "
                          "won\u2019t show. Open Extras to install them.")
        .arg(count)
        .arg(joined, names.size() > 3 ? QStringLiteral(", \u2026") : QString());
}

} // namespace

// ---- Envelope -------------------------------------------------------------------------------------

QByteArray AppController::serializeProjectJson() const
{
    return QJsonDocument(projectEnvelope(project_, playheadUs_, snapEnabled_, rippleEnabled_))
        .toJson(QJsonDocument::Indented);
}

bool AppController::applyProjectJson(const QByteArray& json, QString* error)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject()) {
        if (error)
            *error = QStringLiteral("Invalid project file");
        return false;
    }
    const QJsonObject object = document.object();
    applyProjectDocument(object, Project::fromJson(object, nullptr));
    return true;
}

void AppController::applyProjectDocument(const QJsonObject& object, Project project)
{
    project_ = std::move(project);
    ++projectSerial_;

    for (MediaAsset& asset : project_.assets) {
        const QString resolved = resolveLegacyStickerPath(asset.path);
        if (!resolved.isEmpty())
            asset.path = resolved;
    }
    for (Track& track : project_.tracks) {
        for (Clip& clip : track.clips) {
            if (clip.emoji.isEmpty())
                continue;
            const QString picture = emojiImagePath(clip.emoji);
            if (!picture.isEmpty())
                clip.path = clip.thumbnailPath = clip.filmstripPath = picture;
        }
    }
    attachAssetLibrary();
    reportMissingCatalogEntries();
    setPlaying(false);

    const QJsonValue snap = object.value(QStringLiteral("snapEnabled"));
    snapEnabled_ = snap.isBool() ? snap.toBool() : true;
    const QJsonValue ripple = object.value(QStringLiteral("rippleEnabled"));
    rippleEnabled_ = ripple.isBool() ? ripple.toBool() : false;
    if (object.contains(QStringLiteral("playheadUs")))
        setPlayheadUs(playheadFromJson(object.value(QStringLiteral("playheadUs"))));
    else
        setPlayheadSeconds(object.value(QStringLiteral("playheadSeconds")).toDouble());

    restoreFilmstripsAfterLoad();
    playback_.setProject(&project_);
    undoStack_.clear();
    clearSelection();
    setDirty(false);

    emit snapEnabledChanged();
    emit rippleEnabledChanged();
    emit tracksChanged();
    emit bookmarksChanged();
    emit projectNameChanged();
    emit projectMetadataChanged();
    emit backgroundChanged();
}

void AppController::setProjectLoading(bool loading)
{
    if (loading == projectLoading_)
        return;
    projectLoading_ = loading;
    emit projectLoadingChanged();
}

void AppController::remapProjectPaths(Project& project, const QHash<QString, QString>& map)
{
    if (map.isEmpty())
        return;
    for (MediaAsset& asset : project.assets) {
        const auto found = map.constFind(asset.path);
        if (found == map.cend())
            continue;
        asset.path = found.value();
        asset.thumbnailPath.clear();
        asset.filmstripPath.clear();
    }
    for (Track& track : project.tracks) {
        for (Clip& clip : track.clips) {
            clip.mask.mattePath = map.value(clip.mask.mattePath, clip.mask.mattePath);
            clip.faceTrackPath = map.value(clip.faceTrackPath, clip.faceTrackPath);
            const auto found = map.constFind(clip.path);
            if (found == map.cend())
                continue;
            clip.path = found.value();
            clip.thumbnailPath.clear();
            clip.filmstripPath.clear();
        }
    }
}

void AppController::restoreFilmstripsAfterLoad()
{
    if (!library_)
        return;
    for (Track& track : project_.tracks) {
        for (Clip& clip : track.clips) {
            if (!clip.filmstripPath.isEmpty())
                continue;
            const int row = assetIndexForClip(clip);
            if (row < 0)
                continue;
            library_->ensureMedia(row);
            clip.filmstripPath = library_->filmstripAt(row);
            if (clip.filmstripPath.isEmpty())
                clip.filmstripPath = clip.thumbnailPath;
        }
    }
}

void AppController::reportMissingCatalogEntries()
{
    QSet<QString> effectIds;
    QSet<QString> transitionKinds;
    for (const Track& track : std::as_const(project_.tracks)) {
        for (const Clip& clip : track.clips) {
            for (const Effect& effect : clip.effects) {
                if (!effect.catalogId.isEmpty() && !effectDefForId(effect.catalogId))
                    effectIds.insert(effect.catalogId);
            }
        }
        for (const Transition& transition : track.transitions) {
            // The fallback kind shows as a plain crossfade without a catalogue entry: not missing.
            if (!transition.kind.isEmpty() && transition.kind != kCrossfadeTransitionKind
                && !transitionDefForId(transition.kind))
                transitionKinds.insert(transition.kind);
        }
    }
    const QString message = missingCatalogMessage(effectIds, transitionKinds);
    if (!message.isEmpty())
        setLastMessage(message, MessageKind::Warning);
}

// ---- New, open, save ------------------------------------------------------------------------------

void AppController::newProject()
{
    setPlaying(false);
    // A load still unpacking must not replace the new project when it finishes; its extraction stops.
    newestLoad_ = ++loadGeneration_;
    openMediaToken_->cancel();
    setProjectLoading(false);
    projectFolderLock_.unlock();
    project_ = Project();
    ++projectSerial_;
    project_.author = QSettings().value(kAuthorNameKey).toString();
    embeddedSources_.clear();
    attachAssetLibrary();
    playback_.setProject(&project_);

    undoStack_.clear();
    clearSelection();
    setPlayheadUs(0);
    setCurrentProjectPath(QString());
    setProjectFileIdentity({});
    setDirty(false);
    deleteRecoveryFile();

    projectLayoutChosen_ = false;
    emit projectLayoutChosenChanged();

    emit snapEnabledChanged();
    emit rippleEnabledChanged();
    emit tracksChanged();
    emit bookmarksChanged();
    emit projectNameChanged();
    emit projectMetadataChanged();
    emit backgroundChanged();
    setLastMessage(QStringLiteral("New project"), MessageKind::Info);
}

void AppController::loadProject(const QUrl& url)
{
    const QString path = url.toLocalFile();
    if (path.isEmpty()) {
        setLastMessage(QStringLiteral("That project location isn\u2019t valid"), MessageKind::Error);
        return;
    }
    // The newest open wins, whatever order the workers finish in; an older extraction still running
    // stops at its next progress call.
    const int token = ++loadGeneration_;
    newestLoad_ = token;
    setProjectLoading(true);
    openMediaToken_->cancel();
    openMediaToken_ = std::make_shared<JobToken>();

    // What a load's worker hands to its finish step.
    struct Loaded
    {
        std::optional<bundle::BundleInfo> manifest;
        Project project;
        QHash<QString, QString> pathMap;    // media path in the project -> unpacked copy
        QHash<QString, QByteArray> digests; // unpacked copy -> SHA-256 from the bundle
        std::shared_ptr<fs::FolderLock> folderLock; // on "projects/<id>" while media were unpacked there
        fs::FileIdentity file; // the bundle as it was when its manifest was read
        QString error;
    };

    // GUI thread: runs the finish step of this load unless a newer load (or a new project) came since.
    auto finish = [this, token, path](Loaded& loaded) {
        if (token != loadGeneration_)
            return;
        if (!loaded.manifest) {
            setProjectLoading(false);
            setLastMessage(loaded.error, MessageKind::Error);
            return;
        }
        const bundle::BundleInfo& manifest = *loaded.manifest;
        applyProjectDocument(manifest.document, std::move(loaded.project));
        setProjectLoading(false);
        projectFolderLock_ = loaded.folderLock ? std::move(*loaded.folderLock) : fs::FolderLock();
        // Every file that came inside the bundle (sources, mattes, face tracks) stays inside it, as the
        // bytes unpacked now.
        embeddedSources_.clear();
        for (const bundle::MediaEntry& entry : manifest.media) {
            if (entry.embedded) {
                const QString source = loaded.pathMap.value(entry.originalPath, entry.originalPath);
                embeddedSources_.insert(source, loaded.digests.value(source));
            }
        }
        setCurrentProjectPath(path);
        setProjectFileIdentity(loaded.file);
        // The recent list (a settings write, and the switcher's rows) follows one turn later, so the
        // turn that takes in the tracks does no more than it must.
        QTimer::singleShot(0, this, [this, path] { addRecentProject(path); });
        deleteRecoveryFile();
        setProjectLayoutChosen(true);
        setLastMessage(QStringLiteral("Project loaded"), MessageKind::Success);
        reportMissingAddons(manifest.addons);
        for (const QString& notice : OpenNotices::of(project_))
            setLastMessage(notice, MessageKind::Warning);
    };

    // Pool thread: reads the manifest, unpacks the media, reads the project from the manifest, points it
    // at the unpacked media and makes the pictures its assets lack (for a while: the rest come from the
    // library's jobs), all on its own copies (the bundle path, the data folder, the token), and hands the
    // outcome back by queued calls. The clips then arrive with their pictures in one tracksChanged, not
    // in a second full timeline update. A newer load or the destructor stops its extraction.
    const QString appData = appDataPath();
    const QString recoveryFolder = QFileInfo(recoveryFilePath()).path();
    startPoolJob([this, path, appData, recoveryFolder, token, mediaToken = openMediaToken_, finish = std::move(finish)] {
        auto loaded = std::make_shared<Loaded>();
        std::optional<bundle::BundleInfo>& info = loaded->manifest;
        // Taken first: a write after it shows as another file when this window saves.
        loaded->file = fs::FileIdentity::of(path);
        info = bundle::readManifest(path, &loaded->error);
        if (info && projectExtractionDir(appData, info->projectId).isEmpty()) {
            info.reset();
            loaded->error = QStringLiteral("Invalid project file");
        }
        if (info && info->embeddedBytes > 0) {
            ornik::queueOnObject(this, [this, token] {
                if (token == loadGeneration_)
                    setLastMessage(QStringLiteral("Unpacking project media\u2026"), MessageKind::Info);
            });
            // Alone with the project's folder, the versions of its media that this bundle does not use
            // (left by opens of other copies) go first; what another window holds or a recovery copy
            // names stays.
            removeUnusedMediaVersions(projectFolder(appData, info->projectId), path, recoveryFolder);
            // Held from before the first file is written until another project replaces this one, so
            // that another window's start-up sweep leaves the folder alone. Best effort: a folder that
            // cannot be made fails the extraction below with its own message.
            loaded->folderLock = std::make_shared<fs::FolderLock>();
            loaded->folderLock->lockShared(projectFolder(appData, info->projectId));
            // An older extraction, stopped by this newer token, ends before this one touches the folder.
            const std::lock_guard extracting(extractionMutex_);
            const bundle::Progress stop = [this, token](qint64, qint64) {
                return extractionStopRequested_.load() == 0 && newestLoad_.load() == token;
            };
            if (!stop(0, 0)) {
                info.reset(); // dropped by the finish step anyway
                loaded->error = QStringLiteral("Cancelled");
            } else if (!bundle::extract(path, projectExtractionDir(appData, info->projectId), stop, &loaded->pathMap,
                                        &loaded->error, &loaded->digests)) {
                info.reset();
            }
        }
        if (info) {
            loaded->project = Project::fromJson(info->document, nullptr);
            remapProjectPaths(loaded->project, loaded->pathMap);
            AssetPictures::makeMissing(loaded->project, QDeadlineTimer(kOpenPicturesBudgetMs), mediaToken.get());
        }
        ornik::queueOnObject(this, [finish, loaded]() mutable { finish(*loaded); });
    });
}

// The document is left to the caller: made from the project (projectEnvelope), it is most of a large
// project's work, which a caller may do on a copy off the GUI thread.
bundle::WriteRequest AppController::buildWriteRequest(bool embedAll) const
{
    bundle::WriteRequest request;
    request.projectId = project_.id;
    request.title = project_.projectName;
    request.author = project_.author;
    request.description = project_.description;
    request.createdAt = project_.createdAt;
    request.modifiedAt = project_.modifiedAt;
    request.addons = bundle::collectAddons(project_);
    request.media = bundle::collectMedia(project_, embedAll);
    for (bundle::MediaEntry& entry : request.media) {
        // Media the project keeps inside its file are stored again, as the very bytes it recorded: the
        // writer refuses them when missing or changed rather than storing a reference.
        const auto recorded = embeddedSources_.constFind(entry.originalPath);
        if (recorded != embeddedSources_.cend()) {
            entry.embedded = true;
            entry.sha256 = recorded.value();
        } else if (entry.embedded && !QFileInfo(entry.originalPath).isFile()) {
            // Offered for embedding but not there (offline media the project only points at): a reference.
            entry.embedded = false;
        }
    }
    return request;
}

void AppController::rememberEmbeddedSources(const QList<bundle::MediaEntry>& media)
{
    embeddedSources_.clear();
    for (const bundle::MediaEntry& entry : media) {
        if (entry.embedded)
            embeddedSources_.insert(entry.originalPath, entry.sha256);
    }
}

void AppController::reportMissingAddons(const QList<bundle::AddonRef>& refs)
{
    QVariantList rows;
    for (const bundle::AddonRef& ref : refs) {
        if (addon::installedAddon(ref.id))
            continue;
        rows.append(QVariantMap{{QStringLiteral("id"), ref.id},
                                {QStringLiteral("name"), ref.name.isEmpty() ? ref.id : ref.name},
                                {QStringLiteral("version"), ref.version},
                                {QStringLiteral("kinds"), ref.kinds}});
    }
    if (!rows.isEmpty())
        emit missingAddons(rows);
}

void AppController::sweepExtractionDirs()
{
    const QString appData = appDataPath();
    if (appData.isEmpty())
        return;
    // The recovery folder: save-file temporaries are stale unless another window may be writing them (the
    // copies' own ".tmp" files went when their slots were claimed). This window holds the folder from here on.
    const QString recoveryFolder = QFileInfo(recoveryFilePath()).path();
    {
        fs::FolderLock sweep;
        if (sweep.tryLockExclusive(recoveryFolder))
            fs::removeStaleSaveFiles(recoveryFolder, std::chrono::seconds(0));
    }
    recoveryFolderLock_.lockShared(recoveryFolder);

    const QDir projects(QDir(appData).filePath(QStringLiteral("projects")));
    if (!projects.exists())
        return;
    QSet<QString> keep;
    const QStringList recent = QSettings().value(kRecentProjectsKey).toStringList();
    for (const QString& path : recent) {
        if (const std::optional<bundle::BundleInfo> info = bundle::readManifest(path, nullptr))
            keep.insert(info->projectId);
    }
    // Work that survives only as a recovery copy keeps its media for the restore.
    for (const QString& copy : RecoveryFiles::copiesIn(recoveryFolder)) {
        const QString recoveredId = recoveryProjectId(copy);
        if (!recoveredId.isEmpty())
            keep.insert(recoveredId);
    }
    for (const QFileInfo& entry : projects.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isSymLink()) {
            if (!keep.contains(entry.fileName()))
                fs::removePath(entry.filePath()); // the link, never what it leads to
            continue;
        }
        // A folder that a running window holds is left whole, whatever the recent list says.
        fs::FolderLock sweep;
        if (!sweep.tryLockExclusive(entry.filePath()))
            continue;
        if (keep.contains(entry.fileName()))
            removeLeftovers(entry.filePath());
        else
            fs::removePath(entry.filePath());
    }
}

void AppController::setProjectName(const QString& name)
{
    if (name == project_.projectName)
        return;
    project_.projectName = name;
    setDirty(true);
    emit projectNameChanged();
    emit projectMetadataChanged();
}

void AppController::setProjectFileIdentity(const fs::FileIdentity& identity)
{
    projectFileIdentity_ = identity;
    replaceConsent_.reset();
}

void AppController::setCurrentProjectPath(const QString& path)
{
    if (path == currentProjectPath_)
        return;
    currentProjectPath_ = path;
    emit currentProjectPathChanged();
}

// ---- Recent projects and metadata -----------------------------------------------------------------

QVariantList AppController::recentProjects() const
{
    QVariantList rows;
    for (const QString& path : QSettings().value(kRecentProjectsKey).toStringList()) {
        const QFileInfo file(path);
        rows.append(QVariantMap{{QStringLiteral("path"), path},
                                {QStringLiteral("name"), file.fileName()},
                                {QStringLiteral("exists"), file.exists()}});
    }
    return rows;
}

namespace {

// Windows of other processes change the same recent list: each change reads and writes it back under
// this lock, which they take too, so that none of them drops an entry another one put in meanwhile or
// brings back one another cleared. Best effort: without a data folder the list is changed unlocked.
fs::FileLock lockRecentList()
{
    const QString appData = appDataPath();
    fs::FileLock lock;
    if (!appData.isEmpty() && QDir().mkpath(appData))
        lock.lock(QDir(appData).filePath(QStringLiteral(".recent-projects.lock")), fs::FileLock::Mode::Exclusive, true);
    return lock;
}

} // namespace

void AppController::addRecentProject(const QString& path)
{
    if (path.isEmpty())
        return;
    {
        const fs::FileLock lock = lockRecentList();
        QSettings settings;
        QStringList list = settings.value(kRecentProjectsKey).toStringList();
        list.removeAll(path);
        list.prepend(path);
        while (list.size() > kMaxRecentProjects)
            list.removeLast();
        settings.setValue(kRecentProjectsKey, list);
        settings.sync();
    }
    emit recentProjectsChanged();
}

void AppController::clearRecentProjects()
{
    {
        const fs::FileLock lock = lockRecentList();
        QSettings settings;
        settings.remove(kRecentProjectsKey);
        settings.sync();
    }
    emit recentProjectsChanged();
}

void AppController::openRecentProject(const QString& path)
{
    if (!path.isEmpty())
        loadProject(QUrl::fromLocalFile(path));
}

QVariantMap AppController::projectMetadata() const
{
    return {{QStringLiteral("title"), project_.projectName},
            {QStringLiteral("author"), project_.author},
            {QStringLiteral("description"), project_.description},
            {QStringLiteral("createdAt"), project_.createdAt.toLocalTime()},
            {QStringLiteral("modifiedAt"), project_.modifiedAt.toLocalTime()}};
}

void AppController::setProjectMetadata(const QString& title, const QString& author, const QString& description)
{
    if (title == project_.projectName && author == project_.author && description == project_.description)
        return;
    const bool renamed = title != project_.projectName;
    project_.projectName = title;
    project_.author = author;
    project_.description = description;
    QSettings().setValue(kAuthorNameKey, author);
    setDirty(true);
    if (renamed)
        emit projectNameChanged();
    emit projectMetadataChanged();
}
