/*
 * Checks how an AssetLibrary imports files: rows appear as soon as the import call returns,
 * background jobs then read each file, and the results fill the row or remove it. The functions at
 * the top build small media files, placeFile puts them into a temporary folder, and the test
 * imports from there. EventLog and QSignalSpy record what the library emits, while waitIdle runs
 * the event loop until its jobs are done. AssetLibraryTestAccess gives the job counters that tell
 * whether a call started work. A recorder has to be connected before the event loop runs,
 * otherwise the signals it should see may already have passed.
 */
#include "library/AssetLibrary.h"

#include "model/Project.h"

#include "MediaFixtures.h"
#include "TestMedia.h"
#include "app/AssetLibraryTestAccess.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Arguments for one generated FFmpeg input. Each call adds another input, numbered from 0 in the
// order the lists are joined; the -map options further down rely on that numbering.
QStringList lavfi(const QString& graph) { return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph}; }

// 2 s of 320 x 240 H.264 at 25 fps without sound.
QString silentVideo()
{
    // The graph has no audio source, so the file holds a single stream. Tests use it where the
    // answer has to be "read, and there is no sound" rather than "not read yet".
    return TestMedia::make(QStringLiteral("silent-testsrc2-320x240-25fps.mp4"),
                           lavfi(QStringLiteral("testsrc2=s=320x240:r=25:d=2"))
                               + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

// 2 s of 720 x 576 H.264 at 25 fps with 64:45 pixels: PAL widescreen, shown 1024 x 576.
QString widescreenPal()
{
    // The stored width differs from the shown one: 720 × 64 / 45 = 1024. importResults expects
    // 1024 x 576, so a reader that ignored the pixel shape would report 720 and fail.
    return TestMedia::make(QStringLiteral("pal-720x576-sar64-45.mp4"),
                           lavfi(QStringLiteral("testsrc2=s=720x576:r=25:d=2,setsar=64/45"))
                               + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

// 2 s holding two pictures (320 x 240 at 25 fps, then 160 x 120 at 30 fps) and two sounds (44.1 kHz mono,
// then 48 kHz 5.1): the first of each plays.
QString twoPicturesTwoSounds()
{
    // The four -map options are needed because FFmpeg by itself keeps only one video and one audio
    // stream. Inputs 0 and 1 become the pictures, 2 and 3 the sounds, and -ac:a:0 and -ac:a:1
    // count among the audio streams alone.
    return TestMedia::make(QStringLiteral("two-pictures-two-sounds.mp4"),
                           lavfi(QStringLiteral("testsrc2=s=320x240:r=25:d=2"))
                               + lavfi(QStringLiteral("testsrc2=s=160x120:r=30:d=2"))
                               + lavfi(QStringLiteral("sine=sample_rate=44100:d=2"))
                               + lavfi(QStringLiteral("sine=frequency=880:sample_rate=48000:d=2"))
                               + QStringList{"-map", "0", "-map", "1", "-map", "2", "-map", "3", "-c:v", "libx264",
                                             "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac:a:0",
                                             "1", "-ac:a:1", "6"});
}

// 2 s of MP3 whose cover is an attached MJPEG picture.
QString mp3WithJpegCover()
{
    // The cover has to exist as a file of its own first, since it is the second input of the MP3
    // below. One frame is asked for because the color source has no end.
    const QString cover = TestMedia::make(QStringLiteral("cover-64x64.jpg"),
                                          lavfi(QStringLiteral("color=blue:s=64x64")) + QStringList{"-frames:v", "1"});
    // An empty path would otherwise be passed to FFmpeg as an input name. Returning an empty
    // string passes the failure on to the QVERIFY in initTestCase.
    if (cover.isEmpty())
        return {};
    // The attached_pic disposition marks the picture as cover art instead of a playing video
    // stream. importResults relies on it: the file has to come out as audio with size 0 x 0 and
    // without a thumbnail.
    return TestMedia::make(QStringLiteral("tone-with-mjpeg-cover.mp3"),
                           lavfi(QStringLiteral("sine=frequency=440:sample_rate=44100:duration=2"))
                               + QStringList{"-i", cover, "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-c:v",
                                             "mjpeg", "-disposition:v:0", "attached_pic", "-id3v2_version", "3"});
}

// 48 x 24 half-transparent red PNG.
QString pngWithAlpha()
{
    return TestMedia::make(QStringLiteral("alpha-48x24.png"),
                           lavfi(QStringLiteral("color=red@0.5:s=48x24,format=rgba")) + QStringList{"-frames:v", "1"});
}

// 64 x 32 JPEG with a 36-byte EXIF segment right after its start marker: orientation 6 (turned 90°).
QString turnedJpeg()
{
    const QString target = QDir(TestMedia::folder()).filePath(QStringLiteral("exif-orientation6-64x32.jpg"));
    // A picture made by an earlier call is used again, which is why the target may appear under
    // its final name only when it is complete.
    if (QFile::exists(target))
        return target;
    const QString plain = TestMedia::make(QStringLiteral("plain-64x32.jpg"),
                                          lavfi(QStringLiteral("color=green:s=64x32")) + QStringList{"-frames:v", "1"});
    QFile in(plain);
    // Also covers a failed make, whose empty name must not be opened.
    if (plain.isEmpty() || !in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray jpeg = in.readAll();
    // Only the EXIF segment is added, the stored pixels stay 64 x 32. Turned by 90° they show as
    // 32 x 64, the size importResults expects.
    const QByteArray spliced = MediaFixtures::withExifOrientation(jpeg, 6);
    // Written under another name first: if the run stops halfway, the existence check above does
    // not find a truncated JPEG next time.
    const QString partial = target + QStringLiteral(".part");
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly) || out.write(spliced) != spliced.size())
        return {};
    // Closing flushes the buffered bytes, so the file is complete on disk before it takes its
    // final name.
    out.close();
    // QFile::rename does not replace an existing file. If the target has appeared in the meantime,
    // this copy is dropped and the existing one is returned.
    if (!QFile::rename(partial, target))
        QFile::remove(partial);
    return target;
}

// A whole 16384 x 16384 grey PNG (a quarter of a gigabyte decoded, a few hundred kilobytes on disk),
// written by Python's zlib: larger than what Qt allocates for one picture.
QString hugePng()
{
    const QString target = QDir(TestMedia::folder()).filePath(QStringLiteral("huge-16384x16384.png"));
    if (QFile::exists(target))
        return target;
    // Each row is one filter byte 0 and 16384 zero bytes of 8-bit grey. The rows go through the
    // compressor one at a time, so the script never holds the 16384 × 16384 = 268435456 raw bytes
    // at once. It writes to a ".part" file, which the C++ side renames.
    static const char script[] = R"(import struct, sys, zlib
side = 16384
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
packer = zlib.compressobj(9)
row = b'\0' * (side + 1)
data = b''.join(packer.compress(row) for _ in range(side)) + packer.flush()
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 0, 0, 0, 0))
png += chunk(b'IDAT', data) + chunk(b'IEND', b'')
open(sys.argv[1] + '.part', 'wb').write(png)
)";
    bool ok = false;
    TestMedia::run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), target}, &ok);
    // The rename happens only after the script has succeeded, so a file under the final name is a
    // finished one.
    if (!ok || !QFile::rename(target + QStringLiteral(".part"), target))
        return {};
    return target;
}

// A Matroska file holding one subtitle stream and nothing else.
QString subtitleOnlyMatroska()
{
    const QString srt = QDir(TestMedia::folder()).filePath(QStringLiteral("captions-only.srt"));
    QFile file(srt);
    // WriteOnly truncates, so the text is written anew on each call and never appended to an older
    // one.
    if (!file.open(QIODevice::WriteOnly) || file.write("1\n00:00:00,500 --> 00:00:01,500\nHello\n\n") < 0)
        return {};
    // FFmpeg opens this file from another process, so the text has to leave QFile's buffer before
    // make is called.
    file.close();
    return TestMedia::make(QStringLiteral("captions-only.mkv"), {QStringLiteral("-i"), srt, QStringLiteral("-c:s"),
                                                                  QStringLiteral("srt")});
}

// Returns false both when the file cannot be opened and when fewer bytes were taken than given. An
// empty array succeeds and leaves a file of zero bytes, which several tests need.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Valid subtitle text, stored under the name clip.xyz. The unknown suffix gives its row the kind
// "video" at first; reading it then finds neither picture nor sound, and the row goes.
const QByteArray kSrtText = "1\n00:00:01,000 --> 00:00:02,500\nHello there\n\n";

// Copies `source` into `dir` as `fileName` (or writes `bytes` when no source is given).
QString placeFile(const QTemporaryDir& dir, const QString& fileName, const QString& source, const QByteArray& bytes = {})
{
    const QString target = dir.filePath(fileName);
    // QFile::copy fails when the target exists, so placing a second file under the same name needs
    // a remove first, as replacedFileIsReadAgain does. The failure comes back as an empty string,
    // which callers check.
    if (!source.isEmpty())
        return QFile::copy(source, target) ? target : QString();
    return writeFile(target, bytes) ? target : QString();
}

// Signals of the library in arrival order, as text: "changed:<row>:<roles>", "metadata:<id>",
// "removed:<first>", "inserted:<first>" (or "<first>-<last>" for several rows), "reset".
struct EventLog
{
    // The lambdas hold `this`, so a log has to stay where it was built and must not be copied or
    // moved. What the library emitted before the log was built is missing from it, and tests use
    // that to leave out the insertion of their rows.
    explicit EventLog(AssetLibrary& library)
    {
        // Only the first row of the changed range is recorded, and the roles keep the order in
        // which they were emitted. A filmstrip change in row 1 reads "changed:1:264".
        QObject::connect(&library, &QAbstractItemModel::dataChanged, &library,
                         [this](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                             QStringList texts;
                             for (int role : roles)
                                 texts.append(QString::number(role));
                             events.append(QStringLiteral("changed:%1:%2").arg(from.row()).arg(texts.join(',')));
                         });
        QObject::connect(&library, &AssetLibrary::assetMetadataChanged, &library,
                         [this](const QString& id) { events.append(QStringLiteral("metadata:") + id); });
        QObject::connect(&library, &QAbstractItemModel::rowsRemoved, &library,
                         [this](const QModelIndex&, int first) { events.append(QStringLiteral("removed:%1").arg(first)); });
        // The range form shows whether several files came in one insertion: rows 1 and 2 together
        // give "inserted:1-2", two separate insertions would give two entries.
        QObject::connect(&library, &QAbstractItemModel::rowsInserted, &library,
                         [this](const QModelIndex&, int first, int last) {
                             events.append(first == last ? QStringLiteral("inserted:%1").arg(first)
                                                         : QStringLiteral("inserted:%1-%2").arg(first).arg(last));
                         });
        QObject::connect(&library, &QAbstractItemModel::modelReset, &library,
                         [this] { events.append(QStringLiteral("reset")); });
    }
    QStringList events;
};

// Waits until no job of the library is in flight.
bool waitIdle(const AssetLibrary& library)
{
    // qWaitFor processes events while it polls, so results can be delivered during the wait. It
    // returns as soon as the library is idle and false after 60 seconds, which is why callers wrap
    // it in QVERIFY.
    return QTest::qWaitFor([&library] { return AssetLibraryTestAccess::isIdle(library); }, 60000);
}

// A library over its own project, checked by a fatal model tester throughout.
struct CheckedLibrary
{
    // The constructor body runs after all members are built, so the tester is already watching
    // when the project is set.
    CheckedLibrary() { library.setProject(&project); }
    // Members are destroyed in reverse order: the tester goes before the library it watches, and
    // the library before the project it points to. Reordering them would break that.
    ornik::Project project;
    AssetLibrary library;
    QAbstractItemModelTester tester{&library, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// The roles of the single dataChanged that follows the first reading of a file, as EventLog writes
// them. picturesAreMadeOnlyWhenMissing shows the last two apart: 264 comes alone when just the
// filmstrip changes, and 263,264 when the thumbnail is made again. A new or renumbered role in the
// model changes this text.
const QString kFilledRoles = QStringLiteral("258,259,260,261,262,263,264");

} // namespace

// Each test builds its own project, library and temporary folder, so the tests do not depend on
// their order. What they share on disk is the folder of generated media and the thumbnail cache.
class TestAssetLibraryImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Has to come before writableLocation is asked: test mode redirects that path, and the
        // recursive delete below would otherwise hit the real cache folder.
        QStandardPaths::setTestModeEnabled(true);
        // This test's own thumbnail folder: start without pictures of earlier runs.
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails"))
            .removeRecursively();
        // When a check fails in initTestCase, QtTest runs none of the test functions. A machine
        // that cannot build these files therefore shows one clear failure here instead of many
        // later ones.
        QVERIFY(!MediaFixtures::hdVideoWithAac().isEmpty());
        QVERIFY(!silentVideo().isEmpty());
        QVERIFY(!mp3WithJpegCover().isEmpty());
        QVERIFY(!pngWithAlpha().isEmpty());
        QVERIFY(!turnedJpeg().isEmpty());
        QVERIFY(!twoPicturesTwoSounds().isEmpty());
        QVERIFY(!MediaFixtures::stillStretchRecording().isEmpty());
    }

    void addingRowsNeedsNoMediaWork()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The suffixes are in capitals or unknown on purpose. The kinds checked below are those a
        // row has before its file is read, so they have to come from the name without regard to
        // case.
        const QString mp3 = placeFile(dir, QStringLiteral("clip.MP3"), mp3WithJpegCover());
        const QString jpeg = placeFile(dir, QStringLiteral("clip.JPEG"), turnedJpeg());
        const QString xyz = placeFile(dir, QStringLiteral("clip.xyz"), {}, kSrtText);
        QVERIFY(!mp3.isEmpty() && !jpeg.isEmpty() && !xyz.isEmpty());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        // Relative paths are part of the test, so the process changes its working folder. The old
        // one is kept and set again at the end, because it applies to the whole process and later
        // tests run in it.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));

        CheckedLibrary checked;
        AssetLibrary& library = checked.library;
        EventLog log(library);
        QSignalSpy counts(&library, &AssetLibrary::countChanged);

        // A folder by absolute and by relative path, a missing file and an empty string: none of
        // them may add a row, emit a model signal or start a job.
        library.importFiles({dir.filePath(QStringLiteral("folder")), dir.filePath(QStringLiteral("missing.mp4")),
                             QStringLiteral("folder"), QString()});
        library.importUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("folder"))), QUrl()});
        QCOMPARE(library.count(), 0);
        QVERIFY(log.events.isEmpty());
        QCOMPARE(AssetLibraryTestAccess::jobsStarted(library), 0);

        // Three spellings of one file, relative, absolute and with "./", have to end as one row
        // and one reading.
        library.importFiles({QStringLiteral("clip.MP3")});
        library.importFiles({mp3, QStringLiteral("./clip.MP3")});
        QCOMPARE(library.count(), 1);
        QCOMPARE(AssetLibraryTestAccess::importJobsStarted(library), 1);

        // Covers a scheme in capitals and a URL without any scheme, which is taken as a relative
        // path. Both have to give the same absolute paths as the plain calls.
        library.importUrls({QUrl(QStringLiteral("FILE://") + jpeg), QUrl(QStringLiteral("clip.xyz"))});
        // The files of one call come as one insertion.
        QCOMPARE(library.count(), 3);
        // Two count changes for three calls that named usable files: the repeated clip.MP3 in the
        // second call emits nothing.
        QCOMPARE(counts.size(), 2);
        QCOMPARE(log.events, (QStringList{"inserted:0", "inserted:1-2"}));
        QCOMPARE(AssetLibraryTestAccess::importJobsStarted(library), 3);

        const QStringList paths{mp3, jpeg, xyz};
        // .MP3 gives audio, .JPEG gives image, and the unknown .xyz falls to video.
        const QStringList kinds{"audio", "image", "video"};
        for (int row = 0; row < 3; ++row) {
            const QVariantMap asset = library.assetAt(row);
            QCOMPARE(asset.value("path").toString(), paths.at(row));
            QCOMPARE(asset.value("name").toString(), QFileInfo(paths.at(row)).fileName());
            QCOMPARE(asset.value("kind").toString(), kinds.at(row));
            QCOMPARE(asset.value("duration").toString(), QString());
            QCOMPARE(asset.value("durationSeconds").toDouble(), 0.0);
            QCOMPARE(asset.value("thumbnailPath").toString(), QString());
            QCOMPARE(library.assetIdAt(row).size(), 36);
            // False here means that the file has not been read, which is different from a file
            // known to have no sound. No event has been processed since the import, so the row
            // still has to be in this state.
            QVERIFY(!library.assetAtIndex(row)->hasAudioKnown);
        }
        QVERIFY(waitIdle(library));
        // Read as subtitles alone, the file leaves the library.
        QCOMPARE(library.count(), 2);
        // The row that left was the last one, so the JPEG is still in row 1.
        QCOMPARE(library.assetAt(1).value("path").toString(), jpeg);
        QVERIFY(QDir::setCurrent(previous));
    }

    void importResults_data()
    {
        // The values streamed into each newRow follow the order of these columns, and their types
        // have to match exactly, or QFETCH stops the test.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<bool>("hasAudio");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        // 0: no thumbnail; 1: filmstrip = thumbnail; 2: a separate filmstrip strip.
        QTest::addColumn<int>("pictures");

        QTest::newRow("video with sound") << MediaFixtures::hdVideoWithAac() << "clip.mp4" << "video"
                                          << QSize(1920, 1080) << 25.0 << "h264" << "00:02" << true << 48000 << 2 << 2;
        QTest::newRow("video without sound") << silentVideo() << "silent.mp4" << "video" << QSize(320, 240) << 25.0
                                             << "h264" << "00:02" << false << 0 << 0 << 2;
        QTest::newRow("widescreen PAL takes its shown width") << widescreenPal() << "pal.mp4" << "video"
                                                              << QSize(1024, 576) << 25.0 << "h264" << "00:02" << false
                                                              << 0 << 0 << 2;
        // The cover is a video stream inside the file, yet the kind stays audio and size, rate and
        // pictures stay empty. A reader that took the cover for a film would fail here.
        QTest::newRow("mp3 with cover art") << mp3WithJpegCover() << "clip.mp3" << "audio" << QSize(0, 0) << 0.0
                                            << "mp3" << "00:02" << true << 44100 << 1 << 0;
        QTest::newRow("png with alpha") << pngWithAlpha() << "alpha.png" << "image" << QSize(48, 24) << 0.0 << ""
                                        << "" << false << 0 << 0 << 1;
        // The file stores 64 x 32; the expected size is the turned one, 32 x 64.
        QTest::newRow("jpeg turned by its orientation") << turnedJpeg() << "clip.JPEG" << "image" << QSize(32, 64)
                                                        << 0.0 << "" << "" << false << 0 << 0 << 1;
        // The second picture (160 x 120 at 30 fps) and the second sound (48 kHz, 6 channels)
        // differ from the first in every checked value, so choosing the wrong stream cannot go
        // unnoticed.
        QTest::newRow("two of each: the first picture and sound") << twoPicturesTwoSounds() << "two.mp4"
                                                                 << "video" << QSize(320, 240) << 25.0 << "h264"
                                                                 << "00:02" << true << 44100 << 1 << 2;
        QTest::newRow("variable rate with a still stretch: its usual frame step")
            << MediaFixtures::stillStretchRecording() << "screen.mp4" << "video" << QSize(320, 240) << 30.0 << "h264"
            << "00:02" << false << 0 << 0 << 2;
    }
    void importResults()
    {
        QFETCH(QString, source);
        QFETCH(QString, fileName);
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QFETCH(double, fps);
        QFETCH(QString, codec);
        QFETCH(QString, duration);
        QFETCH(bool, hasAudio);
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(int, pictures);

        QTemporaryDir dir;
        // The bytes are written only for a row whose source is empty; the rows above all name a
        // file to copy.
        const QString path = placeFile(dir, fileName, source, QByteArray("not a picture\n"));
        QVERIFY(!path.isEmpty());

        CheckedLibrary checked;
        AssetLibrary& library = checked.library;
        library.importFiles({path});
        QCOMPARE(library.count(), 1);
        // Taken before the file is read, so that the comparison below proves the reading keeps the
        // id.
        const QString id = library.assetIdAt(0);
        // Connected after the import call, so the insertion of the row is not in the log and the
        // exact comparison below covers the reading alone.
        EventLog log(library);
        QTRY_VERIFY_WITH_TIMEOUT(!log.events.isEmpty(), 60000);
        QVERIFY(waitIdle(library));
        // One reading has to reach the views as exactly one dataChanged with all filled roles,
        // followed by one metadata signal. Splitting it into several updates would fail here.
        QCOMPARE(log.events, (QStringList{"changed:0:" + kFilledRoles, "metadata:" + id}));

        const ornik::MediaAsset* asset = library.assetAtIndex(0);
        QCOMPARE(asset->id, id);
        QCOMPARE(asset->name, fileName);
        QCOMPARE(asset->path, path);
        QCOMPARE(ornik::mediaKindToString(asset->kind), kind);
        QCOMPARE(QSize(asset->width, asset->height), size);
        QCOMPARE(asset->fps, fps);
        QCOMPARE(asset->codecName, codec);
        QCOMPARE(asset->duration, duration);
        QVERIFY(asset->hasAudioKnown);
        QCOMPARE(asset->hasAudio, hasAudio);
        QCOMPARE(asset->sampleRate, sampleRate);
        QCOMPARE(asset->channels, channels);
        // A still picture has neither a duration text nor microseconds. The others may run up to
        // 0.2 s over their 2 s, since sound is coded in whole frames and can end a little later
        // than the picture.
        if (duration.isEmpty())
            QCOMPARE(asset->durationUs, 0);
        else
            QVERIFY(asset->durationUs >= 2000000 && asset->durationUs < 2200000);
        if (pictures == 0) {
            QCOMPARE(asset->thumbnailPath, QString());
            QCOMPARE(asset->filmstripPath, QString());
        } else {
            QVERIFY(QFileInfo(asset->thumbnailPath).size() > 128);
            // Compares two truth values: with pictures 1 both paths have to be the same file, with
            // pictures 2 they have to differ.
            QCOMPARE(asset->filmstripPath == asset->thumbnailPath, pictures == 1);
            QVERIFY(QFileInfo(asset->filmstripPath).size() > 128);
        }
        // The strip has one fixed size whatever the shape of the film: 1920 x 1080, 1024 x 576 and
        // 320 x 240 sources all give 960 x 68.
        if (pictures == 2)
            QCOMPARE(QImage(asset->filmstripPath).size(), QSize(960, 68));

        // Asking again finds everything present.
        const int jobs = AssetLibraryTestAccess::jobsStarted(library);
        library.ensureAllMedia();
        // With pictures on disk no job starts. The MP3 has none, so it is tried once more, giving
        // jobs + 1; that attempt finds nothing new, and the log stays at its two entries.
        QCOMPARE(AssetLibraryTestAccess::jobsStarted(library), jobs + (pictures == 0 ? 1 : 0));
        QVERIFY(waitIdle(library));
        QCOMPARE(log.events.size(), 2);
    }

    // A picture is imported only when its header reads and Qt can allocate it, at its whole size or
    // reduced while decoding (PNG, JPEG): the others leave the library, and the call names each with its
    // reason; only the good pictures count as imported.
    void refusedPicturesAreNamed()
    {
        const QString huge = hugePng();
        QVERIFY(!huge.isEmpty());
        // TIFF decodes only at its whole size.
        const QString hugeTiff = TestMedia::make(QStringLiteral("huge-9000x6000.tiff"),
                                                 {"-f", "lavfi", "-i", "color=black:s=9000x6000", "-frames:v", "1",
                                                  "-pix_fmt", "rgb24", "-compression_algo", "deflate"});
        QVERIFY(!hugeTiff.isEmpty());
        QTemporaryDir dir;
        QByteArray noise(4096, Qt::Uninitialized);
        // A fixed formula gives the same noise in every run, beginning with 13 and 151. The
        // remainder is at most 250, so the byte 0xFF that starts every JPEG marker never occurs
        // and no decoder can find a picture in it.
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        const QStringList paths{placeFile(dir, "empty.png", {}, QByteArray()),
                                placeFile(dir, "text.png", {}, "not a picture\n"),
                                placeFile(dir, "noise.jpg", {}, noise),
                                placeFile(dir, "huge.png", huge),
                                placeFile(dir, "huge.tiff", hugeTiff),
                                placeFile(dir, "good.png", pngWithAlpha())};
        // placeFile returns an empty string on failure, so one check covers all six files.
        QVERIFY(!paths.contains(QString()));
        CheckedLibrary checked;
        AssetLibrary& library = checked.library;
        // Both signals write into one list, so the comparison also proves that the refusals are
        // told before the call is reported as finished.
        QStringList events;
        connect(&library, &AssetLibrary::importRefused, this, [&](int, const QStringList& refusals) {
            // The files are read by separate jobs, so the test does not depend on the order in
            // which the refusals were collected.
            QStringList sorted = refusals;
            sorted.sort();
            events.append(QStringLiteral("refused:") + sorted.join('|'));
        });
        // The row count is taken inside the handler: refused rows have to be gone already when the
        // outcome is told.
        connect(&library, &AssetLibrary::importFinished, this, [&](int, int requested, int added, int known) {
            events.append(QStringLiteral("finished:%1:%2:%3:%4").arg(requested).arg(added).arg(known).arg(library.count()));
        });
        // The limit is part of the expected message, so it is read from Qt instead of being
        // written down here. Zero would mean no limit at all, and then nothing would be refused
        // for its size.
        const qint64 limit = QImageReader::allocationLimit();
        QVERIFY(limit > 0 && limit < 1024);
        library.importFiles(paths);
        QVERIFY(QTest::qWaitFor([&] { return events.size() == 2; }, 60000));
        const QString unreadable = QStringLiteral(": not a picture that can be read");
        // The refusals in sorted order, joined by "|", then the outcome: 6 files asked for, 2
        // added, 0 known, 2 rows left. The 16384 x 16384 PNG is one of the two, since it can be
        // reduced while decoding, while the smaller TIFF cannot.
        QCOMPARE(events, (QStringList{
                             QStringLiteral("refused:empty.png") + unreadable
                                 + QStringLiteral("|huge.tiff: 9000 \u00d7 6000 pixels is larger than the %1 MB a "
                                                  "picture may take|noise.jpg")
                                       .arg(limit)
                                 + unreadable + QStringLiteral("|text.png") + unreadable,
                             QStringLiteral("finished:6:2:0:2")}));
        // Sorted so that the check is about which pictures stayed and not about their rows.
        QStringList names{library.assetAt(0).value("name").toString(), library.assetAt(1).value("name").toString()};
        names.sort();
        QCOMPARE(names, (QStringList{"good.png", "huge.png"}));
        QCOMPARE(checked.project.assets.size(), 2);
    }

    // A media file that cannot be used is named with the reason, as a refused picture is.
    void unreadableMediaIsNamed_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        const QString unreadable = QStringLiteral("not a video or sound file that can be read; it may be damaged or "
                                                  "incomplete");
        // An MP4 cut off before its index, which the muxer writes at the end.
        QFile whole(silentVideo());
        QVERIFY(whole.open(QIODevice::ReadOnly));
        // Half of a valid file: it begins like a real MP4, so the refusal has to come from reading
        // it and not from its first bytes or its suffix.
        const QByteArray cut = whole.readAll().left(whole.size() / 2);
        QTest::newRow("empty") << "empty.mp4" << QByteArray() << QStringLiteral("the file is empty");
        QTest::newRow("text") << "notes.mkv" << QByteArray("not a video\n") << unreadable;
        QTest::newRow("cut before its index") << "cut.mp4" << cut << unreadable;
        // A WAV header whose data chunk is empty: 48 kHz stereo 16-bit, no samples.
        QByteArray wav("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x80\xbb\0\0\0\xee\x02\0\x04\0\x10\0data\0\0\0\0", 44);
        // The header array above is given its length of 44 explicitly, because it contains zero
        // bytes and would otherwise end at the first of them.
        QTest::newRow("sound without samples") << "silence.wav" << wav << QStringLiteral("the file holds no sound");
        // Streams FFmpeg reads, none of them pictures or sound: a row of them would never show.
        const QString nothingToShow = QStringLiteral("the file holds neither video nor sound");
        QTest::newRow("subtitle text") << "clip.xyz" << kSrtText << nothingToShow;
        QFile subtitlesOnly(subtitleOnlyMatroska());
        QVERIFY(subtitlesOnly.open(QIODevice::ReadOnly));
        QTest::newRow("subtitles alone in matroska") << "captions.mkv" << subtitlesOnly.readAll() << nothingToShow;
    }
    void unreadableMediaIsNamed()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = placeFile(dir, fileName, {}, bytes);
        QVERIFY(!path.isEmpty());
        CheckedLibrary checked;
        AssetLibrary& library = checked.library;
        QSignalSpy refused(&library, &AssetLibrary::importRefused);
        QSignalSpy finished(&library, &AssetLibrary::importFinished);
        const int importId = library.importFiles({path});
        // Waits for the finished signal because it comes after the refusal. Once it has arrived,
        // the checks on the refusal need no wait of their own.
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 1; }, 60000));
        QCOMPARE(refused.size(), 1);
        // The id returned by importFiles ties both signals to this call, so a caller with several
        // imports running can tell their outcomes apart.
        QCOMPARE(refused.at(0).at(0).toInt(), importId);
        QCOMPARE(refused.at(0).at(1).toStringList(), QStringList{fileName + QStringLiteral(": ") + reason});
        // Asked for 1, added 0, known 0: a refused file is found by subtraction and has no count
        // of its own.
        QCOMPARE(finished.at(0), (QVariantList{importId, 1, 0, 0}));
        QCOMPARE(library.count(), 0);
    }

    // A file whose name is in another encoding than UTF-8 (here Latin-1 "café.mp4", or "clip.mp4" in the
    // folder "Vidéos") cannot be named by Qt: a drop of it is refused with that reason, also where a file
    // of the name Qt reads it as ("caf\uFFFD.mp4") exists and would be opened instead; the other files of
    // the drop are imported.
    void namesThatAreNoUtf8AreRefused_data()
    {
        // The names travel as bytes because a QString cannot hold them: 0xE9 followed by a dot is
        // not valid UTF-8 and would become the replacement character.
        QTest::addColumn<QByteArray>("folderName"); // a folder made in the test's folder; empty: none
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<bool>("lookalike");
        QTest::addColumn<QString>("refusal");
        const QString fileReason = QString::fromUtf8("caf\xEF\xBF\xBD.mp4: its name is not UTF-8 text, so it cannot "
                                                     "be opened; rename the file to import it");
        QTest::newRow("alone") << QByteArray() << QByteArray("caf\xe9.mp4") << false << fileReason;
        QTest::newRow("beside the file Qt would read it as") << QByteArray() << QByteArray("caf\xe9.mp4") << true
                                                             << fileReason;
        QTest::newRow("in a folder of such a name") << QByteArray("Vid\xe9os") << QByteArray("clip.mp4") << false
                                                    << QStringLiteral("clip.mp4: its folder's name is not UTF-8 text, "
                                                                      "so it cannot be opened; rename the folder to "
                                                                      "import it");
    }
    void namesThatAreNoUtf8AreRefused()
    {
        QFETCH(QByteArray, folderName);
        QFETCH(QByteArray, fileName);
        QFETCH(bool, lookalike);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        // The path is put together as bytes from here on, since passing it through a QString would
        // change the name under test.
        const QByteArray folder = QFile::encodeName(dir.path()) + (folderName.isEmpty() ? "" : "/" + folderName);
        // The plain system call takes the bytes as they are, where QDir would encode a QString
        // again. For the same reason the file below is written with fopen and not with QFile.
        QVERIFY(folderName.isEmpty() || ::mkdir(folder.constData(), 0700) == 0);
        const QByteArray rawPath = folder + "/" + fileName;
        QFile source(silentVideo());
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        FILE* raw = std::fopen(rawPath.constData(), "wb");
        QVERIFY(raw);
        QCOMPARE(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), raw), size_t(bytes.size()));
        std::fclose(raw);
        // Decoding the raw path turns the bad byte into U+FFFD, and a real video is placed under
        // that name. If the library merely tried to open the decoded name, it would succeed and
        // import the wrong file.
        if (lookalike)
            QVERIFY(!placeFile(dir, QFileInfo(QString::fromUtf8(rawPath)).fileName(), silentVideo()).isEmpty());
        const QString good = placeFile(dir, "good.mp4", silentVideo());
        QVERIFY(!good.isEmpty());

        // As a file manager's drop names it: the bytes percent-encoded.
        const QUrl dropped = QUrl::fromEncoded("file://" + rawPath.toPercentEncoding("/"));
        CheckedLibrary checked;
        AssetLibrary& library = checked.library;
        QSignalSpy refused(&library, &AssetLibrary::importRefused);
        QSignalSpy finished(&library, &AssetLibrary::importFinished);
        const int importId = library.importUrls({dropped, QUrl::fromLocalFile(good)});
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 1; }, 60000));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.at(0).at(1).toStringList(), QStringList{refusal});
        // Two asked for, one added, none known: the refused name does not keep the good file of
        // the same drop from being imported.
        QCOMPARE(finished.at(0), (QVariantList{importId, 2, 1, 0}));
        QCOMPARE(library.count(), 1);
        QCOMPARE(library.assetAt(0).value("path").toString(), good);
        // Removed by the same raw bytes that made it, because Qt cannot name the file when the
        // temporary folder is cleaned up. The file goes first, as rmdir takes only an empty
        // folder.
        QVERIFY(::unlink(rawPath.constData()) == 0);
        QVERIFY(folderName.isEmpty() || ::rmdir(folder.constData()) == 0);
    }

    // A file replaced under the same name gets new pictures when they are asked for, and is read again
    // when it is imported again; a replacement that does not read leaves the asset as it was and is named.
    void replacedFileIsReadAgain()
    {
        // Differs from silentVideo in size, duration and sound, so each value left over from the
        // first file shows up in the checks.
        const QString longer = TestMedia::make(QStringLiteral("replacement-640x360-4s.mp4"),
                                               lavfi(QStringLiteral("testsrc2=s=640x360:r=25:d=4"))
                                                   + lavfi(QStringLiteral("sine=d=4"))
                                                   + QStringList{"-c:v", "libx264", "-preset", "ultrafast",
                                                                 "-pix_fmt", "yuv420p", "-c:a", "aac"});
        QVERIFY(!longer.isEmpty());
        QTemporaryDir dir;
        const QString path = placeFile(dir, QStringLiteral("clip.mp4"), silentVideo());
        // Each replacement gets a modification time further ahead, 2 s for the first and 4 s for
        // the second. The files are swapped within moments, and without this their times could be
        // too close to tell the versions apart.
        int secondsLater = 0;
        const auto replaceWith = [&](const QString& source, const QByteArray& bytes) {
            // The old file has to go first, because the copy in placeFile fails on an existing
            // target.
            QFile::remove(path);
            if (placeFile(dir, QStringLiteral("clip.mp4"), source, bytes).isEmpty())
                return false;
            QFile file(path);
            secondsLater += 2;
            // Setting the time needs an open file, and ReadWrite opens it without truncating what
            // was just placed.
            return file.open(QIODevice::ReadWrite)
                   && file.setFileTime(QDateTime::currentDateTime().addSecs(secondsLater),
                                       QFileDevice::FileModificationTime);
        };
        CheckedLibrary checked;
        AssetLibrary& library = checked.library;
        QSignalSpy finished(&library, &AssetLibrary::importFinished);
        QSignalSpy refused(&library, &AssetLibrary::importRefused);
        library.importFiles({path});
        QVERIFY(waitIdle(library));
        // A copy, not the pointer: the asset in the library is changed by the later readings, and
        // this one is the state to compare with.
        const ornik::MediaAsset first = *library.assetAtIndex(0);
        QCOMPARE(QSize(first.width, first.height), QSize(320, 240));

        // Unchanged: known, and nothing is read again.
        library.importFiles({path});
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 2; }, 5000));
        // mid(1) drops the import id, leaving asked for, added and known. The job counter below
        // stays at 1, so knowing an unchanged file costs no second reading.
        QCOMPARE(finished.last().mid(1), (QVariantList{1, 0, 1}));
        QCOMPARE(AssetLibraryTestAccess::jobsStarted(library), 1);

        QVERIFY(replaceWith(longer, {}));
        // Asks for pictures only. The library has to notice that the file changed although the old
        // pictures still exist, and give the new ones other paths.
        library.ensureMedia(0);
        QVERIFY(waitIdle(library));
        const QString poster = library.assetAtIndex(0)->thumbnailPath;
        QVERIFY(poster != first.thumbnailPath);
        // The 640 x 360 source is halved, which shows that the poster comes from the new file; the
        // old one had the shape 4:3.
        QCOMPARE(QImage(poster).size(), QSize(320, 180));
        QVERIFY(library.assetAtIndex(0)->filmstripPath != first.filmstripPath);

        library.importFiles({path});
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 3; }, 60000));
        // A changed file counts as known and not as added: it keeps its row and id, so whatever
        // refers to the asset by id still finds it.
        QCOMPARE(finished.last().mid(1), (QVariantList{1, 0, 1}));
        QCOMPARE(library.count(), 1);
        const ornik::MediaAsset second = *library.assetAtIndex(0);
        QCOMPARE(second.id, first.id);
        QCOMPARE(QSize(second.width, second.height), QSize(640, 360));
        QVERIFY(second.durationUs >= 4000000 && second.durationUs < 4100000);
        QCOMPARE(second.duration, QStringLiteral("00:04"));
        QVERIFY(second.hasAudio);
        // The pictures made by ensureMedia already belong to this version of the file, so reading
        // it again has to arrive at the same path.
        QCOMPARE(second.thumbnailPath, poster);

        QVERIFY(replaceWith({}, QByteArray("not a video any more\n")));
        library.importFiles({path});
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 4; }, 60000));
        // The replacement does not read, so the file counts neither as added nor as known, even
        // though its asset stays in the library with the earlier values.
        QCOMPARE(finished.last().mid(1), (QVariantList{1, 0, 0}));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().at(1).toStringList(),
                 QStringList{QStringLiteral("clip.mp4: not a video or sound file that can be read; it may be "
                                            "damaged or incomplete")});
        QCOMPARE(library.count(), 1);
        QCOMPARE(library.assetAtIndex(0)->durationUs, second.durationUs);
    }

    void unprobeableFileLeavesTheLibrary()
    {
        QTemporaryDir dir;
        // The file that fails sits in row 0, ahead of the good one. When it leaves, the video
        // moves from row 1 to row 0, so a result addressed by a remembered row number would miss
        // it.
        const QString empty = placeFile(dir, QStringLiteral("empty.xyz"), {}, QByteArray());
        const QString video = placeFile(dir, QStringLiteral("silent.mp4"), silentVideo());
        CheckedLibrary checked;
        ornik::Project& project = checked.project;
        AssetLibrary& library = checked.library;
        library.importFiles({empty, video});
        const QString emptyId = library.assetIdAt(0);
        const QString videoId = library.assetIdAt(1);
        EventLog log(library);
        QVERIFY(waitIdle(library));
        // The two jobs may end in either order, and the video's change is logged for row 1 or row
        // 0 accordingly. The test therefore looks for single entries instead of comparing the
        // whole log.
        QVERIFY(log.events.contains(QStringLiteral("removed:0")));
        QVERIFY(!log.events.contains(QStringLiteral("metadata:") + emptyId));
        QCOMPARE(library.count(), 1);
        QCOMPARE(library.assetIdAt(0), videoId);
        // The project keeps an order list and a table of assets; the removed id has to leave both.
        QCOMPARE(project.assetOrder, QStringList{videoId});
        QVERIFY(!project.assets.contains(emptyId));
        QCOMPARE(library.assetAt(0).value("kind").toString(), QStringLiteral("video"));
    }

    // One call's outcome arrives once, after the call has returned and after its new files were read:
    // new files that read fine, files already in the library (by any spelling of their path), and the
    // rest (folders, missing files, empty URLs, files that fail to read).
    void importOutcomeCountsEachKindOfFile()
    {
        QTemporaryDir dir;
        const QString known = placeFile(dir, QStringLiteral("known.mp4"), silentVideo());
        const QString video = placeFile(dir, QStringLiteral("new.mp4"), silentVideo());
        const QString png = placeFile(dir, QStringLiteral("new.png"), pngWithAlpha());
        const QString broken = placeFile(dir, QStringLiteral("broken.mp4"), {}, QByteArray());
        QVERIFY(!known.isEmpty() && !video.isEmpty() && !png.isEmpty() && !broken.isEmpty());
        CheckedLibrary checked;
        AssetLibrary& library = checked.library;
        library.importFiles({known});
        QVERIFY(waitIdle(library));

        QList<QList<int>> outcomes;
        // Stores the row count at the moment of the signal as a fifth value, which shows whether
        // the broken file's row had already gone.
        connect(&library, &AssetLibrary::importFinished, this, [&](int id, int requested, int added, int knownCount) {
            outcomes.append({id, requested, added, knownCount, library.count()});
        });
        // Eight URLs: new.mp4 and new.png are added, known.mp4 counts twice as known through its
        // two spellings, and the broken file, the folder, the missing file and the empty URL make
        // up the other four.
        const int importId = library.importUrls({QUrl::fromLocalFile(video), QUrl::fromLocalFile(known),
                                                 QUrl::fromLocalFile(dir.path() + QStringLiteral("/./known.mp4")),
                                                 QUrl::fromLocalFile(png), QUrl::fromLocalFile(broken),
                                                 QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(dir.filePath("missing.mp4")),
                                                 QUrl()});
        // Right after the call the rows are known.mp4, new.mp4, new.png and broken.mp4, since the
        // broken file has not been read yet.
        QCOMPARE(library.count(), 4);
        QVERIFY(outcomes.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return !outcomes.isEmpty(); }, 60000));
        // The broken file's row is gone by the time the outcome is told.
        QCOMPARE(outcomes, (QList<QList<int>>{{importId, 8, 2, 2, 3}}));

        // Nothing new to read: still told after the call, once.
        const int second = library.importFiles({known, dir.path()});
        QVERIFY(second != importId);
        // Even with nothing to read, the outcome must not be emitted inside the call: the caller
        // does not have the id yet and could not match it.
        QCOMPARE(outcomes.size(), 1);
        QVERIFY(QTest::qWaitFor([&] { return outcomes.size() == 2; }, 5000));
        // Of the two paths known.mp4 is known and the folder counts as neither, giving 2, 0, 1
        // with 3 rows in the library.
        QCOMPARE(outcomes.last(), (QList<int>{second, 2, 0, 1, 3}));
        // Keeps the event loop running a little longer, so that an outcome told twice would still
        // be caught.
        QTest::qWait(50);
        QCOMPARE(outcomes.size(), 2);
    }

    // A file asked for again while its first reading runs counts by that reading's result in both calls;
    // a call whose project is replaced before its files are read tells nothing.
    void importOutcomeFollowsTheReading()
    {
        QTemporaryDir dir;
        const QString broken = placeFile(dir, QStringLiteral("broken.mp4"), {}, QByteArray());
        const QString video = placeFile(dir, QStringLiteral("clip.mp4"), silentVideo());
        CheckedLibrary checked;
        AssetLibrary& library = checked.library;
        QSignalSpy outcomes(&library, &AssetLibrary::importFinished);
        const int first = library.importFiles({broken, video});
        // Called before any event is processed, so both files still wait for their first result.
        // No second row may appear, and this call has to wait for the same readings.
        const int again = library.importFiles({broken, video});
        QCOMPARE(library.count(), 2);
        QVERIFY(QTest::qWaitFor([&] { return outcomes.size() == 2; }, 60000));
        // The video counts as added for the call that brought it in and as known for the one that
        // repeated it. The broken file counts in neither, although it had a row when the second
        // call was made.
        QCOMPARE(outcomes.at(0), (QVariantList{first, 2, 1, 0}));
        QCOMPARE(outcomes.at(1), (QVariantList{again, 2, 0, 1}));
        QCOMPARE(library.count(), 1);

        outcomes.clear();
        const QString other = placeFile(dir, QStringLiteral("other.mp4"), silentVideo());
        // other.mp4 is new, so this call has a reading to wait for when the project is replaced.
        library.importFiles({other, video});
        ornik::Project next;
        library.setProject(&next);
        // Lets the jobs in the global pool run to their end first, then processes events. A late
        // outcome would be delivered in that time, so an empty list means that it was dropped.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        QCOMPARE(outcomes.size(), 0);
        // `next` is declared after the library and so destroyed before it. Setting the old project
        // again keeps the library from pointing to a project that is gone.
        library.setProject(&checked.project);
    }

    void picturesAreMadeOnlyWhenMissing()
    {
        QTemporaryDir dir;
        const QString video = placeFile(dir, QStringLiteral("silent.mp4"), silentVideo());
        const QString png = placeFile(dir, QStringLiteral("alpha.png"), pngWithAlpha());
        CheckedLibrary checked;
        AssetLibrary& library = checked.library;
        library.importFiles({video, png});
        QVERIFY(waitIdle(library));
        const ornik::MediaAsset videoAsset = *library.assetAtIndex(0);

        // Pictures on disk: nothing to do for video and image rows.
        int thumbJobs = AssetLibraryTestAccess::thumbJobsStarted(library);
        library.ensureAllMedia();
        library.ensureMedia(0);
        // With two rows, 5 and -1 are outside the list; both have to be ignored without a job.
        library.ensureMedia(5);
        library.ensureMedia(-1);
        QCOMPARE(AssetLibraryTestAccess::thumbJobsStarted(library), thumbJobs);

        // Both pictures of the video gone: two quick calls start one job, which makes both again.
        QVERIFY(QFile::remove(videoAsset.thumbnailPath));
        QVERIFY(QFile::remove(videoAsset.filmstripPath));
        // The second call comes while the first job is still in flight and has to join it instead
        // of starting another.
        library.ensureMedia(0);
        library.ensureMedia(0);
        QCOMPARE(AssetLibraryTestAccess::thumbJobsStarted(library), thumbJobs + 1);
        QVERIFY(waitIdle(library));
        QVERIFY(QFileInfo(videoAsset.thumbnailPath).size() > 128);
        QVERIFY(QFileInfo(videoAsset.filmstripPath).size() > 128);
        // The whole asset equals its earlier copy, so the pictures were made again under the same
        // paths and nothing else was touched.
        QCOMPARE(*library.assetAtIndex(0), videoAsset);

        // An image whose filmstrip is not its thumbnail takes the thumbnail, without a job.
        thumbJobs = AssetLibraryTestAccess::thumbJobsStarted(library);
        // Writes straight into the asset without any signal, as if a project had been loaded with
        // a filmstrip path that does not match its thumbnail.
        library.assetAtIndex(1)->filmstripPath = dir.filePath(QStringLiteral("elsewhere.jpg"));
        EventLog log(library);
        library.refreshMediaAt(1);
        // Only role 264 is reported, at once and without a metadata signal, since a path is copied
        // and no file is read.
        QCOMPARE(log.events, QStringList{QStringLiteral("changed:1:264")});
        QCOMPARE(library.filmstripAt(1), library.thumbnailAt(1));
        QCOMPARE(AssetLibraryTestAccess::thumbJobsStarted(library), thumbJobs);

        // A missing thumbnail is made again and reported.
        const QString thumbnail = library.thumbnailAt(1);
        // This path never existed, so the thumbnail counts as missing although the real one is
        // still in the cache. The job has to lead back to that first path.
        library.assetAtIndex(1)->thumbnailPath = dir.filePath(QStringLiteral("gone.jpg"));
        library.refreshMediaAt(1);
        QVERIFY(waitIdle(library));
        QCOMPARE(library.thumbnailAt(1), thumbnail);
        QCOMPARE(library.filmstripAt(1), thumbnail);
        // mid(1) skips the filmstrip entry logged above. Thumbnail and filmstrip come in one
        // change, because for an image they are the same file.
        QCOMPARE(log.events.mid(1), (QStringList{"changed:1:263,264", "metadata:" + library.assetIdAt(1)}));
    }

    void audioPresenceIsProbedOnce()
    {
        ornik::Project project;
        ornik::MediaAsset withSound;
        withSound.id = QStringLiteral("with-sound");
        withSound.path = MediaFixtures::hdVideoWithAac();
        withSound.kind = ornik::MediaKind::Video;
        // Copied from the first asset, so the two differ only in id and file and any difference in
        // the results comes from the media.
        ornik::MediaAsset silent = withSound;
        silent.id = QStringLiteral("silent");
        silent.path = silentVideo();
        project.addAsset(withSound);
        project.addAsset(silent);
        AssetLibrary library;
        library.setProject(&project);
        EventLog log(library);
        // The assets were put into the project directly and have never been read. Three requests
        // for two assets start two jobs, as the repeated one is already in flight.
        library.ensureAudioPresence(withSound.id);
        library.ensureAudioPresence(silent.id);
        library.ensureAudioPresence(silent.id);
        QCOMPARE(AssetLibraryTestAccess::audioProbeJobsStarted(library), 2);
        QVERIFY(log.events.isEmpty());
        QVERIFY(waitIdle(library));
        // The probes may end in either order, so the entries are sorted. A probe emits only the
        // metadata signal, with no dataChanged beside it.
        log.events.sort();
        QCOMPARE(log.events, (QStringList{"metadata:silent", "metadata:with-sound"}));

        const ornik::MediaAsset* a = project.asset(withSound.id);
        QVERIFY(a->hasAudioKnown && a->hasAudio);
        QCOMPARE(a->sampleRate, 48000);
        QCOMPARE(a->channels, 2);
        const ornik::MediaAsset* b = project.asset(silent.id);
        // Known and without sound is a result of its own. If it were stored like "not known", the
        // calls below would probe the silent file again each time.
        QVERIFY(b->hasAudioKnown && !b->hasAudio);
        QCOMPARE(b->sampleRate, 0);

        library.ensureAudioPresence(withSound.id);
        library.ensureAudioPresence(silent.id);
        QCOMPARE(AssetLibraryTestAccess::audioProbeJobsStarted(library), 2);
        QCOMPARE(log.events.size(), 2);
    }

    void loadedPicturesMissingOnDiskAreMadeAgain()
    {
        QTemporaryDir dir;
        const QString png = placeFile(dir, QStringLiteral("alpha.png"), pngWithAlpha());
        ornik::Project project;
        AssetLibrary library;
        library.setProject(&project);
        // The row names pictures that are not on disk. Loading has to notice this by itself, as
        // the counter below is checked without any ensureMedia call in between.
        library.loadFromJsonArray(QJsonArray{QJsonObject{{"id", "p"},
                                                         {"kind", "image"},
                                                         {"path", png},
                                                         {"thumbnailPath", dir.filePath("missing.jpg")},
                                                         {"filmstripPath", dir.filePath("missing.jpg")}}});
        QCOMPARE(AssetLibraryTestAccess::thumbJobsStarted(library), 1);
        // Connected after loading is early enough, since the job's result can arrive only once
        // events are processed.
        QSignalSpy metadata(&library, &AssetLibrary::assetMetadataChanged);
        QVERIFY(waitIdle(library));
        QCOMPARE(metadata.size(), 1);
        QVERIFY(QFileInfo(library.thumbnailAt(0)).size() > 128);
        QCOMPARE(library.filmstripAt(0), library.thumbnailAt(0));
    }

    void lateResultsOfAnEarlierProjectAreDropped()
    {
        QTemporaryDir dir;
        const QString video = placeFile(dir, QStringLiteral("clip.mp4"), MediaFixtures::hdVideoWithAac());
        ornik::Project first;
        AssetLibrary library;
        library.setProject(&first);
        library.importFiles({video});
        const QString id = first.assetOrder.value(0);
        // Starts a second kind of job beside the import, so that late results of both kinds are
        // tested against the change of project.
        library.ensureAudioPresence(id);
        QCOMPARE(AssetLibraryTestAccess::jobsStarted(library), 2);

        // The next project holds another asset and one of the same id elsewhere (a reopened bundle).
        ornik::Project second;
        ornik::MediaAsset kept;
        // This asset shares the path with the running jobs and the next one shares the id. A late
        // result matched by path alone or by id alone would be written into one of them.
        kept.id = QStringLiteral("kept");
        kept.path = video;
        second.addAsset(kept);
        ornik::MediaAsset moved;
        moved.id = id;
        moved.path = dir.filePath(QStringLiteral("elsewhere/clip.mp4"));
        second.addAsset(moved);
        const ornik::Project secondBefore = second;
        library.setProject(&second);
        // Changing the project has to make the library forget its jobs at once, even if their
        // threads are still working.
        QVERIFY(AssetLibraryTestAccess::isIdle(library));
        EventLog log(library);

        // waitForDone blocks without processing events; the qWait after it gives finished results
        // the chance to be delivered. Only then does an empty log mean that they were dropped.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        QVERIFY(log.events.isEmpty());
        QCOMPARE(second.assets, secondBefore.assets);
        QCOMPARE(second.assetOrder, secondBefore.assetOrder);
        // The first project is not written either: its row stays as the import left it.
        QCOMPARE(first.assets.size(), 1);
        // The old project is still alive here, so a result written to it would show as known
        // sound.
        QVERIFY(!first.assets.begin()->hasAudioKnown);
        QVERIFY(AssetLibraryTestAccess::isIdle(library));
    }

    void modelStaysConsistentThroughEveryChange()
    {
        QTemporaryDir dir;
        // The names and kinds are chosen for the two sorts: "A.png" comes first by name and
        // "a.wav" first by kind, while import order starts with "b.mp4". The empty file brings a
        // removal into the sequence.
        const QStringList paths{placeFile(dir, QStringLiteral("b.mp4"), silentVideo()),
                                placeFile(dir, QStringLiteral("empty.xyz"), {}, QByteArray()),
                                placeFile(dir, QStringLiteral("a.wav"), MediaFixtures::wavAudio()),
                                placeFile(dir, QStringLiteral("A.png"), pngWithAlpha())};
        ornik::Project project;
        AssetLibrary library;
        // The test's main check: the tester follows every insertion, removal, sort and reset below
        // and aborts the run at the first signal that does not fit the model's state.
        QAbstractItemModelTester tester(&library, QAbstractItemModelTester::FailureReportingMode::Fatal);
        library.setProject(&project);
        library.importFiles(paths);
        // Asked for while the imports are still being read, so picture requests and the removal of
        // the empty file overlap.
        library.ensureAllMedia();
        QVERIFY(waitIdle(library));
        QCOMPARE(library.count(), 3);
        library.sortByName();
        QCOMPARE(library.assetAt(0).value("name").toString(), QStringLiteral("A.png"));
        library.sortByKind();
        QCOMPARE(library.assetAt(0).value("name").toString(), QStringLiteral("a.wav"));
        const QJsonArray saved = library.toJsonArray();

        const ornik::Project before = project;
        // The project is changed behind the library's back, which leaves its rows out of date
        // until reloadRows takes them over. Both a shorter and a longer order are tried.
        project.assetOrder.removeLast();
        library.reloadRows();
        QCOMPARE(library.count(), 2);
        project = before;
        library.reloadRows();
        library.clear();
        QCOMPARE(library.count(), 0);
        library.loadFromJsonArray(saved);
        // Loading what was saved has to give the same array again, including the order set by
        // sortByKind.
        QCOMPARE(library.toJsonArray(), saved);
        library.importFiles(paths);
        // Three of the paths are known from the loaded rows, and the empty file, which was removed
        // before, comes in as new: 3 + 1 = 4. It leaves again once it has been read.
        QCOMPARE(library.count(), 4);
        QVERIFY(waitIdle(library));
        QCOMPARE(library.count(), 3);
        // A library without a project is a valid state and shows no rows.
        library.setProject(nullptr);
        QCOMPARE(library.count(), 0);
    }
};

// Supplies main with an application object, which the event loops in the waits need. The moc file
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestAssetLibraryImport)
#include "tst_assetlibrary_import.moc"
