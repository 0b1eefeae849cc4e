#include "media/MediaThumbnail.h"

#include "MediaFixtures.h"
#include "TestMedia.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace ornik;

class TestMediaThumbnail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void names();
    void posterSizes_data();
    void posterSizes();
    void rotatedPhotoIsUpright();
    void turnedVideoIsUpright_data();
    void turnedVideoIsUpright();
    void noPicture_data();
    void noPicture();
    void damagedFileIsMadeAgain();
    void replacedFileGetsNewPictures();
    void deletedFolderIsMadeAgain();
    void stillReplacesTheOldFileWhole();
    void stripShowsKeyFramesAcrossTheDuration();
    void stripOfUnknownDurationRepeatsFirstFrame();
    void framesAtTime();
    void shownFramesAtTime_data();
    void shownFramesAtTime();
    void tilesAtLevel();
    void tilesOfUnusableSources();
    void tilesInTheLastGroupOfATransportStream();
    void picturesOfAVideoWithItsCoverFirst();
    void stillColoursFollowTheStream();
    void pruneDeletesOldestTilesOnly();

private:
    QString key(const QString& path) const;
    QString cacheFile(const QString& path, const QString& suffix) const;
    // Red level of the centre pixel of ffmpeg's frame `frameIndex` scaled to width x height.
    int ffmpegGrey(const QString& path, int frameIndex, int width, int height) const;

    std::unique_ptr<QTemporaryDir> home_;
    QString folder_;
    QString photos_;
};

namespace {

constexpr int kGreyFps = 10;

// 60 s at 10 fps, a key frame every second, each second a flat grey with Y = 16 + 3 x second.
QString greySeconds()
{
    return TestMedia::make(QStringLiteral("thumb-grey-seconds-60s.mp4"),
                           {"-f", "lavfi", "-i",
                            "color=black:s=160x90:r=10:d=60,format=yuv420p,geq=lum='16+3*trunc(T)':cb=128:cr=128",
                            "-c:v", "libx264", "-preset", "veryfast", "-g", "10", "-keyint_min", "10",
                            "-sc_threshold", "0", "-pix_fmt", "yuv420p"});
}

QString smallVideo()
{
    return TestMedia::make(QStringLiteral("thumb-200x100.mp4"),
                           {"-f", "lavfi", "-i", "testsrc2=s=200x100:r=25:d=1", "-c:v", "libx264", "-preset",
                            "ultrafast", "-pix_fmt", "yuv420p"});
}

// One frame only: fewer than the decoder holds back before its first output.
QString singleFrameVideo()
{
    return TestMedia::make(QStringLiteral("thumb-one-frame.mp4"),
                           {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25", "-frames:v", "1", "-c:v", "libx264",
                            "-pix_fmt", "yuv420p"});
}

int centreRed(const QImage& image) { return qRed(image.pixel(image.width() / 2, image.height() / 2)); }

void writeBytes(const QString& file, qsizetype size, char fill = 'x')
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(QByteArray(size, fill)), size);
}

} // namespace

void TestMediaThumbnail::initTestCase()
{
    // The cache folder is fixed on the first call: point every cache location at a fresh folder first.
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("XDG_CACHE_HOME", home_->path().toUtf8());
    qputenv("HOME", home_->path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    folder_ = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
    QVERIFY(folder_.startsWith(home_->path()));

    photos_ = home_->filePath(QStringLiteral("photos"));
    QVERIFY(QDir().mkpath(photos_));
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    QVERIFY(large.save(photos_ + QStringLiteral("/large.jpg")));
    QImage small(300, 200, QImage::Format_ARGB32);
    small.fill(Qt::yellow);
    QVERIFY(small.save(photos_ + QStringLiteral("/small.png")));

    // Stored lying on its side: the left half (red) belongs at the top once the orientation is applied.
    QImage sideways(400, 200, QImage::Format_RGB32);
    sideways.fill(Qt::blue);
    QPainter(&sideways).fillRect(0, 0, 200, 200, Qt::red);
    QImageWriter writer(photos_ + QStringLiteral("/rotated.jpg"), "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY(writer.write(sideways));
}

QString TestMediaThumbnail::key(const QString& path) const
{
    // The path's hash, then the hash of the file's size and modification time.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    struct stat info {};
    const bool exists = ::stat(QFile::encodeName(absolute).constData(), &info) == 0;
    const qint64 size = exists ? qint64(info.st_size) : 0;
    const qint64 modifiedNs = exists ? qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec : 0;
    return QString::number(qHash(QStringView(absolute), size_t(0))) + QLatin1Char('_')
           + QString::number(qHashMulti(size_t(0), size, modifiedNs)) + QStringLiteral("_v4");
}

QString TestMediaThumbnail::cacheFile(const QString& path, const QString& suffix) const
{
    return folder_ + QLatin1Char('/') + key(path) + suffix;
}

int TestMediaThumbnail::ffmpegGrey(const QString& path, int frameIndex, int width, int height) const
{
    const QByteArray rgb = MediaFixtures::ffmpegFrame(path, frameIndex, QStringLiteral("rgb24"),
                                                      QStringLiteral("scale=%1:%2:flags=bilinear").arg(width).arg(height));
    if (rgb.size() != qsizetype(width) * height * 3)
        return -1000;
    return uchar(rgb.at(((height / 2) * width + width / 2) * 3));
}

// Names are the hash of the absolute path, version 2, and the picture's own suffix.
void TestMediaThumbnail::names()
{
    const QString video = greySeconds();
    QVERIFY(!video.isEmpty());

    QCOMPARE(MediaThumbnail::generate(video, QStringLiteral("video")), cacheFile(video, ".jpg"));
    QCOMPARE(MediaThumbnail::generateFilmstrip(video, QStringLiteral("video")), cacheFile(video, "_strip.jpg"));
    QCOMPARE(MediaThumbnail::generateAtTime(video, 12.5), cacheFile(video, "_12500.jpg"));
    QCOMPARE(MediaThumbnail::generateAtTime(video, 0.0004), cacheFile(video, "_0.jpg"));
    QCOMPARE(MediaThumbnail::tilePath(video, 3, 5), cacheFile(video, "_t3_5.jpg"));
    QCOMPARE(MediaThumbnail::tilePath(video, -3, 5), cacheFile(video, "_t-3_5.jpg"));
    QCOMPARE(MediaThumbnail::tilePath(QString(), 3, 5), QString());

    // A relative path names the same files as its absolute form.
    const QString relative = QDir::current().relativeFilePath(video);
    QCOMPARE(MediaThumbnail::tilePath(relative, 3, 5), cacheFile(video, "_t3_5.jpg"));
    QCOMPARE(MediaThumbnail::generate(relative, QStringLiteral("video")), cacheFile(video, ".jpg"));

    // An image's strip is its poster.
    const QString photo = photos_ + QStringLiteral("/small.png");
    QCOMPARE(MediaThumbnail::generateFilmstrip(photo, QStringLiteral("image")), cacheFile(photo, ".jpg"));
}

void TestMediaThumbnail::posterSizes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");

    QTest::newRow("1920 x 1080") << MediaFixtures::hdVideoWithAac() << "video" << QSize(320, 180);
    QTest::newRow("1080 x 1920") << MediaFixtures::portraitVideo() << "video" << QSize(180, 320);
    QTest::newRow("720 x 576 at 16:15") << MediaFixtures::anamorphicVideo() << "video" << QSize(320, 240);
    QTest::newRow("200 x 100 not enlarged") << smallVideo() << "video" << QSize(200, 100);
    QTest::newRow("one frame") << singleFrameVideo() << "video" << QSize(320, 240);
    QTest::newRow("photo 4000 x 3000") << photos_ + "/large.jpg" << "image" << QSize(320, 240);
    QTest::newRow("photo 300 x 200") << photos_ + "/small.png" << "image" << QSize(300, 200);
}

void TestMediaThumbnail::posterSizes()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QVERIFY2(!path.isEmpty(), "fixture");

    const QString poster = MediaThumbnail::generate(path, kind);
    QCOMPARE(poster, cacheFile(path, ".jpg"));
    QCOMPARE(QImageReader(poster).format(), QByteArray("jpeg"));
    QCOMPARE(QImage(poster).size(), size);
}

void TestMediaThumbnail::rotatedPhotoIsUpright()
{
    const QString poster = MediaThumbnail::generate(photos_ + QStringLiteral("/rotated.jpg"), QStringLiteral("image"));
    QVERIFY(!poster.isEmpty());
    const QImage image(poster);
    QCOMPARE(image.size(), QSize(160, 320));
    const QColor top = image.pixelColor(80, 40);
    const QColor bottom = image.pixelColor(80, 280);
    QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
    QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
}

void TestMediaThumbnail::turnedVideoIsUpright_data()
{
    QTest::addColumn<int>("rotateTag");
    QTest::addColumn<QSize>("posterSize");
    QTest::addColumn<QPoint>("lightCorner"); // in the 120 x 68 tile, whatever its poster's shape

    // The corner video is 160 x 120 with a light top-left quadrant; ffmpeg 5.1 reads the rotate tag
    // as counter-clockwise degrees.
    QTest::newRow("no matrix") << 0 << QSize(160, 120) << QPoint(0, 0);
    QTest::newRow("90 ccw") << 90 << QSize(120, 160) << QPoint(0, 1);
    QTest::newRow("180") << 180 << QSize(160, 120) << QPoint(1, 1);
    QTest::newRow("90 cw") << 270 << QSize(120, 160) << QPoint(1, 0);
}

// Posters, strips, tiles and stills of phone video show it as the player does: turned upright.
void TestMediaThumbnail::turnedVideoIsUpright()
{
    QFETCH(int, rotateTag);
    QFETCH(QSize, posterSize);
    QFETCH(QPoint, lightCorner);
    const QString video = MediaFixtures::cornerMarkedVideo(rotateTag);
    QVERIFY2(!video.isEmpty(), "fixture");

    const auto lightQuadrant = [](const QImage& image, QRect area) {
        QPoint found(-1, -1);
        for (int qy = 0; qy < 2; ++qy) {
            for (int qx = 0; qx < 2; ++qx) {
                const QPoint centre(area.x() + area.width() * (1 + 2 * qx) / 4, area.y() + area.height() * (1 + 2 * qy) / 4);
                if (qGray(image.pixel(centre)) > 128)
                    found = found == QPoint(-1, -1) ? QPoint(qx, qy) : QPoint(-2, -2);
            }
        }
        return found;
    };
    const QImage poster(MediaThumbnail::generate(video, QStringLiteral("video")));
    QCOMPARE(poster.size(), posterSize);
    QCOMPARE(lightQuadrant(poster, poster.rect()), lightCorner);
    const QImage strip(MediaThumbnail::generateFilmstrip(video, QStringLiteral("video")));
    QCOMPARE(strip.size(), QSize(960, 68));
    QCOMPARE(lightQuadrant(strip, QRect(0, 0, 120, 68)), lightCorner);
    const QImage still(MediaThumbnail::generateAtTime(video, 1.0));
    QCOMPARE(still.size(), QSize(320, 180));
    QCOMPARE(lightQuadrant(still, still.rect()), lightCorner);
    QCOMPARE(MediaThumbnail::generateTiles(video, 0, {1}), QList<qint64>{1});
    const QImage tile(MediaThumbnail::tilePath(video, 0, 1));
    QCOMPARE(lightQuadrant(tile, tile.rect()), lightCorner);
}

void TestMediaThumbnail::noPicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");

    const QString video = smallVideo();
    QTest::newRow("kind audio") << video << "audio";
    QTest::newRow("kind Video") << video << "Video";
    QTest::newRow("empty kind") << video << "";
    QTest::newRow("missing file") << home_->filePath("missing.mp4") << "video";
    QTest::newRow("empty path") << QString() << "video";
    QTest::newRow("audio only as video") << MediaFixtures::wavAudio() << "video";
}

// Every producer answers "" when it has nothing to show, and leaves no file behind.
void TestMediaThumbnail::noPicture()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);

    QCOMPARE(MediaThumbnail::generate(path, kind), QString());
    QCOMPARE(MediaThumbnail::generateFilmstrip(path, kind), QString());
    if (kind == QLatin1String("video")) {
        QCOMPARE(MediaThumbnail::generateAtTime(path, 0.5), QString());
        if (!path.isEmpty())
            QVERIFY(!QFile::exists(cacheFile(path, ".jpg")));
    }
}

// Files of 128 bytes or less count as damaged and are written again; larger ones are reused.
void TestMediaThumbnail::damagedFileIsMadeAgain()
{
    const QString video = smallVideo();
    const QString poster = cacheFile(video, ".jpg");
    QVERIFY(QDir().mkpath(folder_));

    writeBytes(poster, 128);
    QCOMPARE(MediaThumbnail::generate(video, QStringLiteral("video")), poster);
    QCOMPARE(QImage(poster).size(), QSize(200, 100));

    writeBytes(poster, 129);
    QCOMPARE(MediaThumbnail::generate(video, QStringLiteral("video")), poster);
    QCOMPARE(QFileInfo(poster).size(), 129);
    QVERIFY(QImage(poster).isNull());
    QVERIFY(QFile::remove(poster));
}

// A file replaced under the same name gets pictures of every kind under new names, so that a view
// showing the old picture by its name loads the new one; the old file's pictures are left as they were.
void TestMediaThumbnail::replacedFileGetsNewPictures()
{
    const auto colourVideo = [](const char* colour) {
        return TestMedia::make(QStringLiteral("thumb-flat-%1.mp4").arg(colour),
                               {"-f", "lavfi", "-i", QStringLiteral("color=%1:s=160x90:r=10:d=2").arg(colour), "-c:v",
                                "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    };
    const QString red = colourVideo("red");
    const QString blue = colourVideo("blue");
    QVERIFY(!red.isEmpty() && !blue.isEmpty());
    const QString clip = home_->filePath(QStringLiteral("replaced.mp4"));
    QFile::remove(clip);
    QVERIFY(QFile::copy(red, clip));

    const auto pictures = [&clip] {
        QStringList made{MediaThumbnail::generate(clip, QStringLiteral("video")),
                         MediaThumbnail::generateFilmstrip(clip, QStringLiteral("video")),
                         MediaThumbnail::generateAtTime(clip, 1.0)};
        if (MediaThumbnail::generateTiles(clip, 0, {1}) == QList<qint64>{1})
            made.append(MediaThumbnail::tilePath(clip, 0, 1));
        return made;
    };
    const QStringList before = pictures();
    QCOMPARE(before.size(), 4);
    QCOMPARE(pictures(), before);
    for (const QString& picture : before)
        QVERIFY2(centreRed(QImage(picture)) > 200, qPrintable(picture));

    // Replaced by a copy of another file, dated a moment later (as a new render leaves it).
    QVERIFY(QFile::remove(clip));
    QVERIFY(QFile::copy(blue, clip));
    QFile replaced(clip);
    QVERIFY(replaced.open(QIODevice::ReadWrite));
    QVERIFY(replaced.setFileTime(QDateTime::currentDateTime().addSecs(2), QFileDevice::FileModificationTime));
    replaced.close();
    const QStringList after = pictures();
    QCOMPARE(after.size(), 4);
    for (int i = 0; i < after.size(); ++i) {
        QVERIFY2(after.at(i) != before.at(i), qPrintable(after.at(i)));
        QVERIFY2(centreRed(QImage(after.at(i))) < 60, qPrintable(after.at(i)));
        QVERIFY2(centreRed(QImage(before.at(i))) > 200, qPrintable(before.at(i)));
    }
}

// The cache folder deleted while the program runs comes back with the next picture.
void TestMediaThumbnail::deletedFolderIsMadeAgain()
{
    const QString video = greySeconds();
    QVERIFY(!MediaThumbnail::generateAtTime(video, 3.0).isEmpty());
    QVERIFY(QDir(folder_).removeRecursively());

    const QString still = MediaThumbnail::generateAtTime(video, 4.0);
    QCOMPARE(still, cacheFile(video, "_4000.jpg"));
    QCOMPARE(QImage(still).size(), QSize(320, 180));
    QVERIFY(QDir(folder_).removeRecursively());
    QCOMPARE(MediaThumbnail::generateTiles(video, 0, {7}), QList<qint64>{7});
}

// A still is written under another name and renamed over the old file, which is left as it was: a
// reader holding the old file never sees a half-written picture.
void TestMediaThumbnail::stillReplacesTheOldFileWhole()
{
    const QString video = greySeconds();
    const QString still = cacheFile(video, "_5000.jpg");
    QVERIFY(QDir().mkpath(folder_));
    writeBytes(still, 100);
    const QString held = home_->filePath(QStringLiteral("held-old-still"));
    // A second hard link keeps the old file's contents reachable after the target name moves on.
    QCOMPARE(::link(QFile::encodeName(still).constData(), QFile::encodeName(held).constData()), 0);

    QCOMPARE(MediaThumbnail::generateAtTime(video, 5.0), still);
    QCOMPARE(QImage(still).size(), QSize(320, 180));
    QFile old(held);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray(100, 'x'));
    QCOMPARE(QDir(folder_).entryList({QStringLiteral("*_5000.jpg*")}, QDir::Files), QStringList{QFileInfo(still).fileName()});
}

// At x = 120 k the strip holds the key frame at or before k / 8 of the container's duration.
void TestMediaThumbnail::stripShowsKeyFramesAcrossTheDuration()
{
    const QString video = greySeconds();
    const QString stripPath = MediaThumbnail::generateFilmstrip(video, QStringLiteral("video"));
    QVERIFY(!stripPath.isEmpty());
    const QImage strip(stripPath);
    QCOMPARE(strip.size(), QSize(960, 68));

    const QJsonObject format = MediaFixtures::ffprobe(video).value(QLatin1String("format")).toObject();
    const qint64 durationUs = std::llround(format.value(QLatin1String("duration")).toString().toDouble() * 1e6);
    QVERIFY(durationUs > 59000000);
    for (int k = 0; k < 8; ++k) {
        const int second = int((k * durationUs / 8) / 1000000);
        const int expected = ffmpegGrey(video, second * kGreyFps, 120, 68);
        const int grey = qRed(strip.pixel(120 * k + 60, 34));
        QVERIFY2(std::abs(grey - expected) <= 1,
                 qPrintable(QStringLiteral("frame %1: %2, ffmpeg %3 at %4 s").arg(k).arg(grey).arg(expected).arg(second)));
    }
}

void TestMediaThumbnail::stripOfUnknownDurationRepeatsFirstFrame()
{
    const QString raw = MediaFixtures::rawH264();
    QVERIFY(!raw.isEmpty());
    const QString stripPath = MediaThumbnail::generateFilmstrip(raw, QStringLiteral("video"));
    QVERIFY(!stripPath.isEmpty());
    const QImage strip(stripPath);
    QCOMPARE(strip.size(), QSize(960, 68));
    const QImage first = strip.copy(0, 0, 120, 68);
    const QImage poster(MediaThumbnail::generate(raw, QStringLiteral("video")));
    QVERIFY(!poster.isNull());
    for (int k = 1; k < 8; ++k) {
        const QImage frame = strip.copy(120 * k, 0, 120, 68);
        qint64 difference = 0;
        for (int y = 0; y < 68; y += 4)
            for (int x = 0; x < 120; x += 4)
                difference += std::abs(qGray(frame.pixel(x, y)) - qGray(first.pixel(x, y)));
        QVERIFY2(difference < 30 * 17, qPrintable(QStringLiteral("frame %1 differs by %2").arg(k).arg(difference)));
    }
}

// 320 x 180 pictures of the key frame at or before the time, stretched to 16:9.
void TestMediaThumbnail::framesAtTime()
{
    const QString video = greySeconds();
    const QImage at12(MediaThumbnail::generateAtTime(video, 12.5));
    QCOMPARE(at12.size(), QSize(320, 180));
    QVERIFY(std::abs(centreRed(at12) - ffmpegGrey(video, 12 * kGreyFps, 320, 180)) <= 1);

    const QImage start(MediaThumbnail::generateAtTime(video, 0.0004));
    QVERIFY(std::abs(centreRed(start) - ffmpegGrey(video, 0, 320, 180)) <= 1);

    const QImage square(MediaThumbnail::generateAtTime(MediaFixtures::lumaVideo(), 1.0));
    QCOMPARE(square.size(), QSize(320, 180));

    QCOMPARE(MediaThumbnail::generateAtTime(video, qQNaN()), QString());
    QCOMPARE(MediaThumbnail::generateAtTime(video, 1e12), QString());
}

// The frame shown at the time, decoded forward from the key frame before it (25 frames apart here),
// under a name of its own beside the key-frame still.
void TestMediaThumbnail::shownFramesAtTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("frame");
    QTest::newRow("0.2 s") << 0.2 << 5;
    QTest::newRow("0.5 s") << 0.5 << 12;
    QTest::newRow("last frame before a key frame") << 0.99 << 24;
    QTest::newRow("a key frame") << 1.0 << 25;
}

void TestMediaThumbnail::shownFramesAtTime()
{
    QFETCH(double, seconds);
    QFETCH(int, frame);
    const QString video = MediaFixtures::lumaVideo();
    QVERIFY(!video.isEmpty());
    const QString still = MediaThumbnail::generateShownFrameAtTime(video, seconds);
    QCOMPARE(still, cacheFile(video, QStringLiteral("_shown%1.jpg").arg(int(seconds * 1000))));
    const QImage image(still);
    QCOMPARE(image.size(), QSize(320, 180));
    QVERIFY2(std::abs(centreRed(image) - ffmpegGrey(video, frame, 320, 180)) <= 2,
             qPrintable(QStringLiteral("%1 against %2").arg(centreRed(image)).arg(ffmpegGrey(video, frame, 320, 180))));
    // The key-frame still of the same time is a file of its own.
    QVERIFY(MediaThumbnail::generateAtTime(video, seconds) != still);
}

void TestMediaThumbnail::tilesAtLevel()
{
    const QString video = greySeconds();
    const QString present = MediaThumbnail::tilePath(video, 3, 5);
    QVERIFY(QDir().mkpath(folder_));
    writeBytes(present, 200);

    QCOMPARE(MediaThumbnail::generateTiles(video, 3, {5, 2, 7}), (QList<qint64>{5, 2, 7}));
    QCOMPARE(QFileInfo(present).size(), 200);
    const QList<QPair<qint64, int>> made{{2, 16}, {7, 56}};
    for (const auto& [index, second] : made) {
        const QImage tile(MediaThumbnail::tilePath(video, 3, index));
        QCOMPARE(tile.size(), QSize(120, 68));
        QVERIFY(std::abs(centreRed(tile) - ffmpegGrey(video, second * kGreyFps, 120, 68)) <= 1);
    }

    // Present tiles first as asked, then new ones ascending; a time past the end shows the last key frame.
    writeBytes(MediaThumbnail::tilePath(video, -1, 9), 200);
    QCOMPARE(MediaThumbnail::generateTiles(video, -1, {1000, 9, 3}), (QList<qint64>{9, 3, 1000}));
    const QImage half(MediaThumbnail::tilePath(video, -1, 3));
    QVERIFY(std::abs(centreRed(half) - ffmpegGrey(video, 1 * kGreyFps, 120, 68)) <= 1);
    const QImage past(MediaThumbnail::tilePath(video, -1, 1000));
    QVERIFY(std::abs(centreRed(past) - ffmpegGrey(video, 59 * kGreyFps, 120, 68)) <= 1);
    QCOMPARE(MediaThumbnail::generateTiles(video, 3, {}), QList<qint64>());
}

void TestMediaThumbnail::tilesOfUnusableSources()
{
    QCOMPARE(MediaThumbnail::generateTiles(home_->filePath("missing.mp4"), 0, {1, 2}), QList<qint64>());
    QCOMPARE(MediaThumbnail::generateTiles(QString(), 0, {1, 2}), QList<qint64>());

    const QString text = home_->filePath(QStringLiteral("notes.txt"));
    writeBytes(text, 300, 'n');
    writeBytes(MediaThumbnail::tilePath(text, 0, 1), 200);
    QCOMPARE(MediaThumbnail::generateTiles(text, 0, {2, 1}), QList<qint64>{1});
    QVERIFY(!QFile::exists(MediaThumbnail::tilePath(text, 0, 2)));
}

// A transport stream's seek lands after the asked time, inside the last group of pictures on a frame
// that is no key frame: the tile still shows the key frame before it.
void TestMediaThumbnail::tilesInTheLastGroupOfATransportStream()
{
    const QString video = MediaFixtures::codedClip(QStringLiteral("ts"));
    QVERIFY(!video.isEmpty());
    const MediaFixtures::ShownFrames shown = MediaFixtures::shownFrames(video);
    QVERIFY(!shown.timesUs.isEmpty());
    // 1.75 s to 2.75 s in quarters of source time: the last group starts at 2 s (the file's 3.48 s).
    const QList<qint64> indices{7, 8, 9, 10, 11};
    QCOMPARE(MediaThumbnail::generateTiles(video, -2, indices), indices);
    for (qint64 index : indices) {
        const QImage tile = QImage(MediaThumbnail::tilePath(video, -2, index)).convertToFormat(QImage::Format_Grayscale8);
        QCOMPARE(tile.size(), QSize(120, 68));
        const int code = MediaFixtures::bitCode(tile.constBits(), tile.width(), tile.height(), tile.bytesPerLine());
        const auto after = std::upper_bound(shown.timesUs.begin(), shown.timesUs.end(), index * 250000);
        const int atTime = shown.codes.at(std::max<qsizetype>(0, (after - shown.timesUs.begin()) - 1));
        QVERIFY2(code >= 0 && code <= atTime && atTime - code < 25, qPrintable(QStringLiteral("tile %1: %2").arg(index).arg(code)));
    }
}

// A cover picture listed before the video stream is not what the poster, the strip or the tiles show:
// each shows a frame of the video (codes 0 to 74), never the white cover (code 255).
void TestMediaThumbnail::picturesOfAVideoWithItsCoverFirst()
{
    const QString video = MediaFixtures::codedClip(QStringLiteral("cover-first-mp4"));
    QVERIFY(!video.isEmpty());
    const QJsonArray streams = MediaFixtures::ffprobe(video).value(QLatin1String("streams")).toArray();
    QCOMPARE(streams.size(), 2);
    QCOMPARE(streams.at(0)["disposition"]["attached_pic"].toInt(), 1);
    QCOMPARE(streams.at(1)["disposition"]["attached_pic"].toInt(), 0);
    const auto codeOf = [](const QImage& picture) {
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        return MediaFixtures::bitCode(grey.constBits(), grey.width(), grey.height(), grey.bytesPerLine());
    };
    const auto isFrame = [](int code) { return code >= 0 && code < 75; };

    QVERIFY(MediaThumbnail::opensVideo(video));
    const int poster = codeOf(QImage(MediaThumbnail::generate(video, QStringLiteral("video"))));
    QVERIFY2(isFrame(poster), qPrintable(QString::number(poster)));
    const QImage strip(MediaThumbnail::generateFilmstrip(video, QStringLiteral("video")));
    QCOMPARE(strip.size(), QSize(960, 68));
    for (int k = 0; k < 8; ++k) {
        const int code = codeOf(strip.copy(120 * k, 0, 120, 68));
        QVERIFY2(isFrame(code), qPrintable(QStringLiteral("strip frame %1: %2").arg(k).arg(code)));
    }
    QCOMPARE(MediaThumbnail::generateTiles(video, -2, {2, 6}), (QList<qint64>{2, 6}));
    for (qint64 index : {2, 6}) {
        const int code = codeOf(QImage(MediaThumbnail::tilePath(video, -2, index)));
        QVERIFY2(isFrame(code), qPrintable(QStringLiteral("tile %1: %2").arg(index).arg(code)));
    }
    const int shown = codeOf(MediaThumbnail::shownFrameImage(video, 1.0));
    QVERIFY2(std::abs(shown - 25) <= 1, qPrintable(QString::number(shown)));
}

// A BT.709 picture converts by its own matrix, as the clip reader shows it, so a freeze frame matches.
void TestMediaThumbnail::stillColoursFollowTheStream()
{
    const QString bars = MediaFixtures::colourBars(QStringLiteral("smptehdbars"), QStringLiteral("yuv420p"), QStringLiteral("bt709"));
    QVERIFY(!bars.isEmpty());
    const QImage still = QImage(MediaThumbnail::generateAtTime(bars, 0.0)).convertToFormat(QImage::Format_RGB888);
    QCOMPARE(still.size(), QSize(320, 180));
    QByteArray ours;
    for (int y = 0; y < still.height(); ++y)
        ours.append(reinterpret_cast<const char*>(still.constScanLine(y)), still.width() * 3);
    const auto ffmpeg = [&](const char* matrix) {
        return MediaFixtures::ffmpegFrame(bars, 0, QStringLiteral("rgb24"),
                                          QStringLiteral("scale=320:180:flags=bilinear:in_color_matrix=%1:in_range=tv:out_range=pc")
                                              .arg(QLatin1String(matrix)));
    };
    const double right = MediaFixtures::psnr(ours, ffmpeg("bt709"));
    const double wrong = MediaFixtures::psnr(ours, ffmpeg("bt601"));
    QVERIFY2(right >= 30.0 && right > wrong + 3.0, qPrintable(QStringLiteral("%1 dB, %2 dB by BT.601").arg(right).arg(wrong)));
}

void TestMediaThumbnail::pruneDeletesOldestTilesOnly()
{
    constexpr qint64 kMiB = 1024 * 1024;
    QDir folder(folder_);
    for (const QString& name : folder.entryList(QDir::Files))
        QVERIFY(folder.remove(name));

    const QString source = home_->filePath(QStringLiteral("source.mp4"));
    const QDateTime oldest = QDateTime::currentDateTime().addDays(-2);
    QStringList tiles;
    for (int i = 0; i < 10; ++i) {
        // Levels and signs vary; every one is a tile file.
        const QString tile = MediaThumbnail::tilePath(source, i % 2 ? -2 : 4, i);
        writeBytes(tile, kMiB);
        QFile file(tile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(oldest.addSecs(60 * i), QFileDevice::FileModificationTime));
        tiles.append(tile);
    }
    const QStringList kept{cacheFile(source, ".jpg"), cacheFile(source, "_strip.jpg"), cacheFile(source, "_12500.jpg"),
                           folder_ + "/foreign.jpg", folder_ + "/123_v1_t0_1.jpg", folder_ + "/notes_t1.txt"};
    for (const QString& file : kept) {
        writeBytes(file, kMiB);
        QFile handle(file);
        QVERIFY(handle.open(QIODevice::ReadWrite));
        QVERIFY(handle.setFileTime(oldest.addDays(-1), QFileDevice::FileModificationTime));
    }

    MediaThumbnail::pruneTileCache(4 * kMiB);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(QFile::exists(tiles.at(i)), i >= 6);
    for (const QString& file : kept)
        QVERIFY2(QFile::exists(file), qPrintable(file));

    // Within the limit nothing more goes.
    MediaThumbnail::pruneTileCache(4 * kMiB);
    QVERIFY(QFile::exists(tiles.at(6)));
    MediaThumbnail::pruneTileCache(0);
    for (const QString& tile : tiles)
        QVERIFY(!QFile::exists(tile));
    for (const QString& file : kept)
        QVERIFY(QFile::exists(file));
}

QTEST_MAIN(TestMediaThumbnail)
#include "tst_mediathumbnail.moc"
