/*
 * Builds small projects and checks what FrameCompositor::prepare() puts in a GpuScene for a given
 * time: canvas size, item order, transitions, layer boxes, picture sources and the requests made
 * to the media reader. sceneAt() makes a fresh compositor for each call, and these share reader_,
 * which records reads, warm-ups and retained files; init() empties it before each test function
 * and data row. initTestCase() has to come first, as it prepares the effect packages, font and
 * video clips. Some tests call the helpers in ornik::detail directly, for opacity, shapes and the
 * still cache.
 */
#include "render/FrameCompositor.h"

#include "FrameCompositorFixtures.h"
#include "MediaFixtures.h"
#include "TestFonts.h"
#include "TestMedia.h"
#include "render/FaceTrack.h"
#include "render/TextRaster.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <thread>

using namespace ornik;
using namespace fctest;

namespace {

constexpr TimeUs kSecond = 1000000;

// Two seconds at 30 fps, longer than the one-second clips cut from it, so a frame held at a clip's
// end is not simply the end of the file.
QString videoFixture()
{
    return TestMedia::make("fc_testsrc_640x360.mp4",
        { "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30", "-t", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p" });
}

// H.264 in yuv420p refuses an odd width, so this clip uses ffv1, which keeps all 641 columns.
QString oddVideoFixture()
{
    return TestMedia::make(
        "fc_testsrc_641x360.mkv", { "-f", "lavfi", "-i", "testsrc2=size=641x360:rate=30", "-t", "1", "-c:v", "ffv1" });
}

// Fills catalogId and leaves the name empty; a plain filter such as hflip is given by name
// instead.
Effect catalogEffect(const QString& id, const QVariantMap& parameters = {})
{
    Effect effect;
    effect.catalogId = id;
    effect.parameters = parameters;
    return effect;
}

// Compares each channel by itself, alpha too, so a transparent pixel does not pass for an opaque
// one of the same colour.
bool sameColor(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace

class TestFrameCompositor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void canvasAndScale_data();
    void canvasAndScale();
    void nullProjectTouchesNothing();
    void clipSpanIsHalfOpen();
    void hiddenTrackGivesNothingMutedIsDrawn();
    void itemOrder();
    void blurredBackgroundSource();
    void transitionWindow_data();
    void transitionWindow();
    void outgoingClipHoldsItsLastFrame();
    void excludedClip();
    void layerBox();
    void opacity_data();
    void opacity();
    void subtitleOfSpacesGivesNoLayer();
    void perWordAnimationGivesOneItemPerWord();
    void videoRoute_data();
    void videoRoute();
    void timeEchoReads_data();
    void timeEchoReads();
    void stillCacheEmptiesWhenFull();
    void photoTurnedByItsOrientation();
    void matteReadAtOffset();
    void faceSlotsOnlyForFaceEffects();
    void shapeRasters();
    void twoCompositorsAtOnce();

private:
    // Made in initTestCase() and kept until the test object goes, so files written by one test are
    // still there in the next; a reused name would overwrite them.
    std::unique_ptr<QTemporaryDir> dir_;
    QString effectsDir_;
    // One recorder for all compositors here, handed out as a plain pointer. It keeps adding up
    // within a test, so a test that checks the calls of a second scene clears it first.
    RecordingReader reader_;

    // The compositor holds the project by address, so p must outlive it.
    FrameCompositor compositor(const Project& p)
    {
        FrameCompositor c;
        c.project = &p;
        c.mediaReader = &reader_;
        return c;
    }
    // A failed prepare() gives a warning and the scene as it stands, so the failure then shows in
    // the caller's checks on the items.
    GpuScene sceneAt(const Project& p, TimeUs t, const FrameCompositor::RenderOptions& options = {})
    {
        GpuScene scene;
        int w = 0, h = 0;
        double s = 0;
        if (!compositor(p).prepare(t, options, &scene, &w, &h, &s))
            qWarning("prepare failed");
        return scene;
    }
};

void TestFrameCompositor::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A failed check in initTestCase() stops the run before the first test, so a missing font or
    // encoder shows here and not as a puzzling difference in some picture.
    QVERIFY2(TestFonts::registerInter(), "Inter (fonts-inter) must be installed");
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    effectsDir_ = dir_->filePath("effects");
    QVERIFY(writeEffectPackage(effectsDir_, "time_echo", false, false));
    // face_fx and plain_fx differ in the last flag alone, and faceSlotsOnlyForFaceEffects() relies
    // on that difference.
    QVERIFY(writeEffectPackage(effectsDir_, "face_fx", true, true));
    QVERIFY(writeEffectPackage(effectsDir_, "plain_fx", true, false));
    QVERIFY(QDir().mkpath(dir_->filePath("transitions")));
    // Both variables are set before any scene is composed, so the lookups by catalogId find the
    // packages written above. The transitions folder is left empty.
    qputenv("ORNIK_EFFECTS_DIR", effectsDir_.toLocal8Bit());
    qputenv("ORNIK_TRANSITIONS_DIR", dir_->filePath("transitions").toLocal8Bit());
    QVERIFY(!videoFixture().isEmpty());
    QVERIFY(!oddVideoFixture().isEmpty());
}

void TestFrameCompositor::init()
{
    reader_.clear();
}

void TestFrameCompositor::canvasAndScale_data()
{
    QTest::addColumn<int>("projectWidth");
    QTest::addColumn<int>("projectHeight");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<double>("usedScale");
    // The scale is held between 0.1 and 1, and the value used comes back to the caller. Halves
    // round up: 641 * 0.5 = 320.5 gives 321 and 361 * 0.5 = 180.5 gives 181. A 1x1 project at 0.1
    // would round to 0, so each side is kept at 1 or more.
    QTest::newRow("0 renders at 0.1") << 640 << 360 << 0.0 << QSize(64, 36) << 0.1;
    QTest::newRow("negative renders at 0.1") << 640 << 360 << -3.0 << QSize(64, 36) << 0.1;
    QTest::newRow("2 renders at 1") << 640 << 360 << 2.0 << QSize(640, 360) << 1.0;
    QTest::newRow("half") << 641 << 361 << 0.5 << QSize(321, 181) << 0.5;
    QTest::newRow("1x1 at 0.1 stays 1x1") << 1 << 1 << 0.1 << QSize(1, 1) << 0.1;
}

void TestFrameCompositor::canvasAndScale()
{
    QFETCH(int, projectWidth);
    QFETCH(int, projectHeight);
    QFETCH(double, scale);
    QFETCH(QSize, canvas);
    QFETCH(double, usedScale);
    const Project p = project(projectWidth, projectHeight, {});
    FrameCompositor::RenderOptions options;
    options.scale = scale;
    GpuScene scene;
    int w = 0, h = 0;
    double s = 0;
    QVERIFY(compositor(p).prepare(0, options, &scene, &w, &h, &s));
    QCOMPARE(QSize(w, h), canvas);
    QCOMPARE(s, usedScale);
    QCOMPARE(scene.canvasSize, canvas);
    // A null scene still gives the sizes.
    w = h = 0;
    // The zeros just set make sure that the sizes compared next come from this call.
    QVERIFY(compositor(p).prepare(0, options, nullptr, &w, &h, &s));
    QCOMPARE(QSize(w, h), canvas);
}

void TestFrameCompositor::nullProjectTouchesNothing()
{
    FrameCompositor c;
    c.mediaReader = &reader_;
    GpuScene scene;
    // Unlikely starting values show that prepare() returns before it writes to any of its outputs.
    scene.canvasSize = QSize(7, 7);
    int w = -5, h = -5;
    double s = -5;
    QVERIFY(!c.prepare(0, {}, &scene, &w, &h, &s));
    QCOMPARE(w, -5);
    QCOMPARE(h, -5);
    QCOMPARE(s, -5.0);
    QCOMPARE(scene.canvasSize, QSize(7, 7));
    QVERIFY(c.compositeAt(0).isNull());
    const GpuFrameTexture texture = c.compositeToTextureAt(0, {});
    QCOMPARE(texture.textureId, GLuint(0));
    // QSize(-1, -1) is what a default-constructed QSize holds.
    QCOMPARE(texture.size, QSize(-1, -1));
    QCOMPARE(reader_.callCount(), 0);
}

void TestFrameCompositor::clipSpanIsHalfOpen()
{
    const Project p = project(320, 180,
        { track(TrackType::Shape, { shapeClip("a", 0, kSecond, Qt::red), shapeClip("b", kSecond, kSecond, Qt::blue) }) });
    // Clip a ends and clip b starts at 1 s. A span includes its start and excludes its end, so b
    // alone is drawn, at local time 0; with both ends included the scene would hold two items.
    const GpuScene scene = sceneAt(p, kSecond);
    QCOMPARE(scene.items.size(), 1);
    QCOMPARE(scene.items.at(0).layer.image.pixelColor(10, 10), QColor(Qt::blue));
    QCOMPARE(scene.items.at(0).layer.localTimeUs, TimeUs(0));
}

void TestFrameCompositor::hiddenTrackGivesNothingMutedIsDrawn()
{
    const QString video = videoFixture();
    Track hidden = track(TrackType::Video, { clip(ClipType::Video, "v", 0, kSecond, video) });
    hidden.hidden = true;
    Project p = project(640, 360, { hidden });
    // Kind 1 is the blurred background, kind 0 a plain colour.
    p.background.kind = 1;

    const GpuScene scene = sceneAt(p, kSecond / 2);
    QVERIFY(scene.items.isEmpty());
    QVERIFY(scene.backgroundBlur);
    QVERIFY(scene.backgroundImage.isNull());
    // One call with an empty set is expected, which is not the same as no call: the reader has to
    // hear that no file is in use any more.
    QCOMPARE(reader_.retainedVideo, QList<QSet<QString>> { QSet<QString>() });
    QCOMPARE(reader_.retainedAudio, QList<QSet<QString>> { QSet<QString>() });
    QCOMPARE(reader_.warmUps.size(), 1);
    QVERIFY(reader_.warmUps.first().isEmpty());
    QVERIFY(reader_.reads.isEmpty());

    reader_.clear();
    p.tracks[0].hidden = false;
    // Muting a track does not hide it: it is drawn, and its file stays in the audio set as well.
    p.tracks[0].muted = true;
    FrameCompositor::RenderOptions options;
    options.readAheadUs = 250000;
    const GpuScene drawn = sceneAt(p, kSecond / 2, options);
    QCOMPARE(drawn.items.size(), 1);
    QVERIFY(drawn.items.at(0).layer.valid);
    QVERIFY(!drawn.backgroundImage.isNull());
    QCOMPARE(reader_.retainedVideo.value(0), QSet<QString> { video });
    QCOMPARE(reader_.retainedAudio.value(0), QSet<QString> { video });
    QCOMPARE(reader_.readAhead, QList<TimeUs> { 250000 });
    QCOMPARE(reader_.warmUps.value(0).size(), 1);
    const ClipReaderPool::VideoRequest request = reader_.warmUps.value(0).value(0);
    QCOMPARE(request.path, video);
    // The clip starts at 0 both on the timeline and in its file, so the warmed time equals the
    // scene's time. The size asked for is the canvas.
    QCOMPARE(request.sourceUs, kSecond / 2);
    QCOMPARE(QSize(request.maxWidth, request.maxHeight), QSize(640, 360));
}

void TestFrameCompositor::itemOrder()
{
    // Tracks are listed top first while scene items are painted bottom first, so the green clip
    // ends up last.
    Track top = track(TrackType::Shape, { shapeClip("top", 0, kSecond, Qt::green) });
    Track bottom = track(TrackType::Shape,
        { shapeClip("plain", 0, kSecond, Qt::yellow), shapeClip("a", 0, kSecond / 2, Qt::red),
          shapeClip("b", kSecond / 2, kSecond / 2, Qt::blue) });
    // The window is 0.4 s around the cut at 0.5 s, from 0.3 s to 0.7 s. Clip a has ended at the
    // cut but is still drawn as the outgoing side.
    Transition transition;
    transition.fromClipId = "a";
    transition.toClipId = "b";
    transition.durationUs = 400000;
    bottom.transitions = { transition };
    Track audio = track(TrackType::Audio, { clip(ClipType::Audio, "au", 0, kSecond, videoFixture()) });
    const Project p = project(320, 180, { top, bottom, audio });

    const GpuScene scene = sceneAt(p, kSecond / 2);
    QCOMPARE(scene.items.size(), 3);
    // Within a track the transition comes before the ordinary clips, though "plain" is first in
    // the clip list.
    QVERIFY(scene.items.at(0).isTransition);
    QCOMPARE(scene.items.at(0).fromLayer.image.pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(scene.items.at(0).toLayer.image.pixelColor(5, 5), QColor(Qt::blue));
    QCOMPARE(scene.items.at(1).layer.image.pixelColor(5, 5), QColor(Qt::yellow));
    QCOMPARE(scene.items.at(2).layer.image.pixelColor(5, 5), QColor(Qt::green));
    // The audio track adds an audio decoder and nothing else.
    QCOMPARE(reader_.retainedAudio.value(0), QSet<QString> { videoFixture() });
    QVERIFY(reader_.retainedVideo.value(0).isEmpty());
}

void TestFrameCompositor::blurredBackgroundSource()
{
    const QString video = videoFixture();
    const QString red = writeStill(dir_->filePath("bg_red.png"), QSize(64, 36), Qt::red);
    Clip still = clip(ClipType::Image, "still", 0, kSecond, red);
    still.mask.shape = MaskShape::Rectangle;
    still.mask.w = 0.5;
    still.mask.h = 0.5;
    Track top = track(TrackType::Video, { clip(ClipType::Video, "v", 0, kSecond, video) });
    Track bottom = track(TrackType::Video, { shapeClip("shape", 0, kSecond, Qt::green), still });
    Project p = project(640, 360, { top, bottom });
    p.background.kind = 1;
    p.background.blurStrength = 33.0;
    // White must not show in blur mode, where the scene's colour is black; the same white comes
    // back in colour mode at the end.
    p.background.color = Qt::white;

    FrameCompositor::RenderOptions options;
    // Exclusion takes the clip's own layer out of the scene but not its part as the source of the
    // blur.
    options.excludedClipId = "still";
    const GpuScene scene = sceneAt(p, kSecond / 4, options);
    QCOMPARE(scene.backgroundColor, QColor(Qt::black));
    QVERIFY(scene.backgroundBlur);
    QCOMPARE(scene.backgroundBlurRadius, 33.0);
    // The excluded still is the bottom-most picture clip; the mask leaves its corners transparent.
    QCOMPARE(scene.backgroundImage.size(), QSize(640, 360));
    QCOMPARE(scene.backgroundImage.pixelColor(320, 180), QColor(Qt::red));
    QCOMPARE(scene.backgroundImage.pixelColor(5, 5).alpha(), 0);
    QCOMPARE(scene.items.size(), 2); // the shape and the video; the still is excluded

    // Without the still, the video's RGBA frame is the source; NV12 serves only its layer.
    p.tracks[1].clips.removeLast();
    reader_.clear();
    const GpuScene videoScene = sceneAt(p, kSecond / 4);
    QVERIFY(!videoScene.backgroundImage.isNull());
    // The blur source is a QImage while the layer takes NV12, so the same frame is read once in
    // each format.
    QCOMPARE(reader_.readsOf(video, ReadCall::Rgba).size(), 1);
    QCOMPARE(reader_.readsOf(video, ReadCall::Rgba).value(0).sourceUs, kSecond / 4);
    QCOMPARE(reader_.readsOf(video, ReadCall::Nv12).size(), 1);

    // The CPU effects run on the source picture, after which the mask applies.
    QImage halves(64, 36, QImage::Format_RGBA8888);
    // Left half red, right half blue, so a single pixel tells whether the picture was mirrored.
    halves.fill(Qt::red);
    for (int y = 0; y < 36; ++y)
        for (int x = 32; x < 64; ++x)
            halves.setPixelColor(x, y, Qt::blue);
    QVERIFY(halves.save(dir_->filePath("halves.png")));
    Clip flipped = clip(ClipType::Image, "flipped", 0, kSecond, dir_->filePath("halves.png"));
    Effect hflip;
    hflip.name = "hflip";
    flipped.effects = { hflip };
    flipped.mask.shape = MaskShape::Rectangle;
    // x is the mask's centre: 0.25 with a width of 0.5 covers the left half, 0 to 320 of 640,
    // where the mirrored picture is blue. Had the mask come first, the mirror would have moved the
    // visible half to the right and pixel 100 would be empty.
    flipped.mask.x = 0.25;
    flipped.mask.w = 0.5;
    flipped.mask.h = 1.0;
    p.tracks[1].clips.append(flipped);
    const GpuScene effectScene = sceneAt(p, kSecond / 4);
    QCOMPARE(effectScene.backgroundImage.pixelColor(100, 180), QColor(Qt::blue));
    QCOMPARE(effectScene.backgroundImage.pixelColor(540, 180).alpha(), 0);
    p.tracks[1].clips.removeLast();

    // Colour mode: the project's colour, an invalid one is black.
    p.background.kind = 0;
    QCOMPARE(sceneAt(p, 0).backgroundColor, QColor(Qt::white));
    p.background.color = QColor();
    const GpuScene black = sceneAt(p, 0);
    QCOMPARE(black.backgroundColor, QColor(Qt::black));
    QVERIFY(!black.backgroundBlur);
    QVERIFY(black.backgroundImage.isNull());
}

void TestFrameCompositor::transitionWindow_data()
{
    QTest::addColumn<TimeUs>("fromEnd"); // the incoming clip starts at 1 s
    QTest::addColumn<TimeUs>("t");
    QTest::addColumn<bool>("inTransition");
    QTest::addColumn<double>("progress");
    QTest::addColumn<TimeUs>("transitionTime");
    // Adjacent clips, duration 0.5 s: window [0.75 s, 1.25 s).
    QTest::newRow("adjacent, before") << kSecond << TimeUs(740000) << false << 0.0 << TimeUs(0);
    // Progress is the time since the window's start over its length: 0.25 / 0.5 = 0.5 at the cut
    // and 0.45 / 0.5 = 0.9 at 1.2 s. The start belongs to the window, the end at 1.25 s does not.
    QTest::newRow("adjacent, start") << kSecond << TimeUs(750000) << true << 0.0 << TimeUs(0);
    QTest::newRow("adjacent, cut") << kSecond << kSecond << true << 0.5 << TimeUs(250000);
    QTest::newRow("adjacent, after cut") << kSecond << TimeUs(1200000) << true << 0.9 << TimeUs(450000);
    QTest::newRow("adjacent, end") << kSecond << TimeUs(1250000) << false << 0.0 << TimeUs(0);
    // Overlapping clips: window [1 s, 1.6 s).
    QTest::newRow("overlap, start") << TimeUs(1600000) << kSecond << true << 0.0 << TimeUs(0);
    // Overlapping clips use their overlap as the window instead of the transition's duration: 1 s
    // to 1.6 s is 0.6 s long, and 0.45 / 0.6 = 0.75.
    QTest::newRow("overlap, inside") << TimeUs(1600000) << TimeUs(1450000) << true << 0.75 << TimeUs(450000);
    QTest::newRow("overlap, before") << TimeUs(1600000) << TimeUs(999999) << false << 0.0 << TimeUs(0);
}

void TestFrameCompositor::transitionWindow()
{
    QFETCH(TimeUs, fromEnd);
    QFETCH(TimeUs, t);
    QFETCH(bool, inTransition);
    QFETCH(double, progress);
    QFETCH(TimeUs, transitionTime);
    Track row = track(TrackType::Shape,
        { shapeClip("a", 0, fromEnd, Qt::red), shapeClip("b", kSecond, 2 * kSecond, Qt::blue) });
    Transition transition;
    transition.fromClipId = "a";
    transition.toClipId = "b";
    // No definition exists for this kind. The scene must still get one transition item with both
    // layers, its progress and its time, while the id, definition and parameters stay empty.
    transition.kind = "no_such_kind";
    row.transitions = { transition };
    const Project p = project(320, 180, { row });

    const GpuScene scene = sceneAt(p, t);
    if (!inTransition) {
        for (const GpuItem& item : scene.items)
            QVERIFY(!item.isTransition);
        return;
    }
    QCOMPARE(scene.items.size(), 1);
    const GpuItem& item = scene.items.at(0);
    QVERIFY(item.isTransition);
    QCOMPARE(item.blendMode, BlendMode::Normal);
    QVERIFY(std::abs(item.progress - progress) < 1e-9);
    QCOMPARE(item.transitionTimeUs, transitionTime);
    QVERIFY(item.transitionId.isEmpty());
    QVERIFY(!item.transitionDef);
    QVERIFY(item.transitionParams.isEmpty());
    QVERIFY(item.fromLayer.valid);
    QVERIFY(item.toLayer.valid);
}

void TestFrameCompositor::outgoingClipHoldsItsLastFrame()
{
    const QString video = videoFixture();
    Clip a = clip(ClipType::Video, "a", 0, kSecond, video);
    Clip b = clip(ClipType::Video, "b", kSecond, kSecond, video);
    b.srcInUs = 300000;
    b.srcOutUs = 1300000;
    Track row = track(TrackType::Video, { a, b });
    // The duration is left at its default of 0.5 s, so the window runs from 0.75 s to 1.25 s and
    // both times looked at below fall inside it.
    Transition transition;
    transition.fromClipId = "a";
    transition.toClipId = "b";
    row.transitions = { transition };
    const Project p = project(640, 360, { row });

    GpuScene scene = sceneAt(p, 1200000);
    QCOMPARE(scene.items.size(), 1);
    QVERIFY(scene.items.at(0).fromLayer.valid);
    QList<TimeUs> times;
    for (const ReadCall& call : reader_.readsOf(video, ReadCall::Nv12))
        times.append(call.sourceUs);
    // Clip a is held at its out point, 1 s, though the scene is at 1.2 s and the file goes on to 2
    // s. Clip b is 0.2 s in, counted from its in point of 0.3 s: 500000.
    QCOMPARE(times, (QList<TimeUs> { kSecond, 500000 }));
    // Only the active clip is warmed.
    QCOMPARE(reader_.warmUps.value(0).size(), 1);
    QCOMPARE(reader_.warmUps.value(0).value(0).sourceUs, TimeUs(500000));

    // Before the cut the incoming clip shows its first frame.
    reader_.clear();
    scene = sceneAt(p, 800000);
    times.clear();
    for (const ReadCall& call : reader_.readsOf(video, ReadCall::Nv12))
        times.append(call.sourceUs);
    // Clip b is still 0.2 s from its start, which would map to 100000 in the file; it is held at
    // its in point, 300000.
    QCOMPARE(times, (QList<TimeUs> { 800000, 300000 }));
}

void TestFrameCompositor::excludedClip()
{
    Track row = track(TrackType::Shape,
        { shapeClip("a", 0, kSecond, Qt::red), shapeClip("b", kSecond, kSecond, Qt::blue),
          shapeClip("c", 0, 2 * kSecond, Qt::green) });
    Transition transition;
    transition.fromClipId = "a";
    transition.toClipId = "b";
    row.transitions = { transition };
    const Project p = project(320, 180, { row });
    FrameCompositor::RenderOptions options;
    // Excluding a clip drops its own layer, not its part in a transition. At 1 s clip a is still
    // the outgoing side; at 0.5 s, before the window opens at 0.75 s, it is gone.
    options.excludedClipId = "a";

    GpuScene scene = sceneAt(p, kSecond, options);
    QCOMPARE(scene.items.size(), 2);
    QVERIFY(scene.items.at(0).isTransition);
    QCOMPARE(scene.items.at(0).fromLayer.image.pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(scene.items.at(1).layer.image.pixelColor(5, 5), QColor(Qt::green));

    scene = sceneAt(p, kSecond / 2, options);
    QCOMPARE(scene.items.size(), 1);
    QCOMPARE(scene.items.at(0).layer.image.pixelColor(5, 5), QColor(Qt::green));

    // A transition naming a clip the track does not hold is ignored.
    Project missing = p;
    missing.tracks[0].transitions[0].toClipId = "gone";
    scene = sceneAt(missing, kSecond);
    for (const GpuItem& item : scene.items)
        QVERIFY(!item.isTransition);
    QCOMPARE(scene.items.size(), 2); // b and c
}

void TestFrameCompositor::layerBox()
{
    Clip full = shapeClip("full", 0, kSecond, Qt::red);
    Clip placed = shapeClip("placed", 0, kSecond, Qt::blue);
    placed.x = constant(100);
    placed.y = constant(40);
    placed.width = constant(201);
    placed.height = constant(60);
    placed.rotation = constant(30);
    placed.flipH = true;
    placed.blendMode = BlendMode::Multiply;
    Project p = project(640, 360, { track(TrackType::Shape, { placed }), track(TrackType::Shape, { full }) });
    FrameCompositor::RenderOptions options;
    options.scale = 0.5;

    GpuScene scene = sceneAt(p, 0, options);
    QCOMPARE(scene.items.size(), 2);
    // whole and item refer into scene.items, so they must not be used once scene is assigned again
    // below.
    const GpuLayer& whole = scene.items.at(0).layer;
    // The clip "full" is given no box here and fills the canvas, 640x360 at half scale.
    QCOMPARE(QRectF(whole.x, whole.y, whole.width, whole.height), QRectF(0, 0, 320, 180));
    QCOMPARE(whole.image.size(), QSize(320, 180));
    QCOMPARE(whole.opacity, 1.0);
    const GpuItem& item = scene.items.at(1);
    QCOMPARE(item.blendMode, BlendMode::Multiply);
    // The box is halved and may stay fractional, 201 to 100.5, while the raster needs whole pixels
    // and gets 101. The rotation is an angle and is not scaled.
    QCOMPARE(QRectF(item.layer.x, item.layer.y, item.layer.width, item.layer.height), QRectF(50, 20, 100.5, 30));
    QCOMPARE(item.layer.image.size(), QSize(101, 30)); // halves round away from zero
    QCOMPARE(item.layer.rotation, 30.0);
    QVERIFY(item.layer.flipH);

    // A width of 0.4 rounds to no pixels at all, so the clip is dropped and the full one remains.
    p.tracks[0].clips[0].width = constant(0.4);
    options.scale = 1.0;
    scene = sceneAt(p, 0, options);
    QCOMPARE(scene.items.size(), 1);
}

void TestFrameCompositor::opacity_data()
{
    QTest::addColumn<int>("curve");
    QTest::addColumn<TimeUs>("duration");
    QTest::addColumn<TimeUs>("fadeIn");
    QTest::addColumn<TimeUs>("fadeOut");
    QTest::addColumn<TimeUs>("local");
    QTest::addColumn<double>("expected");
    // The curve goes through the table as an int so that a value outside the named ones, 9, can be
    // a row as well.
    const int smooth = int(FadeCurve::Smooth);
    const int power = int(FadeCurve::EqualPower);
    const int linear = int(FadeCurve::Linear);
    QTest::newRow("no fades") << smooth << 4 * kSecond << TimeUs(0) << TimeUs(0) << TimeUs(0) << 1.0;
    QTest::newRow("smooth in") << smooth << 4 * kSecond << kSecond << TimeUs(0) << kSecond / 2 << 0.5;
    // The smooth curve is 3r^2 - 2r^3. At 3.75 s of 4 s a quarter of the 1 s fade is left, so r =
    // 0.25 and the result is 0.1875 - 0.03125 = 0.15625.
    QTest::newRow("smooth out") << smooth << 4 * kSecond << TimeUs(0) << kSecond << TimeUs(3750000) << 0.15625;
    // Equal power follows sin(r * pi / 2): r = 0.5 gives sin(pi / 4), about 0.707, and r = 0.25 in
    // the next row gives sin(pi / 8), about 0.383.
    QTest::newRow("power in") << power << 4 * kSecond << kSecond << TimeUs(0) << kSecond / 2 << std::sin(M_PI / 4);
    QTest::newRow("power out") << power << 4 * kSecond << TimeUs(0) << kSecond << TimeUs(3750000)
                               << std::sin(M_PI / 8);
    QTest::newRow("linear in") << linear << 4 * kSecond << kSecond << TimeUs(0) << kSecond / 4 << 0.25;
    QTest::newRow("other curve is linear") << 9 << 4 * kSecond << kSecond << TimeUs(0) << kSecond / 4 << 0.25;
    // 1 s clip with 2 s fades: at 0.5 s both ratios are 0.25.
    QTest::newRow("fades longer than the clip") << linear << kSecond << 2 * kSecond << 2 * kSecond << kSecond / 2
                                                << 0.0625;
    // One second before the start, a fade of 0.5 s would have a ratio of -2; it is held at 0.
    QTest::newRow("before the clip clamps") << linear << kSecond << kSecond / 2 << TimeUs(0) << -kSecond << 0.0;
}

void TestFrameCompositor::opacity()
{
    QFETCH(int, curve);
    QFETCH(TimeUs, duration);
    QFETCH(TimeUs, fadeIn);
    QFETCH(TimeUs, fadeOut);
    QFETCH(TimeUs, local);
    QFETCH(double, expected);
    // The clip starts at 10 s, so mixing up timeline time and time within the clip gives a wrong
    // opacity.
    Clip c = shapeClip("s", 10 * kSecond, duration, Qt::red);
    c.fadeCurve = FadeCurve(curve);
    c.fadeInUs = fadeIn;
    c.fadeOutUs = fadeOut;
    QVERIFY(std::abs(ornik::detail::opacityForClip(c, 10 * kSecond + local) - expected) < 1e-4);
    // The keyframed base multiplies, clamped to 0..1.
    c.opacity = constant(0.5);
    QVERIFY(std::abs(ornik::detail::opacityForClip(c, 10 * kSecond + local) - 0.5 * expected) < 1e-4);
    c.opacity = constant(3.0);
    // 3.0 is cut to 1 before the fade is applied. Cutting the product instead would give 0.25 * 3
    // = 0.75 where 0.25 is expected.
    QVERIFY(std::abs(ornik::detail::opacityForClip(c, 10 * kSecond + local) - expected) < 1e-4);
}

void TestFrameCompositor::subtitleOfSpacesGivesNoLayer()
{
    Clip subtitle = clip(ClipType::Subtitle, "sub", 0, 4 * kSecond);
    // A cue is start, end and text: the second runs from 1 s to 2 s. Spaces leave nothing to
    // paint, so the first cue gives no layer, not an empty one.
    subtitle.subtitleCues = { { 0, kSecond, "   " }, { kSecond, 2 * kSecond, "Hello there" } };
    subtitle.textStyle.fontFamily = "Inter";
    const Project p = project(640, 360, { track(TrackType::Subtitle, { subtitle }) });
    QVERIFY(sceneAt(p, kSecond / 2).items.isEmpty());
    QVERIFY(sceneAt(p, 2500000).items.isEmpty()); // between cues
    const GpuScene scene = sceneAt(p, 1500000);
    QCOMPARE(scene.items.size(), 1);
    const GpuLayer& layer = scene.items.at(0).layer;
    QVERIFY(!layer.image.isNull());
    // At full scale the layer's box is exactly as large as its raster, so the text is not
    // stretched.
    QCOMPARE(QSizeF(layer.width, layer.height), QSizeF(layer.image.size()));
}

void TestFrameCompositor::perWordAnimationGivesOneItemPerWord()
{
    Clip text = clip(ClipType::Text, "t", 0, 4 * kSecond);
    text.textContent = "one two three";
    text.textStyle.animIn.kind = TextAnimKind::Fade;
    text.textStyle.animIn.unit = TextAnimUnit::Word;
    text.textStyle.animIn.durationUs = 100000;
    // Each word starts 10 ms after the one before and fades in for 100 ms, so the third is
    // complete at 20 + 100 = 120 ms, long before the 2 s looked at below.
    text.textStyle.animIn.staggerUs = 10000;
    const Project p = project(640, 360, { track(TrackType::Text, { text }) });
    const GpuScene scene = sceneAt(p, 2 * kSecond);
    QCOMPARE(scene.items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(scene.items.at(i).layer.valid);
        QVERIFY(std::abs(scene.items.at(i).layer.opacity - 1.0) < 1e-9);
    }
    QVERIFY(scene.items.at(0).layer.x < scene.items.at(1).layer.x);
    QVERIFY(scene.items.at(1).layer.x < scene.items.at(2).layer.x);
    // Before any unit has appeared, every word is dropped.
    QVERIFY(sceneAt(p, 0).items.isEmpty());

    // A block animation keeps one item.
    Project block = p;
    block.tracks[0].clips[0].textStyle.animIn.unit = TextAnimUnit::Block;
    QCOMPARE(sceneAt(block, 2 * kSecond).items.size(), 1);
}

void TestFrameCompositor::videoRoute_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fakeAnswer"); // the reader answers `answer` instead of decoding NV12
    QTest::addColumn<QSize>("answer");
    QTest::addColumn<int>("missingBytes");
    QTest::addColumn<QSize>("nv12Size"); // empty: RGBA
    QTest::addColumn<QSize>("imageSize");
    const QString even = videoFixture();
    const QString odd = oddVideoFixture();
    QTest::newRow("even size: NV12") << even << false << QSize() << 0 << QSize(640, 360) << QSize();
    // The pool evens out an odd source itself.
    QTest::newRow("odd source: even NV12") << odd << false << QSize() << 0 << QSize(640, 360) << QSize();
    // From this row on the reader hands back a made-up NV12 frame. An odd side, too few bytes or
    // an empty frame each make the compositor read the video again as RGBA.
    QTest::newRow("odd-width frame: RGBA") << odd << true << QSize(641, 360) << 0 << QSize() << QSize(641, 360);
    QTest::newRow("odd-height frame: RGBA") << even << true << QSize(640, 359) << 0 << QSize() << QSize(640, 360);
    QTest::newRow("short data: RGBA") << even << true << QSize(640, 360) << 1 << QSize() << QSize(640, 360);
    QTest::newRow("empty answer: RGBA") << even << true << QSize(0, 0) << 0 << QSize() << QSize(640, 360);
}

void TestFrameCompositor::videoRoute()
{
    QFETCH(QString, path);
    QFETCH(bool, fakeAnswer);
    QFETCH(QSize, answer);
    QFETCH(int, missingBytes);
    QFETCH(QSize, nv12Size);
    QFETCH(QSize, imageSize);
    if (fakeAnswer) {
        Nv12Frame frame;
        frame.width = answer.width();
        frame.height = answer.height();
        // byteCountFor() gives the full length for the size, and missingBytes takes one byte off
        // it in the short data row.
        frame.data = QByteArray(Nv12Frame::byteCountFor(frame.width, frame.height) - missingBytes, char(16));
        reader_.nv12Answer = frame;
    }
    // The canvas is 641 wide, so an odd limit reaches the reader unchanged, as the loop at the end
    // checks.
    const Project p = project(641, 360, { track(TrackType::Video, { clip(ClipType::Video, "v", 0, kSecond, path) }) });
    const GpuScene scene = sceneAt(p, kSecond / 3);
    // Reset ahead of the checks, because a failing QCOMPARE leaves the function at once and would
    // skip a reset placed further down.
    reader_.nv12Answer.reset();
    QCOMPARE(scene.items.size(), 1);
    const GpuLayer& layer = scene.items.at(0).layer;
    QVERIFY(layer.valid);
    QCOMPARE(layer.nv12.isEmpty(), nv12Size.isEmpty());
    QCOMPARE(layer.image.isNull(), !nv12Size.isEmpty());
    // For RGBA, imageSize is an upper bound: expandedTo() takes the larger of each side, so the
    // result equals imageSize just when the picture exceeds it in neither direction.
    if (!nv12Size.isEmpty())
        QCOMPARE(layer.nv12Size, nv12Size);
    else
        QVERIFY(!layer.image.isNull() && imageSize.expandedTo(layer.image.size()) == imageSize);
    // A usable NV12 frame must not cost a second read as RGBA, and a refused one costs exactly
    // one.
    QCOMPARE(reader_.readsOf(path, ReadCall::Rgba).size(), nv12Size.isEmpty() ? 1 : 0);
    for (const ReadCall& call : reader_.reads)
        QVERIFY(call.maxWidth == 641 && call.maxHeight == 360);
}

void TestFrameCompositor::timeEchoReads_data()
{
    QTest::addColumn<TimeUs>("local");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QList<TimeUs>>("times");
    // Earlier frames are 33333 us apart: 50000 - 33333 = 16667, and one step more would fall
    // before the clip's start, so one of the four frames asked for remains. A cap of -1 does not
    // stop it, as a cap of 0 does.
    QTest::newRow("0.05 s in: one earlier frame") << TimeUs(50000) << -1 << QList<TimeUs> { 50000, 16667 };
    // The effect asks for 4 earlier frames, and the cap can lower that but not raise it: five
    // reads here with the current frame, three with a cap of 2.
    QTest::newRow("cap 12 does not raise 4")
        << TimeUs(500000) << 12 << QList<TimeUs> { 500000, 466667, 433334, 400001, 366668 };
    QTest::newRow("cap 2") << TimeUs(500000) << 2 << QList<TimeUs> { 500000, 466667, 433334 };
    QTest::newRow("cap 0: current frame alone") << TimeUs(500000) << 0 << QList<TimeUs> { 500000 };
}

void TestFrameCompositor::timeEchoReads()
{
    QFETCH(TimeUs, local);
    QFETCH(int, cap);
    QFETCH(QList<TimeUs>, times);
    const QString video = videoFixture();
    Clip c = clip(ClipType::Video, "v", kSecond, kSecond, video);
    c.effects = { catalogEffect("plain_fx"), catalogEffect("time_echo", { { "frames", 4 }, { "decay", 0.5 } }) };
    const Project p = project(640, 360, { track(TrackType::Video, { c }) });
    FrameCompositor::RenderOptions options;
    options.maxEchoFrames = cap;

    const GpuScene scene = sceneAt(p, kSecond + local, options);
    QCOMPARE(scene.items.size(), 1);
    const GpuLayer& layer = scene.items.at(0).layer;
    QVERIFY(layer.valid);
    // The echo is already blended into layer.image, so its frames are read as RGBA and the layer
    // carries no NV12.
    QVERIFY(layer.nv12.isEmpty());
    QCOMPARE(layer.image.size(), QSize(640, 360));
    QCOMPARE(layer.effects.size(), 1); // the echo never reaches the effect list
    QCOMPARE(layer.effects.at(0).catalogId, QStringLiteral("plain_fx"));
    QList<TimeUs> read;
    for (const ReadCall& call : reader_.readsOf(video, ReadCall::Rgba))
        read.append(call.sourceUs);
    QCOMPARE(read, times);
    QVERIFY(reader_.readsOf(video, ReadCall::Nv12).isEmpty());
}

void TestFrameCompositor::stillCacheEmptiesWhenFull()
{
    using namespace ornik::detail;
    const QString path = writeStill(dir_->filePath("cache.png"), QSize(40, 20), Qt::blue);
    // The cache is shared by the whole process and may hold pictures from earlier tests, so the
    // counts below need it empty.
    clearStillImageCache();
    // The width bound is part of the key, so one file asked for at widths 100 to 132 gives 33
    // entries.
    for (int i = 0; i < 33; ++i)
        QVERIFY(!decodedStillImage(path, 100 + i, 100).isNull());
    QCOMPARE(stillImageCacheSize(), 33);
    const QImage again = decodedStillImage(path, 100, 100);
    QCOMPARE(again.size(), QSize(100, 50)); // small pictures are enlarged to the bound
    QCOMPARE(again.format(), QImage::Format_RGBA8888);
    QCOMPARE(stillImageCacheSize(), 33);
    // The 34th key finds the cache full. All entries go at once, not the oldest alone, and the new
    // one is left by itself.
    QVERIFY(!decodedStillImage(path, 300, 100).isNull());
    QCOMPARE(stillImageCacheSize(), 1);
    // A file that cannot be read gives a null image and takes no entry.
    QVERIFY(decodedStillImage(dir_->filePath("missing.png"), 100, 100).isNull());
    QCOMPARE(stillImageCacheSize(), 1);

    // A changed file is a new key.
    QVERIFY(QFile::remove(path));
    writeStill(path, QSize(80, 20), Qt::red);
    // The bounds 300 by 100 are still cached from the blue picture, so a key made of path and
    // bounds alone would return blue here.
    QCOMPARE(decodedStillImage(path, 300, 100).pixelColor(0, 0), QColor(Qt::red));
}

// A camera's orientation tag turns the photo as its asset's size says: upright, not stretched sideways.
void TestFrameCompositor::photoTurnedByItsOrientation()
{
    using namespace ornik::detail;
    // Black with a light top-left quadrant, turned 90 degrees clockwise by its tag.
    const QString path = MediaFixtures::cornerMarkedPhoto(6);
    QVERIFY(!path.isEmpty());
    const QImage shown = decodedStillImage(path, 32, 64);
    QCOMPARE(shown.size(), QSize(32, 64));
    // In a picture of 32 by 64 each quadrant is 16 by 32, and the points read are the quadrants'
    // middles. Without the turn the light one would be at the top left.
    QVERIFY(qGray(shown.pixel(24, 16)) > 200); // top right
    for (const QPoint dark : {QPoint(8, 16), QPoint(8, 48), QPoint(24, 48)})
        QVERIFY(qGray(shown.pixel(dark)) < 60);
}

void TestFrameCompositor::matteReadAtOffset()
{
    const QString video = videoFixture();
    const QString matte = oddVideoFixture();
    Clip c = clip(ClipType::Image, "img", 0, kSecond, writeStill(dir_->filePath("m.png"), QSize(32, 18), Qt::red));
    c.mask.shape = MaskShape::Matte;
    c.mask.mattePath = matte;
    // The matte's time is the clip's time minus this offset, held at 0: 500000 - 300000 = 200000,
    // while 100000 - 300000 is negative and gives 0.
    c.mask.matteSrcOffsetUs = 300000;
    const Project p = project(640, 360, { track(TrackType::Video, { c }) });

    const QList<std::pair<TimeUs, TimeUs>> cases { { 100000, 0 }, { 500000, 200000 } };
    for (const auto& [t, matteTime] : cases) {
        reader_.clear();
        const GpuScene scene = sceneAt(p, t);
        QCOMPARE(scene.items.size(), 1);
        QVERIFY(!scene.items.at(0).layer.matteFrame.isNull());
        QCOMPARE(scene.items.at(0).layer.mask.shape, MaskShape::Matte);
        const QList<ReadCall> reads = reader_.readsOf(matte, ReadCall::Rgba);
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads.at(0).sourceUs, matteTime);
        // The clip itself is a still picture, so the matte is the one video to warm.
        QCOMPARE(reader_.warmUps.value(0).size(), 1);
        QCOMPARE(reader_.warmUps.value(0).value(0).path, matte);
        QCOMPARE(reader_.warmUps.value(0).value(0).sourceUs, matteTime);
        QVERIFY(reader_.warmUps.value(0).value(0).rgba); // read as RGBA, so warmed as RGBA
        QVERIFY(reader_.retainedVideo.value(0).contains(matte));
    }
    Q_UNUSED(video)
}

void TestFrameCompositor::faceSlotsOnlyForFaceEffects()
{
    FaceTrack faces;
    faces.fps = 30;
    FaceAnchors anchor;
    anchor.valid = true;
    // 0.25 and 0.5 come through the rounding in the track file unchanged, so the sampled centre
    // can be compared exactly below.
    anchor.center = QPointF(0.25, 0.5);
    anchor.presence = 1.0;
    faces.frames = { FaceTrackFrame { { anchor } } };
    const QString trackPath = dir_->filePath("faces.json");
    QString error;
    QVERIFY2(writeFaceTrack(trackPath, faces, &error), qPrintable(error));

    Clip c = shapeClip("s", 0, kSecond, Qt::red);
    c.faceTrackPath = trackPath;
    // No package is written for unknown_fx; an id without a definition must not count as an effect
    // that needs faces.
    c.effects = { catalogEffect("plain_fx"), catalogEffect("unknown_fx") };
    Project p = project(320, 180, { track(TrackType::Shape, { c }) });
    QVERIFY(sceneAt(p, 0).items.at(0).layer.faces.isEmpty());

    p.tracks[0].clips[0].effects.append(catalogEffect("face_fx"));
    // Copied by value, since the scene is a temporary that is gone after this statement.
    const QList<FaceAnchors> sampled = sceneAt(p, 0).items.at(0).layer.faces;
    QCOMPARE(sampled.size(), 1);
    QVERIFY(sampled.at(0).valid);
    QCOMPARE(sampled.at(0).center, QPointF(0.25, 0.5));

    // Without a readable track the slots are empty, but the clip is still drawn: items.at(0) needs
    // an item to be there.
    p.tracks[0].clips[0].faceTrackPath = dir_->filePath("no-such-track.json");
    QVERIFY(sceneAt(p, 0).items.at(0).layer.faces.isEmpty());
}

void TestFrameCompositor::shapeRasters()
{
    using ornik::detail::shapeImageForClip;
    Clip c = clip(ClipType::Shape, "s", 0, kSecond);
    c.shapeStyle.fill = QColor(255, 0, 0);
    c.shapeStyle.fillSecondary = QColor(0, 0, 255);
    c.shapeStyle.stroke = QColor(0, 255, 0);
    // The stroke has a width and a colour, but with the style None the fill must reach the
    // outermost pixels.
    c.shapeStyle.strokeWidth = 20;
    c.shapeStyle.strokeStyle = ShapeStrokeStyle::None;

    QImage image = shapeImageForClip(c, 100, 60, 1.0);
    QCOMPARE(image.format(), QImage::Format_RGBA8888);
    QCOMPARE(image.pixelColor(0, 30), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(99, 59), QColor(255, 0, 0));

    c.shapeStyle.fillKind = ShapeFillKind::Linear;
    // At angle 0 the colour runs from left to right, so the top and bottom of a column match.
    c.shapeStyle.gradientAngle = 0;
    image = shapeImageForClip(c, 100, 60, 1.0);
    // The outermost pixels lie just inside the gradient's ends, so they are nearly, not exactly,
    // pure red and blue.
    QVERIFY(sameColor(image.pixelColor(0, 30), QColor(255, 0, 0), 4));
    QVERIFY(sameColor(image.pixelColor(99, 30), QColor(0, 0, 255), 4));
    QVERIFY(sameColor(image.pixelColor(50, 0), image.pixelColor(50, 59)));

    c.shapeStyle.fillKind = ShapeFillKind::Solid;
    c.shapeStyle.strokeStyle = ShapeStrokeStyle::Solid;
    // The scale applies to the stroke, not to the size of the picture: 10 * 0.5 = 5 pixels, drawn
    // inside the edge. Columns 1 and 4 are therefore green and column 5 is already fill.
    c.shapeStyle.strokeWidth = 10;
    image = shapeImageForClip(c, 100, 60, 0.5);
    for (int x : { 1, 4 })
        QCOMPARE(image.pixelColor(x, 30), QColor(0, 255, 0));
    for (int x : { 5, 50 })
        QCOMPARE(image.pixelColor(x, 30), QColor(255, 0, 0));

    c.shapeStyle.fillKind = ShapeFillKind::None;
    image = shapeImageForClip(c, 100, 60, 0.5);
    QCOMPARE(image.pixelColor(50, 30).alpha(), 0);

    QVERIFY(shapeImageForClip(clip(ClipType::Image, "i", 0, 1), 10, 10, 1.0).isNull());
    // A box the size range allows but no picture needs is not painted.
    QVERIFY(!shapeImageForClip(c, 10, ornik::kMaxTextPictureSide, 1.0).isNull());
    QVERIFY(shapeImageForClip(c, 100, 1000000, 1.0).isNull());
    // The limit itself is allowed, as the height checked above shows; one pixel more on either
    // side gives a null image.
    QVERIFY(shapeImageForClip(c, ornik::kMaxTextPictureSide + 1, 10, 1.0).isNull());
}

void TestFrameCompositor::twoCompositorsAtOnce()
{
    // A preview and an export composing at once share the still cache, the text caches and the pool.
    ornik::detail::clearStillImageCache();
    const QString still = writeStill(dir_->filePath("shared.png"), QSize(48, 27), Qt::magenta);
    Clip text = clip(ClipType::Text, "t", 0, kSecond);
    text.textContent = "Shared";
    const Project p = project(640, 360,
        { track(TrackType::Text, { text }), track(TrackType::Video, { clip(ClipType::Image, "i", 0, kSecond, still) }),
          track(TrackType::Video, { clip(ClipType::Video, "v", 0, kSecond, videoFixture()) }) });
    // Each run gets its own compositor and counter. The lambda refers to p and this object, so
    // both must live until the other thread has been joined.
    const auto run = [&](double scale, int* drawn) {
        FrameCompositor c = compositor(p);
        FrameCompositor::RenderOptions options;
        options.scale = scale;
        for (int i = 0; i < 10; ++i) {
            GpuScene scene;
            // prepare() accepts null for the size and scale outputs. The last time, 9 * 33333 =
            // 299997 us, is still within the 1 s clips, so each of the ten scenes must hold three
            // items.
            if (c.prepare(i * 33333, options, &scene, nullptr, nullptr, nullptr) && scene.items.size() == 3)
                ++*drawn;
        }
    };
    int preview = 0;
    int exported = 0;
    std::thread other(run, 0.5, &preview);
    run(1.0, &exported);
    // No check may stand between the start of the thread and this join: a failing one would
    // return, and destroying a std::thread that is still joinable ends the program. The other
    // thread's counter may be read once join() has returned.
    other.join();
    QCOMPARE(preview, 10);
    QCOMPARE(exported, 10);
    // One still at two bounds, for the canvases of 320x180 and 640x360, gives one entry each,
    // however often the two threads asked for it.
    QCOMPARE(ornik::detail::stillImageCacheSize(), 2);
}

// Text rasters need Qt's font system, which comes with a GUI application, so a guiless main would
// not do here.
QTEST_MAIN(TestFrameCompositor)
#include "tst_framecompositor.moc"
