/*
 * Takes odd media files through import, project set-up, placing on the timeline, preview, waveform
 * and export, with ffmpeg and ffprobe as the outside reference. The pictures carry their own
 * proof: a single light quadrant shows orientation and transparency, and stripes spelling a frame
 * number in binary tell which frame is on screen. The table-driven tests share one fixture builder
 * keyed by the data row's name. The library is built before its controller, and an import has to
 * finish before a clip is added. Without OpenGL the tests are skipped.
 */
#include "controller/AppController.h"
#include "library/AssetLibrary.h"

#include "media/MediaThumbnail.h"
#include "media/MediaWaveform.h"
#include "model/Project.h"
#include "render/Exporter.h"
#include "render/FrameCompositor.h"
#include "render/GpuCompositor.h"

#include "GlTestMain.h"
#include "MediaFixtures.h"
#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace ornik;
using Access = AppControllerTestAccess;

namespace {

// Makes ffmpeg read a generated filter graph in place of a file. The arguments describe an input,
// so output options such as the codec have to follow them in the list.
QStringList lavfi(const QString& graph) { return {"-f", "lavfi", "-i", graph}; }

// Black with a white top-left quadrant, so a picture's turn shows in which quadrant is light.
QString cornerGraph(const QString& size, double seconds = 2)
{
    // The product of the two lt() tests acts as a logical and. 235 and 16 are white and black in
    // limited-range luma, and 128 in both chroma planes keeps the picture grey. At 25 frames a
    // second the default 2 s give 50 frames.
    return QStringLiteral("color=black:s=%1:r=25:d=%2,format=yuv420p,"
                          "geq=lum='if(lt(X,W/2)*lt(Y,H/2),235,16)':cb=128:cr=128")
        .arg(size)
        .arg(seconds);
}

const QStringList kX264{"-c:v", "libx264", "-preset", "ultrafast"};

// The light quadrant of an RGB picture: "TL", "TR", "BL", "BR"; "" when none or several are light.
QString lightQuadrant(const QImage& image)
{
    // Samples the centre of each quadrant, away from edges that scaling or compression may blur.
    // For 320 x 240 the points are (80, 60), (240, 60), (80, 180) and (240, 180).
    QString found;
    for (const auto& [name, fx, fy] : {std::tuple{"TL", 1, 1}, std::tuple{"TR", 3, 1}, std::tuple{"BL", 1, 3},
                                       std::tuple{"BR", 3, 3}}) {
        if (qGray(image.pixel(image.width() * fx / 4, image.height() * fy / 4)) > 128) {
            // A second light quadrant empties the answer, so an entirely white picture does not
            // pass for "TL".
            if (!found.isEmpty())
                return {};
            found = QString::fromLatin1(name);
        }
    }
    return found;
}

// Root mean square of the exported sound, both channels.
double soundLevel(const QString& path)
{
    // ffmpeg writes raw interleaved 32-bit floats to standard output, so one run over the array
    // takes in both channels. A failed decode or a file without samples gives -1, which a caller
    // can tell from true silence at 0.
    bool ok = false;
    const QByteArray pcm = TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-vn", "-f", "f32le", "-"}, &ok);
    const auto* samples = reinterpret_cast<const float*>(pcm.constData());
    const qsizetype count = pcm.size() / qsizetype(sizeof(float));
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return ok && count > 0 ? std::sqrt(sum / double(count)) : -1.0;
}

// Frame n of 3 s at 25 fps shows n in binary (MediaFixtures::bitCode); the sound is silent until the
// picture's frame 25 and a tone from there on.
const QStringList kCodedPictureAndLateTone{
    "-f", "lavfi", "-i",
    "color=black:s=320x240:r=25:d=3,format=yuv420p,geq=lum='16+219*mod(floor(N/pow(2\\,floor(X/40)))\\,2)':cb=128:cr=128",
    "-f", "lavfi", "-i", "aevalsrc=exprs='if(gte(t\\,1)\\,0.5*sin(2*PI*440*t)\\,0)':s=48000:d=3"};

// The code a grey picture of a bit-coded frame shows.
int codeOf(const QImage& picture)
{
    // bytesPerLine goes along because QImage may pad its rows. The stripes are 40 pixels wide with
    // the lowest bit at the left: frame 25 is 11001 in binary, so stripes 0, 3 and 4 of a
    // 320-pixel picture are light.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    return MediaFixtures::bitCode(grey.constBits(), grey.width(), grey.height(), grey.bytesPerLine());
}

// The code of the frame ffmpeg's decode shows at source time `t`: the nearest frame.
int codeAt(const MediaFixtures::ShownFrames& shown, TimeUs t)
{
    // On a tie the earlier frame stays, as a later one must be strictly nearer. With frames at
    // 480000 and 520000 us, t = 510000 gives the second. An empty list gives -1.
    qsizetype best = 0;
    for (qsizetype i = 1; i < shown.timesUs.size(); ++i) {
        if (std::abs(shown.timesUs.at(i) - t) < std::abs(shown.timesUs.at(best) - t))
            best = i;
    }
    return shown.codes.value(best, -1);
}

// Source time in microseconds of the first loud sample of `path` as the ffmpeg tool places it: from
// the file's start time, a stream that starts later padded with silence; -1 when none is loud.
TimeUs toneOnsetUs(const QString& path)
{
    bool ok = false;
    // async=1 with first_pts=0 fills the gap before a late stream with silence, so a sample's
    // position counts time from the file's start. One channel at 48000 Hz turns the index straight
    // into time: sample 48000 is 1000000 us.
    const QByteArray pcm = TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-vn", "-af", "aresample=async=1:first_pts=0",
                                                     "-ac", "1", "-ar", "48000", "-f", "f32le", "-"},
                                          &ok);
    const auto* samples = reinterpret_cast<const float*>(pcm.constData());
    for (qsizetype i = 0; ok && i < pcm.size() / qsizetype(sizeof(float)); ++i) {
        // The tone swings to 0.5 and passes 0.1 within its first quarter period, about 0.6 ms at
        // 440 Hz. Fainter codec noise ahead of it does not count as the onset.
        if (std::abs(samples[i]) > 0.1f)
            return TimeUs(i) * 1000000 / 48000;
    }
    return -1;
}

} // namespace

// Files a user imports that are not plain 16:9 H.264 with stereo sound, each driven as the user does:
// imported through the library, set up and added to the timeline by the controller's commands, shown
// by the frame compositor at a time, its waveform asked for, and exported, the export judged by
// ffprobe, its decoded pixels and its sound.
class TestUnusualMedia : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Holds the fixtures assembled here and the exported files; the directory is removed with the
    // test object.
    QTemporaryDir work;
    ControllerFixture fixture;

    // The fixture of one case; files that ffmpeg cannot write directly are made from others.
    QString media(const QString& name)
    {
        // The row names of the data functions are the keys, so a renamed row needs the same change
        // here. An unknown name falls through to the empty path at the end, which the tests report
        // as a fixture failure.
        if (name == "silent video")
            return TestMedia::make("unusual-silent.mp4", lavfi(cornerGraph("320x240")) + kX264);
        if (name == "audio only")
            return TestMedia::make("unusual-tone.m4a", lavfi("sine=f=440:r=48000:d=2") + QStringList{"-c:a", "aac"});
        if (name == "mp3 with cover art")
            return MediaFixtures::mp3WithCover();
        if (name == "white cover picture before the video")
            return MediaFixtures::withCoverFirst(media("silent video"));
        // 270 degrees counter-clockwise is 90 clockwise, which carries the light quadrant from top
        // left to top right. The 90 below turns the other way and puts it at the bottom left.
        if (name == "phone, 90 cw")
            return MediaFixtures::cornerMarkedVideo(270);
        if (name == "phone, 90 ccw")
            return MediaFixtures::cornerMarkedVideo(90);
        if (name == "phone, upside down")
            return MediaFixtures::cornerMarkedVideo(180);
        // Pixels 64/45 as wide as they are high stretch 720 stored columns to 720 * 64 / 45 = 1024
        // shown ones, the width the data table expects.
        if (name == "anamorphic PAL 16:9")
            return TestMedia::make("unusual-pal-wide.mp4", lavfi(cornerGraph("720x576") + ",setsar=64/45") + kX264);
        if (name == "10-bit 4:2:2")
            return TestMedia::make("unusual-10bit-422.mp4",
                                   lavfi(cornerGraph("320x240")) + kX264 + QStringList{"-pix_fmt", "yuv422p10le"});
        // The 4:2:0 graph is drawn at an even size and scaled to the odd one afterwards. scale
        // adjusts the pixel aspect to keep the old shape, so setsar=1 makes the pixels square
        // again. The output is 4:4:4 because libx264 refuses odd sides in 4:2:0.
        if (name == "4:4:4 at 641 x 359")
            return TestMedia::make("unusual-641x359-444.mkv", lavfi(cornerGraph("642x360"))
                                       + QStringList{"-vf", "scale=641:359,setsar=1"} + kX264
                                       + QStringList{"-pix_fmt", "yuv444p"});
        if (name == "one frame")
            return TestMedia::make("unusual-one-frame.mp4",
                                   lavfi(cornerGraph("320x240")) + QStringList{"-frames:v", "1"} + kX264);
        // The expression asks for 0.02 s between the first frames and 0.06 s from frame 25 on;
        // dividing by TB turns seconds into time base units. -fps_mode vfr keeps ffmpeg from
        // evening the gaps out to a constant rate.
        if (name == "variable frame rate")
            return TestMedia::make("unusual-vfr.mp4",
                                   lavfi(cornerGraph("320x240"))
                                       + QStringList{"-vf", "setpts='if(lt(N,25),N*0.02,0.5+(N-25)*0.06)/TB'",
                                                     "-fps_mode", "vfr"}
                                       + kX264);
        // -f wav overrides the format the file name would suggest: the extension says video, the
        // content is sound, and the import has to report the kind "audio".
        if (name == "mp4 holding a wav")
            return TestMedia::make("unusual-wav-inside.mp4",
                                   lavfi("sine=f=440:r=48000:d=2") + QStringList{"-ac", "2", "-f", "wav"});
        if (name == "mono 22.05 kHz")
            return TestMedia::make("unusual-mono-22050.wav", lavfi("sine=f=440:r=22050:d=2") + QStringList{"-ac", "1"});
        if (name == "5.1 at 22.05 kHz")
            return TestMedia::make("unusual-51-22050.m4a",
                                   lavfi("sine=f=440:r=22050:d=2,pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0")
                                       + QStringList{"-c:a", "aac"});
        if (name == "8 kHz mono")
            return TestMedia::make("unusual-mono-8000.wav", lavfi("sine=f=440:r=8000:d=2") + QStringList{"-ac", "1"});
        if (name == "384 kHz")
            return TestMedia::make("unusual-384000.wav", lavfi("sine=f=440:r=384000:d=2") + QStringList{"-ac", "2"});
        // Channels 6 and 7 carry the tone and the other six are silent, so a mix made from the
        // first two channels alone would export silence and fail the sound check.
        if (name == "7.1, sound only in the back")
            return TestMedia::make("unusual-71-back.wav", lavfi("sine=f=440:r=48000:d=2,pan=7.1|c6=c0|c7=c0"));
        if (name == "16-bit PNG")
            return TestMedia::make("unusual-16bit.png", lavfi(cornerGraph("64x64", 0.04))
                                       + QStringList{"-frames:v", "1", "-pix_fmt", "rgb48be"});
        // White everywhere, transparent but in the top-left quadrant: the black canvas shows through.
        if (name == "paletted PNG, transparent colour") {
            QImage image(64, 64, QImage::Format_Indexed8);
            // Both entries are white and differ in alpha alone. Were the transparency lost, all
            // four quadrants would be light and lightQuadrant would return an empty string instead
            // of "TL".
            image.setColorTable({qRgba(255, 255, 255, 0), qRgba(255, 255, 255, 255)});
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x)
                    image.setPixel(x, y, x < 32 && y < 32 ? 1 : 0);
            }
            const QString target = work.filePath("paletted.png");
            return image.save(target) ? target : QString();
        }
        // The frame is split because one copy yields the palette, with a slot kept for
        // transparency, and the other is drawn with it.
        if (name == "GIF, transparent colour")
            return TestMedia::make("unusual-transparent.gif",
                                   {"-f", "lavfi", "-i",
                                    "color=white:s=64x64:d=0.04,format=rgba,geq=r=255:g=255:b=255:a='if(lt(X,32)*lt(Y,32),255,0)'",
                                    "-filter_complex",
                                    "split[a][b];[a]palettegen=reserve_transparent=1[p];[b][p]paletteuse=alpha_threshold=128",
                                    "-frames:v", "1"});
        // Exif orientation 6 asks for a quarter turn clockwise on display, so the light quadrant
        // appears at the top right.
        if (name == "photo turned by its tag")
            return MediaFixtures::cornerMarkedPhoto(6);
        // Spaces, both kinds of quotes, several scripts and 120 filler letters come to about 175
        // bytes in UTF-8, inside the 255-byte limit common to file systems. QFile::copy refuses an
        // existing target, so the name can be made once per directory.
        if (name == "long name") {
            const QString source = media("silent video");
            const QString target
                = work.filePath(QString::fromUtf8("a \"quoted\" 'clip' ünïcødé 日本語 видео ") + QString(120, 'x') + ".mp4");
            return QFile::copy(source, target) ? target : QString();
        }
        // -g 25 puts key frames at frames 0, 25 and 50, which the tile check of lateStart counts
        // on. -bf 2 adds B-frames, so packets can be stored in another order than the frames are
        // shown.
        if (name == "transport stream from 10 s")
            return TestMedia::make("unusual-late-ts.ts", kCodedPictureAndLateTone + kX264
                                       + QStringList{"-g", "25", "-bf", "2", "-c:a", "aac", "-output_ts_offset", "10"});
        if (name == "camera M2TS")
            return TestMedia::make("unusual-late-camera.m2ts", kCodedPictureAndLateTone + kX264
                                       + QStringList{"-g", "25", "-c:a", "ac3", "-mpegts_m2ts_mode", "1", "-f", "mpegts"});
        if (name == "MP4 from 0.5 s")
            return TestMedia::make("unusual-late-edit.mp4", kCodedPictureAndLateTone + kX264
                                       + QStringList{"-g", "25", "-c:a", "aac", "-output_ts_offset", "0.5"});
        // Elements 3 and 7 of the list are the picture graph and the sound graph. -itsoffset
        // applies to the input that follows it, so the sound alone moves and its tone starts at
        // 1.6 s instead of 1 s.
        if (name == "Matroska, sound 0.6 s after the picture")
            return TestMedia::make("unusual-late-sound.mkv",
                                   QStringList{"-f", "lavfi", "-i", kCodedPictureAndLateTone.at(3), "-itsoffset", "0.6",
                                               "-f", "lavfi", "-i", kCodedPictureAndLateTone.at(7)}
                                       + kX264 + QStringList{"-g", "25", "-c:a", "libvorbis"});
        // +faststart moves the MP4 index ahead of the media data. With the index at the end,
        // keeping the first 60 percent of the bytes would drop it and leave a file that cannot be
        // opened.
        if (name == "cut short, index in front") {
            QFile whole(TestMedia::make("unusual-faststart-4s.mp4",
                                        lavfi(cornerGraph("320x240", 4)) + lavfi("sine=f=440:r=48000:d=4") + kX264
                                            + QStringList{"-c:a", "aac", "-movflags", "+faststart"}));
            QFile cut(work.filePath("cut short.mp4"));
            if (!whole.open(QIODevice::ReadOnly) || !cut.open(QIODevice::WriteOnly)
                || cut.write(whole.read(whole.size() * 60 / 100)) < 0)
                return {};
            // The file is closed as cut goes out of scope, so its data is written out by the time
            // the caller opens the path.
            return cut.fileName();
        }
        return {};
    }

    // Imports `path` into the empty library as a user does: true when it was added and nothing refused.
    static bool importedAlone(AssetLibrary& library, const QString& path)
    {
        // Both spies are in place before the import starts, so an early signal is counted too. The
        // third argument of importFinished is taken as the number of files added.
        QSignalSpy finished(&library, &AssetLibrary::importFinished);
        QSignalSpy refused(&library, &AssetLibrary::importRefused);
        library.importUrls({QUrl::fromLocalFile(path)});
        return QTest::qWaitFor([&] { return finished.count() == 1; }, 30000) && finished.at(0).at(2).toInt() == 1
            && refused.isEmpty() && library.count() == 1;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_unusualmedia_gl"));
        // The variable applies to the whole process and is set before the compositor is first
        // asked for. QSKIP in initTestCase skips the test functions of the class as well.
        qputenv("ORNIK_NO_VAAPI", "1");
        if (!GpuCompositor::isAvailable())
            QSKIP("no OpenGL");
    }

    void importPlaceShowExport_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("shown");  // the project the set-up suggests; 0 x 0 keeps 1920 x 1080
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("at");    // preview time
        QTest::addColumn<QString>("light"); // quadrant the picture shows light at that time
        QTest::addColumn<bool>("sound");

        QTest::newRow("silent video") << "video" << QSize(320, 240) << 2.0 << 0.5 << "TL" << false;
        QTest::newRow("audio only") << "audio" << QSize() << 2.0 << 0.5 << "" << true;
        QTest::newRow("mp3 with cover art") << "audio" << QSize() << 2.04 << 0.5 << "" << true;
        QTest::newRow("white cover picture before the video") << "video" << QSize(320, 240) << 2.0 << 0.5 << "TL" << false;
        // ffmpeg 5.1 writes the rotate tag as counter-clockwise degrees.
        QTest::newRow("phone, 90 cw") << "video" << QSize(120, 160) << 2.0 << 0.5 << "TR" << false;
        QTest::newRow("phone, 90 ccw") << "video" << QSize(120, 160) << 2.0 << 0.5 << "BL" << false;
        QTest::newRow("phone, upside down") << "video" << QSize(160, 120) << 2.0 << 0.5 << "BR" << false;
        QTest::newRow("anamorphic PAL 16:9") << "video" << QSize(1024, 576) << 2.0 << 0.5 << "TL" << false;
        QTest::newRow("10-bit 4:2:2") << "video" << QSize(320, 240) << 2.0 << 0.5 << "TL" << false;
        QTest::newRow("4:4:4 at 641 x 359") << "video" << QSize(641, 359) << 2.0 << 0.5 << "TL" << false;
        // One frame at 25 frames a second lasts 0.04 s, and 0.02 s is its middle.
        QTest::newRow("one frame") << "video" << QSize(320, 240) << 0.04 << 0.02 << "TL" << false;
        QTest::newRow("variable frame rate") << "video" << QSize(320, 240) << 1.96 << 1.0 << "TL" << false;
        QTest::newRow("mp4 holding a wav") << "audio" << QSize() << 2.0 << 0.5 << "" << true;
        QTest::newRow("mono 22.05 kHz") << "audio" << QSize() << 2.0 << 0.5 << "" << true;
        QTest::newRow("5.1 at 22.05 kHz") << "audio" << QSize() << 2.0 << 0.5 << "" << true;
        QTest::newRow("8 kHz mono") << "audio" << QSize() << 2.0 << 0.5 << "" << true;
        QTest::newRow("384 kHz") << "audio" << QSize() << 2.0 << 0.5 << "" << true;
        QTest::newRow("7.1, sound only in the back") << "audio" << QSize() << 2.0 << 0.5 << "" << true;
        // A still picture has no length of its own; 5 s is what its clip is expected to get on the
        // timeline.
        QTest::newRow("16-bit PNG") << "image" << QSize(64, 64) << 5.0 << 0.5 << "TL" << false;
        QTest::newRow("paletted PNG, transparent colour") << "image" << QSize(64, 64) << 5.0 << 0.5 << "TL" << false;
        QTest::newRow("GIF, transparent colour") << "image" << QSize(64, 64) << 5.0 << 0.5 << "TL" << false;
        QTest::newRow("photo turned by its tag") << "image" << QSize(32, 64) << 5.0 << 0.5 << "TR" << false;
        QTest::newRow("long name") << "video" << QSize(320, 240) << 2.0 << 0.5 << "TL" << false;
        // Its index, in front, promises 4 s; the packets it holds end at 2.2 s, where ffprobe's do.
        QTest::newRow("cut short, index in front") << "video" << QSize(320, 240) << 2.2 << 0.5 << "TL" << true;
    }

    void importPlaceShowExport()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, shown);
        QFETCH(double, seconds);
        QFETCH(double, at);
        QFETCH(QString, light);
        QFETCH(bool, sound);
        const QString path = media(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(!path.isEmpty(), "fixture");

        AssetLibrary library;
        auto c = fixture.make(&library);
        QVERIFY(importedAlone(library, path));
        const QVariantMap row = library.assetAt(0);
        QCOMPARE(row.value("kind").toString(), kind);
        QCOMPARE(row.value("path").toString(), QFileInfo(path).absoluteFilePath());

        // The set-up dialog's suggestion, taken as it comes, for the first picture of a project.
        if (c->shouldConfigureProjectForAsset(0)) {
            const QVariantMap setup = c->suggestedProjectSetupForAsset(0);
            QCOMPARE(QSize(setup.value("width").toInt(), setup.value("height").toInt()), shown);
            c->setProjectSetup(shown.width(), shown.height(), setup.value("fps").toInt());
        } else {
            // The sound rows hold QSize(), which counts as empty, so a picture row that offers no
            // set-up fails here.
            QVERIFY(shown.isEmpty());
        }
        c->addClipFromAsset(0);
        const Project& project = Access::project(*c);
        const Track* placed = nullptr;
        // Ends on the last track that holds a clip, whichever track the controller chose. The
        // pointer leads into the controller's own project, read through a const reference, so it
        // is good until the project is next edited.
        for (const Track& track : project.tracks)
            placed = track.clips.isEmpty() ? placed : &track;
        QVERIFY(placed);
        const Clip& clip = placed->clips.at(0);
        // 20000 us is half a frame at 25 frames a second.
        QVERIFY2(std::abs(clip.timelineDurationUs - seconds * 1e6) < 20000, qPrintable(QString::number(clip.timelineDurationUs)));
        if (!shown.isEmpty()) {
            // The picture fills its canvas: the box has the shape the picture is shown with.
            QCOMPARE(clip.width.evaluateAt(0), double(project.width));
            QCOMPARE(clip.height.evaluateAt(0), double(project.height));
        }

        FrameCompositor compositor;
        compositor.project = &project;
        const QImage preview = compositor.compositeAt(TimeUs(at * 1e6));
        QCOMPARE(preview.size(), QSize(project.width, project.height));
        // Sound rows expect an empty string: with no picture the canvas has no light quadrant.
        QCOMPARE(lightQuadrant(preview), light);

        if (sound) {
            // The first request sets the work going and its return value is ignored; the peaks are
            // read by asking again once the signal has come. The spy has to exist before that
            // first request.
            QSignalSpy ready(c.get(), &AppController::waveformReady);
            c->waveformPeaks(path);
            QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 30000);
            double loudest = 0;
            for (const QVariant& peak : c->waveformPeaks(path))
                loudest = std::max(loudest, peak.toDouble());
            QVERIFY2(loudest > 0.1, qPrintable(QString::number(loudest)));
        }

        const QString out = work.filePath("export.mp4");
        QString error;
        QVERIFY2(Exporter::run(project, Exporter::defaultSettings(), out, &error, {}), qPrintable(error));
        const QJsonObject probe = MediaFixtures::ffprobe(out);
        const double exported = probe.value("format").toObject().value("duration").toString().toDouble();
        // Looser than the check on the clip, since encoded sound and picture come in whole frames
        // and the file may run a little past the clip.
        QVERIFY2(std::abs(exported - seconds) < 0.1, qPrintable(QString::number(exported)));
        for (const QJsonValue& stream : probe.value("streams").toArray()) {
            const QJsonObject s = stream.toObject();
            if (s.value("codec_type").toString() != "video")
                continue;
            // Encoders take even sides: an odd canvas loses its last row and column.
            QCOMPARE(s.value("width").toInt(), project.width & ~1);
            // Clearing the lowest bit rounds down to even: 641 x 359 becomes 640 x 358, while even
            // sides stay as they are.
            QCOMPARE(s.value("height").toInt(), project.height & ~1);
        }
        // ffmpeg seeks to the first frame at or after its time: a frame earlier is the one shown at `at`.
        const QByteArray rgb = TestMedia::rgbFrameAt(out, std::max(0.0, at - 0.04));
        // Wraps the bytes of rgb without copying them, so rgb must outlive frame. The row length
        // is passed because these rows are packed, whereas QImage would assume rows padded to four
        // bytes. The size is compared before a pixel is read, so a short decode fails there.
        const QImage frame(reinterpret_cast<const uchar*>(rgb.constData()), project.width & ~1, project.height & ~1,
                           (project.width & ~1) * 3, QImage::Format_RGB888);
        QCOMPARE(rgb.size(), qsizetype(frame.sizeInBytes()));
        QCOMPARE(lightQuadrant(frame), light);
        const double level = soundLevel(out);
        // A level of -1 fails on both sides: a source without sound still has to give an export
        // whose sound can be decoded, at a level close to 0.
        QVERIFY2(sound ? level > 0.03 : (level >= 0 && level < 0.001), qPrintable(QString::number(level)));
        // The next row exports to the same name.
        QFile::remove(out);
    }

    // A 48-megapixel phone photo, turned by its tag, takes more than Qt's image allocation limit at its
    // whole size: it is imported, gets its poster and shows upright in the preview and the export.
    void largePhoto()
    {
        const QString plain = TestMedia::make("unusual-48mp.jpg",
                                              lavfi("color=black:s=8000x6000,drawbox=x=0:y=0:w=4000:h=3000:color=white:t=fill")
                                                  + QStringList{"-frames:v", "1", "-q:v", "5"});
        QFile in(plain);
        QVERIFY(!plain.isEmpty() && in.open(QIODevice::ReadOnly));
        const QString path = work.filePath("phone 48 MP.jpg");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(MediaFixtures::withExifOrientation(in.readAll(), 6));
        // Closing writes the buffered data out before the import reads the file.
        out.close();
        // Checks the premise: 8000 * 6000 pixels of 4 bytes are 192000000 bytes, and the limit is
        // counted in megabytes. Under a limit raised past that the test stops here instead of
        // passing without meeting the case.
        QVERIFY(qint64(8000) * 6000 * 4 > QImageReader::allocationLimit() * 1024 * 1024);

        AssetLibrary library;
        auto c = fixture.make(&library);
        QVERIFY(importedAlone(library, path));
        const QVariantMap row = library.assetAt(0);
        QCOMPARE(row.value("kind").toString(), QStringLiteral("image"));
        // The library reports the upright size, with the stored 8000 x 6000 swapped by the quarter
        // turn.
        QCOMPARE(QSize(row.value("width").toInt(), row.value("height").toInt()), QSize(6000, 8000));
        // The poster may come after the import is reported finished, so the row is fetched again
        // until it has a path.
        QTRY_VERIFY_WITH_TIMEOUT(!library.assetAt(0).value("thumbnailPath").toString().isEmpty(), 30000);
        const QImage poster(library.assetAt(0).value("thumbnailPath").toString());
        // Both sides are divided by 25: 6000 to 240 and 8000 to 320.
        QCOMPARE(poster.size(), QSize(240, 320));
        QCOMPARE(lightQuadrant(poster), QStringLiteral("TR"));

        QVERIFY(c->shouldConfigureProjectForAsset(0));
        // A tenth of the upright size keeps the photo's 3:4 shape, and the even sides let the
        // exported frame stay 600 x 800.
        c->setProjectSetup(600, 800, 25);
        c->addClipFromAsset(0);
        const Project& project = Access::project(*c);
        FrameCompositor compositor;
        compositor.project = &project;
        QCOMPARE(lightQuadrant(compositor.compositeAt(500000)), QStringLiteral("TR"));

        const QString exported = work.filePath("large-photo.mp4");
        QString error;
        QVERIFY2(Exporter::run(project, Exporter::defaultSettings(), exported, &error, {}), qPrintable(error));
        const QByteArray rgb = TestMedia::rgbFrameAt(exported, 0.5);
        QCOMPARE(rgb.size(), qsizetype(600 * 800 * 3));
        QCOMPARE(lightQuadrant(QImage(reinterpret_cast<const uchar*>(rgb.constData()), 600, 800, 600 * 3,
                                      QImage::Format_RGB888)),
                 QStringLiteral("TR"));
        QFile::remove(exported);
    }

    void lateStart_data()
    {
        // The transport stream's 11.4 s is its 10 s offset plus the 1.4 s that the same muxer puts
        // in front of the M2TS file, which is given no offset.
        QTest::addColumn<double>("startSeconds"); // ffprobe's start time of the file
        QTest::newRow("transport stream from 10 s") << 11.4;
        QTest::newRow("camera M2TS") << 1.4;
        QTest::newRow("MP4 from 0.5 s") << 0.5;
        QTest::newRow("Matroska, sound 0.6 s after the picture") << 0.0;
    }

    // A file whose first timestamp is far from 0 starts at its first frame and keeps its sound with its
    // picture as ffmpeg does, in the preview, the export, the waveform and the tiles.
    void lateStart()
    {
        QFETCH(double, startSeconds);
        const QString path = media(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(!path.isEmpty(), "fixture");
        const double probedStart
            = MediaFixtures::ffprobe(path).value("format").toObject().value("start_time").toString().toDouble();
        QVERIFY2(std::abs(probedStart - startSeconds) < 0.1, qPrintable(QString::number(probedStart)));
        // ffmpeg's own decode is the reference for the picture checks below. It has to begin with
        // frame 0, or the expected codes would count from another start.
        const MediaFixtures::ShownFrames shown = MediaFixtures::shownFrames(path);
        QCOMPARE(shown.codes.value(0), 0);
        const TimeUs onsetUs = toneOnsetUs(path);
        // Also turns away -1, the answer when no tone was found. The tone is due at about 1 s, or
        // 1.6 s in the Matroska file.
        QVERIFY(onsetUs > 900000);

        AssetLibrary library;
        auto c = fixture.make(&library);
        QVERIFY(importedAlone(library, path));
        QCOMPARE(library.assetAt(0).value("kind").toString(), QStringLiteral("video"));
        // The canvas gets the size the picture was generated with, so the stripes need no scaling
        // in the preview or the export.
        if (c->shouldConfigureProjectForAsset(0))
            c->setProjectSetup(320, 240, 25);
        c->addClipFromAsset(0);
        const Project& project = Access::project(*c);
        QCOMPARE(QSize(project.width, project.height), QSize(320, 240));

        FrameCompositor compositor;
        compositor.project = &project;
        // Mismatches are gathered and reported together at the end, so one failure shows whether
        // preview, waveform, tiles and export are off in the same way.
        QStringList wrong;
        // With frames 40 ms apart, these times lie at most 10 ms from a frame and so clear of the
        // halfway points: 1010000 us is nearest to frame 25 at 1000000.
        for (const TimeUs t : {TimeUs(0), TimeUs(510000), TimeUs(1010000), TimeUs(2010000), TimeUs(2890000)}) {
            const int code = codeOf(compositor.compositeAt(t));
            if (code != codeAt(shown, t))
                wrong << QStringLiteral("preview at %1 us: %2 instead of %3").arg(t).arg(code).arg(codeAt(shown, t));
        }

        // The sound lies where ffmpeg places it against the picture's source times.
        const QList<float> peaks = MediaWaveform::peaksForRange(path, 0.0, 2.0, 100);
        // A peak stands for 10 ms, so a tone at 1 s is first loud at index 100 and one at 1.6 s at
        // index 160. When no peak is loud the index is the size of the list, which is then
        // reported as a wrong onset.
        const qsizetype loud = std::find_if(peaks.begin(), peaks.end(), [](float p) { return p > 0.1f; }) - peaks.begin();
        if (std::abs(TimeUs(loud) * 10000 - onsetUs) > 15000)
            wrong << QStringLiteral("waveform loud from %1 ms instead of %2").arg(loud * 10).arg(onsetUs / 1000);

        // Quarter-second tiles 1.25 s and 2.25 s show the key frames of 1 s and 2 s.
        for (const qint64 index : {5, 9})
            QFile::remove(MediaThumbnail::tilePath(path, -2, index));
        // The tile files were removed just before, so the pictures read below come from this call.
        QCOMPARE(MediaThumbnail::generateTiles(path, -2, {5, 9}), (QList<qint64>{5, 9}));
        // Pairs a tile with the frame number it should show. Tile 5 starts at 5 * 0.25 = 1.25 s,
        // and the key frame before that is 25.
        for (const auto& [index, key] : {std::pair{5, 25}, std::pair{9, 50}}) {
            const int code = codeOf(QImage(MediaThumbnail::tilePath(path, -2, index)));
            if (code != key)
                wrong << QStringLiteral("tile %1: %2 instead of %3").arg(index).arg(code).arg(key);
        }

        const QString out = work.filePath("late-start.mp4");
        QString error;
        QVERIFY2(Exporter::run(project, Exporter::defaultSettings(), out, &error, {}), qPrintable(error));
        const MediaFixtures::ShownFrames exported = MediaFixtures::shownFrames(out);
        QVERIFY(!exported.codes.isEmpty());
        // At the exported frames' times, which may lie within a few milliseconds of halfway between two
        // source frames (a transport stream's picture starts after its sound).
        for (const qsizetype frame : {0, 25, 50}) {
            const TimeUs t = exported.timesUs.value(frame);
            const int code = exported.codes.value(frame);
            // Looks 3 ms to either side, so a time near a halfway point may show either neighbour.
            // At 980000 us, 977000 gives frame 24 and 983000 gives frame 25, and both are
            // accepted.
            if (code != codeAt(shown, t - 3000) && code != codeAt(shown, t + 3000))
                wrong << QStringLiteral("export at %1 us: %2 instead of %3").arg(t).arg(code).arg(codeAt(shown, t));
        }
        const TimeUs exportedOnsetUs = toneOnsetUs(out);
        // An export without a loud sample gives -1, which is off by the whole onset and so is
        // reported too.
        if (std::abs(exportedOnsetUs - onsetUs) > 15000)
            wrong << QStringLiteral("export sound from %1 ms instead of %2").arg(exportedOnsetUs / 1000).arg(onsetUs / 1000);
        QFile::remove(out);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }
};

ORNIK_GL_TEST_MAIN(TestUnusualMedia)
#include "tst_unusualmedia_gl.moc"
