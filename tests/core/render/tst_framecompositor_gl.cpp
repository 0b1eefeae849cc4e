/*
 * Renders small projects through FrameCompositor and checks the result as pixels, frame sizes,
 * prepared scene layers and recorded media reads. The first slot generates the media and points
 * the effect and transition directories at empty temporary folders, then skips the run if OpenGL
 * is unavailable. After that each test builds its own project, hands the compositor a pointer to
 * it and asks for a frame at a time in microseconds. Tests at a reduced scale compare against
 * sizes or pictures derived from the 640x360 canvas.
 */
#include "render/FrameCompositor.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "TestFonts.h"
#include "TestMedia.h"
#include "render/GpuCompositor.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ornik;
using namespace fctest;

namespace {

// Times are in microseconds, so kSecond / 2 is 500000, well inside the two-second generated video.
constexpr TimeUs kSecond = 1000000;
const QColor kShapeFill(0, 200, 100);

// Compares channel by channel, alpha included, with an inclusive tolerance: at 3, a red of 125
// matches 128 and 124 does not. One channel out of range is enough to fail.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

QString describe(const QColor& c)
{
    return QString("(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase first. A slot whose name
// ends in _data is not a test itself but supplies the rows for the slot of the same name.
class TestFrameCompositorGl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fullProject_data();
    void fullProject();
    void textStaysInItsRaster();
    void hiddenTrackLeavesTheBackground();
    void blurWithoutPictureIsBlack();
    void fallbackCrossfade();
    void textureOfAFrame();
    void reducedScaleShowsTheFullPictureScaledDown_data();
    void reducedScaleShowsTheFullPictureScaledDown();
    void largerDecodeScaleKeepsTheCanvas();

private:
    Project fullProjectAt() const;

    // Owns the folder for the effect and transition directories and for the stills written by
    // fallbackCrossfade. Destroying it deletes the folder, so it has to live as long as the test
    // object.
    std::unique_ptr<QTemporaryDir> dir_;
    QString video_;
    QString still_;
};

void TestFrameCompositorGl::initTestCase()
{
    // Test mode redirects Qt's writable standard locations, which keeps the run out of the user's
    // real settings and caches.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(TestFonts::registerInter(), "Inter (fonts-inter) must be installed");
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir().mkpath(dir_->filePath("effects")));
    QVERIFY(QDir().mkpath(dir_->filePath("transitions")));
    // Both variables name folders that were just created empty, so no transition definition can be
    // found there. fallbackCrossfade relies on this for its unknown kind.
    qputenv("ORNIK_EFFECTS_DIR", dir_->filePath("effects").toLocal8Bit());
    qputenv("ORNIK_TRANSITIONS_DIR", dir_->filePath("transitions").toLocal8Bit());
    video_ = TestMedia::make("fc_testsrc_640x360.mp4",
        { "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30", "-t", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p" });
    QVERIFY(!video_.isEmpty());
    // The colour 0xff8000 is (255, 128, 0), the value fullProject expects back. The 160x90 size
    // equals the clip's box there, so at scale 1 the still needs no resizing.
    still_ = TestMedia::make("fc_still_orange.png", { "-f", "lavfi", "-i", "color=c=0xff8000:size=160x90", "-frames:v", "1" });
    QVERIFY(!still_.isEmpty());
    // A skip inside initTestCase skips the whole test class. It comes last, so a missing font or
    // failed media generation is still reported as a failure on a machine without OpenGL.
    if (!GpuCompositor::isAvailable())
        QSKIP("no OpenGL");
}

// Builds one clip of each of five kinds, all visible from 0 to 2 s. Tracks are listed from top to
// bottom, so the full-canvas video comes last and lies under the rest. The boxes leave the shape
// centre, the still centre and a spot of bare video free for sampling.
Project TestFrameCompositorGl::fullProjectAt() const
{
    Clip subtitle = boxed(clip(ClipType::Subtitle, "sub", 0, 2 * kSecond), 0, 280, 640, 80);
    // The cue spans the whole clip, so the subtitle is present at the sampled time and counts as
    // one of the five scene items.
    subtitle.subtitleCues = { { 0, 2 * kSecond, "Subtitle" } };
    subtitle.textStyle.pixelSize = 32;
    Clip text = boxed(clip(ClipType::Text, "text", 0, 2 * kSecond), 20, 20, 240, 100);
    text.textContent = "Hi";
    Clip shape = boxed(shapeClip("shape", 0, 2 * kSecond, kShapeFill), 400, 50, 160, 100);
    Clip still = boxed(clip(ClipType::Image, "still", 0, 2 * kSecond, still_), 0, 150, 160, 90);
    Clip video = clip(ClipType::Video, "video", 0, 2 * kSecond, video_);
    return project(640, 360,
        { track(TrackType::Subtitle, { subtitle }), track(TrackType::Text, { text }),
          track(TrackType::Shape, { shape }), track(TrackType::Video, { still }),
          track(TrackType::Video, { video }) });
}

void TestFrameCompositorGl::fullProject_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 0.5") << 0.5;
}

void TestFrameCompositorGl::fullProject()
{
    QFETCH(double, scale);
    const Project p = fullProjectAt();
    FrameCompositor compositor;
    compositor.project = &p;
    FrameCompositor::RenderOptions options;
    options.scale = scale;
    GpuScene scene;
    QVERIFY(compositor.prepare(kSecond / 2, options, &scene, nullptr, nullptr, nullptr));
    // One item per clip: subtitle, text, shape, still and video.
    QCOMPARE(scene.items.size(), 5);

    const QImage frame = compositor.compositeAt(kSecond / 2, options);
    QCOMPARE(frame.size(), QSize(qRound(640 * scale), qRound(360 * scale)));
    QCOMPARE(frame.format(), QImage::Format_RGBA8888);
    // Centre of the shape's box: 400 + 160 / 2 = 480 and 50 + 100 / 2 = 100. At scale 0.5 this
    // becomes (240, 50).
    const QColor shapeCentre = frame.pixelColor(int(480 * scale), int(100 * scale));
    QVERIFY2(near(shapeCentre, kShapeFill, 3), qPrintable(describe(shapeCentre)));
    // Centre of the still's box, 150 + 90 / 2 = 195 down. At scale 0.5 the 97.5 is cut to 97,
    // still far from the box edges.
    const QColor stillCentre = frame.pixelColor(int(80 * scale), int(195 * scale));
    QVERIFY2(near(stillCentre, QColor(255, 128, 0), 3), qPrintable(describe(stillCentre)));
    // At scale 1 this is (320, 120), which lies outside the four boxed clips, so it checks that
    // the video alone gives an opaque pixel.
    QCOMPARE(frame.pixelColor(frame.width() / 2, frame.height() / 3).alpha(), 255);
}

void TestFrameCompositorGl::textStaysInItsRaster()
{
    Clip text = boxed(clip(ClipType::Text, "text", 0, kSecond), 100, 100, 300, 120);
    text.textContent = "Hello";
    const Project p = project(640, 360, { track(TrackType::Text, { text }) });
    FrameCompositor compositor;
    compositor.project = &p;
    GpuScene scene;
    QVERIFY(compositor.prepare(0, {}, &scene, nullptr, nullptr, nullptr));
    QCOMPARE(scene.items.size(), 1);
    const GpuLayer& layer = scene.items.at(0).layer;
    // The layer may have fractional edges, so the rectangle is first grown to whole pixels and
    // then by one more on each side to allow for edge filtering. The default options keep layer
    // coordinates equal to frame pixels.
    const QRect inside = QRectF(layer.x, layer.y, layer.width, layer.height).toAlignedRect().adjusted(-1, -1, 1, 1);

    const QImage frame = compositor.compositeAt(0);
    int lit = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            // A pixel with no red, green or blue counts as background. Anything else, even a faint
            // antialiased edge, must fall inside the rectangle.
            if (c.red() + c.green() + c.blue() == 0)
                continue;
            ++lit;
            QVERIFY2(inside.contains(x, y), qPrintable(QString("lit pixel at %1, %2").arg(x).arg(y)));
        }
    }
    // Without a minimum count, a frame with no text at all would pass the loop above.
    QVERIFY(lit > 50);
}

void TestFrameCompositorGl::hiddenTrackLeavesTheBackground()
{
    Track videoTrack = track(TrackType::Video, { clip(ClipType::Video, "video", 0, kSecond, video_) });
    videoTrack.hidden = true;
    Project p = project(640, 360, { videoTrack });
    p.background.color = QColor(10, 20, 30);
    FrameCompositor compositor;
    compositor.project = &p;
    // With the only track hidden, nothing covers the background, so the colour must match exactly
    // at both scales. The points are the first pixel, the centre and the last pixel, which would
    // reveal an uncovered edge.
    for (double scale : { 1.0, 0.5 }) {
        FrameCompositor::RenderOptions options;
        options.scale = scale;
        const QImage frame = compositor.compositeAt(kSecond / 2, options);
        QVERIFY(!frame.isNull());
        for (const QPoint& point : { QPoint(0, 0), QPoint(frame.width() / 2, frame.height() / 2),
                                     QPoint(frame.width() - 1, frame.height() - 1) })
            QCOMPARE(frame.pixelColor(point), QColor(10, 20, 30));
    }
}

void TestFrameCompositorGl::blurWithoutPictureIsBlack()
{
    Track videoTrack = track(TrackType::Video, { clip(ClipType::Video, "video", 0, kSecond, video_) });
    videoTrack.hidden = true;
    Project p = project(640, 360, { track(TrackType::Shape, { boxed(shapeClip("s", 0, kSecond, Qt::red), 0, 0, 10, 10) }),
                                    videoTrack });
    // The white colour is set so that a frame falling back to it would be noticed: with this kind
    // and the only video hidden, black is expected. The visible shape covers just the top left
    // 10x10 pixels, away from both sampled points.
    p.background.kind = 1;
    p.background.color = Qt::white;
    FrameCompositor compositor;
    compositor.project = &p;
    const QImage frame = compositor.compositeAt(kSecond / 2);
    QVERIFY(!frame.isNull());
    QCOMPARE(frame.pixelColor(320, 180), QColor(0, 0, 0, 255));
    QCOMPARE(frame.pixelColor(639, 359), QColor(0, 0, 0, 255));
}

void TestFrameCompositorGl::fallbackCrossfade()
{
    const QString red = writeStill(dir_->filePath("red.png"), QSize(64, 36), Qt::red);
    const QString blue = writeStill(dir_->filePath("blue.png"), QSize(64, 36), Qt::blue);
    // Clip a runs from 0 to 1 s and b from 1 s to 2 s, so they meet at kSecond, where the frame is
    // taken.
    Track row = track(TrackType::Video,
        { clip(ClipType::Image, "a", 0, kSecond, red), clip(ClipType::Image, "b", kSecond, kSecond, blue) });
    Transition transition;
    transition.fromClipId = "a";
    transition.toClipId = "b";
    transition.kind = "no_such_transition";
    row.transitions = { transition };
    const Project p = project(640, 360, { row });
    FrameCompositor compositor;
    compositor.project = &p;
    for (double scale : { 1.0, 0.5 }) {
        FrameCompositor::RenderOptions options;
        options.scale = scale;
        const QImage frame = compositor.compositeAt(kSecond, options);
        QVERIFY(!frame.isNull());
        const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        // Half way through the cut: the linear mix of the two stills.
        QVERIFY2(near(centre, QColor(128, 0, 128), 3), qPrintable(describe(centre)));
    }
}

void TestFrameCompositorGl::textureOfAFrame()
{
    const Project p = fullProjectAt();
    FrameCompositor compositor;
    compositor.project = &p;
    FrameCompositor::RenderOptions options;
    options.scale = 0.5;
    const GpuFrameTexture texture = compositor.compositeToTextureAt(kSecond / 2, options);
    QVERIFY(texture.textureId != 0);
    QCOMPARE(texture.size, QSize(320, 180));

    // The same compositor has just produced a texture, so this also checks that the earlier one is
    // not returned once the project is gone. A size of (-1, -1) is a default-constructed, invalid
    // QSize.
    compositor.project = nullptr;
    const GpuFrameTexture none = compositor.compositeToTextureAt(kSecond / 2, options);
    QCOMPARE(none.textureId, GLuint(0));
    QCOMPARE(none.size, QSize(-1, -1));
}

void TestFrameCompositorGl::reducedScaleShowsTheFullPictureScaledDown_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("half") << 0.5;
    QTest::newRow("quarter") << 0.25;
}

// A reduced scale decodes the video at the canvas size and composes at it, and shows the full-size
// picture scaled down: video with a title over it.
void TestFrameCompositorGl::reducedScaleShowsTheFullPictureScaledDown()
{
    QFETCH(double, scale);
    Clip title = boxed(clip(ClipType::Text, "title", 0, 2 * kSecond), 80, 120, 480, 120);
    title.textContent = "Title";
    title.textStyle.pixelSize = 72;
    const Project p = project(640, 360, { track(TrackType::Text, { title }),
                                          track(TrackType::Video, { clip(ClipType::Video, "video", 0, 2 * kSecond, video_) }) });
    // The recorder is set as the media reader to expose the size limits that the compositor
    // requests for each decode.
    RecordingReader reader;
    FrameCompositor compositor;
    compositor.project = &p;
    compositor.mediaReader = &reader;
    const QImage full = compositor.compositeAt(kSecond / 2);
    QCOMPARE(full.size(), QSize(640, 360));

    FrameCompositor::RenderOptions options;
    options.scale = scale;
    const QSize reduced(qRound(640 * scale), qRound(360 * scale));
    GpuScene scene;
    QVERIFY(compositor.prepare(kSecond / 2, options, &scene, nullptr, nullptr, nullptr));
    QCOMPARE(scene.canvasSize, reduced);
    // The first scene item is the bottom layer, so this is the video and not the title, although
    // the title's track comes first in the project.
    const GpuLayer& video = scene.items.constFirst().layer;
    QCOMPARE(video.nv12Size, reduced);
    const QList<ReadCall> reads = reader.readsOf(video_, ReadCall::Nv12);
    // The full-size render above has already read the same video, so only the last recorded call
    // belongs to the reduced scale.
    QCOMPARE(reads.constLast().maxWidth, reduced.width());
    QCOMPARE(reads.constLast().maxHeight, reduced.height());
    QCOMPARE(compositor.compositeToTextureAt(kSecond / 2, options).size, reduced);

    const QImage small = compositor.compositeAt(kSecond / 2, options);
    QCOMPARE(small.size(), reduced);
    // Smooth scaling may return another pixel format, so the reference is converted to the one the
    // compositor's frames use.
    const QImage expected = full.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGBA8888);
    // Luma within a few levels on average; 4:2:0 colour at the reduced size softens the colour edges
    // a little more.
    const auto luma = [](const QColor& c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); };
    double lumaTotal = 0;
    double colourTotal = 0;
    for (int y = 0; y < reduced.height(); ++y) {
        for (int x = 0; x < reduced.width(); ++x) {
            const QColor a = small.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            // The absolute value is taken per pixel, so brighter and darker pixels cannot balance
            // out across the picture.
            lumaTotal += std::abs(luma(a) - luma(b));
            colourTotal += (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())) / 3.0;
        }
    }
    const double pixels = double(reduced.width()) * reduced.height();
    const QString means = QString("luma %1, colour %2").arg(lumaTotal / pixels).arg(colourTotal / pixels);
    QVERIFY2(lumaTotal / pixels < 3.0, qPrintable(means));
    QVERIFY2(colourTotal / pixels < 8.0, qPrintable(means));
    // The title is in the reduced picture where it is in the full one.
    const QColor titleFull = expected.pixelColor(reduced.width() / 2, int(180 * scale));
    const QColor titleSmall = small.pixelColor(reduced.width() / 2, int(180 * scale));
    QVERIFY2(near(titleSmall, titleFull, 60), qPrintable(describe(titleSmall) + " " + describe(titleFull)));
}

// A decode scale above the render scale reads the video at the larger size and draws it scaled down
// onto the canvas of the render scale: the same picture within rounding.
void TestFrameCompositorGl::largerDecodeScaleKeepsTheCanvas()
{
    const Project p = project(640, 360, { track(TrackType::Video, { clip(ClipType::Video, "video", 0, 2 * kSecond, video_) }) });
    RecordingReader reader;
    FrameCompositor compositor;
    compositor.project = &p;
    compositor.mediaReader = &reader;
    FrameCompositor::RenderOptions options;
    options.scale = 0.25;
    // Rendered before decodeScale is set, this frame is the baseline for the one decoded at the
    // larger size.
    const QImage direct = compositor.compositeAt(kSecond / 2, options);
    options.decodeScale = 0.5;
    GpuScene scene;
    QVERIFY(compositor.prepare(kSecond / 2, options, &scene, nullptr, nullptr, nullptr));
    // The canvas follows scale, 640 * 0.25 = 160, while the decoded picture follows decodeScale,
    // 640 * 0.5 = 320.
    QCOMPARE(scene.canvasSize, QSize(160, 90));
    QCOMPARE(scene.items.constFirst().layer.nv12Size, QSize(320, 180));
    const ReadCall read = reader.readsOf(video_, ReadCall::Nv12).constLast();
    QCOMPARE(QSize(read.maxWidth, read.maxHeight), QSize(320, 180));

    const QImage scaled = compositor.compositeAt(kSecond / 2, options);
    QCOMPARE(scaled.size(), QSize(160, 90));
    double total = 0;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 160; ++x) {
            const QColor a = scaled.pixelColor(x, y);
            const QColor b = direct.pixelColor(x, y);
            total += (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())) / 3.0;
        }
    }
    // The mean difference per channel must stay under 8 levels over 14400 pixels. The pictures are
    // not identical because one is reduced when decoded and the other when drawn.
    QVERIFY2(total / (160 * 90) < 8.0, qPrintable(QString::number(total / (160 * 90))));

    // Taken literally, 0.1 would give 64x36; the expected 160x90 shows that the render scale is
    // the lower limit for decoding.
    options.decodeScale = 0.1; // below the render scale: no effect
    QVERIFY(compositor.prepare(kSecond / 2, options, &scene, nullptr, nullptr, nullptr));
    QCOMPARE(scene.items.constFirst().layer.nv12Size, QSize(160, 90));
}

// The class is defined in a source file, so the meta-object code that Q_OBJECT needs is included
// below, after the full definition; without it the program would not link.
ORNIK_GL_TEST_MAIN(TestFrameCompositorGl)
#include "tst_framecompositor_gl.moc"
