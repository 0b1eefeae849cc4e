/*
 * Packages projects with AppController::packageProject into a temporary directory and checks both
 * the bundle on disk and what the controller reports afterwards. The usual path is a timeline
 * filled by addClip, a spy on packageFinished, the start of the job, a wait in finishPackaging,
 * and then a look at the signal's two arguments (success and message) and at the manifest read
 * back. The 64 MiB file made in initTestCase gives the writer enough work for a second call, an
 * edit, a cancel or a destruction to overlap it. The tests share the settings, the work directory
 * and the recovery file, so their targets have names of their own.
 */
#include "controller/AppController.h"

#include "fs/AppFolders.h"
#include "model/Project.h"
#include "project/ProjectBundle.h"

#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// A file that cannot be opened reads as empty bytes, just like an empty file, so a caller
// comparing contents must first check that the result is not empty.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every media entry of the bundle at `path` as path -> embedded.
QHash<QString, bool> embeddedByPath(const QString& path)
{
    QHash<QString, bool> embedded;
    // An unreadable manifest leaves the hash empty, so a comparison with expected entries fails
    // instead of reading a missing value.
    if (const std::optional<bundle::BundleInfo> info = bundle::readManifest(path, nullptr)) {
        for (const bundle::MediaEntry& entry : info->media)
            embedded.insert(entry.originalPath, entry.embedded);
    }
    return embedded;
}

// Changes the project directly instead of through an edit, so tests that need unsaved changes set
// that state themselves. The project's duration is read before the append, which places a second
// clip after the first.
void addClip(AppController& c, const QString& path)
{
    Project& p = Access::project(c);
    MediaAsset asset;
    asset.path = path;
    p.addAsset(asset);
    Clip clip = clipOf(QFileInfo(path).fileName(), p.durationUs(), kSecond);
    clip.path = path;
    p.tracks[0].clips.append(clip);
}

} // namespace

class TestAppControllerPackaging : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir work;
    ControllerFixture fixture;
    QString video;
    QString picture;
    QString large; // 64 MiB, stored raw in 1 MiB chunks

    // The spy must exist before the job starts and must be empty, because the wait is for a count
    // of exactly 1. Waiting runs the event loop, which lets results from the writer reach this
    // thread.
    void finishPackaging(AppController& c, QSignalSpy& finished)
    {
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QVERIFY(!c.packaging());
    }

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_packaging"));
        // Starts from an empty application data folder, so files left by an earlier run cannot
        // decide a check.
        QDir(fs::appFolderPath(fs::AppFolder::AppData)).removeRecursively();
        video = TestMedia::make("packaging_video.mp4", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=0.5"});
        picture = TestMedia::make("packaging_picture.png", {"-f", "lavfi", "-i", "testsrc2=size=32x24", "-frames:v", "1"});
        QVERIFY(!video.isEmpty() && !picture.isEmpty());
        large = work.filePath("large.bin");
        // 1 << 20 bytes is 1 MiB, and 64 writes make 67108864 bytes. The file is closed, and its
        // last bytes flushed, when this object goes out of scope.
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray chunk(1 << 20, 'r');
        for (int i = 0; i < 64; ++i)
            QCOMPARE(file.write(chunk), chunk.size());
    }

    // Runs before each test function, so entry 0 of the recent list can only come from the running
    // test.
    void init() { QSettings().remove("recentProjects"); }

    void packagingEmbedsEveryMedium()
    {
        auto c = fixture.make();
        addClip(*c, video);
        addClip(*c, picture);
        // Unsaved changes and a recovery file are the state a successful packaging must clear;
        // both are checked after the job.
        Access::setDirty(*c, true);
        Access::writeRecoveryFile(*c);
        QVERIFY(QFileInfo::exists(AppController::recoveryFilePath()));

        QList<double> progress;
        // Connected before the start so that the opening 0.0 is caught. The list must never fall
        // and must end at 1.0.
        connect(c.get(), &AppController::packageProgressChanged, c.get(), [&] { progress.append(c->packageProgress()); });
        QSignalSpy finished(c.get(), &AppController::packageFinished);
        const QString target = work.filePath("shared.ornik");
        c->packageProject(QUrl::fromLocalFile(target));
        // The flag is up as soon as the call returns, before the event loop has run.
        QVERIFY(c->packaging());
        finishPackaging(*c, finished);

        QCOMPARE(finished.at(0), (QList<QVariant>{true, "Shareable copy ready"}));
        QCOMPARE(progress.first(), 0.0);
        QCOMPARE(progress.last(), 1.0);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QCOMPARE(embeddedByPath(target), (QHash<QString, bool>{{video, true}, {picture, true}}));
        QCOMPARE(c->currentProjectPath(), target);
        QCOMPARE(QSettings().value("recentProjects").toStringList().value(0), target);
        QVERIFY(!c->hasUnsavedChanges());
        QVERIFY(!QFileInfo::exists(AppController::recoveryFilePath()));
        QCOMPARE(c->lastMessage(), QStringLiteral("Shareable copy ready"));

        // A plain save after packaging still embeds both files, so the project keeps that choice
        // beyond the one job.
        const QString saved = work.filePath("saved-after.ornik");
        c->saveProject(QUrl::fromLocalFile(saved));
        QTRY_VERIFY(!c->saving());
        QCOMPARE(embeddedByPath(saved), (QHash<QString, bool>{{video, true}, {picture, true}}));
    }

    void refusalsWhileRunning()
    {
        auto c = fixture.make();
        QSignalSpy finished(c.get(), &AppController::packageFinished);
        // An empty URL is refused within the call itself: a message is set and no job starts.
        c->packageProject(QUrl());
        QCOMPARE(c->lastMessage(), QString::fromUtf8("That save location isn’t valid"));
        QVERIFY(!c->packaging());

        addClip(*c, large);
        c->packageProject(QUrl::fromLocalFile(work.filePath("running.ornik")));
        QVERIFY(c->packaging());
        // Counting begins once the first job runs. The second request must pass without a counted
        // signal, while the save below is answered with a message.
        ControllerSignalCounts counts(*c);
        c->packageProject(QUrl::fromLocalFile(work.filePath("second.ornik")));
        QVERIFY(counts.take().isEmpty());
        const QString saveTarget = work.filePath("during.ornik");
        c->saveProject(QUrl::fromLocalFile(saveTarget));
        QCOMPARE(c->lastMessage(), QStringLiteral("Already saving"));
        QVERIFY(!QFileInfo::exists(saveTarget));
        finishPackaging(*c, finished);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!QFileInfo::exists(work.filePath("second.ornik")));
    }

    void cancelKeepsTheEarlierFile()
    {
        const QString target = work.filePath("cancelled.ornik");
        auto c = fixture.make();
        c->saveProject(QUrl::fromLocalFile(target));
        QTRY_VERIFY(!c->saving());
        const QByteArray earlier = readBytes(target);
        QVERIFY(!earlier.isEmpty());
        // The save made the target the current path. Starting a new project clears it, so the
        // check below can tell that a cancelled job does not take the target's path.
        c->newProject();
        addClip(*c, large);
        Access::setDirty(*c, true);
        Access::writeRecoveryFile(*c);

        QSignalSpy finished(c.get(), &AppController::packageFinished);
        c->packageProject(QUrl::fromLocalFile(target));
        c->cancelPackage();
        finishPackaging(*c, finished);
        QCOMPARE(finished.at(0), (QList<QVariant>{false, "Cancelled"}));
        QCOMPARE(c->lastMessage(), QStringLiteral("Cancelled"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        // The cancelled job wrote to a path that already held a project, and that project must
        // survive byte for byte.
        QCOMPARE(readBytes(target), earlier);
        QVERIFY(c->currentProjectPath().isEmpty());
        QVERIFY(c->hasUnsavedChanges());
        QVERIFY(QFileInfo::exists(AppController::recoveryFilePath()));
        QFile::remove(AppController::recoveryFilePath());

        // A cancel while idle does not reach the next packaging.
        c->cancelPackage();
        // The clips, the assets and their order are emptied together, which leaves the next job no
        // 64 MiB file to copy.
        Access::project(*c).tracks[0].clips.clear();
        Access::project(*c).assets.clear();
        Access::project(*c).assetOrder.clear();
        // The spy still holds the cancelled result. Without this, finishPackaging would see a
        // count of 1 at once and then find the new job still running.
        finished.clear();
        c->packageProject(QUrl::fromLocalFile(target));
        finishPackaging(*c, finished);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
    }

    void folderTargetFails()
    {
        auto c = fixture.make();
        QVERIFY(QDir().mkpath(work.filePath("folder.ornik")));
        QSignalSpy finished(c.get(), &AppController::packageFinished);
        // A directory in the target's place is reported through packageFinished, unlike the empty
        // URL, which is refused before a job starts.
        c->packageProject(QUrl::fromLocalFile(work.filePath("folder.ornik")));
        finishPackaging(*c, finished);
        QCOMPARE(finished.at(0), (QList<QVariant>{false, "cannot write folder.ornik: filename refers to a directory"}));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
    }

    void editDuringPackagingStaysUnsaved()
    {
        auto c = fixture.make();
        addClip(*c, large);
        QSignalSpy finished(c.get(), &AppController::packageFinished);
        c->packageProject(QUrl::fromLocalFile(work.filePath("edited.ornik")));
        // The job works on the project as it was at the start. The copy therefore keeps the old
        // title, and its success must not mark this later edit as saved.
        Access::edit(*c, [](Project& p) { p.projectName = QStringLiteral("Changed meanwhile"); });
        finishPackaging(*c, finished);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(c->hasUnsavedChanges());
        const std::optional<bundle::BundleInfo> info = bundle::readManifest(work.filePath("edited.ornik"), nullptr);
        QVERIFY(info && info->title != QStringLiteral("Changed meanwhile"));
    }

    // A project made or opened while the copy is written keeps its own file and its unsaved state.
    void aReplacedProjectKeepsItsOwnFile()
    {
        auto c = fixture.make();
        addClip(*c, large);
        QSignalSpy finished(c.get(), &AppController::packageFinished);
        const QString target = work.filePath("replaced.ornik");
        c->packageProject(QUrl::fromLocalFile(target));
        c->newProject();
        Access::edit(*c, [](Project& p) { p.projectName = QStringLiteral("Made meanwhile"); });
        finishPackaging(*c, finished);
        QCOMPARE(finished.at(0), (QList<QVariant>{true, "Shareable copy ready"}));
        // The copy succeeds, but its path belongs to the project that was replaced, so the new one
        // must stay without a path.
        QVERIFY(c->currentProjectPath().isEmpty());
        QVERIFY(c->hasUnsavedChanges());
        const std::optional<bundle::BundleInfo> info = bundle::readManifest(target, nullptr);
        QVERIFY(info && info->title != QStringLiteral("Made meanwhile"));
    }

    // Quitting mid-job: the destructor cancels the writer and waits for it, so the job neither finishes
    // the file nor touches the dead controller (clean under the address and thread sanitizers).
    void destroyedWhilePackaging()
    {
        const QString target = work.filePath("destroyed.ornik");
        {
            auto c = fixture.make();
            addClip(*c, large);
            c->packageProject(QUrl::fromLocalFile(target));
            QVERIFY(c->packaging());
        }
        // The controller is gone by now. Draining the pool and then running the event loop for 20
        // ms gives a late write or a queued call time to show before the target is checked.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(20);
        QVERIFY(!QFileInfo::exists(target));
    }
};

QTEST_MAIN(TestAppControllerPackaging)
#include "tst_appcontroller_packaging.moc"
