/*
 * Drives an AppController through saving and opening project bundles, then checks the project, its
 * messages, its signals and the files on disk. Helpers build the input in three ways: by saving
 * from a controller, through bundle::write, or byte by byte for bundles that the writer would not
 * produce. Saves and opens finish on pool threads, so a test starts one, lets the event loop
 * deliver the result by drain() or a QTRY wait, and only then looks at the state. The tests share
 * one short video, one work folder and one application data folder, while each test makes its own
 * controller.
 */
#include "controller/AppController.h"
#include "library/AssetLibrary.h"

#include "audio/DenoiseFolder.h"
#include "fs/AppFolders.h"
#include "model/Project.h"
#include "project/BundleFormat.h"
#include "project/ProjectBundle.h"

#include "TestMedia.h"
#include "addons/InstalledAddonFiles.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include "ChildProcess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QtEndian>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

#include <sys/resource.h>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// A file that cannot be opened reads as an empty array, just like an empty file, so comparing two
// results proves something only when one side is known to hold bytes.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool copyTo(const QString& from, const QString& to)
{
    // QFile::copy refuses to overwrite, so an older target goes first. The result of remove is
    // ignored because the target is usually absent.
    QFile::remove(to);
    return QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to);
}

// A bundle of a project `id` whose one clip shows `media`, embedded when `embed` is set.
bool writeBundle(const QString& path, const QString& id, const QString& media, bool embed,
                 const QList<bundle::AddonRef>& addons = {})
{
    Project project;
    project.id = id;
    project.projectName = id;
    Clip clip = clipOf(QStringLiteral("clip"), 0, kSecond);
    clip.path = media;
    // Relies on a newly made Project already having a first track.
    project.tracks[0].clips = {clip};
    bundle::WriteRequest request;
    request.document = project.toJson();
    request.projectId = id;
    request.title = id;
    request.addons = addons;
    // With an empty path the clip stays in the document but the bundle lists no media, which the
    // add-on and start-up tests use.
    if (!media.isEmpty())
        request.media = {bundle::MediaEntry{media, QString(), bundle::MediaRole::Source, embed, -1}};
    return bundle::write(path, request, {}, nullptr);
}

// Lets every pool job finish and its queued result arrive.
void drain()
{
    // The wait comes before the event processing because results are queued to this thread and
    // cannot arrive while it blocks here.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // Gives follow-up events 20 ms more. Longer work that a delivered result sets off is not
    // covered, so tests that depend on such a chain wait with QTRY instead.
    QTest::qWait(20);
}

// The folder depends on the project id alone, so two bundles that carry the same id unpack below
// the same folder.
QString extractionDir(const QString& id)
{
    return fs::appFolderPath(fs::AppFolder::AppData) + QStringLiteral("/projects/") + id + QStringLiteral("/media");
}

// Where an open puts the unpacked file `name` of project `id` that holds `bytes`.
QString unpackedPath(const QString& id, const QString& name, const QByteArray& bytes)
{
    // The SHA-256 of the content is a folder of its own between the media folder and the name. Two
    // files called voice.wav with different bytes therefore get different paths, and equal bytes
    // lead to the same one.
    return extractionDir(id) + u'/' + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())
        + u'/' + name;
}

// A bundle of a project `id` whose clips show `media`, each embedded.
bool writeBundleOf(const QString& path, const QString& id, const QStringList& media)
{
    Project project;
    project.id = id;
    for (const QString& file : media) {
        // Every clip starts at 0 and lasts a second, so the clips overlap on the track. Tests tell
        // them apart by index, which follows the order of `media`.
        Clip clip = clipOf(QFileInfo(file).fileName(), 0, kSecond);
        clip.path = file;
        project.tracks[0].clips.append(clip);
    }
    bundle::WriteRequest request;
    request.document = project.toJson();
    request.projectId = id;
    for (const QString& file : media)
        request.media.append(bundle::MediaEntry{file, QString(), bundle::MediaRole::Source, true, -1});
    return bundle::write(path, request, {}, nullptr);
}

// A bundle file put together by hand from a manifest, the data area and the digest table.
QByteArray handMadeBundle(const QJsonObject& manifest, const QByteArray& data, const QByteArray& digests,
                          quint32 claimedManifestBytes = 0)
{
    // The header is 8 bytes of signature, three 4-byte little-endian numbers and a 32-byte digest,
    // 52 bytes in all. The packed manifest follows at once. The digest is taken over the plain
    // JSON, not over its packed form.
    const QByteArray json = QJsonDocument(manifest).toJson(QJsonDocument::Compact);
    const QByteArray packed = bundle::compressBytes(json, 10);
    QByteArray out("ORNIKPRJ");
    char field[4];
    // A claimed size of 0 means the true size of the JSON. Any other value goes into the header as
    // it is, while the packed bytes and the digest still describe the real manifest.
    for (const quint32 value : {quint32(1), quint32(packed.size()),
                                claimedManifestBytes ? claimedManifestBytes : quint32(json.size())}) {
        qToLittleEndian(value, field);
        out.append(field, 4);
    }
    return out + QCryptographicHash::hash(json, QCryptographicHash::Sha256) + packed + data + digests;
}

// Takes ru_maxrss as KiB, the unit Linux uses. It is a high-water mark that never falls, so a
// difference between two calls shows growth beyond the earlier peak, not memory held now.
// RUSAGE_SELF leaves child processes out.
qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// Changes one bit and keeps the length. `fromEnd` counts from 1 for the last byte and must not
// exceed the size. The array is taken by value, so the caller's bytes stay intact.
QByteArray flipNearEnd(QByteArray bytes, qsizetype fromEnd)
{
    bytes[bytes.size() - fromEnd] = char(bytes[bytes.size() - fromEnd] ^ 0x01);
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and init
// before each test and each data row. The members live for the whole run, so a file that one test
// leaves in the work or application data folder is still there for the next.
class TestAppControllerDocumentFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir work;
    ControllerFixture fixture;
    QString video;

    // Returns a plain path, not a QUrl. Callers wrap it in QUrl::fromLocalFile for the controller
    // and compare the bare path with currentProjectPath().
    QString url(const QString& name) const { return work.filePath(name); }

    // A bundle whose one clip embeds a copy of the video under the name `copyName`.
    QString embeddedBundle(const QString& bundleName, const QString& id)
    {
        // The source is named after the project id, so bundles with different ids do not overwrite
        // each other's source. A failed copy or write gives an empty string, which callers check
        // before opening.
        const QString copy = work.filePath(id + "-source.mp4");
        if (!copyTo(video, copy) || !writeBundle(work.filePath(bundleName), id, copy, true))
            return {};
        return work.filePath(bundleName);
    }

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_document_files"));
        // Files unpacked by an earlier run would otherwise still lie at the same hash-named paths
        // and could satisfy a check that expects this run to write them.
        QDir(fs::appFolderPath(fs::AppFolder::AppData)).removeRecursively();
        // Half a second at 10 frames per second and 64x48 pixels gives five small frames, enough
        // for pictures to be made from it while copying and hashing stay quick.
        video = TestMedia::make("document_video.mp4", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=0.5",
                                                       "-pix_fmt", "yuv420p"});
        // A failure here makes Qt Test skip all the test functions, so they can take the video for
        // granted.
        QVERIFY(!video.isEmpty());
    }

    // Successful saves and opens in one test would otherwise show up in the recent list that
    // another test compares.
    void init() { QSettings().remove("recentProjects"); }

    // Makes a full round trip: save, delete the sources, open from the bundle alone, then save
    // again from the unpacked copies.
    void saveThenOpenUnpacksEmbeddedMedia()
    {
        const QString wavSource =
            TestMedia::make("document_voice.wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=0.3"});
        QVERIFY(!wavSource.isEmpty());
        // This sound lies in the denoise cache folder while the video does not. The manifest check
        // below expects the sound to be embedded and the video to be only referenced.
        const QString wav = denoiseCacheDir() + "/voice.wav";
        const QString matte = work.filePath("matte.mkv");
        const QString face = work.filePath("face.json");
        QVERIFY(copyTo(wavSource, wav) && copyTo(video, matte));
        QFile faceFile(face);
        // The same text is hashed again below to work out where the unpacked file must lie, so
        // both places have to match byte for byte.
        QVERIFY(faceFile.open(QIODevice::WriteOnly) && faceFile.write("{\"frames\": []}") > 0);
        faceFile.close();
        // Read now because the sources are deleted before the unpacked copies are compared with
        // them.
        const QByteArray wavBytes = readBytes(wav);
        const QByteArray matteBytes = readBytes(matte);

        auto c = fixture.make();
        Project& p = Access::project(*c);
        for (const QString& path : {video, wav}) {
            MediaAsset asset;
            asset.id = QFileInfo(path).baseName();
            asset.path = path;
            // Both picture paths get a recognisable value, so the open can be seen to clear them
            // for the unpacked asset and keep them for the referenced one.
            asset.thumbnailPath = asset.filmstripPath = QStringLiteral("/cache/") + asset.id + ".jpg";
            p.addAsset(asset);
        }
        Clip picture = clipOf("v", 0, kSecond);
        picture.path = video;
        picture.mask.mattePath = matte;
        Clip voice = clipOf("a", 0, kSecond, ClipType::Audio);
        voice.path = wav;
        voice.faceTrackPath = face;
        p.tracks[0].clips = {picture};
        Track audio;
        audio.type = TrackType::Audio;
        audio.clips = {voice};
        p.tracks.append(audio);
        // Taken as a copy because `p` refers to the controller's own project, whose content
        // newProject and loadProject replace further down.
        const QString id = p.id;
        // Without this the later check for no unsaved changes would pass even if the save had not
        // cleared the flag.
        Access::setDirty(*c, true);

        const QString first = url("first.ornik");
        c->saveProject(QUrl::fromLocalFile(first));
        drain();
        QCOMPARE(c->lastMessage(), QStringLiteral("Project saved"));
        QVERIFY(!c->hasUnsavedChanges());
        QCOMPARE(c->currentProjectPath(), first);
        QCOMPARE(c->recentProjects().value(0).toMap().value("path").toString(), first);
        // Reads the manifest straight from the disk, so the check does not lean on what the
        // controller believes it saved.
        std::optional<bundle::BundleInfo> info = bundle::readManifest(first, nullptr);
        QVERIFY(info);
        // Keyed by path, so the comparison covers which files are listed and how, not their order
        // or a path listed twice.
        QHash<QString, bool> embedded;
        for (const bundle::MediaEntry& entry : info->media)
            embedded.insert(entry.originalPath, entry.embedded);
        QCOMPARE(embedded, (QHash<QString, bool>{{video, false}, {wav, true}, {matte, true}, {face, true}}));

        // With the sources gone, the bytes compared after the open can come only from the bundle.
        QVERIFY(QFile::remove(wav) && QFile::remove(matte) && QFile::remove(face));
        c->newProject();
        QStringList messages;
        QStringList kinds;
        // Connected after newProject so that its own message stays out of the list, which must
        // hold exactly the two messages of the open, in order.
        connect(c.get(), &AppController::lastMessageChanged, c.get(), [&] {
            messages.append(c->lastMessage());
            kinds.append(c->lastMessageKind());
        });
        c->loadProject(QUrl::fromLocalFile(first));
        QTRY_COMPARE_WITH_TIMEOUT(c->lastMessage(), QStringLiteral("Project loaded"), 20000);
        QCOMPARE(messages, (QStringList{QString::fromUtf8("Unpacking project media…"), "Project loaded"}));
        QCOMPARE(kinds, (QStringList{"info", "success"}));

        const QString wavCopy = unpackedPath(id, "voice.wav", wavBytes);
        const QString matteCopy = unpackedPath(id, "matte.mkv", matteBytes);
        const QString faceCopy = unpackedPath(id, "face.json", "{\"frames\": []}");
        QCOMPARE(readBytes(wavCopy), wavBytes);
        QCOMPARE(readBytes(matteCopy), matteBytes);
        const Project& loaded = Access::project(*c);
        QCOMPARE(loaded.id, id);
        // Each of a clip's three paths is remapped on its own: the referenced video stays, its matte moves.
        QCOMPARE(loaded.tracks.at(0).clips.at(0).path, video);
        QCOMPARE(loaded.tracks.at(0).clips.at(0).mask.mattePath, matteCopy);
        QCOMPARE(loaded.tracks.at(1).clips.at(0).path, wavCopy);
        QCOMPARE(loaded.tracks.at(1).clips.at(0).faceTrackPath, faceCopy);
        const MediaAsset* wavAsset = loaded.asset("voice");
        // The moved asset loses its old picture paths, while the video, which kept its path, keeps
        // its picture as well.
        QVERIFY(wavAsset && wavAsset->path == wavCopy);
        QVERIFY(wavAsset->thumbnailPath.isEmpty() && wavAsset->filmstripPath.isEmpty());
        QCOMPARE(loaded.asset("document_video")->thumbnailPath, QStringLiteral("/cache/document_video.jpg"));
        // An open replaces the project without leaving an undo step and does not count as an edit.
        QVERIFY(!c->undoAvailable() && !c->hasUnsavedChanges());
        QCOMPARE(c->currentProjectPath(), first);
        QVERIFY(c->projectLayoutChosen());

        // The second save starts from the unpacked paths. The copies must be embedded again under
        // those new paths, or the second bundle would depend on the extraction folder of the
        // first.
        const QString second = url("second.ornik");
        c->saveProject(QUrl::fromLocalFile(second));
        drain();
        info = bundle::readManifest(second, nullptr);
        QVERIFY(info);
        embedded.clear();
        for (const bundle::MediaEntry& entry : info->media)
            embedded.insert(entry.originalPath, entry.embedded);
        QCOMPARE(embedded, (QHash<QString, bool>{
                               {video, false}, {wavCopy, true}, {matteCopy, true}, {faceCopy, true}}));
    }

    // The manifest is read on the worker too; without embedded media nothing is unpacked.
    void bundleWithoutEmbeddedMediaOpensWithoutUnpacking()
    {
        const QString path = url("plain.ornik");
        QVERIFY(writeBundle(path, "plain-id", video, false));
        auto c = fixture.make();
        QSignalSpy messages(c.get(), &AppController::lastMessageChanged);
        c->loadProject(QUrl::fromLocalFile(path));
        drain();
        QCOMPARE(c->lastMessage(), QStringLiteral("Project loaded"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("success"));
        // The open with embedded media shows two messages, the unpacking notice and the result. A
        // single one here means that the notice was not shown.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(Access::project(*c).id, QStringLiteral("plain-id"));
    }

    // Media unpacked from a bundle gets its pictures made again after the open; the clips that show it
    // then take them, so the opened timeline shows its filmstrips as the saved one did.
    void openedEmbeddedMediaClipsGetPictures()
    {
        const QString copy = work.filePath("pictures-source.mp4");
        QVERIFY(copyTo(video, copy));
        Project project;
        project.id = QStringLiteral("pictures-id");
        MediaAsset asset;
        asset.id = QStringLiteral("pictures-asset");
        asset.path = copy;
        asset.name = QStringLiteral("pictures-source.mp4");
        asset.kind = MediaKind::Video;
        asset.durationUs = 500000;
        project.addAsset(asset);
        Clip clip = clipOf(QStringLiteral("clip"), 0, 500000);
        clip.assetId = asset.id;
        clip.path = copy;
        // These paths point to no file. If the open kept them, the wait for a non-empty strip
        // would end at once, but the check that the file exists would then fail.
        clip.thumbnailPath = clip.filmstripPath = QStringLiteral("/gone/strip.jpg");
        project.tracks[0].clips = {clip};
        bundle::WriteRequest request;
        request.document = project.toJson();
        request.projectId = project.id;
        request.title = project.id;
        request.media = {bundle::MediaEntry{copy, QString(), bundle::MediaRole::Source, true, -1}};
        const QString path = url("pictures.ornik");
        QVERIFY(bundle::write(path, request, {}, nullptr));

        // Declared before the controller that gets a pointer to it, so it is destroyed after the
        // controller.
        AssetLibrary library;
        auto c = fixture.make(&library);
        c->loadProject(QUrl::fromLocalFile(path));
        QTRY_COMPARE_WITH_TIMEOUT(c->lastMessage(), QStringLiteral("Project loaded"), 20000);
        // Reads the strip through the public tracks() list. Each value() falls back to an empty
        // default, so the lambda gives an empty string as long as a track, a clip or the path is
        // absent.
        const auto shownStrip = [&] {
            return c->tracks().value(0).toMap().value("clips").toList().value(0).toMap().value("filmstripPath").toString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!shownStrip().isEmpty(), 20000);
        const Clip& opened = Access::project(*c).tracks.at(0).clips.at(0);
        const MediaAsset* openedAsset = Access::project(*c).asset(asset.id);
        QVERIFY(openedAsset);
        // The source is a plain copy of the video, so hashing the video gives the folder of the
        // unpacked file.
        QCOMPARE(opened.path, unpackedPath(project.id, "pictures-source.mp4", readBytes(video)));
        QCOMPARE(opened.filmstripPath, openedAsset->filmstripPath);
        QCOMPARE(opened.thumbnailPath, openedAsset->thumbnailPath);
        QVERIFY(QFileInfo::exists(shownStrip()));
        // Pictures filled in after the open change the clips, yet must neither mark the project as
        // edited nor create an undo step.
        QVERIFY(!c->hasUnsavedChanges() && !c->undoAvailable());
    }

    // The open makes the pictures its unpacked media lack before it hands the project over: the clips of
    // two files arrive with them in the open's one tracksChanged. Pictures that reach several assets
    // later, within one turn of the event loop, reach their clips in one more.
    void openBringsPicturesInOneUpdate()
    {
        Project project;
        project.id = QStringLiteral("update-id");
        bundle::WriteRequest request;
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("b")}) {
            const QString copy = work.filePath("update-" + name + ".mp4");
            QVERIFY(copyTo(video, copy));
            MediaAsset asset;
            asset.id = "update-asset-" + name;
            asset.path = copy;
            asset.name = QFileInfo(copy).fileName();
            asset.kind = MediaKind::Video;
            asset.durationUs = 500000;
            project.addAsset(asset);
            // The start is worked out before the clip is appended: 0 * 500000 for the first and 1
            // * 500000 for the second, so the two lie end to end.
            Clip clip = clipOf("clip-" + name, project.tracks[0].clips.size() * 500000, 500000);
            clip.assetId = asset.id;
            clip.path = copy;
            project.tracks[0].clips.append(clip);
            request.media.append(bundle::MediaEntry{copy, QString(), bundle::MediaRole::Source, true, -1});
        }
        request.document = project.toJson();
        request.projectId = project.id;
        const QString path = url("update.ornik");
        QVERIFY(bundle::write(path, request, {}, nullptr));

        AssetLibrary library;
        auto c = fixture.make(&library);
        QSignalSpy updates(c.get(), &AppController::tracksChanged);
        c->loadProject(QUrl::fromLocalFile(path));
        // Waits for the end of loading and for nothing more, so the checks that follow see the
        // project as the open handed it over.
        QTRY_VERIFY_WITH_TIMEOUT(!c->projectLoading(), 20000);
        QCOMPARE(c->lastMessage(), QStringLiteral("Project loaded"));
        QCOMPARE(updates.count(), 1);
        const auto checkPictures = [&] {
            const Project& opened = Access::project(*c);
            for (const Clip& clip : opened.tracks.at(0).clips) {
                const MediaAsset* asset = opened.asset(clip.assetId);
                QVERIFY(asset);
                QVERIFY2(QFileInfo::exists(clip.filmstripPath), qPrintable(clip.id));
                QVERIFY2(QFileInfo::exists(clip.thumbnailPath), qPrintable(clip.id));
                QCOMPARE(clip.filmstripPath, asset->filmstripPath);
                QCOMPARE(clip.thumbnailPath, asset->thumbnailPath);
            }
        };
        // Runs before drain(), when no later update has been let in. The count after drain() then
        // shows that none was still on its way.
        checkPictures();
        drain();
        QCOMPARE(updates.count(), 1);
        QVERIFY(!c->hasUnsavedChanges() && !c->undoAvailable());

        // Only the clips lose their pictures; the assets keep theirs as the source to fill them
        // from. Writing through the test access emits no tracksChanged, so the count stays at 1.
        for (Clip& clip : Access::project(*c).tracks[0].clips)
            clip.thumbnailPath = clip.filmstripPath = QString();
        emit library.assetMetadataChanged(QStringLiteral("update-asset-a"));
        emit library.assetMetadataChanged(QStringLiteral("update-asset-b"));
        // Still 1 right after both signals, so the update is put off to the event loop. There the
        // two are joined and the count goes from 1 to 2, not to 3.
        QCOMPARE(updates.count(), 1);
        QTRY_COMPARE(updates.count(), 2);
        checkPictures();
        drain();
        QCOMPARE(updates.count(), 2);
        QVERIFY(!c->hasUnsavedChanges() && !c->undoAvailable());
    }

    void newestLoadWins()
    {
        const QString a = embeddedBundle("a.ornik", "load-a");
        const QString b = url("b.ornik");
        QVERIFY(!a.isEmpty() && writeBundle(b, "load-b", video, false));
        const QString c3 = embeddedBundle("c.ornik", "load-c");
        QVERIFY(!c3.isEmpty());

        // The loading state spans the newest load: on at the first open, off once its project is in.
        auto c = fixture.make();
        // Counts changes of the state: one when the first open turns it on, none for the second
        // open, and one when it turns off, so 2 in the end.
        QSignalSpy loading(c.get(), &AppController::projectLoadingChanged);
        QVERIFY(!c->projectLoading());
        c->loadProject(QUrl::fromLocalFile(a));
        // No event is processed between the two calls, so the result of the first cannot have been
        // delivered when the second starts.
        c->loadProject(QUrl::fromLocalFile(b));
        QVERIFY(c->projectLoading());
        QCOMPARE(loading.count(), 1);
        drain();
        QVERIFY(!c->projectLoading());
        QCOMPARE(loading.count(), 2);
        QCOMPARE(Access::project(*c).id, QStringLiteral("load-b"));
        QCOMPARE(c->currentProjectPath(), b);

        // Here both bundles have media to unpack, whereas in the pair above the newer one had
        // none.
        c->loadProject(QUrl::fromLocalFile(a));
        c->loadProject(QUrl::fromLocalFile(c3));
        drain();
        QCOMPARE(Access::project(*c).id, QStringLiteral("load-c"));
        QCOMPARE(c->currentProjectPath(), c3);

        // A new project started while a load unpacks is not replaced by it.
        c->loadProject(QUrl::fromLocalFile(a));
        QVERIFY(c->projectLoading());
        c->newProject();
        QVERIFY(!c->projectLoading());
        // Taken after newProject, so an abandoned load that still delivered its project would show
        // as a changed id.
        const QString freshId = Access::project(*c).id;
        drain();
        QCOMPARE(Access::project(*c).id, freshId);
        QVERIFY(c->currentProjectPath().isEmpty());
        // The abandoned load must stay silent too and not put its own message over this one.
        QCOMPARE(c->lastMessage(), QStringLiteral("New project"));
    }

    // Two copies of one project (one id, one extraction folder) whose voice.wav differ in samples but
    // not in length: each opens with a file of its own sound. A copy that fails on its second file
    // leaves the files of the open project as they were.
    void copiesOfOneProjectKeepTheirOwnMedia()
    {
        const QString low = TestMedia::make("copies_low.wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5"});
        const QString high = TestMedia::make("copies_high.wav", {"-f", "lavfi", "-i", "sine=frequency=880:duration=0.5"});
        QVERIFY(!low.isEmpty() && !high.isEmpty());
        // Equal sizes make sure that the two sounds can be told apart by their content and not by
        // their length.
        QCOMPARE(QFileInfo(low).size(), QFileInfo(high).size());
        const QString lowVoice = work.filePath("copy-low/voice.wav");
        const QString highVoice = work.filePath("copy-high/voice.wav");
        const QString clipA = work.filePath("copy-low/clip.mp4");
        const QString clipB = work.filePath("copy-high/clip.mp4");
        QVERIFY(copyTo(low, lowVoice) && copyTo(high, highVoice) && copyTo(video, clipA));
        QByteArray other = readBytes(video);
        // One changed byte in the middle gives other content of the same size. The clip need not
        // play, since the only bundle that holds it is expected to be refused.
        other[other.size() / 2] = char(other[other.size() / 2] ^ 0x7f);
        QFile otherClip(clipB);
        QVERIFY(QDir().mkpath(QFileInfo(clipB).path()) && otherClip.open(QIODevice::WriteOnly));
        otherClip.write(other);
        otherClip.close();
        const QString first = url("copy-first.ornik");
        const QString second = url("copy-second.ornik");
        const QString broken = url("copy-broken.ornik");
        QVERIFY(writeBundleOf(first, "copies-id", {lowVoice, clipA}));
        QVERIFY(writeBundleOf(second, "copies-id", {highVoice, clipA}));
        QVERIFY(writeBundleOf(broken, "copies-id", {lowVoice, clipB}));
        {
            // The inner block closes the file, and so writes it out, before the bundle is opened
            // below.
            QFile file(broken);
            // The bundle ends with one 32-byte digest for each of its two files, 64 bytes. Byte
            // 164 from the end is thus 100 bytes into the data before that table, within clip.mp4,
            // the second file. The bytes are read before the file is opened for writing, which
            // empties it.
            const QByteArray damaged = flipNearEnd(readBytes(broken), 2 * 32 + 100);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(damaged) == damaged.size());
        }

        auto c = fixture.make();
        const auto voicePath = [&] { return Access::project(*c).tracks.at(0).clips.at(0).path; };
        c->loadProject(QUrl::fromLocalFile(first));
        QTRY_COMPARE_WITH_TIMEOUT(c->lastMessage(), QStringLiteral("Project loaded"), 20000);
        const QString firstVoice = voicePath();
        QCOMPARE(readBytes(firstVoice), readBytes(low));
        c->loadProject(QUrl::fromLocalFile(second));
        // Waits for the path because the message may still read "Project loaded" from the first
        // open and would end the wait too early.
        QTRY_COMPARE_WITH_TIMEOUT(c->currentProjectPath(), second, 20000);
        const QString secondVoice = voicePath();
        QCOMPARE(secondVoice, unpackedPath("copies-id", "voice.wav", readBytes(high)));
        QCOMPARE(readBytes(secondVoice), readBytes(high));
        // The first copy's file (which another window may be playing) keeps its bytes.
        QCOMPARE(readBytes(firstVoice), readBytes(low));

        c->loadProject(QUrl::fromLocalFile(broken));
        QVERIFY(c->projectLoading());
        drain();
        QVERIFY(!c->projectLoading());
        QCOMPARE(c->lastMessage(), QStringLiteral("clip.mp4 is corrupt in this project"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
        // The refused open leaves the second copy as the current project, and both of its files
        // still hold their bytes.
        QCOMPARE(c->currentProjectPath(), second);
        QCOMPARE(readBytes(secondVoice), readBytes(high));
        QCOMPARE(readBytes(Access::project(*c).tracks.at(0).clips.at(1).path), readBytes(video));
    }

    // Bundles that ask for more than they hold are refused off the window's thread, with memory bounded
    // and nothing written into the media folder.
    void hostileBundlesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QJsonObject format{{"version", "1.0.0"}};
        const QJsonObject document{{"version", 3}, {"tracks", QJsonArray()}};
        // The index goes into the original path, so two entries can share a file name and still
        // come from different places.
        const auto media = [](int index, const QString& name, int blob) {
            return QJsonObject{{"originalPath", QStringLiteral("/in/%1/%2").arg(index).arg(name)},
                               {"storage", "embedded"}, {"fileName", name}, {"blob", blob}};
        };

        // 40 entries of 256 MiB of zeros, one 8 KB zstd frame each (made by the zstd tool).
        const QByteArray frame
            = ChildProcess::run("sh", {"-c", "head -c 268435456 /dev/zero | zstd -q -10 -c"}, 60000).standardOutput;
        QJsonArray blobs;
        QJsonArray entries;
        QByteArray data;
        // Together the entries claim 40 * 256 MiB = 10 GiB, while the data area holds about 40 * 8
        // KB = 320 KB.
        for (int i = 0; i < 40; ++i) {
            // Frame i starts at i times the frame size. The numbers are passed as doubles, the
            // form JSON numbers take in Qt, and whole numbers of this size stay exact.
            blobs.append(QJsonObject{{"offset", double(i) * double(frame.size())}, {"storedSize", double(frame.size())},
                                     {"size", 268435456.0}, {"codec", "zstd"}});
            entries.append(media(i, QStringLiteral("%1.wav").arg(i), i));
            data += frame;
        }
        // The digest table has its full length, 40 * 32 = 1280 bytes, and the message expected is
        // the one about size, not the one about a corrupt file.
        QTest::newRow("zstd bomb") << handMadeBundle(QJsonObject{{"format", format}, {"project", QJsonObject{{"id", "bomb-id"}}},
                                                                 {"blobs", blobs}, {"media", entries}, {"document", document}},
                                                     data, QByteArray(40 * 32, '\0'))
                                   << QStringLiteral("project media are far larger than the file that holds them");
        // The header claims 256 MiB for a manifest of a few dozen bytes. The claim must be refused
        // as such, since the packed manifest and its digest are sound.
        QTest::newRow("manifest bomb")
            << handMadeBundle(QJsonObject{{"format", format}, {"project", QJsonObject{{"id", "bomb-id"}}}, {"document", document}},
                              {}, {}, 268435456)
            << QStringLiteral("project manifest has an implausible size");
        // Cut into two raw blobs, "01234567" at offset 0 and "89abcdef" at offset 8, each with its
        // own SHA-256 in the table. Both entries use the name voice.wav.
        const QByteArray two = "0123456789abcdef";
        QTest::newRow("two files under one name")
            << handMadeBundle(QJsonObject{{"format", format}, {"project", QJsonObject{{"id", "bomb-id"}}},
                                          {"blobs", QJsonArray{QJsonObject{{"offset", 0}, {"storedSize", 8}, {"size", 8}, {"codec", "raw"}},
                                                               QJsonObject{{"offset", 8}, {"storedSize", 8}, {"size", 8}, {"codec", "raw"}}}},
                                          {"media", QJsonArray{media(0, "voice.wav", 0), media(1, "voice.wav", 1)}},
                                          {"document", document}},
                              two, QCryptographicHash::hash(two.left(8), QCryptographicHash::Sha256)
                                       + QCryptographicHash::hash(two.mid(8), QCryptographicHash::Sha256))
            << QStringLiteral("voice.wav is corrupt in this project");
    }

    void hostileBundlesAreRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        const QString path = url("hostile.ornik");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        // Makes the later check that the folder does not exist meaningful for each row. Removing a
        // folder that is not there also counts as success.
        QVERIFY(QDir(extractionDir("bomb-id")).removeRecursively());

        auto c = fixture.make();
        const QString id = Access::project(*c).id;
        // Measured after the controller is made and the file is written, so their memory is part
        // of the baseline.
        const qint64 peakBefore = peakResidentBytes();
        QElapsedTimer call;
        call.start();
        c->loadProject(QUrl::fromLocalFile(path));
        // Times the call alone. Reading and checking the bundle must happen elsewhere, and the
        // call has to return within 50 ms.
        QVERIFY2(call.elapsed() < 50, qPrintable(QString::number(call.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(c->lastMessage(), message, 20000);
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
        QCOMPARE(Access::project(*c).id, id);
        QVERIFY(!QFileInfo::exists(extractionDir("bomb-id")));
        // The limit of 200 MiB is below the 256 MiB of a single unpacked frame, so holding even
        // one whole frame in memory would push a lower peak past it.
        QVERIFY(peakResidentBytes() - peakBefore < 200LL * 1024 * 1024);
    }

    void openRefusals()
    {
        auto c = fixture.make();
        const QString id = Access::project(*c).id;
        // An address that is not a local file is refused within the call, so no drain() is needed
        // before the message is checked. The missing file below is reported only after one.
        c->loadProject(QUrl("https://example.com/p.ornik"));
        QCOMPARE(c->lastMessage(), QString::fromUtf8("That project location isn’t valid"));
        c->loadProject(QUrl::fromLocalFile(url("missing.ornik")));
        drain();
        QCOMPARE(c->lastMessage(), QStringLiteral("cannot open missing.ornik"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));

        const QString bad = url("bad-id.ornik");
        // Put into the extraction path, this id would give projects/../x/media, which lies outside
        // the projects folder. The last two checks look for that place and for projects/x. The
        // media file need not exist because it is only referenced.
        QVERIFY(writeBundle(bad, "../x", work.filePath("nothing.mp4"), false));
        const QString a = embeddedBundle("token.ornik", "token-a");
        QVERIFY(!a.isEmpty());
        // The newest open wins, also when it is refused: the project stays as it was.
        c->loadProject(QUrl::fromLocalFile(a));
        c->loadProject(QUrl::fromLocalFile(bad));
        drain();
        QCOMPARE(c->lastMessage(), QStringLiteral("Invalid project file"));
        QCOMPARE(Access::project(*c).id, id);
        QVERIFY(!QFileInfo::exists(fs::appFolderPath(fs::AppFolder::AppData) + "/x"));
        QVERIFY(!QFileInfo::exists(fs::appFolderPath(fs::AppFolder::AppData) + "/projects/x"));
    }

    void saveRefusals()
    {
        auto c = fixture.make();
        // Gives the recent list a known entry, so the final comparison shows that the refused
        // saves neither added their own path nor dropped this one.
        c->addRecentProject(url("earlier.ornik"));
        Access::setDirty(*c, true);
        c->saveProject(QUrl("https://example.com/p.ornik"));
        QCOMPARE(c->lastMessage(), QString::fromUtf8("That save location isn’t valid"));

        // A folder that already has the target's name makes the write fail whatever the user's
        // rights are.
        QVERIFY(QDir().mkpath(url("folder.ornik")));
        c->saveProject(QUrl::fromLocalFile(url("folder.ornik")));
        drain();
        QCOMPARE(c->lastMessage(), QStringLiteral("cannot write folder.ornik: filename refers to a directory"));
        // After a failed save the work still counts as unsaved and the project gets no path.
        QVERIFY(c->hasUnsavedChanges());
        QVERIFY(c->currentProjectPath().isEmpty());
        QCOMPARE(QSettings().value("recentProjects").toStringList(), QStringList{url("earlier.ornik")});
    }

    void missingAddonsAfterLoad()
    {
        QVERIFY(!test::installAddon("fx.pack", "1.0", "FX", {{"effects", "effects"}}).isEmpty());
        const QString path = url("addons.ornik");
        // The bundle asks for version 9.0 of fx.pack while 1.0 is installed, and that one is not
        // reported: being installed is enough, whatever the version. The second add-on has no
        // name, so its id is shown in place of one.
        QVERIFY(writeBundle(path, "addons-id", QString(), false,
                            {{"fx.pack", "9.0", "FX", {"effects"}}, {"gone.pack", "2.1", "", {"fonts", "effects"}}}));
        auto c = fixture.make();
        QStringList messageAtSignal;
        QList<QVariantList> rows;
        // Keeps the message as it stands when the signal arrives, which proves that "Project
        // loaded" is set before the missing add-ons are announced.
        connect(c.get(), &AppController::missingAddons, c.get(), [&](const QVariantList& list) {
            messageAtSignal.append(c->lastMessage());
            rows.append(list);
        });
        c->loadProject(QUrl::fromLocalFile(path));
        drain();
        QCOMPARE(messageAtSignal, QStringList{"Project loaded"});
        QCOMPARE(rows.value(0), (QVariantList{QVariantMap{{"id", "gone.pack"},
                                                          {"name", "gone.pack"},
                                                          {"version", "2.1"},
                                                          {"kinds", QStringList{"fonts", "effects"}}}}));

        QVERIFY(writeBundle(path, "addons-id", QString(), false, {{"fx.pack", "9.0", "FX", {"effects"}}}));
        c->loadProject(QUrl::fromLocalFile(path));
        drain();
        // Still the one row from the first open: when nothing is missing the signal is not sent at
        // all, not even with an empty list.
        QCOMPARE(rows.size(), 1);
    }

    void startUpSweepsStaleExtractionFolders()
    {
        const QString projects = fs::appFolderPath(fs::AppFolder::AppData) + "/projects";
        QVERIFY(QDir(projects).removeRecursively());
        const QString recent = url("recent.ornik");
        const QString deleted = url("deleted.ornik");
        QVERIFY(writeBundle(recent, "kept-id", QString(), false) && writeBundle(deleted, "deleted-id", QString(), false));
        QVERIFY(QFile::remove(deleted));
        // Written straight into the settings because the controller must find the list when it is
        // made. The deleted bundle stays listed on purpose.
        QSettings().setValue("recentProjects", QStringList{deleted, recent});
        // Of the four folders, kept-id stays because a recent bundle that can be read has that id.
        // The orphan is named nowhere, and deleted-id belongs to a bundle that is gone, so both
        // are removed.
        for (const char* name : {"kept-id", "orphan", "deleted-id", "recovered-id"})
            QVERIFY(QDir().mkpath(projects + "/" + QLatin1String(name) + "/media"));
        QFile plain(projects + "/notes.txt");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // Work kept only in the recovery file keeps its media.
        const QString recovery = AppController::recoveryFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(recovery).path()));
        QFile recoveryFile(recovery);
        QVERIFY(recoveryFile.open(QIODevice::WriteOnly));
        recoveryFile.write(QJsonDocument(QJsonObject{{"id", "recovered-id"}}).toJson());
        recoveryFile.close();

        // Making the controller runs the sweep, so the folders, the settings and the recovery file
        // all have to be in place before this line.
        auto c = fixture.make();
        // Sorted by name, so the result can be compared with a fixed list. The plain file shows
        // that the sweep leaves entries other than folders alone.
        QStringList left = QDir(projects).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(left, (QStringList{"kept-id", "notes.txt", "recovered-id"}));
        // The recovery file lies outside the work folder and would otherwise be found by
        // controllers made later.
        QVERIFY(QFile::remove(recovery));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc file has
// to be included after it for the test to link.
QTEST_MAIN(TestAppControllerDocumentFiles)
#include "tst_appcontroller_document_files.moc"
