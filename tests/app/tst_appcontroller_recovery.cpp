/*
 * Drives AppController through writing, offering, restoring and discarding recovery copies, and
 * checks the messages it reports against the files left on disk. The tests share one recovery
 * folder, so a copy left by one controller is what the next controller made finds and offers. A
 * crash is imitated by destroying a controller that still has unsaved changes and then making
 * another. Copies go out either through writeRecoveryFile, after which the file is read at once,
 * or through startRecoveryWrite, which needs waitForWrites before the folder is looked at. QtTest
 * runs the slots in the order they are declared, and some tests depend on what earlier ones left
 * clean.
 */
#include "controller/AppController.h"

#include "fs/AppFolders.h"
#include "model/Project.h"
#include "project/ProjectBundle.h"

#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// A missing or unreadable file gives the same empty array as an empty file, so a test that
// compares contents has to make sure separately that there was something to read.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, since initTestCase deletes the whole AppData folder and a test
// may place a file there before any controller has written one. A short write counts as a failure.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An edit through the undo path, which leaves the project with unsaved changes.
void rename(AppController& c, const QString& name)
{
    Access::edit(c, [&](Project& p) { p.projectName = name; });
}

// Enough clips that a write is still running when the next step comes.
void fillTimeline(AppController& c)
{
    Access::edit(c, [](Project& p) {
        // Adds 500 clips in a single edit, with distinct ids from t0c0 to t9c49, behind the tracks
        // the project already has.
        for (int t = 0; t < 10; ++t) {
            Track track;
            for (int i = 0; i < 50; ++i)
                track.clips.append(clipOf(QStringLiteral("t%1c%2").arg(t).arg(i), i * kSecond, kSecond));
            p.tracks.append(track);
        }
    });
}

// A bundle of project `id` holding a copy of a short generated video at `media` inside it, shown by a
// clip when `clipShowsIt`.
bool writeEmbeddingBundle(const QString& bundlePath, const QString& id, const QString& media, bool clipShowsIt)
{
    // QFile::copy refuses to overwrite, so `media` must not exist yet; the callers use a different
    // name each. Working on a copy also lets a test delete `media` without touching the generated
    // video.
    if (!QFile::copy(TestMedia::make("recovery_video.mp4",
                                     {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=0.5"}),
                     media))
        return false;
    Project project;
    project.id = id;
    // Without the clip the bundle still carries the video, but nothing in the project document
    // refers to it.
    if (clipShowsIt) {
        Clip clip = clipOf(QStringLiteral("clip"), 0, kSecond);
        clip.path = media;
        project.tracks[0].clips = {clip};
    }
    bundle::WriteRequest request;
    request.document = project.toJson();
    request.projectId = project.id;
    request.media = {bundle::MediaEntry{media, QString(), bundle::MediaRole::Source, true, -1}};
    return bundle::write(bundlePath, request, {}, nullptr);
}

// Missing files and broken JSON both end in an empty string, because each lookup on an empty
// object yields a default value. Comparing the result with a real name therefore also proves that
// the file exists and parses.
QString recoveredName(const QString& path)
{
    return QJsonDocument::fromJson(readBytes(path)).object().value("__recovery").toObject().value("projectName").toString();
}

} // namespace

// Both temporary folders are declared before the fixture, so they are destroyed after it and
// outlive whatever it still holds.
class TestAppControllerRecovery : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir work;
    ControllerFixture fixture;
    QString recovery;

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_recovery"));
        // A copy left by an earlier run would be offered to the first controller made here and
        // upset the tests that expect none.
        QDir(fs::appFolderPath(fs::AppFolder::AppData)).removeRecursively();
        recovery = AppController::recoveryFilePath();
        // Other tests build the names of further copies from this folder, such as
        // "/autosave-2.json", so the layout is pinned down once here.
        QVERIFY(recovery.endsWith("/recovery/autosave.json"));
    }

    // Runs after each test, failed ones included, but removes only the first copy and its
    // temporary. A test that creates numbered copies has to get rid of them itself, or the next
    // controller would offer them.
    void cleanup()
    {
        QFile::remove(recovery);
        QFile::remove(recovery + ".tmp");
    }

    void timerWritesOnlyUnsavedWork()
    {
        auto c = fixture.make();
        QTimer* timer = Access::autosaveTimer(*c);
        QCOMPARE(timer->interval(), 15000);
        QVERIFY(timer->isActive());
        // The real interval is too long to wait for. At 5 ms, the 50 ms wait leaves room for
        // several ticks on a project without changes, and none of them may create a file.
        timer->setInterval(5);
        QTest::qWait(50);
        QVERIFY(!QFileInfo::exists(recovery));

        // A stale temporary of an interrupted write is truncated and reused.
        QVERIFY(writeBytes(recovery + ".tmp", QByteArray(1 << 20, 'x')));
        rename(*c, "Unsaved");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recovery), 2000);
        // The copies are written off the GUI thread: no write may be under way when the folder is looked at.
        timer->stop();
        // The timer has to be stopped before this wait: the project still has unsaved changes, so
        // a further tick could start another write afterwards.
        Access::recoveryWriter(*c).waitForWrites();
        QVERIFY(!QFileInfo::exists(recovery + ".tmp"));
        const QByteArray bytes = readBytes(recovery);
        QVERIFY(bytes.contains("\n    \"__recovery\": {")); // indented
        // Also proves the truncation: had any of the 1 MiB of 'x' remained behind the JSON,
        // parsing would fail and the object would be empty.
        const QJsonObject object = QJsonDocument::fromJson(bytes).object();
        const QJsonObject facts = object.value("__recovery").toObject();
        // The project was never saved, so there is no path to record.
        QCOMPARE(facts.value("originalPath").toString(), QString());
        QCOMPARE(facts.value("projectName").toString(), QStringLiteral("Unsaved"));
        const QString savedAt = facts.value("savedAt").toString();
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$").match(savedAt).hasMatch(),
                 qPrintable(savedAt));
        // The text carries no time zone, so Qt reads it as local time, which is what
        // currentDateTime gives too.
        QVERIFY(qAbs(QDateTime::fromString(savedAt, Qt::ISODate).secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(object.contains("playheadUs") && object.contains("snapEnabled") && object.contains("rippleEnabled"));
    }

    void failedWriteKeepsThePreviousCopy()
    {
        auto c = fixture.make();
        rename(*c, "Small");
        Access::writeRecoveryFile(*c);
        const QByteArray previous = readBytes(recovery);
        QVERIFY(!previous.isEmpty());

        Access::edit(*c, [](Project& p) {
            for (int i = 0; i < 400; ++i)
                p.tracks[0].clips.append(clipOf(QStringLiteral("clip-%1").arg(i), i * kSecond, kSecond));
        });
        // Makes sure the new copy cannot fit under the size limit set below, which is the size of
        // the previous one.
        QVERIFY(c->serializeProjectJson().size() > 4 * previous.size());
        // The limit goes into a child process because it covers the whole process, and an ordinary
        // process cannot raise a lowered hard limit again; set here, it would hamper every later
        // test.
        const pid_t child = fork();
        if (child == 0) {
            // The disk "fills" after the size of the previous copy.
            signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the child, so the controller gets to handle it as it would a full disk.
            const rlimit limit{rlim_t(previous.size()), rlim_t(previous.size())};
            setrlimit(RLIMIT_FSIZE, &limit);
            Access::writeRecoveryFile(*c);
            // Ends the child on the spot, so that it neither runs the exit handlers inherited from
            // the parent nor goes on with the remaining tests.
            _exit(0);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(readBytes(recovery), previous);
    }

    // A copy that cannot be written says once that crash protection is off and why; the next copy that
    // is written says it is back on.
    void failingCopiesSayCrashProtectionIsOff()
    {
        const QString folder = QFileInfo(recovery).path();
        QVERIFY(QDir(folder).removeRecursively());
        // A plain file now has the folder's name, so opening anything beneath it fails with "Not a
        // directory", the reason expected in the notice.
        QVERIFY(writeBytes(folder, "a file where the folder goes"));
        auto c = fixture.make();
        QList<QStringList> notices;
        connect(c.get(), &AppController::lastMessageChanged, c.get(), [&] {
            // Clearing the message emits the signal too, so empty messages are left out of the
            // list.
            if (!c->lastMessage().isEmpty())
                notices.append({c->lastMessageKind(), c->lastMessage()});
        });
        rename(*c, "Unprotected");
        // Two failures in a row must give one notice, so that a lasting fault does not repeat
        // itself at each autosave.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Access::startRecoveryWrite(*c);
            Access::recoveryWriter(*c).waitForWrites();
            // The outcome reaches the controller through the event loop, after the writer is done,
            // so events must run before the notices are counted.
            QTest::qWait(20);
        }
        QCOMPARE(notices, (QList<QStringList>{{"error", QStringLiteral("Can't write the recovery copy to %1: Not a "
                                                                       "directory. Crash protection is off until it can.")
                                                            .arg(folder)}}));

        // With the file out of the way the next write can create the folder again, which also
        // shows that failures do not stop later attempts.
        QVERIFY(QFile::remove(folder));
        Access::startRecoveryWrite(*c);
        Access::recoveryWriter(*c).waitForWrites();
        QTRY_COMPARE(notices.size(), 2);
        QCOMPARE(notices.at(1), (QStringList{"success", "The recovery copy is written again: crash protection is back on"}));
        QVERIFY(QFileInfo::exists(recovery));
    }

    void offerOfADamagedFileStays()
    {
        // An array is valid JSON but no project object: the copy is still offered, with all its
        // facts empty, and only the restore reports the error.
        QVERIFY(writeBytes(recovery, "[]"));
        auto c = fixture.make();
        QVERIFY(c->recoveryAvailable());
        QCOMPARE(c->recoveryInfo(), (QVariantMap{{"originalPath", ""}, {"projectName", ""}, {"savedAt", ""}}));
        c->restoreAutosave();
        QCOMPARE(c->lastMessage(), QStringLiteral("Invalid project file"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
        QVERIFY(c->recoveryAvailable());

        // The offer does not follow the file once made: with the file gone a restore fails with
        // another message, and the offer still stands.
        QFile::remove(recovery);
        c->restoreAutosave();
        QCOMPARE(c->lastMessage(), QStringLiteral("No recovery file found"));
        QVERIFY(c->recoveryAvailable());
    }

    void restoreBringsBackUnsavedWork()
    {
        const QString original = work.filePath("original.ornik");
        {
            auto c = fixture.make();
            c->saveProject(QUrl::fromLocalFile(original));
            QTRY_COMPARE(c->lastMessage(), QStringLiteral("Project saved"));
            rename(*c, "Recovered name");
            Access::writeRecoveryFile(*c);
        }
        // Read after the first controller is gone, so that whatever its destruction does to the
        // file is already included.
        const QByteArray onDisk = readBytes(recovery);
        auto c = fixture.make();
        QVERIFY(c->recoveryAvailable());
        QCOMPARE(c->recoveryInfo().value("originalPath").toString(), original);
        QCOMPARE(c->recoveryInfo().value("projectName").toString(), QStringLiteral("Recovered name"));
        QSignalSpy changed(c.get(), &AppController::recoveryChanged);
        c->restoreAutosave();
        QCOMPARE(c->lastMessage(), QStringLiteral("Recovered unsaved work"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("success"));
        QCOMPARE(c->projectName(), QStringLiteral("Recovered name"));
        QCOMPARE(c->currentProjectPath(), original);
        QVERIFY(c->hasUnsavedChanges() && c->projectLayoutChosen());
        QVERIFY(!c->recoveryAvailable() && c->recoveryInfo().isEmpty());
        QCOMPARE(changed.count(), 1);
        // Restoring leaves the copy on disk untouched, so the work is still covered if the program
        // stops again before the next copy is written.
        QCOMPARE(readBytes(recovery), onDisk);
    }

    void restoreDropsAPendingLoad()
    {
        const QString media = work.filePath("pending.mp4");
        const QString bundlePath = work.filePath("pending.ornik");
        QVERIFY(writeEmbeddingBundle(bundlePath, "pending-id", media, false));
        {
            auto writer = fixture.make();
            rename(*writer, "Rescued");
            Access::writeRecoveryFile(*writer);
        }
        auto c = fixture.make();
        c->loadProject(QUrl::fromLocalFile(bundlePath));
        c->restoreAutosave();
        // Lets the load's worker finish, then the short wait delivers its result. Only after both
        // do the checks show that a late load no longer replaces the restored project.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(20);
        QCOMPARE(c->projectName(), QStringLiteral("Rescued"));
        QCOMPARE(c->lastMessage(), QStringLiteral("Recovered unsaved work"));
    }

    // Work restored from an opened bundle saves its media inside the bundle again, as the bundle had
    // them: the unpacked copies may be swept later, and the original files are gone.
    void restoreKeepsEmbeddedMediaInside()
    {
        const QString media = work.filePath("inside.mp4");
        const QString bundlePath = work.filePath("inside.ornik");
        QVERIFY(writeEmbeddingBundle(bundlePath, "inside-id", media, true));
        // With the original gone, the clip can only be served by the copy unpacked from the
        // bundle.
        QVERIFY(QFile::remove(media));
        {
            auto c = fixture.make();
            c->loadProject(QUrl::fromLocalFile(bundlePath));
            QTRY_COMPARE(c->lastMessage(), QStringLiteral("Project loaded"));
            rename(*c, "Crashed");
            Access::writeRecoveryFile(*c);
        }
        auto c = fixture.make();
        c->restoreAutosave();
        QCOMPARE(c->lastMessage(), QStringLiteral("Recovered unsaved work"));
        const QString unpacked = Access::project(*c).tracks.at(0).clips.at(0).path;
        QVERIFY(QFileInfo::exists(unpacked));
        c->saveProject(QUrl::fromLocalFile(bundlePath));
        QTRY_COMPARE(c->lastMessage(), QStringLiteral("Project saved"));
        const std::optional<bundle::BundleInfo> info = bundle::readManifest(bundlePath, nullptr);
        QVERIFY(info);
        QCOMPARE(info->media.size(), 1);
        // The manifest now names the unpacked file as the source, while the entry stays embedded,
        // so the saved bundle does not depend on that file.
        QCOMPARE(info->media.at(0).originalPath, unpacked);
        QVERIFY(info->media.at(0).embedded);
    }

    void discardingDeletesTheFile()
    {
        QVERIFY(writeBytes(recovery, "{}"));
        auto c = fixture.make();
        QStringList messages;
        connect(c.get(), &AppController::lastMessageChanged, c.get(), [&] { messages.append(c->lastMessage()); });
        c->discardAutosave();
        // Discarding goes through a new project first, so both messages appear in this order and
        // the second one is what stays visible.
        QCOMPARE(messages, (QStringList{"New project", "Started new session"}));
        QVERIFY(!QFileInfo::exists(recovery) && !c->recoveryAvailable());

        // The same must hold for a copy this window wrote itself, not just for one it was offered.
        rename(*c, "Declined");
        Access::writeRecoveryFile(*c);
        c->discardUnsavedChanges();
        QVERIFY(!c->hasUnsavedChanges() && !QFileInfo::exists(recovery));
    }

    void saveLoadAndNewProjectDeleteTheFile()
    {
        const QString saved = work.filePath("deleting.ornik");
        // The order matters: "load" opens the file that "save" has written. Each step makes its
        // controller after placing the copy, so that the copy is found and offered.
        for (const char* step : {"save", "load", "new"}) {
            QVERIFY(writeBytes(recovery, "{}"));
            auto c = fixture.make();
            QVERIFY(c->recoveryAvailable());
            if (qstrcmp(step, "save") == 0)
                c->saveProject(QUrl::fromLocalFile(saved));
            else if (qstrcmp(step, "load") == 0)
                c->loadProject(QUrl::fromLocalFile(saved));
            else
                c->newProject();
            // Saves and opens finish on the GUI thread once their worker is done.
            QTRY_VERIFY2(!QFileInfo::exists(recovery) && !c->recoveryAvailable(), step);
        }
    }

    void laterCopiesWinAndACleanSaveLeavesNone()
    {
        auto c = fixture.make();
        fillTimeline(*c);
        for (const char* name : {"First", "Second", "Third"}) {
            rename(*c, name);
            Access::startRecoveryWrite(*c);
        }
        Access::recoveryWriter(*c).waitForWrites();
        QCOMPARE(recoveredName(recovery), QStringLiteral("Third"));
        QVERIFY(!QFileInfo::exists(recovery + ".tmp"));

        // A discard while a copy is being written: the ".tmp" is a pipe, so the write is held open until
        // this thread reads it, after the discard. That copy never lands.
        rename(*c, "Discarded");
        // mkfifo fails when the name is already taken.
        QVERIFY(QFile::remove(recovery + ".tmp") || !QFileInfo::exists(recovery + ".tmp"));
        QCOMPARE(mkfifo(QFile::encodeName(recovery + ".tmp").constData(), 0600), 0);
        Access::startRecoveryWrite(*c);
        // Opening a pipe for reading blocks until the other end is opened for writing, so getting
        // past this line proves that the write has begun.
        const int pipe = ::open(QFile::encodeName(recovery + ".tmp").constData(), O_RDONLY);
        QVERIFY(pipe >= 0);
        // This thread is the pipe's only reader, so a discard that waited for the writer to finish
        // could hang here.
        c->discardUnsavedChanges();
        QVERIFY(!QFileInfo::exists(recovery));
        char buffer[65536];
        qint64 piped = 0;
        // read returns 0 once the writer has closed its end, so the loop drains the whole copy and
        // ends with the write.
        for (ssize_t n = 0; (n = ::read(pipe, buffer, sizeof buffer)) > 0;)
            piped += n;
        ::close(pipe);
        // Guards against a hollow pass: some of the copy really was written before it was dropped.
        QVERIFY(piped > 0);
        Access::recoveryWriter(*c).waitForWrites();
        QVERIFY(!QFileInfo::exists(recovery) && !QFileInfo::exists(recovery + ".tmp"));

        // A clean save after a copy was handed over leaves none either.
        rename(*c, "Saved");
        Access::startRecoveryWrite(*c);
        c->saveProject(QUrl::fromLocalFile(work.filePath("clean.ornik")));
        QTRY_COMPARE(c->lastMessage(), QStringLiteral("Project saved"));
        Access::recoveryWriter(*c).waitForWrites();
        QVERIFY(!QFileInfo::exists(recovery) && !QFileInfo::exists(recovery + ".tmp"));
    }

    void closingDuringAWriteFinishesIt()
    {
        auto c = fixture.make();
        fillTimeline(*c);
        rename(*c, "Closing");
        const QByteArray expected = c->serializeProjectJson();
        Access::startRecoveryWrite(*c);
        // Destroying the controller has to wait for the running write, otherwise the temporary
        // would remain or the copy would be missing.
        c.reset();
        QVERIFY(!QFileInfo::exists(recovery + ".tmp"));
        QJsonObject written = QJsonDocument::fromJson(readBytes(recovery)).object();
        // take also removes the recovery facts, so what remains must equal the plain project
        // document. The comparison is between parsed objects, which leaves indentation out of it.
        QCOMPARE(written.take("__recovery").toObject().value("projectName").toString(), QStringLiteral("Closing"));
        QCOMPARE(written, QJsonDocument::fromJson(expected).object());
    }

    // Windows running at once write copies of their own, and a window started beside them offers none of
    // theirs. Once they are gone (as after a crash), each window started offers the newest copy no other
    // window offers: a declined one goes and the next is offered; a restored one becomes the window's
    // own copy.
    void eachWindowKeepsACopyOfItsOwn()
    {
        const QString folder = QFileInfo(recovery).path();
        QVERIFY(QDir(folder).removeRecursively());
        // The copies are written so close together that their real times might not tell them
        // apart, so distinct times in the recent past are set by hand.
        const QDateTime start = QDateTime::currentDateTime().addSecs(-60);
        {
            std::vector<std::unique_ptr<AppController>> windows;
            for (const char* name : {"First", "Second", "Third"}) {
                windows.push_back(fixture.make());
                rename(*windows.back(), name);
                Access::writeRecoveryFile(*windows.back());
            }
            QCOMPARE(Access::ownRecoveryFile(*windows[0]), recovery);
            QCOMPARE(Access::ownRecoveryFile(*windows[1]), folder + "/autosave-2.json");
            QCOMPARE(Access::ownRecoveryFile(*windows[2]), folder + "/autosave-3.json");
            auto beside = fixture.make();
            // All three copies belong to windows that are still open, so none is offered, and the
            // fourth window gets the next free name.
            QVERIFY(!beside->recoveryAvailable());
            QCOMPARE(Access::ownRecoveryFile(*beside), folder + "/autosave-4.json");
            // Newest: Second, then Third, then First.
            const int order[] = {1, 3, 2};
            // Gives First start + 1 s, Second start + 3 s and Third start + 2 s, so age follows
            // neither the names nor the order of writing.
            for (int i = 0; i < 3; ++i) {
                QFile copy(Access::ownRecoveryFile(*windows[size_t(i)]));
                QVERIFY(copy.open(QIODevice::ReadWrite));
                QVERIFY(copy.setFileTime(start.addSecs(order[i]), QFileDevice::FileModificationTime));
            }
        }

        auto c = fixture.make();
        QCOMPARE(c->recoveryInfo().value("projectName").toString(), QStringLiteral("Second"));
        // The newest copy is already offered by the first window, so this one gets the next
        // newest.
        auto d = fixture.make();
        QCOMPARE(d->recoveryInfo().value("projectName").toString(), QStringLiteral("Third"));
        QSignalSpy changed(c.get(), &AppController::recoveryChanged);
        c->discardAutosave();
        QCOMPARE(c->lastMessage(), QStringLiteral("Started new session"));
        QVERIFY(!QFileInfo::exists(folder + "/autosave-2.json"));
        QCOMPARE(c->recoveryInfo().value("projectName").toString(), QStringLiteral("First"));
        QVERIFY(c->recoveryAvailable());
        QCOMPARE(changed.count(), 2); // withdrawn, then the next offered
        // The two copies left, First and Third, are each offered by an open window, so another
        // window finds nothing.
        QVERIFY(!fixture.make()->recoveryAvailable());

        for (AppController* window : {c.get(), d.get()}) {
            const QString name = window->recoveryInfo().value("projectName").toString();
            window->restoreAutosave();
            QCOMPARE(window->lastMessage(), QStringLiteral("Recovered unsaved work"));
            QCOMPARE(window->projectName(), name);
            QVERIFY(!window->recoveryAvailable());
            rename(*window, name + ", edited");
            Access::writeRecoveryFile(*window);
        }
        // A restored copy keeps its file name: First came from the unnumbered file and Third from
        // number 3, and the edits go back into those same files.
        QCOMPARE(Access::ownRecoveryFile(*c), recovery);
        QCOMPARE(Access::ownRecoveryFile(*d), folder + "/autosave-3.json");
        QCOMPARE(recoveredName(recovery), QStringLiteral("First, edited"));
        QCOMPARE(recoveredName(folder + "/autosave-3.json"), QStringLiteral("Third, edited"));
        QVERIFY(!fixture.make()->recoveryAvailable());
        c->discardUnsavedChanges();
        d->discardUnsavedChanges();
        // Second was declined earlier and both windows have now dropped theirs. The folder must
        // end up empty, since cleanup does not remove numbered copies.
        QCOMPARE(RecoveryFiles::copiesIn(folder), QStringList());
    }

    // A lone window that declines the first copy takes its name again.
    void decliningTheFirstCopyGivesItsNameBack()
    {
        QVERIFY(writeBytes(recovery, "{}"));
        auto c = fixture.make();
        QVERIFY(c->recoveryAvailable());
        // While the offer stands, the window writes under another name, so its own autosave cannot
        // overwrite work the user has not decided about.
        QVERIFY(Access::ownRecoveryFile(*c) != recovery);
        c->discardAutosave();
        QVERIFY(!c->recoveryAvailable());
        QCOMPARE(Access::ownRecoveryFile(*c), recovery);
        rename(*c, "Alone");
        Access::writeRecoveryFile(*c);
        QCOMPARE(recoveredName(recovery), QStringLiteral("Alone"));
        QCOMPARE(RecoveryFiles::copiesIn(QFileInfo(recovery).path()), QStringList{recovery});
    }

    // Last: runs the event loop to its end, so that the application emits aboutToQuit.
    void quitWritesOnlyUnsavedWork()
    {
        auto clean = fixture.make();
        auto declined = fixture.make();
        rename(*declined, "Declined");
        declined->discardUnsavedChanges();
        // Queued before the loop starts, so exec runs, handles the quit at once and returns after
        // aboutToQuit. One window here was never edited and the other gave up its edit, so neither
        // may write.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        qApp->exec();
        QVERIFY(!QFileInfo::exists(recovery));

        // The only window left, so that its copy is the first one.
        clean.reset();
        declined.reset();
        auto dirty = fixture.make();
        rename(*dirty, "At quit");
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        qApp->exec();
        QCOMPARE(QJsonDocument::fromJson(readBytes(recovery)).object().value("__recovery").toObject().value(
                     "projectName"),
                 QJsonValue("At quit"));
    }
};

QTEST_MAIN(TestAppControllerRecovery)
#include "tst_appcontroller_recovery.moc"
