/*
 * Opens projects whose media or effects cannot be used, and checks that the controller says so in
 * time without waiting on the file or holding a huge picture. Each test writes a bundle with one
 * clip to disk and loads it through the controller with a library attached; two of them collect
 * the messages as they change. The exit test runs this same executable again as a child, and main
 * sends that child to openThenQuit instead of the tests. Parent and child compare their times on
 * the monotonic clock.
 */
#include "controller/AppController.h"
#include "library/AssetLibrary.h"

#include "model/Project.h"
#include "project/ProjectBundle.h"
#include "render/EffectProcessor.h"

#include "ChildProcess.h"
#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ornik;
using namespace controllertest;

namespace {

const char* const kChildFlag = "--open-then-quit";

qint64 monotonicMs()
{
    // This clock is common to all processes of the machine, so the parent can subtract a time the
    // child printed. For example 12 s and 345678901 ns give 12345 ms.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

qint64 peakResidentBytes()
{
    // Linux reports the peak in units of 1024 bytes. A peak does not fall again, so it also shows
    // memory that was already freed.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// A bundle of project `id` whose one video asset and clip use `media` (by reference); the clip carries
// `effects`.
bool writeBundle(const QString& path, const QString& id, const QString& media, const QList<Effect>& effects = {})
{
    Project project;
    project.id = id;
    MediaAsset asset;
    asset.id = QStringLiteral("asset-1");
    asset.name = QStringLiteral("media.mp4");
    asset.path = media;
    asset.kind = MediaKind::Video;
    project.addAsset(asset);
    Clip clip = clipOf(QStringLiteral("clip"), 0, kSecond);
    clip.path = media;
    clip.assetId = asset.id;
    clip.effects = effects;
    // Relies on a new Project already having a first track.
    project.tracks[0].clips = {clip};
    bundle::WriteRequest request;
    request.document = project.toJson();
    request.projectId = id;
    request.media = {bundle::MediaEntry{media, QString(), bundle::MediaRole::Source, false, -1}};
    return bundle::write(path, request, {}, nullptr);
}

// The child: opens the bundle with a library and quits 300 ms later, as the program does; prints the
// monotonic time of the quit.
int openThenQuit(const QString& bundlePath)
{
    // Qt reads the platform name when the application is constructed, so it has to be set before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so both must live as long as the
    // application does.
    int argc = 1;
    char name[] = "child";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QTemporaryDir settings;
    useTestSettings(settings.path(), QStringLiteral("tst_appcontroller_mediapaths_child"));
    AssetLibrary library;
    ControllerFixture fixture;
    auto controller = fixture.make(&library);
    controller->loadProject(QUrl::fromLocalFile(bundlePath));
    // The time is printed before the quit is asked for, so it covers the whole way out. Standard
    // output to a pipe is buffered, and the flush sends the line even if the exit then hangs.
    QTimer::singleShot(300, &app, [&app] {
        std::printf("quit %lld\n", static_cast<long long>(monotonicMs()));
        std::fflush(stdout);
        app.quit();
    });
    app.exec();
    // The controller ends here, after the event loop and while the library, the settings folder
    // and the application still exist.
    controller.reset();
    return 0;
}

} // namespace

class TestAppControllerMediaPaths : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir work;
    ControllerFixture fixture;

    QString fifo() const { return work.filePath(QStringLiteral("fifo.mp4")); }

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_mediapaths"));
        // Opening a FIFO for reading blocks until a writer opens it, and no writer comes here, so
        // code that simply opens the media would hang.
        QVERIFY(::mkfifo(QFile::encodeName(fifo()).constData(), 0600) == 0);
        // The folder carries a video suffix, so its name alone does not give it away.
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("folder.mp4")));
    }

    // A project whose media is a FIFO, a device or a folder opens, and says within 2 s which file it
    // cannot use; nothing waits on the file.
    void notMediaFilesOpenWithANotice_data()
    {
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("name");
        QTest::newRow("FIFO") << fifo() << "fifo.mp4";
        // Reading this device does not come to an end, while the next one is at its end at once.
        QTest::newRow("/dev/zero") << "/dev/zero" << "zero";
        QTest::newRow("/dev/null") << "/dev/null" << "null";
        QTest::newRow("folder") << work.filePath(QStringLiteral("folder.mp4")) << "folder.mp4";
    }

    void notMediaFilesOpenWithANotice()
    {
        QFETCH(QString, media);
        QFETCH(QString, name);
        // The row's tag serves as the file name, without its slashes: "/dev/zero" gives
        // devzero.ornik.
        const QString bundle = work.filePath(QStringLiteral("%1.ornik").arg(QTest::currentDataTag()).remove('/'));
        QVERIFY(writeBundle(bundle, QStringLiteral("mediapaths-%1").arg(name), media));

        AssetLibrary library;
        auto c = fixture.make(&library);
        QStringList messages;
        // Connected before the load, because lastMessage holds only the newest text and the load
        // may post several.
        connect(c.get(), &AppController::lastMessageChanged, c.get(), [&] { messages.append(c->lastMessage()); });
        QElapsedTimer timer;
        timer.start();
        c->loadProject(QUrl::fromLocalFile(bundle));
        const QString notice =
            QStringLiteral("This project uses \"%1\", which is not a media file \u2014 it won\u2019t show.").arg(name);
        QTRY_VERIFY_WITH_TIMEOUT(messages.contains(notice), 2000);
        // The timeout above counts only from the moment the polling starts; this timer also covers
        // the time loadProject itself took.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(messages.contains(QStringLiteral("Project loaded")));
        // This is the kind of the newest message, so the notice must not be covered by "Project
        // loaded".
        QCOMPARE(c->lastMessageKind(), QStringLiteral("warning"));
        QCOMPARE(c->projectLoading(), false);
        QVERIFY(!c->currentProjectPath().isEmpty());

        // The library's own jobs for the asset end at once too: nothing keeps the pool.
        library.ensureAllMedia();
        // A job stuck on the FIFO would keep its thread busy and make this return false after 2 s.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(2000));
    }

    // A clip effect that asks for a 16000 x 16000 picture is refused, and the open says so; drawing the clip
    // leaves its picture as it is, and the process never holds the gigabyte such a frame would take.
    void oversizedScaleIsRefusedWithANotice()
    {
        // A real, playable file, so the effect is the only thing the open can object to.
        const QString video = TestMedia::make("mediapaths_video.mp4", {"-f", "lavfi", "-i",
                                                                        "testsrc2=size=64x48:rate=10:duration=0.5",
                                                                        "-pix_fmt", "yuv420p"});
        QVERIFY(!video.isEmpty());
        Effect scale;
        scale.name = QStringLiteral("scale");
        // At 4 bytes per pixel such a picture takes 16000 x 16000 x 4 = 1024000000 bytes.
        scale.parameters = {{QStringLiteral("w"), 16000}, {QStringLiteral("h"), 16000}};
        const QString bundle = work.filePath(QStringLiteral("scale.ornik"));
        QVERIFY(writeBundle(bundle, QStringLiteral("mediapaths-scale"), video, {scale}));

        const qint64 peakBefore = peakResidentBytes();
        AssetLibrary library;
        auto c = fixture.make(&library);
        QStringList messages;
        connect(c.get(), &AppController::lastMessageChanged, c.get(), [&] { messages.append(c->lastMessage()); });
        c->loadProject(QUrl::fromLocalFile(bundle));
        const QString notice = QStringLiteral("The effect \"scale\" on \"mediapaths_video.mp4\" (option 'h' asks for 16000 "
                                              "pixels, more than 8192 per side) was refused \u2014 it won\u2019t show.");
        QTRY_VERIFY2_WITH_TIMEOUT(messages.contains(notice), qPrintable(messages.join(QLatin1Char('\n'))), 5000);

        QImage frame(64, 48, QImage::Format_RGBA8888);
        frame.fill(Qt::red);
        // The refused effect stays in the project's clip, so the drawing code has to refuse it
        // again by itself.
        const QList<Effect> effects = AppControllerTestAccess::project(*c).tracks.at(0).clips.at(0).effects;
        QCOMPARE(effects.size(), 1);
        const QImage drawn = EffectProcessor::applyEffects(frame, effects, 0, {});
        QCOMPARE(drawn.size(), frame.size());
        QVERIFY(peakResidentBytes() < 1024LL * 1024 * 1024);
        // The growth is what would show the frame: its 1024000000 bytes alone lie just under the
        // 1073741824 of the check above.
        QVERIFY(peakResidentBytes() - peakBefore < 200LL * 1024 * 1024);
    }

    // The whole program's way out: a project whose clip is a FIFO opened, then quit; the process ends
    // within 2 s of the quit.
    void openThenQuitExits()
    {
        const QString bundle = work.filePath(QStringLiteral("quit.ornik"));
        QVERIFY(writeBundle(bundle, QStringLiteral("mediapaths-quit"), fifo()));
        const ChildResult child =
            ChildProcess::run(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), bundle}, 20000);
        // Taken right after the child returns, so that the checks below do not add to the measured
        // time.
        const qint64 endedMs = monotonicMs();
        QVERIFY2(!child.timedOut, child.standardError.constData());
        QCOMPARE(child.exitCode, 0);
        const QByteArray line = child.standardOutput.trimmed();
        QVERIFY2(line.startsWith("quit "), line.constData());
        // The number starts after the five characters of "quit ".
        const qint64 quitMs = line.mid(5).toLongLong();
        QVERIFY2(endedMs - quitMs < 2000, qPrintable(QString::number(endedMs - quitMs)));
    }
};

int main(int argc, char** argv)
{
    // Decided before the test application is made, since openThenQuit constructs its own and a
    // process can have only one.
    if (argc == 3 && qstrcmp(argv[1], kChildFlag) == 0)
        return openThenQuit(QString::fromLocal8Bit(argv[2]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestAppControllerMediaPaths tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_appcontroller_mediapaths.moc"
