#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "TestFonts.h"
#include "TestMedia.h"
#include "media/ColourScaler.h"
#include "render/Exporter.h"
#include "render/FrameCompositor.h"
#include "render/GpuCompositor.h"
#include "render/PlanarFrameBlender.h"
#include "render/PlanarSceneClassifier.h"
#include "render/TimelineExportSource.h"

extern "C" {
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace ornik;
using namespace fctest;

namespace {

constexpr TimeUs kSecond = 1000000;
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Two 2 s clips on one track, the second from 1 s, crossfaded over their 1 s overlap; a title over the
// first 1.5 s at `titleOpacity` (none when 0).
Project timeline(const QString& first, const QString& second, double titleOpacity)
{
    Clip a = boxed(clip(ClipType::Video, "a", 0, 2 * kSecond, first), 0, 0, kWidth, kHeight);
    Clip b = boxed(clip(ClipType::Video, "b", kSecond, 2 * kSecond, second), 0, 0, kWidth, kHeight);
    Track video = track(TrackType::Video, {a, b});
    Transition crossfade;
    crossfade.id = "x";
    crossfade.fromClipId = "a";
    crossfade.toClipId = "b";
    crossfade.kind = "crossfade";
    video.transitions = {crossfade};
    QList<Track> tracks{video};
    if (titleOpacity > 0.0) {
        Clip title = boxed(clip(ClipType::Text, "title", 0, 3 * kSecond / 2), 10, 100, 300, 70);
        title.textContent = "Title Ag";
        title.textStyle.pixelSize = 40;
        title.opacity = constant(titleOpacity);
        tracks.prepend(track(TrackType::Text, {title}));
    }
    Project p = project(kWidth, kHeight, tracks);
    p.fps = 30;
    return p;
}

GpuScene sceneAt(const Project& p, TimeUs t)
{
    FrameCompositor compositor;
    compositor.project = &p;
    FrameCompositor::RenderOptions options;
    options.planarVideo = true;
    GpuScene scene;
    compositor.prepare(t, options, &scene, nullptr, nullptr, nullptr);
    return scene;
}

// The GL path's frame as the exporter turns it into yuv420p (BT.709 limited, bilinear swscale).
QByteArray glFrameAs420(const GpuScene& scene)
{
    const QImage rgba = GpuCompositor::render(scene);
    if (rgba.isNull())
        return {};
    const int w = rgba.width();
    const int h = rgba.height();
    ColourScaler scaler;
    constexpr VideoColour kOut = VideoColour::bt709Limited();
    SwsContext* sws = scaler.prepare({w, h, AV_PIX_FMT_RGBA, VideoColour{kOut.matrix, true}},
                                     {w, h, AV_PIX_FMT_YUV420P, kOut});
    if (!sws)
        return {};
    QByteArray out(Nv12Frame::byteCountFor(w, h), Qt::Uninitialized);
    uint8_t* luma = reinterpret_cast<uint8_t*>(out.data());
    uint8_t* const dst[3] = {luma, luma + w * h, luma + w * h + w * h / 4};
    const int dstStrides[3] = {w, w / 2, w / 2};
    const uint8_t* const src[1] = {rgba.constBits()};
    const int srcStrides[1] = {int(rgba.bytesPerLine())};
    sws_scale(sws, src, srcStrides, 0, h, dst, dstStrides);
    return out;
}

struct PlaneDiff
{
    double psnr = 0.0;
    int maxDiff = 0;
};

// PSNR and largest difference of each of the three planes of two yuv420p frames.
QList<PlaneDiff> planeDiffs(const QByteArray& a, const QByteArray& b, int w, int h)
{
    const qsizetype sizes[3] = {qsizetype(w) * h, qsizetype(w) * h / 4, qsizetype(w) * h / 4};
    QList<PlaneDiff> result;
    qsizetype offset = 0;
    for (qsizetype size : sizes) {
        double squares = 0.0;
        PlaneDiff diff;
        for (qsizetype i = offset; i < offset + size; ++i) {
            const int d = std::abs(int(uchar(a[i])) - int(uchar(b[i])));
            squares += double(d) * d;
            diff.maxDiff = std::max(diff.maxDiff, d);
        }
        const double mse = squares / double(size);
        diff.psnr = mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
        result.append(diff);
        offset += size;
    }
    return result;
}

// A 120 x 40 picture with soft edges: a translucent blue box, an opaque yellow disc and thin lines.
QImage paintedPicture()
{
    QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 60, 220, 150));
    painter.drawRoundedRect(QRectF(2.5, 2.5, 115, 35), 8, 8);
    painter.setBrush(QColor(250, 220, 20));
    painter.drawEllipse(QRectF(10.3, 6.7, 27, 27));
    painter.setPen(QPen(QColor(255, 40, 40), 1.5));
    painter.drawLine(QPointF(45, 8), QPointF(112, 31));
    return image;
}

GpuItem pictureItem(const QImage& image, int x, int y, double opacity)
{
    GpuItem item;
    item.layer.image = image;
    item.layer.x = x;
    item.layer.y = y;
    item.layer.width = image.width();
    item.layer.height = image.height();
    item.layer.opacity = opacity;
    item.layer.valid = true;
    return item;
}

GpuItem videoItem(const GpuLayer& picture, double x, double y, double width, double height, double opacity)
{
    GpuItem item;
    item.layer = picture;
    item.layer.x = x;
    item.layer.y = y;
    item.layer.width = width;
    item.layer.height = height;
    item.layer.opacity = opacity;
    return item;
}

// Prints the planes' differences and checks them: luma within rounding, chroma close.
void verifyPlanesMatch(const QByteArray& cpu, const QByteArray& gl, double chromaPsnr)
{
    const QList<PlaneDiff> diffs = planeDiffs(cpu, gl, kWidth, kHeight);
    const char* names[3] = {"Y", "Cb", "Cr"};
    for (int i = 0; i < 3; ++i) {
        const QString what =
            QStringLiteral("%1: PSNR %2 dB, max |diff| %3").arg(names[i]).arg(diffs[i].psnr).arg(diffs[i].maxDiff);
        QVERIFY2(diffs[i].psnr >= (i == 0 ? 45.0 : chromaPsnr), qPrintable(what));
        if (i == 0)
            QVERIFY2(diffs[i].maxDiff <= 3, qPrintable(what));
    }
}

} // namespace

// Frames composed in planar 4:2:0 on the CPU against the GL path on the same scenes.
class TestPlanarComposeGl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        av_log_set_level(AV_LOG_ERROR);
        qputenv("ORNIK_NO_VAAPI", "1");
        QVERIFY2(TestFonts::registerInter(), "Inter (fonts-inter) must be installed");
        QVERIFY(dir_.isValid());
        // Smooth colour, so that the GL path's own round trip of the video (chroma upsampled to RGB and
        // subsampled again) costs nearly nothing and the comparison judges the blends.
        first_ = TestMedia::make("planar_gradient_a_320x180.mp4",
                                 {"-f", "lavfi", "-i",
                                  "gradients=s=320x180:r=30:d=2:c0=0x2040c0:c1=0xe0a030:seed=1:speed=0.02", "-c:v",
                                  "libx264", "-crf", "12", "-pix_fmt", "yuv420p"});
        second_ = TestMedia::make("planar_gradient_b_320x180.mp4",
                                  {"-f", "lavfi", "-i",
                                   "gradients=s=320x180:r=30:d=2:c0=0x30c050:c1=0xc03090:seed=2:speed=0.02", "-c:v",
                                   "libx264", "-crf", "12", "-pix_fmt", "yuv420p"});
        // Sharp detail: the inset's sampling shows in every pixel of its box.
        detailed_ = TestMedia::make("planar_testsrc2_muted_320x180.mp4",
                                    {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=30:d=2,eq=contrast=0.7:saturation=0.5", "-c:v", "libx264", "-crf",
                                     "12", "-pix_fmt", "yuv420p"});
        QVERIFY(!first_.isEmpty() && !second_.isEmpty() && !detailed_.isEmpty());
        QVERIFY(GpuCompositor::isAvailable());
    }

    void matchesGlPath_data()
    {
        QTest::addColumn<double>("titleOpacity");
        QTest::addColumn<TimeUs>("timeUs");
        QTest::addColumn<int>("pictureX"); // a painted picture at (pictureX, pictureY) too, unless 9999
        QTest::addColumn<int>("pictureY");
        QTest::addColumn<double>("pictureOpacity");

        QTest::newRow("crossfade at 0.2") << 0.0 << TimeUs(kSecond + kSecond / 5) << 9999 << 0 << 1.0;
        QTest::newRow("crossfade at 0.5") << 0.0 << TimeUs(3 * kSecond / 2) << 9999 << 0 << 1.0;
        QTest::newRow("crossfade at 0.8") << 0.0 << TimeUs(kSecond + 4 * kSecond / 5) << 9999 << 0 << 1.0;
        QTest::newRow("title over video") << 1.0 << TimeUs(kSecond / 2) << 9999 << 0 << 1.0;
        QTest::newRow("title at half opacity") << 0.5 << TimeUs(kSecond / 2) << 9999 << 0 << 1.0;
        QTest::newRow("title over the crossfade") << 1.0 << TimeUs(kSecond + kSecond / 3) << 9999 << 0 << 1.0;
        QTest::newRow("picture at an odd position") << 0.0 << TimeUs(kSecond / 2) << 37 << 21 << 1.0;
        QTest::newRow("picture at half opacity") << 0.0 << TimeUs(kSecond / 2) << 38 << 20 << 0.5;
        QTest::newRow("picture past the top-left corner") << 0.0 << TimeUs(kSecond / 2) << -31 << -11 << 1.0;
        QTest::newRow("picture past the bottom-right corner")
            << 1.0 << TimeUs(kSecond / 2) << kWidth - 47 << kHeight - 19 << 0.7;
    }

    void matchesGlPath()
    {
        QFETCH(double, titleOpacity);
        QFETCH(TimeUs, timeUs);
        QFETCH(int, pictureX);
        QFETCH(int, pictureY);
        QFETCH(double, pictureOpacity);
        const Project p = timeline(first_, second_, titleOpacity);
        GpuScene scene = sceneAt(p, timeUs);
        if (pictureX != 9999)
            scene.items.append(pictureItem(paintedPicture(), pictureX, pictureY, pictureOpacity));
        QCOMPARE(scene.items.size(), 1 + (titleOpacity > 0.0 ? 1 : 0) + (pictureX != 9999 ? 1 : 0));
        QVERIFY(PlanarSceneClassifier::isPlanarComposable(scene));

        PlanarFrameBlender blender;
        const Nv12Frame cpu = blender.compose(scene);
        QVERIFY(cpu.isValid());
        QCOMPARE(cpu.layout, Nv12Frame::Layout::Planar);
        QCOMPARE(QSize(cpu.width, cpu.height), QSize(kWidth, kHeight));
        const QByteArray gl = glFrameAs420(scene);
        QVERIFY(!gl.isEmpty());

        const QList<PlaneDiff> diffs = planeDiffs(cpu.data, gl, kWidth, kHeight);
        const char* names[3] = {"Y", "Cb", "Cr"};
        // Luma agrees within rounding; chroma differs a little more at sharp picture edges, where the
        // GL path's RGB subsampling filter is not the 2 x 2 average.
        for (int i = 0; i < 3; ++i) {
            const QString what = QStringLiteral("%1: PSNR %2 dB, max |diff| %3")
                                     .arg(names[i])
                                     .arg(diffs[i].psnr)
                                     .arg(diffs[i].maxDiff);
            QVERIFY2(diffs[i].psnr >= 45.0, qPrintable(what));
            if (i == 0)
                QVERIFY2(diffs[i].maxDiff <= 3, qPrintable(what));
        }
    }

    // Planar video pictures scaled into boxes over the base (or over the background colour), under a
    // title, against the GL path on the same scenes.
    void scaledVideoMatchesGlPath_data()
    {
        QTest::addColumn<bool>("withBase"); // the crossfade at 0.4 under it, else the background colour
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("withTitle");

        QTest::newRow("inset at a third, 70 %") << true << QRectF(200, 12, 320.0 / 3, 60) << 0.7 << false;
        QTest::newRow("inset under a title") << true << QRectF(20, 90, 160, 90) << 0.7 << true;
        QTest::newRow("inset at a fractional position and size")
            << true << QRectF(101.3, 40.6, 97.7, 51.2) << 0.85 << false;
        QTest::newRow("inset at half-pixel edges") << true << QRectF(10.5, 20.5, 81, 45) << 1.0 << false;
        QTest::newRow("enlarged past the bottom-right corner")
            << true << QRectF(250, 120, 480, 270) << 1.0 << false;
        QTest::newRow("past the top-left corner") << true << QRectF(-41, -23, 160, 90) << 0.5 << true;
        QTest::newRow("whole canvas at 60 % over the background")
            << false << QRectF(0, 0, kWidth, kHeight) << 0.6 << false;
        QTest::newRow("inset over the background under a title")
            << false << QRectF(33, 17, 200, 112.5) << 1.0 << true;
        QTest::newRow("stretched, not keeping the aspect") << true << QRectF(40, 30, 250, 60) << 0.9 << false;
        QTest::newRow("thinner than half a pixel") << true << QRectF(40, 30, 0.4, 60) << 1.0 << false;
        QTest::newRow("at opacity 0") << true << QRectF(40, 30, 100, 60) << 0.0 << false;
    }

    void scaledVideoMatchesGlPath()
    {
        QFETCH(bool, withBase);
        QFETCH(QRectF, box);
        QFETCH(double, opacity);
        QFETCH(bool, withTitle);
        const Project p = timeline(first_, second_, withTitle ? 1.0 : 0.0);
        GpuScene scene = sceneAt(p, kSecond + 2 * kSecond / 5);
        const Project inset = timeline(detailed_, second_, 0.0);
        const GpuScene insetScene = sceneAt(inset, kSecond / 3);
        QCOMPARE(insetScene.items.size(), 1);
        const GpuItem video = videoItem(insetScene.items.first().layer, box.x(), box.y(), box.width(),
                                        box.height(), opacity);
        scene.items.insert(1, video);
        if (!withBase) {
            scene.items.removeFirst();
            scene.backgroundColor = QColor(40, 200, 90);
        }
        QVERIFY(PlanarSceneClassifier::isPlanarComposable(scene));

        PlanarFrameBlender blender;
        const Nv12Frame cpu = blender.compose(scene);
        QVERIFY(cpu.isValid());
        const QByteArray gl = glFrameAs420(scene);
        QVERIFY(!gl.isEmpty());
        // The detailed inset's chroma goes through RGB on the GL path and is subsampled there with
        // another filter (its own round trip of the inset alone is about 39 dB), so it agrees less
        // closely than luma.
        verifyPlanesMatch(cpu.data, gl, 37.0);
    }

    // The blend shows where it should: the picture's opaque disc replaces the video, its clear
    // corners leave it as it was.
    void pictureLandsWherePlaced()
    {
        const Project p = timeline(first_, second_, 0.0);
        GpuScene scene = sceneAt(p, kSecond / 2);
        const QByteArray video = scene.items.first().layer.nv12;
        scene.items.append(pictureItem(paintedPicture(), 37, 21, 1.0));
        PlanarFrameBlender blender;
        const Nv12Frame frame = blender.compose(scene);
        QVERIFY(frame.isValid());
        const auto lumaAt = [&](const QByteArray& bytes, int x, int y) { return int(uchar(bytes[y * kWidth + x])); };
        // Disc centre: (10.3 + 13.5, 6.7 + 13.5) in the picture; yellow (250, 220, 20) is Y' 198.
        QVERIFY(std::abs(lumaAt(frame.data, 37 + 24, 21 + 20) - 198) <= 1);
        QCOMPARE(lumaAt(frame.data, 37, 21), lumaAt(video, 37, 21));
        QCOMPARE(lumaAt(frame.data, 36, 20), lumaAt(video, 36, 20));
        QCOMPARE(frame.data.mid(0, kWidth * 20), video.mid(0, kWidth * 20));
    }

    // Frames come from a pool that stays at what is held; each picture is converted once.
    void buffersAndConversionsAreReused()
    {
        const Project p = timeline(first_, second_, 1.0);
        GpuScene scene = sceneAt(p, kSecond / 2);
        QCOMPARE(scene.items.size(), 2);
        PlanarFrameBlender blender;
        Nv12Frame held[2];
        for (int i = 0; i < 12; ++i) {
            held[i % 2] = blender.compose(scene);
            QVERIFY(held[i % 2].isValid());
        }
        QCOMPARE(blender.buffersMade(), 3);
        QCOMPARE(blender.conversionsMade(), 1);

        // Another parity of the position is another conversion; the cache keeps a bounded number.
        scene.items.last().layer.x += 1;
        blender.compose(scene);
        QCOMPARE(blender.conversionsMade(), 2);
        const QImage picture = paintedPicture();
        for (int i = 0; i < PlanarFrameBlender::kPictureCacheLimit; ++i) {
            GpuScene more = scene;
            more.items.last() = pictureItem(picture.copy(), 0, 0, 1.0);
            blender.compose(more);
        }
        QCOMPARE(blender.conversionsMade(), 2 + PlanarFrameBlender::kPictureCacheLimit);
        blender.compose(scene);
        QCOMPARE(blender.conversionsMade(), 3 + PlanarFrameBlender::kPictureCacheLimit);
    }

    // The export source takes the CPU path only when told the encoder takes yuv420p.
    void exportSourceComposesPlanarWhenAllowed()
    {
        const Project p = timeline(first_, second_, 1.0);
        TimelineExportSource source(p);
        source.startUp();
        ExportFrame frame = source.videoFrameAt(kSecond / 2);
        QVERIFY(!frame.image.isNull());
        QVERIFY(!frame.nv12.isValid());
        source.setPlanarComposition(true);
        frame = source.videoFrameAt(kSecond / 2);
        QVERIFY(frame.image.isNull());
        QVERIFY(frame.nv12.isValid());
        QCOMPARE(frame.nv12.layout, Nv12Frame::Layout::Planar);

        // A scaled inset at 70 % over the video stays on the CPU.
        Project inset = p;
        Clip pip = boxed(clip(ClipType::Video, "pip", 0, kSecond, second_), 200.5, 10, 96, 54);
        pip.opacity = constant(0.7);
        inset.tracks.insert(1, track(TrackType::Video, {pip}));
        TimelineExportSource insetSource(inset);
        insetSource.setPlanarComposition(true);
        frame = insetSource.videoFrameAt(kSecond / 2);
        QVERIFY(frame.image.isNull());
        QVERIFY(frame.nv12.isValid());

        // A rotated title goes to the GPU.
        Project rotated = p;
        rotated.tracks.first().clips.first().rotation = constant(10.0);
        TimelineExportSource turned(rotated);
        turned.setPlanarComposition(true);
        QVERIFY(!turned.videoFrameAt(kSecond / 2).image.isNull());
    }

    // A crossfade under a title exported as H.264: every frame and the duration are there.
    void exportsCrossfadeWithTitle()
    {
        const Project p = timeline(first_, second_, 1.0);
        ExportSettings settings = Exporter::defaultSettings();
        settings.videoCodecId = QStringLiteral("h264");
        settings.audioCodecId = QStringLiteral("aac");
        const QString out = dir_.filePath("crossfade-title.mp4");
        QString error;
        QVERIFY2(Exporter::run(p, settings, out, &error, {}), qPrintable(error));

        bool ok = false;
        const QByteArray json = TestMedia::run(
            "ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v", "-show_streams", "-of", "json", out},
            &ok);
        QVERIFY(ok);
        const QJsonObject stream = QJsonDocument::fromJson(json).object().value("streams").toArray().at(0).toObject();
        QCOMPARE(stream.value("nb_read_frames").toString(), QStringLiteral("90"));
        QCOMPARE(stream.value("pix_fmt").toString(), QStringLiteral("yuv420p"));
        QVERIFY(std::abs(stream.value("duration").toString().toDouble() - 3.0) <= 1.5 / 30);
    }

private:
    QTemporaryDir dir_;
    QString first_;
    QString second_;
    QString detailed_;
};

ORNIK_GL_TEST_MAIN(TestPlanarComposeGl)
#include "tst_planarcompose_gl.moc"
