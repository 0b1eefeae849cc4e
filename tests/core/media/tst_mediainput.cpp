#include "media/ClipReader.h"
#include "media/MediaInput.h"
#include "media/MediaProbe.h"
#include "media/MediaThumbnail.h"
#include "media/MediaWaveform.h"
#include "thread/JobToken.h"

#include "TestMedia.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace ornik;

namespace {

// Runs `work` on a thread of its own and tells whether it ended within `limitMs`. When it has not, a
// writer opens and closes `fifo` (when given), which frees a reader blocked on it, so the test ends.
bool endsWithin(int limitMs, const std::function<void()>& work, const QString& fifo = {})
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < limitMs)
        QThread::msleep(5);
    const bool inTime = done;
    while (!done && !fifo.isEmpty()) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        QThread::msleep(20);
    }
    worker.join();
    return inTime;
}

QString makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

QString makeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return {};
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd); // the socket file stays
    return bound ? path : QString();
}

} // namespace

class TestMediaInput : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString video;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
        video = TestMedia::make("mediainput_video.mp4", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1",
                                                         "-f", "lavfi", "-i", "sine=duration=1", "-pix_fmt", "yuv420p",
                                                         "-shortest"});
        QVERIFY(!video.isEmpty());
        // A copy of its own, so that no picture of an earlier run is in the thumbnail cache.
        QVERIFY(QFile::copy(video, dir.filePath("video.mp4")));
        video = dir.filePath("video.mp4");
    }

    // Nothing that is no regular file is opened as media: every reader answers at once, and a probe names
    // the reason. A FIFO would block an open for ever, a device would be read without end.
    void notMediaFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isFifo");
        QTest::newRow("FIFO") << makeFifo(dir.filePath("fifo.mp4")) << true;
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << false;
        QTest::newRow("/dev/null") << QStringLiteral("/dev/null") << false;
        QTest::newRow("folder") << dir.path() << false;
        QTest::newRow("socket") << makeSocket(dir.filePath("socket.mp4")) << false;
    }

    void notMediaFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, isFifo);
        QVERIFY(!path.isEmpty());
        QVERIFY(!isRegularMediaFile(path));

        MediaInfo info;
        QStringList pictures;
        bool readerOpened = true;
        bool peaks = true;
        QVERIFY(endsWithin(2000, [&] {
            info = MediaProbe::probe(path);
            pictures = {MediaThumbnail::generate(path, "video"), MediaThumbnail::generate(path, "image"),
                        MediaThumbnail::generateFilmstrip(path, "video"), MediaThumbnail::generateAtTime(path, 0.5)};
            ClipReader reader;
            readerOpened = reader.open(path);
            peaks = !MediaWaveform::densePeaks(path, 10, 100).peaks.isEmpty();
        }, isFifo ? path : QString()));
        QVERIFY(!info.ok);
        QCOMPARE(info.errorText, QStringLiteral("not a media file"));
        QCOMPARE(pictures, QStringList(4, QString()));
        QVERIFY(!readerOpened);
        QVERIFY(!peaks);
    }

    // A name that reads as a numbered sequence ("frame_%03d.png") is one picture of that name, also
    // beside the numbered pictures it would name; every reader opens that file.
    void sequenceLookingNameIsOneFile_data()
    {
        QTest::addColumn<bool>("numberedBeside");
        QTest::newRow("alone") << false;
        QTest::newRow("beside frame_000.png and frame_001.png") << true;
    }

    void sequenceLookingNameIsOneFile()
    {
        QFETCH(bool, numberedBeside);
        QTemporaryDir folder;
        const QString literal = folder.filePath("frame_%03d.png");
        QVERIFY(QFile::copy(TestMedia::make("mediainput_64x48.png", {"-f", "lavfi", "-i", "color=red:s=64x48",
                                                                      "-frames:v", "1"}),
                            literal));
        if (numberedBeside) {
            const QString other = TestMedia::make("mediainput_32x24.png", {"-f", "lavfi", "-i", "color=blue:s=32x24",
                                                                           "-frames:v", "1"});
            QVERIFY(QFile::copy(other, folder.filePath("frame_000.png")));
            QVERIFY(QFile::copy(other, folder.filePath("frame_001.png")));
        }
        const MediaInfo info = MediaProbe::probe(literal);
        QVERIFY2(info.ok, qPrintable(info.errorText));
        QCOMPARE(info.streams.size(), 1);
        QCOMPARE(QSize(info.streams.at(0).width, info.streams.at(0).height), QSize(64, 48));
        ClipReader reader;
        QVERIFY(reader.open(literal));
        QImage picture;
        QVERIFY(reader.readVideoFrameAt(0, picture, 0, 0));
        QCOMPARE(picture.size(), QSize(64, 48));
        QVERIFY(QColor(picture.pixel(32, 24)).red() > 200);
    }

    // A file a playlist names is opened only when it is a regular file too.
    void playlistNamingAFifo()
    {
        const QString segment = makeFifo(dir.filePath("segment.ts"));
        QVERIFY(!segment.isEmpty());
        const QString playlist = dir.filePath("list.m3u8");
        QFile file(playlist);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nsegment.ts\n#EXT-X-ENDLIST\n");
        file.close();
        QVERIFY(isRegularMediaFile(playlist));
        MediaInfo info;
        QVERIFY(endsWithin(2000, [&] { info = MediaProbe::probe(playlist); }, segment));
    }

    // A cancelled token stops the open of a file that reads fine otherwise; without one it reads.
    void cancelStopsTheOpen()
    {
        JobToken token;
        QVERIFY(MediaProbe::probe(video, &token).ok);
        token.cancel();
        const MediaInfo stopped = MediaProbe::probe(video, &token);
        QVERIFY(!stopped.ok);
        QVERIFY(!stopped.errorText.isEmpty());
        QCOMPARE(MediaThumbnail::generate(video, "video", &token), QString());
        QVERIFY(!MediaThumbnail::generate(video, "video").isEmpty());
    }

    // The time limit: an interrupt whose time is up stops FFmpeg as a cancel does; disarmed it never does.
    void timeLimit()
    {
        MediaInterrupt interrupt;
        QVERIFY(!interrupt.stopRequested());
        interrupt.arm(0);
        QThread::msleep(2);
        QVERIFY(interrupt.stopRequested());
        interrupt.disarm();
        QVERIFY(!interrupt.stopRequested());
    }
};

QTEST_GUILESS_MAIN(TestMediaInput)
#include "tst_mediainput.moc"
