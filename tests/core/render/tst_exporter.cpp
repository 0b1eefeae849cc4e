/*
 * Runs whole exports on sources that make up their own pictures and sound, then reads the files
 * back with ffprobe and ffmpeg. projectOf() gives the timeline its length, the ExportSource
 * answers the exporter's requests and records them, and probe() and streamOf() fetch what was
 * really written. Failing, cancelled and competing exports are also checked for their error text
 * and for what they leave in the folder. The encoder lookup and the working folder belong to the
 * whole process, so a test that changes one restores it before its first check of the result.
 */
#include "model/Project.h"
#include "render/ExportAudioFrame.h"
#include "render/ExportSource.h"
#include "render/Exporter.h"

#include "TestMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using namespace ornik;

namespace {

// A still picture and a 440 Hz tone at half scale; records what the exporter asks for.
class ToneSource : public ExportSource
{
public:
    explicit ToneSource(QImage still) : still_(std::move(still)) {}

    QImage frameAt(TimeUs timeUs) override
    {
        frameTimes.append(timeUs);
        return still_;
    }

    // Adds to the buffer instead of overwriting it, so the samples come out right only if the
    // buffer arrives cleared. The position in the tone comes from the frames counted so far, not
    // from startUs, which is merely checked against it. The counters have no lock, so read them
    // after Exporter::run has returned.
    void mixAudio(TimeUs startUs, int frames, int sampleRate, float* out) override
    {
        // The start time is the sample position rounded down to whole microseconds: after 1,600
        // frames at 48 kHz it must be 33,333. A repeated, skipped or reordered request sets the
        // flag.
        if (startUs != mixedFrames * kUsPerSecond / sampleRate)
            audioGap = true;
        for (int i = 0; i < frames; ++i) {
            const float value = sample(mixedFrames + i, sampleRate);
            out[2 * i] += value;
            out[2 * i + 1] += value;
        }
        mixedFrames += frames;
    }

    // Static, so that a test can work out the sample expected at an index without a source.
    static float sample(qint64 index, int sampleRate)
    {
        return float(0.5 * std::sin(2.0 * M_PI * 440.0 * double(index) / double(sampleRate)));
    }

    QList<TimeUs> frameTimes;
    qint64 mixedFrames = 0;
    bool audioGap = false;

private:
    QImage still_;
};

// A still picture and a rising tone, no two stretches of it alike.
class ChirpSource : public ExportSource
{
public:
    explicit ChirpSource(QImage still) : still_(std::move(still)) {}

    QImage frameAt(TimeUs) override { return still_; }

    // Keeps no position of its own: the samples depend on startUs alone, so a request at a wrong
    // time shows up as shifted sound.
    void mixAudio(TimeUs startUs, int frames, int sampleRate, float* out) override
    {
        // Rounds up to undo the rounding down of startUs. Sample 1,600 at 48 kHz starts at
        // 33,333.33 µs and arrives as 33,333, which is 1,599.98 samples; rounding down would give
        // 1,599 and shift the sound by one.
        const qint64 first = (startUs * sampleRate + kUsPerSecond - 1) / kUsPerSecond;
        for (int i = 0; i < frames; ++i) {
            const float value = sample(first + i, sampleRate);
            out[2 * i] += value;
            out[2 * i + 1] += value;
        }
    }

    // The pitch at time t is 200 + 600 t Hz, so it climbs from 200 to 1,400 Hz over two seconds. A
    // steady tone would match itself again one period later and could not show a shift.
    static float sample(qint64 index, int sampleRate)
    {
        const double t = double(index) / sampleRate;
        return float(0.5 * std::sin(2.0 * M_PI * (200.0 + 300.0 * t) * t));
    }

private:
    QImage still_;
};

// Decoded pictures of one colour (NV12 or planar), silent; records on which threads pictures and sound
// are asked for and whether the next picture was already being composed while the sound of the one
// before it was mixed.
class Nv12Source : public ExportSource
{
public:
    Nv12Source(int width, int height, uchar y, uchar u, uchar v, Nv12Frame::Layout layout = Nv12Frame::Layout::Nv12)
    {
        frame_.width = width;
        frame_.height = height;
        frame_.layout = layout;
        // Fills the whole buffer with Y first; the loop below then overwrites the chroma part
        // behind the first width x height bytes.
        frame_.data = QByteArray(Nv12Frame::byteCountFor(width, height), char(y));
        char* chroma = frame_.data.data() + qsizetype(width) * height;
        const qsizetype chromaBytes = qsizetype(width) * (height / 2);
        for (qsizetype i = 0; i < chromaBytes; ++i) {
            // At 640 x 360 the chroma part has 115,200 bytes. Planar keeps U in the first 57,600
            // and V in the rest, while NV12 alternates U and V byte by byte.
            const bool isU = layout == Nv12Frame::Layout::Planar ? i < chromaBytes / 2 : i % 2 == 0;
            chroma[i] = char(isU ? u : v);
        }
    }

    ExportFrame videoFrameAt(TimeUs) override
    {
        // The exporter composes and mixes on different threads, so the counters and thread sets
        // change under the mutex. The notification wakes a mixAudio() that waits for this picture.
        std::lock_guard lock(mutex_);
        composeThreads.insert(std::this_thread::get_id());
        ++composed_;
        changed_.notify_all();
        return {QImage(), frame_};
    }
    QImage frameAt(TimeUs) override { return {}; }

    // Sound of frame k is mixed once frame k has been composed; it waits (up to a second) for frame
    // k + 1 to be asked for too.
    void mixAudio(TimeUs, int, int, float*) override
    {
        std::unique_lock lock(mutex_);
        mixThreads.insert(std::this_thread::get_id());
        ++mixes_;
        // In the mix for frame k, counted from 0, mixes_ is already k + 1, so composed_ > mixes_
        // means that frame k + 1 has been asked for. The wait gives up the lock meanwhile;
        // otherwise videoFrameAt() could not enter. No picture follows the last frame, so its mix
        // runs into the one-second limit and is counted.
        if (!changed_.wait_for(lock, std::chrono::seconds(1), [this] { return composed_ > mixes_; }))
            ++mixesWithoutNextFrame;
    }

    // Sets instead of a last id: a size of 1 shows that every call came from the same thread.
    std::set<std::thread::id> composeThreads;
    std::set<std::thread::id> mixThreads;
    int mixesWithoutNextFrame = 0;

private:
    Nv12Frame frame_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int composed_ = 0;
    int mixes_ = 0;
};

QImage solid(int width, int height, QColor color, QImage::Format format = QImage::Format_RGBA8888)
{
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

// The clip gives the timeline its length and keeps it from being empty; pictures and sound come
// from the ExportSource of the test.
Project projectOf(int width, int height, int fps, TimeUs durationUs, int sampleRate = 48000)
{
    Project project;
    project.width = width;
    project.height = height;
    project.fps = fps;
    project.sampleRate = sampleRate;
    Clip clip;
    clip.type = ClipType::Video;
    clip.timelineDurationUs = durationUs;
    project.tracks.first().clips.append(clip);
    return project;
}

// An empty preset leaves the choice to the default of the codec's row.
ExportSettings settingsFor(const QString& video, const QString& audio, const QString& preset = QString())
{
    ExportSettings settings;
    settings.videoCodecId = video;
    settings.audioCodecId = audio;
    settings.videoPreset = preset;
    return settings;
}

// With -count_frames ffprobe decodes the streams and reports nb_read_frames, the pictures that can
// really be read, not what a header claims. A failed run gives an empty object, so the comparisons
// that follow fail on empty values. ffprobe writes counts, rates and durations as JSON strings but
// width, height and channels as numbers, hence the mix of toString and toInt in the tests.
QJsonObject probe(const QString& path)
{
    bool ok = false;
    const QByteArray json = TestMedia::run(
        "ffprobe", {"-v", "error", "-count_frames", "-show_streams", "-of", "json", path}, &ok);
    return ok ? QJsonDocument::fromJson(json).object() : QJsonObject();
}

// Gives the first stream of that type, or an empty object if there is none.
QJsonObject streamOf(const QJsonObject& probed, const QString& type)
{
    for (const QJsonValue& stream : probed.value("streams").toArray()) {
        if (stream.toObject().value("codec_type").toString() == type)
            return stream.toObject();
    }
    return {};
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An encoder lookup that hides H.264 under both names and passes the others on to FFmpeg. The
// audio encoder is still found, so the failure can only come from the video side.
const AVCodec* noLibx264(const char* name)
{
    if (qstrcmp(name, "libx264") == 0 || qstrcmp(name, "h264") == 0)
        return nullptr;
    return avcodec_find_encoder_by_name(name);
}

} // namespace

class TestExporter : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests that call path(), and deleted with its content at the end. Those tests
    // need file names of their own, since a file from an earlier one is still there.
    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    // Qt Test calls this before the other slots and skips them if it fails.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        av_log_set_level(AV_LOG_ERROR);
    }

    // Follows one export from the requests made of the source to the colour of a decoded pixel.
    // The 3 s at 30 fps make 90 pictures, and at 48 kHz 144,000 sound frames.
    void h264AacToMp4()
    {
        const Project project = projectOf(1280, 720, 30, 3 * kUsPerSecond);
        ToneSource source(solid(1280, 720, Qt::red));
        QList<double> progress;
        QString error;
        ExportSettings settings = Exporter::defaultSettings();
        settings.crf = 18;
        const QString out = path("out.mp4");
        QVERIFY2(Exporter::run(project, settings, out, &error,
                               [&](double p) {
                                   progress.append(p);
                                   return true;
                               },
                               source),
                 qPrintable(error));
        // The export writes under the name with .part and renames it at the end, so nothing may be
        // left under that name.
        QVERIFY(!QFile::exists(out + ".part"));

        QCOMPARE(source.frameTimes.size(), 90);
        QCOMPARE(source.frameTimes[1], 33333);
        QCOMPARE(source.frameTimes[2], 66667);
        // One report before each picture: the first is 0, the last 89 / 90, and 1 is not reported.
        QCOMPARE(progress.size(), 90);
        QCOMPARE(progress.first(), 0.0);
        QCOMPARE(progress.last(), 89.0 / 90.0);
        QCOMPARE(source.mixedFrames, 144000);
        QVERIFY(!source.audioGap);

        const QJsonObject probed = probe(out);
        const QJsonObject video = streamOf(probed, "video");
        QCOMPARE(video.value("codec_name").toString(), QStringLiteral("h264"));
        QCOMPARE(video.value("width").toInt(), 1280);
        QCOMPARE(video.value("height").toInt(), 720);
        QCOMPARE(video.value("avg_frame_rate").toString(), QStringLiteral("30/1"));
        QCOMPARE(video.value("nb_read_frames").toString(), QStringLiteral("90"));
        const QJsonObject audio = streamOf(probed, "audio");
        QCOMPARE(audio.value("codec_name").toString(), QStringLiteral("aac"));
        QCOMPARE(audio.value("sample_rate").toString(), QStringLiteral("48000"));
        QCOMPARE(audio.value("channels").toInt(), 2);
        const double seconds = audio.value("duration").toString().toDouble();
        // AAC works in frames of 1,024 samples, 21 ms at 48 kHz, so the tolerance leaves room for
        // one.
        QVERIFY2(std::abs(seconds - 3.0) <= 0.03, qPrintable(audio.value("duration").toString()));

        // The x264 settings text in the stream names the rate factor.
        QVERIFY(readAll(out).contains("crf=18.0"));

        // The middle frame is red.
        bool ok = false;
        const QByteArray rgb = TestMedia::run("ffmpeg", {"-v", "error", "-ss", "1.5", "-i", out, "-frames:v", "1",
                                                         "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                                              &ok);
        QVERIFY(ok);
        QCOMPARE(rgb.size(), 1280 * 720 * 3);
        // Three bytes a pixel, row by row: (360 x 1280 + 640) x 3 = 1,384,320. The tolerance of 10
        // covers the lossy encoding and the way to YUV and back.
        const int centre = (360 * 1280 + 640) * 3;
        QVERIFY2(std::abs(uchar(rgb[centre]) - 255) <= 10 && uchar(rgb[centre + 1]) <= 10 && uchar(rgb[centre + 2]) <= 10,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(uchar(rgb[centre])).arg(uchar(rgb[centre + 1])).arg(uchar(rgb[centre + 2]))));
    }

    void nv12FramesAreEncodedWhileTheNextIsComposed_data()
    {
        QTest::addColumn<bool>("planar");
        QTest::addColumn<int>("targetHeight");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("file");
        QTest::newRow("NV12, scaled") << false << 180 << "h264" << "nv12.mp4";
        QTest::newRow("planar at the output size: handed over as it is") << true << 0 << "h264" << "planar.mp4";
        QTest::newRow("planar, scaled") << true << 180 << "h264" << "planar-scaled.mp4";
        QTest::newRow("planar into a 4:2:2 encoder") << true << 0 << "dnxhr" << "planar-422.mkv";
    }

    // Decoded pictures go to the encoder without composition, converted to the output size and the
    // encoder's format where they differ, their Y, U and V kept. Each picture is asked for on one
    // thread other than the caller's, the next one already while the current one is encoded (all but
    // the last frame's sound finds it asked for).
    void nv12FramesAreEncodedWhileTheNextIsComposed()
    {
        QFETCH(bool, planar);
        QFETCH(int, targetHeight);
        QFETCH(QString, codec);
        QFETCH(QString, file);
        const Project project = projectOf(640, 360, 30, kUsPerSecond);
        // Y, U and V are three clearly different values, so swapped or misread planes cannot pass.
        Nv12Source source(640, 360, 63, 102, 240, planar ? Nv12Frame::Layout::Planar : Nv12Frame::Layout::Nv12);
        ExportSettings settings = settingsFor(codec, "aac", codec == "h264" ? "ultrafast" : "");
        // A low crf keeps the coding loss within the tolerance of 2 used below.
        settings.crf = 10;
        settings.targetHeight = targetHeight;
        const QString out = path(file);
        QString error;
        QVERIFY2(Exporter::run(project, settings, out, &error, {}, source), qPrintable(error));

        QCOMPARE(source.composeThreads.size(), size_t(1));
        QVERIFY(*source.composeThreads.begin() != std::this_thread::get_id());
        // The one is the last frame, whose sound waits for a picture that does not come; this
        // costs the test a second.
        QCOMPARE(source.mixesWithoutNextFrame, 1);
        // The sound is mixed on a third thread, so that the caller's feeds the video encoder alone.
        QCOMPARE(source.mixThreads.size(), size_t(1));
        QVERIFY(*source.mixThreads.begin() != std::this_thread::get_id());
        QVERIFY(*source.mixThreads.begin() != *source.composeThreads.begin());
        QCOMPARE(streamOf(probe(out), "video").value("nb_read_frames").toString(), QStringLiteral("30"));

        bool ok = false;
        // yuv444p gives all three planes the full size, so one offset serves for Y, U and V
        // whatever the encoder's chroma format. Staying in YUV also avoids the rounding of a
        // conversion to RGB.
        const QByteArray yuv = TestMedia::run("ffmpeg", {"-v", "error", "-i", out, "-frames:v", "1", "-f", "rawvideo",
                                                         "-pix_fmt", "yuv444p", "-"},
                                              &ok);
        QVERIFY(ok);
        const QSize size = targetHeight > 0 ? QSize(320, 180) : QSize(640, 360);
        const int plane = size.width() * size.height();
        QCOMPARE(yuv.size(), 3 * plane);
        // The centre and two opposite corners, so that a wrong line length or a bad edge from
        // scaling shows too.
        for (const QPoint point : {QPoint(size.width() / 2, size.height() / 2), QPoint(3, 3),
                                   QPoint(size.width() - 4, size.height() - 4)}) {
            // At 320 x 180 a plane has 57,600 bytes. The centre is at 90 x 320 + 160 = 28,960 in
            // Y, so its U is at 86,560 and its V at 144,160.
            const int at = point.y() * size.width() + point.x();
            const int y = uchar(yuv[at]), u = uchar(yuv[plane + at]), v = uchar(yuv[2 * plane + at]);
            QVERIFY2(std::abs(y - 63) <= 2 && std::abs(u - 102) <= 2 && std::abs(v - 240) <= 2,
                     qPrintable(QStringLiteral("%1 %2 %3").arg(y).arg(u).arg(v)));
        }
    }

    void ffv1FlacKeepsEverySample()
    {
        // The tone decodes back sample for sample: 3 s at 48 kHz with no gap, no overlap, no padding.
        const Project project = projectOf(320, 180, 30, 3 * kUsPerSecond);
        ToneSource source(solid(320, 180, Qt::blue));
        QString error;
        const QString out = path("out.mkv");
        QVERIFY2(Exporter::run(project, settingsFor("ffv1", "flac"), out, &error, {}, source), qPrintable(error));
        const QJsonObject probed = probe(out);
        QCOMPARE(streamOf(probed, "video").value("codec_name").toString(), QStringLiteral("ffv1"));
        QCOMPARE(streamOf(probed, "audio").value("codec_name").toString(), QStringLiteral("flac"));

        bool ok = false;
        const QByteArray pcm = TestMedia::run("ffmpeg", {"-v", "error", "-i", out, "-map", "0:a", "-f", "s16le", "-"}, &ok);
        QVERIFY(ok);
        // 144,000 frames of two channels with two bytes each, 576,000 bytes. One sample too many
        // or too few fails here, before the values are read.
        QCOMPARE(pcm.size(), 144000 * 2 * 2);
        const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
        // 997 shares no factor with the 1,600 samples mixed per picture, so the checks fall on
        // changing places within a picture's share and would meet a fault at the joins. The last
        // index reached is 143,568, which is why the final sample is compared on its own below.
        for (qint64 i = 0; i < 144000; i += 997) {
            // FLAC is lossless, so the decoded value must equal the converted tone exactly,
            // without a tolerance.
            const qint16 expected = ExportAudioFrame::toS16(ToneSource::sample(i, 48000));
            QCOMPARE(samples[2 * i], expected);
            QCOMPARE(samples[2 * i + 1], expected);
        }
        QCOMPARE(samples[2 * 143999], ExportAudioFrame::toS16(ToneSource::sample(143999, 48000)));
    }

    void soundLinesUpWithTheTimeline_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::newRow("mp4 aac") << "line-aac.mp4" << "h264" << "aac";
        QTest::newRow("mp4 mp3") << "line-mp3.mp4" << "h264" << "mp3";
        QTest::newRow("mp4 ac3") << "line-ac3.mp4" << "h264" << "ac3";
        QTest::newRow("webm opus") << "line-opus.webm" << "vp9" << "opus";
        // FLAC runs in both containers: MKV must give exactly the mixed samples, while MP4 is held
        // to its stated duration and start as well.
        QTest::newRow("mkv flac") << "line-flac.mkv" << "h264" << "flac";
        QTest::newRow("mp4 flac") << "line-flac.mp4" << "h264" << "flac";
    }

    // Each audio encoder's sound starts with the picture and lasts exactly the timeline: MP4 trims the
    // encoder's lead-in and its filled-out last frame by its edit list, Opus and FLAC decode to the
    // mixed samples alone.
    void soundLinesUpWithTheTimeline()
    {
        QFETCH(QString, file);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        const Project project = projectOf(320, 180, 30, 2 * kUsPerSecond);
        ChirpSource source(solid(320, 180, Qt::green));
        QString error;
        const QString out = path(file);
        QVERIFY2(Exporter::run(project, settingsFor(video, audio, video == "vp9" ? "8" : "ultrafast"), out, &error,
                               {}, source),
                 qPrintable(error));
        const QJsonObject probed = probe(out);
        const QJsonObject sound = streamOf(probed, "audio");
        QCOMPARE(sound.value("sample_rate").toString(), QStringLiteral("48000"));
        QCOMPARE(sound.value("channel_layout").toString(), QStringLiteral("stereo"));
        if (file.endsWith(".mp4")) {
            QCOMPARE(sound.value("duration").toString(), QStringLiteral("2.000000"));
            QCOMPARE(sound.value("start_time").toString(), QStringLiteral("0.000000"));
        }

        bool ok = false;
        const QByteArray pcm
            = TestMedia::run("ffmpeg", {"-v", "error", "-i", out, "-map", "0:a", "-f", "f32le", "-"}, &ok);
        QVERIFY(ok);
        const auto* samples = reinterpret_cast<const float*>(pcm.constData());
        // Eight bytes a frame: two channels of 32-bit floats.
        const qint64 frames = pcm.size() / 8;
        if (!file.endsWith(".mp4"))
            QCOMPARE(frames, qint64(96000));
        // The chirp lines up with the mixed one at no shift (the encoders' lead-ins are 256 to 1,105 frames).
        QVERIFY(frames >= 96000);
        int bestLag = 0;
        double bestError = 1e30;
        // Tries each shift within 1,500 frames either way and keeps the one with the smallest sum
        // of squared differences, on the left channel. The range is wider than the longest
        // lead-in, so an untrimmed one is found as a shift other than 0. The indices read run from
        // 18,500 to 23,499, well inside the 96,000 frames.
        for (int lag = -1500; lag <= 1500; ++lag) {
            double e = 0;
            for (qint64 i = 20000; i < 22000; ++i)
                e += std::pow(samples[2 * (i + lag)] - ChirpSource::sample(i, 48000), 2);
            if (e < bestError) {
                bestError = e;
                bestLag = lag;
            }
        }
        QCOMPARE(bestLag, 0);
    }

    // videoName and audioName are the names ffprobe uses, which can differ from the export's ids:
    // both DNxHR rows read back as dnxhd and are told apart by their profile. An empty profile is
    // not compared.
    void otherContainers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("videoName");
        QTest::addColumn<QString>("audioName");
        QTest::addColumn<QString>("profile");
        QTest::newRow("webm vp9 opus") << "out.webm" << "vp9" << "opus" << "vp9" << "opus" << "";
        QTest::newRow("mkv dnxhr") << "dnxhr.mkv" << "dnxhr" << "aac" << "dnxhd" << "aac" << "DNXHR HQ";
        QTest::newRow("mkv dnxhr 10-bit") << "dnxhr10.mkv" << "dnxhr_10" << "ac3" << "dnxhd" << "ac3" << "DNXHR HQX";
        QTest::newRow("mp4 mpeg4 mp3") << "mpeg4.mp4" << "mpeg4" << "mp3" << "mpeg4" << "mp3" << "";
        QTest::newRow("mkv prores") << "prores.mkv" << "prores" << "flac" << "prores" << "flac" << "";
    }

    void otherContainers()
    {
        QFETCH(QString, file);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(QString, videoName);
        QFETCH(QString, audioName);
        QFETCH(QString, profile);
        const Project project = projectOf(320, 180, 24, kUsPerSecond);
        ToneSource source(solid(320, 180, Qt::green));
        QString error;
        const QString out = path(file);
        QVERIFY2(Exporter::run(project, settingsFor(video, audio, video.startsWith("vp") ? "8" : ""), out, &error,
                               {}, source),
                 qPrintable(error));
        const QJsonObject probed = probe(out);
        const QJsonObject videoStream = streamOf(probed, "video");
        QCOMPARE(videoStream.value("codec_name").toString(), videoName);
        QCOMPARE(videoStream.value("nb_read_frames").toString(), QStringLiteral("24"));
        QCOMPARE(streamOf(probed, "audio").value("codec_name").toString(), audioName);
        if (!profile.isEmpty())
            QCOMPARE(videoStream.value("profile").toString(), profile);
    }

    void scalesToTargetHeight()
    {
        // A 1920 x 1080 project at targetHeight 721 gives 1282 x 720; odd images are converted first.
        const Project project = projectOf(1920, 1080, 10, 500000);
        // The picture is 2:1 while the project is 16:9, and its format is not the RGBA8888 of the
        // other tests. The output size must still come from the project and the target height
        // alone. At 10 fps the 0.5 s make the 5 pictures expected.
        ToneSource source(solid(100, 50, Qt::white, QImage::Format_RGB32));
        ExportSettings settings = settingsFor("h264", "aac", "ultrafast");
        settings.targetHeight = 721;
        QString error;
        const QString out = path("scaled.mp4");
        QVERIFY2(Exporter::run(project, settings, out, &error, {}, source), qPrintable(error));
        const QJsonObject video = streamOf(probe(out), "video");
        QCOMPARE(video.value("width").toInt(), 1282);
        QCOMPARE(video.value("height").toInt(), 720);
        QCOMPARE(video.value("nb_read_frames").toString(), QStringLiteral("5"));
    }

    // Each row breaks one thing, so the message tells which check refused it. Ids are compared
    // with their case, and formats that write images or playlists are refused like an unknown
    // extension. The long name has 252 + 4 = 256 bytes, one over the usual limit of 255.
    void failures_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("video");
        QTest::addColumn<bool>("hideX264");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("no width") << 0 << "h264" << false << false << "a.mp4" << "Invalid project resolution";
        QTest::newRow("id in capitals") << 640 << "H264" << false << false << "a.mp4" << "Unknown codec selection";
        QTest::newRow("missing encoder") << 640 << "h264" << true << false << "a.mp4"
                                         << "Selected encoder is not available";
        QTest::newRow("no clips") << 640 << "h264" << false << true << "a.mp4" << "Timeline is empty";
        QTest::newRow("unknown extension") << 640 << "h264" << false << false << "out.xyz"
                                           << "Could not determine output format";
        QTest::newRow("image file") << 640 << "h264" << false << false << "a.png"
                                    << "Could not determine output format";
        QTest::newRow("image sequence") << 640 << "h264" << false << false << "frame%03d.png"
                                        << "Could not determine output format";
        QTest::newRow("segment playlist") << 640 << "h264" << false << false << "list.m3u8"
                                          << "Could not determine output format";
        QTest::newRow("name of 256 bytes") << 640 << "h264" << false << false << QString(252, u'x') + ".mp4"
                                           << "The file name is longer than its folder allows";
        QTest::newRow("missing folder") << 640 << "h264" << false << false << "missing/out.mp4"
                                        << "Could not open the output file";
        QTest::newRow("AV1 into a missing folder") << 640 << "av1_svt" << false << false << "missing/out.mp4"
                                                   << "Could not open the output file";
        // WebM does not take AAC. The muxer says so only at the header, when the output file is
        // already open, so this row also checks that the file is removed again.
        QTest::newRow("AV1 with sound WebM refuses") << 640 << "av1_svt" << false << false << "out.webm"
                                                     << "Could not write the file header";
    }

    void failures()
    {
        QFETCH(int, width);
        QFETCH(QString, video);
        QFETCH(bool, hideX264);
        QFETCH(bool, empty);
        QFETCH(QString, file);
        QFETCH(QString, message);
        // A folder of its own for each row, so that the listing at the end shows anything the two
        // failed runs left behind, a created subfolder included.
        QTemporaryDir folder;
        Project project = projectOf(width, 360, 30, kUsPerSecond);
        if (empty)
            project.tracks.first().clips.clear();
        ToneSource source(solid(640, 360, Qt::red));
        if (hideX264)
            Exporter::setEncoderLookup(noLibx264);
        QString error;
        const bool ok = Exporter::run(project, settingsFor(video, "aac", "ultrafast"), folder.filePath(file), &error,
                                      {}, source);
        // The same export without a place for the error text has to fail in the same way, not
        // write through the null pointer.
        const bool okWithoutErrorText =
            Exporter::run(project, settingsFor(video, "aac"), folder.filePath(file), nullptr, {}, source);
        // Must come before the checks: a failing QVERIFY returns from the function at once, and
        // the tests after it would then find no H.264 encoder.
        Exporter::setEncoderLookup(nullptr);
        QVERIFY(!ok);
        QVERIFY(!okWithoutErrorText);
        QCOMPARE(error, message);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Output names a user may type: the longest a folder takes, and names FFmpeg would read as a
    // protocol ("pipe:1" is its standard output) given relative to the working folder. Each is written
    // as that one file, nothing else is left in the folder, and ffprobe reads it back.
    void outputNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("relative");
        QTest::newRow("255 bytes") << QString(251, u'x') + ".mp4" << false;
        QTest::newRow("255 bytes in a script of three bytes a letter") << QString(83, QChar(0x65E5)) + "x.mp4" << false;
        // 247 + 4 = 251 bytes fit, but with the five of .part the name has 256, so the export
        // needs another name to write under.
        QTest::newRow("251 bytes, one too many for .part") << QString(247, u'x') + ".mp4" << false;
        QTest::newRow("pipe:1") << "pipe:1.mp4" << true;
        QTest::newRow("concat") << "concat:a.mp4" << true;
        QTest::newRow("subfile") << "subfile,,start,0,end,0,,:a.mp4" << true;
    }

    void outputNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, relative);
        // Checks the row itself: the limit counts the encoded bytes of the name, not its letters.
        QCOMPARE(QFile::encodeName(name).size() <= 255, true);
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        // A relative name is resolved against the working folder, which belongs to the whole
        // process. It is set back below before the result is checked, since a failing check would
        // return and leave the later tests, and the deletion of this folder, with the changed one.
        QVERIFY(QDir::setCurrent(folder.path()));
        const Project project = projectOf(320, 180, 30, 200000);
        ToneSource source(solid(320, 180, Qt::red));
        QString error;
        const bool ok = Exporter::run(project, settingsFor("h264", "aac", "ultrafast"),
                                      relative ? name : folder.filePath(name), &error, {}, source);
        QVERIFY(QDir::setCurrent(previous));
        QVERIFY2(ok, qPrintable(error));
        // Hidden entries are listed too, so a leftover working file whose name starts with a dot
        // would be seen.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name});
        // The full path starts with a slash or a drive, so ffprobe does not take the name for a
        // protocol. 0.2 s at 30 fps make the 6 pictures.
        QCOMPARE(streamOf(probe(folder.filePath(name)), "video").value("nb_read_frames").toString(), QStringLiteral("6"));
    }

    // Sizes some encoders do not take (the narrow sides a tall or tiny source leaves after the even
    // rounding) are refused before anything is written, with the codec and the size named; Theora's
    // narrowest picture that FFmpeg reads back is 18 pixels wide. Other codecs write them, as ffprobe
    // reads them.
    void outputSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("refusal");
        // Builds the whole message, so the wording, the codec's label and the size must match the
        // exporter's text exactly. In the table an empty refusal means that the size has to be
        // written.
        const auto refusal = [](const char* label, int w, int h) {
            return QStringLiteral("%1 cannot encode %2 \u00d7 %3 pixels: choose another size or codec")
                .arg(QLatin1String(label)).arg(w).arg(h);
        };
        QTest::newRow("AV1 at 16 x 16") << QSize(16, 16) << "av1_svt" << refusal("AV1 (SVT)", 16, 16);
        QTest::newRow("AV1 at 64 x 64") << QSize(64, 64) << "av1_svt" << QString();
        QTest::newRow("H.265 at 16 x 4320") << QSize(16, 4320) << "h265" << refusal("H.265 (x265)", 16, 4320);
        QTest::newRow("H.265 at 4 x 1080") << QSize(4, 1080) << "h265" << refusal("H.265 (x265)", 4, 1080);
        QTest::newRow("DNxHR at 2 x 720") << QSize(2, 720) << "dnxhr" << refusal("DNxHR", 2, 720);
        QTest::newRow("Theora at 16 x 16") << QSize(16, 16) << "theora" << refusal("Theora", 16, 16);
        QTest::newRow("Theora at 18 x 16") << QSize(18, 16) << "theora" << QString();
        QTest::newRow("H.264 at 16 x 4320") << QSize(16, 4320) << "h264" << QString();
        QTest::newRow("H.264 at 2 x 480") << QSize(2, 480) << "h264" << QString();
        QTest::newRow("VP9 at 2 x 720") << QSize(2, 720) << "vp9" << QString();
    }

    void outputSizes()
    {
        QFETCH(QSize, size);
        QFETCH(QString, codec);
        QFETCH(QString, refusal);
        // Whether an encoder exists depends on how FFmpeg was built, so a row without its encoder
        // is skipped, not failed.
        if (!Exporter::videoCodecById(codec).value("available").toBool())
            QSKIP("encoder not built in");
        QTemporaryDir folder;
        const QString out = folder.filePath("sized.mkv");
        // The sizes are even and no target height is set, so they reach the encoder unchanged. At
        // 25 fps the 0.2 s make 5 pictures.
        const Project project = projectOf(size.width(), size.height(), 25, 200000);
        ToneSource source(solid(size.width(), size.height(), Qt::red));
        QString error;
        const QString preset = codec == "av1_svt" ? "12" : (codec == "vp9" ? "8" : "");
        const bool ok = Exporter::run(project, settingsFor(codec, "aac", preset), out, &error, {}, source);
        if (!refusal.isEmpty()) {
            QVERIFY(!ok);
            QCOMPARE(error, refusal);
            QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
            // Ends a refused row here, as there is no file to read back.
            return;
        }
        QVERIFY2(ok, qPrintable(error));
        const QJsonObject video = streamOf(probe(out), "video");
        QCOMPARE(QSize(video.value("width").toInt(), video.value("height").toInt()), size);
        // Theora drops the repeats of a still picture, as it does from the ffmpeg tool.
        QCOMPARE(video.value("nb_read_frames").toString(), codec == "theora" ? QStringLiteral("1") : QStringLiteral("5"));
    }

    // Opus takes 48, 24, 16, 12 and 8 kHz. The project's 44.1 kHz goes to the encoder as it is, so
    // opening it fails and neither the output nor its .part file may remain.
    void opusRefuses44kHz()
    {
        const Project project = projectOf(320, 180, 30, kUsPerSecond, 44100);
        ToneSource source(solid(320, 180, Qt::red));
        QString error;
        const QString out = path("opus.webm");
        QVERIFY(!Exporter::run(project, settingsFor("vp9", "opus", "8"), out, &error, {}, source));
        QCOMPARE(error, QStringLiteral("Could not open the audio encoder"));
        QVERIFY(!QFile::exists(out));
        QVERIFY(!QFile::exists(out + ".part"));
    }

    void cancelKeepsExistingFile()
    {
        const QString out = path("keep.mp4");
        {
            // The inner scope closes the file, so its text is on disk before the export starts.
            QFile file(out);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("an earlier export");
        }
        const Project project = projectOf(320, 180, 30, 2 * kUsPerSecond);
        ToneSource source(solid(320, 180, Qt::red));
        QString error;
        bool sawPart = false;
        const bool ok = Exporter::run(project, settingsFor("h264", "aac", "ultrafast"), out, &error,
                                      [&](double p) {
                                          // Looks at each report, because the .part file exists
                                          // only while the export runs. Without this the check
                                          // that it is gone would also pass if it had never been
                                          // there.
                                          sawPart = sawPart || QFile::exists(out + ".part");
                                          // The timeline has 60 pictures, so the report of 9 / 60
                                          // lets the export go on and the one of 10 / 60 cancels
                                          // it, with pictures 0 to 9 already asked for. The half
                                          // keeps the limit away from any reported value, so
                                          // rounding cannot move the cancel.
                                          return p < 9.5 / 60.0;
                                      },
                                      source);
        QVERIFY(!ok);
        QCOMPARE(error, QStringLiteral("Export cancelled"));
        QVERIFY(sawPart);
        // Frames are asked for up to 8 ahead of the encoder; none past those once cancelled.
        QVERIFY2(source.frameTimes.size() >= 10 && source.frameTimes.size() <= 10 + 7,
                 qPrintable(QString::number(source.frameTimes.size())));
        QVERIFY(!QFile::exists(out + ".part"));
        // The target is touched only by the rename at the end, which a cancelled export does not
        // reach.
        QCOMPARE(readAll(out), QByteArray("an earlier export"));
    }

    // A cancel as soon as the export has started, before the encoder has a picture (SVT-AV1 used to
    // wait for one for good).
    void cancelBeforeTheFirstPicture()
    {
        const Project project = projectOf(320, 180, 30, kUsPerSecond);
        ToneSource source(solid(320, 180, Qt::red));
        const QString out = path("first.mp4");
        QString error;
        int reports = 0;
        // The first report counts to 1 and goes on, the second counts to 2 and cancels. That run
        // returns at all is part of the test, as an encoder that waits for input would hang it
        // here.
        QVERIFY(!Exporter::run(project, settingsFor("av1_svt", "aac", "12"), out, &error,
                               [&](double) { return ++reports < 2; }, source));
        QCOMPARE(error, QStringLiteral("Export cancelled"));
        QVERIFY(!QFile::exists(out));
        QVERIFY(!QFile::exists(out + ".part"));
    }

    void replacesExistingFileAndStalePart()
    {
        const QString out = path("replace.mkv");
        // Puts old content at both the target and the .part name; each file is closed at the end
        // of its turn. Neither may stop the export or survive in it, and the 15 pictures read back
        // are the new 0.5 s at 30 fps.
        for (const QString& name : {out, out + ".part"}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        const Project project = projectOf(320, 180, 30, 500000);
        ToneSource source(solid(320, 180, Qt::red));
        QString error;
        QVERIFY2(Exporter::run(project, settingsFor("h264", "aac", "ultrafast"), out, &error, {}, source),
                 qPrintable(error));
        QVERIFY(!QFile::exists(out + ".part"));
        QCOMPARE(streamOf(probe(out), "video").value("nb_read_frames").toString(), QStringLiteral("15"));
    }

    // A second export to the output of a running one (another window's) is refused at once; the first
    // writes its file whole.
    void secondExportToTheSameOutputIsRefused()
    {
        const QString out = path("both.mp4");
        const Project project = projectOf(320, 180, 30, 500000);
        std::mutex mutex;
        std::condition_variable changed;
        bool halfway = false;
        bool secondDone = false;
        QString firstError;
        bool firstOk = false;
        // The two exports meet at a fixed point instead of relying on time: the first stops in its
        // progress callback, this thread waits for that, runs the second to its end and then lets
        // the first go on. The first is therefore sure to be still writing when the second starts.
        std::thread first([&] {
            ToneSource red(solid(320, 180, Qt::red));
            firstOk = Exporter::run(project, settingsFor("h264", "aac", "ultrafast"), out, &firstError,
                                    [&](double p) {
                                        // With 15 pictures the first report to pass is 8 / 15.
                                        // Later reports come here too, but secondDone is true by
                                        // then and the wait returns at once.
                                        if (p >= 0.5) {
                                            std::unique_lock lock(mutex);
                                            halfway = true;
                                            changed.notify_all();
                                            changed.wait(lock, [&] { return secondDone; });
                                        }
                                        return true;
                                    },
                                    red);
        });
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return halfway; });
        }
        ToneSource blue(solid(320, 180, Qt::blue));
        QString error;
        const bool secondOk = Exporter::run(project, settingsFor("h264", "aac", "ultrafast"), out, &error, {}, blue);
        {
            // Set under the mutex, so that the change cannot fall between the other thread's test
            // of secondDone and its going to sleep, where the notification would be lost.
            const std::lock_guard lock(mutex);
            secondDone = true;
        }
        changed.notify_all();
        // Has to come before the checks: a failing QVERIFY returns, and destroying a std::thread
        // that was not joined ends the program. After the join firstOk and firstError can be read
        // without the lock.
        first.join();
        QVERIFY(!secondOk);
        QCOMPARE(error, QStringLiteral("Another export is writing to that file"));
        QVERIFY2(firstOk, qPrintable(firstError));
        QVERIFY(!QFile::exists(out + ".part"));
        QCOMPARE(streamOf(probe(out), "video").value("nb_read_frames").toString(), QStringLiteral("15"));
        bool ok = false;
        // Picture 14, counted from 0, is the last one and was encoded after the second export had
        // been refused. It must still be red, not the blue of the second source.
        const QByteArray rgb = TestMedia::run("ffmpeg", {"-v", "error", "-i", out, "-vf", "select=eq(n\\,14)",
                                                         "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                                              &ok);
        QVERIFY(ok && rgb.size() == 320 * 180 * 3);
        // The middle pixel of 320 x 180 at three bytes each: (90 x 320 + 160) x 3 = 86,880.
        const int centre = (90 * 320 + 160) * 3;
        QVERIFY2(uchar(rgb[centre]) >= 245 && uchar(rgb[centre + 2]) <= 10,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(uchar(rgb[centre])).arg(uchar(rgb[centre + 1])).arg(uchar(rgb[centre + 2]))));
    }

    void failedRenameKeepsTarget()
    {
        // A folder at the output path cannot be replaced by a file.
        const QString out = path("folder.mp4");
        // The folder inside makes the target a folder that is not empty, so even an attempt to
        // remove it first would fail. The export therefore runs through to its last step before it
        // fails, must then delete its finished .part file, and has to leave the inner folder where
        // it was.
        QVERIFY(QDir().mkpath(out + "/inside"));
        const Project project = projectOf(320, 180, 30, 200000);
        ToneSource source(solid(320, 180, Qt::red));
        QString error;
        QVERIFY(!Exporter::run(project, settingsFor("h264", "aac", "ultrafast"), out, &error, {}, source));
        QCOMPARE(error, QStringLiteral("Could not finalize the output file"));
        QVERIFY(!QFile::exists(out + ".part"));
        QVERIFY(QFileInfo(out + "/inside").isDir());
    }
};

// QImage can be filled without a window system, so a core application is enough to run these
// tests.
QTEST_GUILESS_MAIN(TestExporter)
#include "tst_exporter.moc"
