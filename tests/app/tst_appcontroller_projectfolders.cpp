#include "controller/AppController.h"

#include "fs/AppFolders.h"
#include "fs/FolderLock.h"
#include "model/Project.h"
#include "project/ProjectBundle.h"

#include "../core/project/BundleTestFiles.h"
#include "ChildProcess.h"
#include "RunningChild.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"
#include "app/ProjectFileSteps.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;
using BundleTestFiles::noise;
using BundleTestFiles::readFile;
using BundleTestFiles::writeFile;

// Two windows on copies of one project, as two controllers and as two processes (the second a copy of
// this test started with a window flag), and the start-up sweep of one beside the folders of another.

namespace {

const QString kApplicationName = QStringLiteral("tst_appcontroller_projectfolders");
constexpr char kWindowFlag[] = "--window";

// The digest as the sha256sum tool gives it; empty when the tool fails.
QByteArray sha256sum(const QString& path)
{
    const ChildResult result = ChildProcess::run(QStringLiteral("sha256sum"), {path}, 60000);
    return result.succeeded() ? result.standardOutput.left(64) : QByteArray();
}

QString appData()
{
    return fs::appFolderPath(fs::AppFolder::AppData);
}

QString projectFolder(const QString& id)
{
    return appData() + QStringLiteral("/projects/") + id;
}

// A bundle of project `id` whose clips show the files `media`, each embedded.
bool writeBundle(const QString& path, const QString& id, const QStringList& media)
{
    Project project;
    project.id = id;
    bundle::WriteRequest request;
    for (const QString& file : media) {
        Clip clip = clipOf(QFileInfo(file).fileName(), 0, kSecond, ClipType::Audio);
        clip.path = file;
        project.tracks[0].clips.append(clip);
        request.media.append(bundle::MediaEntry{file, QString(), bundle::MediaRole::Source, true, -1});
    }
    request.document = project.toJson();
    request.projectId = id;
    return bundle::write(path, request, {}, nullptr);
}

// The file that clip `clip` of the first track plays.
QString clipFile(AppController& c, int clip = 0)
{
    return Access::project(c).tracks.value(0).clips.value(clip).path;
}

// The bytes a saved bundle holds for the media file `originalPath`, unpacked into `folder` and judged
// by sha256sum.
QByteArray savedDigest(const QString& bundlePath, const QString& originalPath, const QString& folder)
{
    QHash<QString, QString> map;
    if (!bundle::extract(bundlePath, folder, {}, &map, nullptr) || !map.contains(originalPath))
        return "not stored";
    return sha256sum(map.value(originalPath));
}

// The second window: a controller of its own in this process's copy.
//   sweep                   starts (the start-up sweep runs) and ends.
//   open-save <in> <out>    opens <in>, saves it to <out>, writes "saved <file the clip plays>" and
//                           stays open until it is killed.
//   edit <name>             names its project <name> (unsaved), waits for the autosave to write it,
//                           writes "offered <name offered at start, or -> copy <its copy>" and stays
//                           open until it is killed.
int runWindow(const QStringList& args)
{
    useTestSettings(args.value(0), kApplicationName);
    ControllerFixture fixture;
    auto c = fixture.make();
    if (args.value(1) == QLatin1String("sweep")) {
        std::fputs("swept\n", stdout);
        return 0;
    }
    if (args.value(1) == QLatin1String("edit")) {
        const QString offered = c->recoveryAvailable() ? c->recoveryInfo().value("projectName").toString() : "-";
        c->setProjectName(args.value(2));
        Access::autosaveTimer(*c)->setInterval(20);
        const QString copy = Access::ownRecoveryFile(*c);
        if (!waitFor([&] { return readFile(copy).contains(args.value(2).toUtf8()); }))
            return 1;
        std::printf("offered %s copy %s\n", qPrintable(offered), qPrintable(copy));
        std::fflush(stdout);
        for (;;)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1000);
    }
    if (args.value(1) != QLatin1String("open-save") || !loaded(*c, args.value(2)) || !saved(*c, args.value(3))) {
        std::fprintf(stderr, "window failed: %s\n", qPrintable(c->lastMessage()));
        return 1;
    }
    std::printf("saved %s\n", qPrintable(clipFile(*c)));
    std::fflush(stdout);
    for (;;)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1000);
}

} // namespace

class TestAppControllerProjectFolders : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir work;
    ControllerFixture fixture;
    QString lowVoice;  // copy 1's voice.wav
    QString highVoice; // copy 2's: the same name and size, other samples
    QString copy1;
    QString copy2;

    QStringList windowArgs(const QStringList& rest) const
    {
        return QStringList{QString::fromLatin1(kWindowFlag), settingsDir.path()} + rest;
    }

    // Runs the start-up sweep in a process of its own.
    static bool sweepInAnotherProcess(const QStringList& args)
    {
        const ChildResult result = ChildProcess::run(QCoreApplication::applicationFilePath(), args, 60000);
        return result.succeeded() && result.standardOutput == "swept\n";
    }

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), kApplicationName);
        QDir(appData()).removeRecursively();
        lowVoice = work.filePath("copy1/voice.wav");
        highVoice = work.filePath("copy2/voice.wav");
        QVERIFY(writeFile(lowVoice, noise(300000, 1)) && writeFile(highVoice, noise(300000, 2)));
        copy1 = work.filePath("copy1.ornik");
        copy2 = work.filePath("copy2.ornik");
        QVERIFY(writeBundle(copy1, "shared-id", {lowVoice}) && writeBundle(copy2, "shared-id", {highVoice}));
    }

    void init() { QSettings().remove("recentProjects"); }

    // Window A (this process) has copy 1 open while window B (another process) opens copy 2 and saves
    // it; then A saves. Each plays and saves its own bytes.
    void copiesOpenAtOnceInTwoProcesses()
    {
        auto a = fixture.make();
        QVERIFY(loaded(*a, copy1));
        QCOMPARE(sha256sum(clipFile(*a)), sha256sum(lowVoice));

        const QString outB = work.filePath("two-processes-b.ornik");
        RunningChild b;
        QVERIFY(b.start(QCoreApplication::applicationFilePath(), windowArgs({"open-save", copy2, outB})));
        QVERIFY2(b.waitForOutputEnding("\n", 60000), b.result().standardError.constData());
        const QByteArray report = b.result().standardOutput.trimmed();
        QVERIFY2(report.startsWith("saved "), report.constData());
        const QString playedByB = QString::fromLocal8Bit(report.mid(6));
        QCOMPARE(sha256sum(playedByB), sha256sum(highVoice));

        const QString outA = work.filePath("two-processes-a.ornik");
        QVERIFY2(saved(*a, outA), qPrintable(a->lastMessage()));
        QCOMPARE(sha256sum(clipFile(*a)), sha256sum(lowVoice));
        QCOMPARE(savedDigest(outA, clipFile(*a), work.filePath("check-a")), sha256sum(lowVoice));
        QCOMPARE(savedDigest(outB, playedByB, work.filePath("check-b")), sha256sum(highVoice));
        b.sendSignal(SIGKILL);
        b.finish(10000);
    }

    // Two windows of one process, and one window opening the copies one after the other: at once, or
    // the second while the first still unpacks (copy 1 then holds a large file, so its unpacking is
    // still running): the newer open stops the older one, and each project plays and saves its bytes.
    void copiesOpenedTogetherOrInTurn_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("two windows") << QStringLiteral("windows");
        QTest::newRow("in turn") << QStringLiteral("turn");
        QTest::newRow("second while the first unpacks") << QStringLiteral("unpacking");
    }

    void copiesOpenedTogetherOrInTurn()
    {
        QFETCH(QString, mode);
        QVERIFY(QDir(projectFolder("shared-id")).removeRecursively());
        QString first = copy1;
        QString big;
        if (mode == QLatin1String("unpacking")) {
            big = work.filePath("big/take.mov");
            QVERIFY(writeFile(big, noise(48 * 1024 * 1024, 3)));
            first = work.filePath("copy1-big.ornik");
            QVERIFY(writeBundle(first, "shared-id", {lowVoice, big}));
        }
        auto a = fixture.make();
        auto b = fixture.make();
        AppController& second = mode == QLatin1String("windows") ? *b : *a;
        QString firstPlays;
        if (mode == QLatin1String("unpacking")) {
            a->loadProject(QUrl::fromLocalFile(first));
        } else {
            QVERIFY(loaded(*a, first));
            firstPlays = clipFile(*a);
        }
        QVERIFY(loaded(second, copy2));
        QCOMPARE(sha256sum(clipFile(second)), sha256sum(highVoice));
        const QString out = work.filePath("turn-" + mode + ".ornik");
        QVERIFY2(saved(second, out), qPrintable(second.lastMessage()));
        QCOMPARE(savedDigest(out, clipFile(second), work.filePath("check-" + mode)), sha256sum(highVoice));
        if (!firstPlays.isEmpty())
            QCOMPARE(sha256sum(firstPlays), sha256sum(lowVoice));
        if (mode == QLatin1String("unpacking")) {
            // Stopped before its large file was in place, and nothing of it is left staged.
            QThreadPool::globalInstance()->waitForDone();
            QVERIFY(QDir(projectFolder("shared-id")).entryList({"media.staging-*"}, QDir::Dirs).isEmpty());
            const QByteArray bigDigest = BundleTestFiles::sha256Of(readFile(big)).toHex();
            QVERIFY(!QFileInfo::exists(projectFolder("shared-id") + "/media/" + QString::fromLatin1(bigDigest)
                                       + "/take.mov"));
            QCOMPARE(Access::project(*a).tracks.at(0).clips.size(), 1);
        }
    }

    // A window holds the folder of its open project: a sweep by another process leaves it whole, and
    // the window's save stores the media inside the file. Once the window lets go, the next sweep
    // removes the folder (no recent project names it).
    void sweepOfAnotherProcessLeavesAHeldFolder()
    {
        auto a = fixture.make();
        QVERIFY(loaded(*a, copy1));
        QSettings().remove("recentProjects");
        QSettings().sync();
        const QString played = clipFile(*a);
        QVERIFY(played.startsWith(projectFolder("shared-id") + "/"));

        QVERIFY(sweepInAnotherProcess(windowArgs({"sweep"})));
        QCOMPARE(sha256sum(played), sha256sum(lowVoice));
        const QString out = work.filePath("after-sweep.ornik");
        QVERIFY2(saved(*a, out), qPrintable(a->lastMessage()));
        QCOMPARE(savedDigest(out, played, work.filePath("check-sweep")), sha256sum(lowVoice));

        a->newProject();
        QSettings().remove("recentProjects");
        QSettings().sync();
        QVERIFY(sweepInAnotherProcess(windowArgs({"sweep"})));
        QVERIFY(!QFileInfo::exists(projectFolder("shared-id")));
    }

    // Opening a project no window holds removes the versions of its media that the bundle does not use
    // (left by an open of another copy); one that another window or process holds, or that a recovery
    // copy names, stays.
    void unusedMediaVersionsGoOnlyWhenNobodyNeedsThem_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::newRow("nobody") << QStringLiteral("nobody");
        QTest::newRow("another window") << QStringLiteral("window");
        QTest::newRow("another process") << QStringLiteral("process");
        QTest::newRow("a recovery copy") << QStringLiteral("recovery");
    }

    void unusedMediaVersionsGoOnlyWhenNobodyNeedsThem()
    {
        QFETCH(QString, holder);
        QVERIFY(QDir(projectFolder("shared-id")).removeRecursively());
        std::unique_ptr<AppController> a;
        RunningChild child;
        QString oldVersion;
        if (holder == QLatin1String("process")) {
            QVERIFY(child.start(QCoreApplication::applicationFilePath(),
                                windowArgs({"open-save", copy1, work.filePath("held-by-process.ornik")})));
            QVERIFY2(child.waitForOutputEnding("\n", 60000), child.result().standardError.constData());
            const QByteArray report = child.result().standardOutput.trimmed();
            QVERIFY2(report.startsWith("saved "), report.constData());
            oldVersion = QString::fromLocal8Bit(report.mid(6));
        } else {
            a = fixture.make();
            QVERIFY(loaded(*a, copy1));
            oldVersion = clipFile(*a);
            if (holder == QLatin1String("nobody")) {
                a->newProject();
            } else if (holder == QLatin1String("recovery")) {
                a->setProjectName(QStringLiteral("Crashed"));
                Access::writeRecoveryFile(*a);
                a.reset(); // gone without a word, as in a crash: its copy stays
            }
        }
        QVERIFY(QFileInfo::exists(oldVersion));

        auto b = fixture.make();
        QVERIFY(loaded(*b, copy2));
        QCOMPARE(sha256sum(clipFile(*b)), sha256sum(highVoice));
        if (holder == QLatin1String("nobody")) {
            QVERIFY(!QFileInfo::exists(QFileInfo(oldVersion).path()));
        } else {
            QCOMPARE(sha256sum(oldVersion), sha256sum(lowVoice));
        }
        if (child.pid() > 0) {
            child.sendSignal(SIGKILL);
            child.finish(10000);
        }
        for (const QString& copy : RecoveryFiles::copiesIn(QFileInfo(AppController::recoveryFilePath()).path()))
            QFile::remove(copy);
    }

    // An embedded file gone or changed: the save fails naming it, and the project file, the name, the
    // path and the unsaved state stay as they were. Also after a restore from the recovery copy, which
    // keeps the digests the open recorded.
    void saveWithMissingOrChangedMediaFails_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QString>("change");
        QTest::newRow("missing") << false << QStringLiteral("is missing");
        QTest::newRow("changed") << false << QStringLiteral("has changed since the project was opened");
        QTest::newRow("changed, after a restore") << true << QStringLiteral("has changed since the project was opened");
        QTest::newRow("a pipe in its place") << false << QStringLiteral("cannot be read");
    }

    void saveWithMissingOrChangedMediaFails()
    {
        QFETCH(bool, restored);
        QFETCH(QString, change);
        QVERIFY(QDir(projectFolder("shared-id")).removeRecursively());
        auto opened = fixture.make();
        QVERIFY(loaded(*opened, copy1));
        const QString out = work.filePath("kept.ornik");
        QVERIFY(saved(*opened, out));
        std::unique_ptr<AppController> c;
        if (restored) {
            opened->setProjectName(QStringLiteral("Edited"));
            Access::writeRecoveryFile(*opened);
            opened.reset();
            c = fixture.make();
            QVERIFY(c->recoveryAvailable());
            c->restoreAutosave();
            QCOMPARE(c->lastMessage(), QStringLiteral("Recovered unsaved work"));
        } else {
            c = std::move(opened);
            c->setProjectName(QStringLiteral("Edited"));
        }
        const QString played = clipFile(*c);
        QByteArray bytes = readFile(played);
        bytes[1000] = char(bytes[1000] ^ 0x01);
        if (change == QLatin1String("is missing"))
            QVERIFY(QFile::remove(played));
        else if (change == QLatin1String("cannot be read"))
            QVERIFY(QFile::remove(played) && mkfifo(QFile::encodeName(played).constData(), 0600) == 0);
        else
            QVERIFY(writeFile(played, bytes));
        const QByteArray before = sha256sum(out);

        QSignalSpy finished(c.get(), &AppController::saveFinished);
        c->saveProject(QUrl::fromLocalFile(out));
        QVERIFY(!finished.isEmpty() || finished.wait(2000));
        const QString message = QStringLiteral("cannot save kept.ornik: the media file %1 %2").arg(played, change);
        QCOMPARE(finished.at(0).at(1).toString(), message);
        QCOMPARE(c->lastMessage(), message);
        QCOMPARE(sha256sum(out), before);
        QVERIFY(c->hasUnsavedChanges());
        QCOMPARE(c->projectName(), QStringLiteral("Edited"));
        QCOMPARE(c->currentProjectPath(), out);
        QCOMPARE(QDir(work.path()).entryList({"kept.ornik*", ".ornik-spool*"}, QDir::Files | QDir::Hidden),
                 QStringList{"kept.ornik"});
        QFile::remove(AppController::recoveryFilePath());
    }

    // A first save that fails leaves the project untitled (the pill and the unsaved-changes prompt read
    // this name); the first that succeeds names it after its file.
    void failedFirstSaveKeepsTheName()
    {
        auto c = fixture.make();
        const QString untitled = c->projectName();
        Access::setDirty(*c, true);
        QVERIFY(QDir().mkpath(work.filePath("fail.ornik")));
        QSignalSpy names(c.get(), &AppController::projectNameChanged);
        QVERIFY(!saved(*c, work.filePath("fail.ornik")));
        QCOMPARE(c->projectName(), untitled);
        QCOMPARE(names.count(), 0);
        QVERIFY(saved(*c, work.filePath("holiday.ornik")));
        QCOMPARE(c->projectName(), QStringLiteral("holiday"));
        QCOMPARE(names.count(), 1);
        QCOMPARE(bundle::readManifest(work.filePath("holiday.ornik"), nullptr)->title, QStringLiteral("holiday"));
    }

    // Two windows (processes) with unsaved work: the second never offers the first one's copy, each
    // writes its own, and after both are killed each one's work is offered and restored (which comes
    // first depends on which background write ended last; the order is tested in-process).
    void unsavedWorkOfTwoKilledWindowsSurvives()
    {
        const QString folder = QFileInfo(AppController::recoveryFilePath()).path();
        QVERIFY(QDir(folder).removeRecursively());
        RunningChild a;
        QVERIFY(a.start(QCoreApplication::applicationFilePath(), windowArgs({"edit", "Work of A"})));
        QVERIFY2(a.waitForOutputEnding("\n", 60000), a.result().standardError.constData());
        QCOMPARE(a.result().standardOutput, "offered - copy " + QFile::encodeName(folder) + "/autosave.json\n");
        RunningChild b;
        QVERIFY(b.start(QCoreApplication::applicationFilePath(), windowArgs({"edit", "Work of B"})));
        QVERIFY2(b.waitForOutputEnding("\n", 60000), b.result().standardError.constData());
        QCOMPARE(b.result().standardOutput, "offered - copy " + QFile::encodeName(folder) + "/autosave-2.json\n");
        QVERIFY(!fixture.make()->recoveryAvailable());
        QTest::qWait(50);
        for (RunningChild* window : {&a, &b}) {
            window->sendSignal(SIGKILL);
            window->finish(10000);
        }

        auto first = fixture.make();
        auto second = fixture.make();
        QStringList offered{first->recoveryInfo().value("projectName").toString(),
                            second->recoveryInfo().value("projectName").toString()};
        offered.sort();
        QCOMPARE(offered, QStringList({"Work of A", "Work of B"}));
        for (AppController* c : {first.get(), second.get()}) {
            const QString name = c->recoveryInfo().value("projectName").toString();
            c->restoreAutosave();
            QCOMPARE(c->lastMessage(), QStringLiteral("Recovered unsaved work"));
            QCOMPARE(c->projectName(), name);
            QVERIFY(c->hasUnsavedChanges());
            c->discardUnsavedChanges();
        }
        QVERIFY(!fixture.make()->recoveryAvailable());
    }

    // What a kill cut short is gone at the next start: staging folders and record temporaries of
    // project folders, and the recovery copy's temporary. A folder or the recovery folder that a
    // running window holds keeps them (that window may be writing them).
    void leftoversGoAtTheNextStart()
    {
        const QString kept = projectFolder("kept-id");
        const QString held = projectFolder("held-id");
        const QString recent = work.filePath("kept.ornik");
        QVERIFY(writeBundle(recent, "kept-id", {lowVoice}));
        QSettings().setValue("recentProjects", QStringList{recent});
        const QString recoveryTemporary = AppController::recoveryFilePath() + ".tmp";
        const QStringList leftovers{kept + "/media.staging-a1B2c3/0", kept + "/media.digests.json.aBcDeF",
                                    held + "/media.staging-x9Y8z7/1"};
        const QString keptMedia = kept + "/media/ab/voice.wav";
        for (const QString& file : leftovers + QStringList{keptMedia, recoveryTemporary})
            QVERIFY(writeFile(file, "partial"));
        fs::FolderLock otherWindow;
        QVERIFY(otherWindow.lockShared(held));

        {
            auto running = fixture.make(); // holds the recovery folder from its start
            QVERIFY(writeFile(recoveryTemporary, "partial"));
            auto second = fixture.make();
            QVERIFY(QFileInfo::exists(recoveryTemporary));
        }
        auto c = fixture.make();
        QVERIFY(!QFileInfo::exists(recoveryTemporary));
        QVERIFY(!QFileInfo::exists(kept + "/media.staging-a1B2c3"));
        QVERIFY(!QFileInfo::exists(leftovers[1]));
        QCOMPARE(readFile(keptMedia), QByteArray("partial"));
        QCOMPARE(readFile(leftovers[2]), QByteArray("partial"));
        otherWindow.unlock();
        QSettings().remove("recentProjects");
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], kWindowFlag) == 0)
        return runWindow(app.arguments().mid(2));
    TestAppControllerProjectFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcontroller_projectfolders.moc"
