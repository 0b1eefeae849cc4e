// Fast playback through the real audio sink, on a private sound server with a null output.

#include "playback/PlaybackEngine.h"

#include "model/Project.h"

#include "TestMedia.h"

#include "RunningChild.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcessEnvironment>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>

using namespace ornik;

class TestPlaybackEnginePulse : public QObject
{
    Q_OBJECT

    QTemporaryDir runtimeDir;
    // Declared after runtimeDir, so it is destroyed first, while the directory that holds its
    // socket still exists.
    RunningChild server;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, runtimeDir.filePath("config"));
        QVERIFY(runtimeDir.isValid());
        // A runtime directory is expected to be private to its user, hence mode 0700.
        QVERIFY(::chmod(QFile::encodeName(runtimeDir.path()).constData(), 0700) == 0);
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        QVERIFY2(!program.isEmpty(), "pulseaudio is not installed (scripts/install-deps.sh installs it)");

        const QString socket = runtimeDir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
        env.insert(QStringLiteral("HOME"), runtimeDir.path());
        // With -n the default startup script is not read, so the modules come from the two -L
        // options; the negative idle time keeps the server up while no client is connected.
        QVERIFY(server.start(program,
                             { "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                               "module-native-protocol-unix auth-anonymous=1 socket=" + socket, "-L", "module-null-sink" },
                             ChildProcess::Channels::ForwardError, env));
        // The socket file shows that the protocol module has loaded, so clients are pointed at it
        // only after this wait.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 5000);

        // Before the first use of Qt Multimedia, which connects once per process.
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
        QTRY_VERIFY_WITH_TIMEOUT(!QMediaDevices::defaultAudioOutput().isNull(), 5000);
    }

    void cleanupTestCase()
    {
        server.sendSignal(SIGTERM);
        server.finish(3000);
    }

    void playsToTheEndThroughTheSink()
    {
        Project project;
        Clip clip;
        clip.id = QStringLiteral("t");
        clip.type = ClipType::Text;
        clip.timelineDurationUs = 1000000;
        project.tracks[0].clips = { clip };

        // The third seam answers with a fixed texture handle, 5 at 16 x 9, in place of a composed
        // picture.
        PlaybackEngine engine(PlaybackEngine::Seams{
            {}, {}, [](const std::shared_ptr<const Project>&, TimeUs, const FrameCompositor::RenderOptions&) {
                return GpuFrameTexture{5, QSize(16, 9)};
            }});
        engine.setProject(&project);
        QSignalSpy playhead(&engine, &PlaybackEngine::playheadUsChanged);
        QElapsedTimer elapsed;
        elapsed.start();
        engine.play();
        // Nothing here calls pause or stop: the engine must end playback itself when the clip of
        // 1,000,000 us, one second, runs out.
        QTRY_VERIFY_WITH_TIMEOUT(!engine.isPlaying(), 3000);
        QVERIFY2(elapsed.elapsed() < 3000, qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY(!playhead.isEmpty());
        // The final signal has to carry the exact end of the clip, not the position of the last
        // audio block before it, and the property must agree.
        QCOMPARE(playhead.last().at(0).toULongLong(), quint64(1000000));
        QCOMPARE(engine.playheadUs(), 1000000);
        // Guards against a playhead that reached the end without the audio device asking for
        // samples.
        QVERIFY2(engine.playbackClock().renderedFrameCount() > 0, "the sink never pulled");
    }
};

QTEST_MAIN(TestPlaybackEnginePulse)
#include "tst_playbackengine_pulse.moc"
