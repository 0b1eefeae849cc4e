/*
 * Checks how clips get their position, size, rotation and flips. The first tests call the layout
 * helpers directly on a clip that already carries keys and compare the resulting box as text. The
 * later ones go through AppController, which adds index and clip type checks and an undo step for
 * an accepted command. Both start from a clip whose transform tracks are filled with unwanted
 * values, so anything a layout fails to replace shows up in the comparison.
 */
#include "controller/AppController.h"
#include "controller/AppControllerCanvasInternal.h"

#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ClipLayoutText.h"
#include "app/ControllerFixture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

// Lets a test data column hold a callable, which refusedCommands needs. The macro has to stand at
// global scope, outside any namespace.
Q_DECLARE_METATYPE(std::function<void(AppController&)>)

using namespace ornik;
using Access = AppControllerTestAccess;

namespace {

constexpr TimeUs kSecond = 1000000;

// Leaves a track with two keys and switched off, so a test can tell whether a command replaced the
// keys and turned the track on again.
void addKeys(KeyframeTrack<double>& track, double first, double second)
{
    track.setKeyframe(0, first);
    track.setKeyframe(kSecond, second);
    track.enabled = false;
}

// A clip with two keys on every transform track, each switched off, flipped both ways, with a volume
// key, a mask, a blend mode and an effect.
Clip animatedClip(ClipType type)
{
    Clip clip;
    clip.id = QStringLiteral("animated");
    clip.type = type;
    clip.timelineDurationUs = 4 * kSecond;
    clip.srcOutUs = 4 * kSecond;
    for (KeyframeTrack<double>* track : {&clip.x, &clip.y, &clip.width, &clip.height, &clip.rotation, &clip.opacity})
        addKeys(*track, 10, 20);
    clip.volume.setKeyframe(0, 0.5);
    clip.flipH = true;
    clip.flipV = true;
    clip.mask.shape = MaskShape::Ellipse;
    clip.blendMode = BlendMode::Screen;
    Effect blur;
    blur.name = QStringLiteral("gblur");
    clip.effects.append(blur);
    return clip;
}

// Track 0 (video) holds an animated video clip, track 1 (audio) an animated audio clip.
void fill(Project& project)
{
    // Relies on a new project already having a track 0. The audio clip carries the same transform
    // keys and flips, so a command wrongly applied to it would change the project's JSON.
    project.tracks[0].clips = {animatedClip(ClipType::Video)};
    Track audio;
    audio.type = TrackType::Audio;
    audio.clips = {animatedClip(ClipType::Audio)};
    project.tracks.append(audio);
}

} // namespace

class TestAppControllerLayout : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

    std::unique_ptr<AppController> makeFilled()
    {
        auto controller = fixture.make();
        fill(Access::project(*controller));
        return controller;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("OrnikTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_appcontroller_layout"));
        // QSettings::setPath does not affect QSettings objects that already exist, so this has to
        // run before the first controller is made.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    }

    void layoutPixelsReplaceTheBoxOnly_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("expected");
        // The text lists x, y, width and height as time:value pairs. One key at 0 must remain on
        // each, in place of the two from animatedClip.
        QTest::newRow("as given") << 300.5 << 200.0 << "0:0 | 0:40 | 0:300.5 | 0:200";
        QTest::newRow("below one") << 0.5 << -3.0 << "0:0 | 0:40 | 0:1 | 0:1";
        // NaN compares false with everything, so the lower bound of 1 must be applied in a way
        // that does not let NaN through.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 1.0 << "0:0 | 0:40 | 0:1 | 0:1";
    }
    void layoutPixelsReplaceTheBoxOnly()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QString, expected);
        Clip clip = animatedClip(ClipType::Video);
        const Clip original = clip;
        setClipLayoutPixels(clip, 0.0, 40.0, width, height);
        QCOMPARE(layoutText(clip), expected);
        QCOMPARE(clip.opacity, original.opacity);
        QCOMPARE(clip.rotation, original.rotation);
    }

    void assetLayoutFitsTheCanvas_data()
    {
        QTest::addColumn<QVariantMap>("asset");
        QTest::addColumn<int>("canvasWidth");
        QTest::addColumn<int>("canvasHeight");
        QTest::addColumn<QString>("expected");
        // The picture is scaled by the smaller of the two side ratios and centred. Here that is
        // 1080/1920 = 0.5625, giving 607.5 by 1080, and x is (1920 - 607.5) / 2 = 656.25.
        QTest::newRow("portrait, centred") << QVariantMap{{"width", 1080}, {"height", 1920}} << 1920 << 1080
                                           << "0:656.25 | 0:0 | 0:607.5 | 0:1080";
        // A quarter turn swaps the sides before fitting, so this gives the same box as the
        // portrait picture above. A half turn does not swap them.
        QTest::newRow("stored landscape, turned 90")
            << QVariantMap{{"width", 1920}, {"height", 1080}, {"rotationDegrees", 90}} << 1920 << 1080
            << "0:656.25 | 0:0 | 0:607.5 | 0:1080";
        QTest::newRow("16:9 on a 9:16 canvas, centred") << QVariantMap{{"width", 1920}, {"height", 1080}} << 1080 << 1920
                                                        << "0:0 | 0:656.25 | 0:1080 | 0:607.5";
        QTest::newRow("turned 180 stays landscape")
            << QVariantMap{{"width", 1920}, {"height", 1080}, {"rotationDegrees", 180}} << 1920 << 1080
            << "0:0 | 0:0 | 0:1920 | 0:1080";
        // Without both sides there is no ratio to keep, so the box fills the canvas.
        QTest::newRow("no picture size") << QVariantMap{} << 1920 << 1080 << "0:0 | 0:0 | 0:1920 | 0:1080";
        QTest::newRow("one side missing") << QVariantMap{{"width", 640}} << 1920 << 1080
                                          << "0:0 | 0:0 | 0:1920 | 0:1080";
        QTest::newRow("wide") << QVariantMap{{"width", 4000}, {"height", 1000}} << 1920 << 1080
                              << "0:0 | 0:300 | 0:1920 | 0:480";
        // Small pictures are enlarged too: 1080/240 = 4.5 turns 320 by 240 into 1440 by 1080.
        QTest::newRow("small 4:3 picture grows, centred") << QVariantMap{{"width", 320}, {"height", 240}} << 1920 << 1080
                                                          << "0:240 | 0:0 | 0:1440 | 0:1080";
        QTest::newRow("empty canvas") << QVariantMap{} << 0 << -5 << "0:0 | 0:0 | 0:1 | 0:1";
    }
    void assetLayoutFitsTheCanvas()
    {
        QFETCH(QVariantMap, asset);
        QFETCH(int, canvasWidth);
        QFETCH(int, canvasHeight);
        QFETCH(QString, expected);
        Clip clip = animatedClip(ClipType::Video);
        applyAssetLayout(clip, asset, canvasWidth, canvasHeight);
        QCOMPARE(layoutText(clip), expected);
    }

    void defaultLayoutByClipType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QString>("expected");
        // Text spans the canvas width at 30% of its height, 324, and is centred vertically: (1080
        // - 324) / 2 = 378.
        QTest::newRow("text") << int(ClipType::Text) << 0.0 << "0:0 | 0:378 | 0:1920 | 0:324";
        // Subtitles get 18% of the height and sit low: 842.4 + 194.4 = 1036.8, which leaves 43.2
        // below.
        QTest::newRow("subtitle") << int(ClipType::Subtitle) << 0.0 << "0:0 | 0:842.4 | 0:1920 | 0:194.4";
        QTest::newRow("shape, no aspect") << int(ClipType::Shape) << 0.0 << "0:0 | 0:0 | 0:518.4 | 0:324";
        // An aspect this small is treated like a missing one, and both fall back to 1.6: 324 * 1.6
        // = 518.4.
        QTest::newRow("shape, aspect 0.01") << int(ClipType::Shape) << 0.01 << "0:0 | 0:0 | 0:518.4 | 0:324";
        QTest::newRow("shape, square") << int(ClipType::Shape) << 1.0 << "0:0 | 0:0 | 0:324 | 0:324";
        // At a height of 324 the width would be 3240. It is capped at 60% of the canvas, 1152, and
        // the height follows from the aspect: 1152 / 10 = 115.2.
        QTest::newRow("shape, too wide") << int(ClipType::Shape) << 10.0 << "0:0 | 0:0 | 0:1152 | 0:115.2";
        // The aspect is ignored for this type; the box is a square of a quarter of the canvas
        // height.
        QTest::newRow("video") << int(ClipType::Video) << 5.0 << "0:0 | 0:0 | 0:270 | 0:270";
        QTest::newRow("image") << int(ClipType::Image) << 0.0 << "0:0 | 0:0 | 0:270 | 0:270";
        QTest::newRow("audio") << int(ClipType::Audio) << 0.0 << "0:0 | 0:0 | 0:270 | 0:270";
    }
    void defaultLayoutByClipType()
    {
        QFETCH(int, type);
        QFETCH(double, aspect);
        QFETCH(QString, expected);
        Clip clip = animatedClip(ClipType(type));
        applyDefaultVisualLayout(clip, 1920, 1080, aspect);
        QCOMPARE(layoutText(clip), expected);
    }

    void resetFillsTheCanvasAndKeepsTheRest()
    {
        auto controller = makeFilled();
        AppController& c = *controller;
        Access::project(c).width = 1280;
        Access::project(c).height = 720;
        // Taken after the canvas size is changed, because that change bypasses the undo stack and
        // undoing would not revert it.
        const QJsonObject before = Access::project(c).toJson();
        const Clip original = Access::project(c).tracks.at(0).clips.at(0);

        c.resetClipTransform(0, 0);
        const Clip& clip = Access::project(c).tracks.at(0).clips.at(0);
        QCOMPARE(layoutText(clip), QStringLiteral("0:0 | 0:0 | 0:1280 | 0:720"));
        QCOMPARE(keyframeText(clip.opacity), QString());
        QCOMPARE(keyframeText(clip.rotation), QString());
        QVERIFY(!clip.flipH);
        QVERIFY(!clip.flipV);
        QCOMPARE(clip.volume, original.volume);
        QCOMPARE(clip.mask, original.mask);
        QCOMPARE(clip.blendMode, original.blendMode);
        QCOMPARE(clip.effects, original.effects);
        QUndoStack& stack = Access::undoStack(c);
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.text(0), QStringLiteral("Reset transform"));

        // Resetting a clip that is already reset still pushes a step, so two undos are needed to
        // get back to the start.
        c.resetClipTransform(0, 0);
        QCOMPARE(stack.count(), 2);
        c.undo();
        c.undo();
        QCOMPARE(Access::project(c).toJson(), before);
    }

    void rotationSnap_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("stored");
        QTest::newRow("540") << 540.0 << 180.0;
        // Stored angles lie above -180 and up to 180 inclusive, so -180 becomes 180 and -190
        // becomes -190 + 360 = 170.
        QTest::newRow("-180") << -180.0 << 180.0;
        QTest::newRow("-190") << -190.0 << 170.0;
        QTest::newRow("180") << 180.0 << 180.0;
        QTest::newRow("-540") << -540.0 << 180.0;
        QTest::newRow("in range") << 45.5 << 45.5;
        // A plain floating-point remainder would give -0 here; the test compares sign bits and
        // expects +0.
        QTest::newRow("whole turn back") << -360.0 << 0.0;
        // 1e12 leaves a remainder of 280 after whole turns, and 280 - 360 = -80. Subtracting one
        // turn at a time would take billions of steps.
        QTest::newRow("huge, at once") << 1e12 << -80.0;
        QTest::newRow("huge negative") << -1e12 << 80.0;
    }
    void rotationSnap()
    {
        QFETCH(double, degrees);
        QFETCH(double, stored);
        auto controller = makeFilled();
        AppController& c = *controller;
        const Clip original = Access::project(c).tracks.at(0).clips.at(0);
        c.setClipRotationSnap(0, 0, degrees);
        const Clip& clip = Access::project(c).tracks.at(0).clips.at(0);
        // The snap replaces the whole animation: the old key at 1 s is gone and one key at 0
        // remains. The track, switched off before, must be enabled again.
        QCOMPARE(clip.rotation.keyframes.keys(), QList<TimeUs>{0});
        const double written = clip.rotation.keyframes.first().value;
        // Exact, and +0 for a whole turn.
        QVERIFY(written == stored && std::signbit(written) == std::signbit(stored));
        QVERIFY(clip.rotation.enabled);
        QCOMPARE(layoutText(clip), layoutText(original));
        QCOMPARE(Access::undoStack(c).count(), 1);
        QCOMPARE(Access::undoStack(c).text(0), QStringLiteral("Rotation snapped"));
        // The same angle again is still an edit.
        c.setClipRotationSnap(0, 0, stored);
        QCOMPARE(Access::undoStack(c).count(), 2);
    }

    // Commands that leave the project as it was and push nothing.
    void refusedCommands_data()
    {
        QTest::addColumn<std::function<void(AppController&)>>("command");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        using Command = std::function<void(AppController&)>;
        QTest::newRow("reset audio clip") << Command([](AppController& c) { c.resetClipTransform(1, 0); });
        QTest::newRow("reset past the last clip") << Command([](AppController& c) { c.resetClipTransform(0, 1); });
        QTest::newRow("reset bad track") << Command([](AppController& c) { c.resetClipTransform(-1, 0); });
        QTest::newRow("rotate audio clip") << Command([](AppController& c) { c.setClipRotationSnap(1, 0, 90); });
        QTest::newRow("rotate bad index") << Command([](AppController& c) { c.setClipRotationSnap(2, 0, 90); });
        // The limits are captured by value because the command runs after this data function has
        // returned. An infinite angle has no remainder by 360, so it is refused like NaN.
        QTest::newRow("rotate +inf") << Command([inf](AppController& c) { c.setClipRotationSnap(0, 0, inf); });
        QTest::newRow("rotate -inf") << Command([inf](AppController& c) { c.setClipRotationSnap(0, 0, -inf); });
        QTest::newRow("rotate NaN") << Command([nan](AppController& c) { c.setClipRotationSnap(0, 0, nan); });
        // Both flags are already true in the filled clip. Unlike a repeated reset or rotation, a
        // flip that changes nothing pushes no undo step.
        QTest::newRow("flip to current flags") << Command([](AppController& c) { c.setClipFlip(0, 0, true, true); });
        QTest::newRow("flip audio clip") << Command([](AppController& c) { c.setClipFlip(1, 0, false, false); });
        QTest::newRow("flip bad index") << Command([](AppController& c) { c.setClipFlip(0, -1, false, false); });
    }
    void refusedCommands()
    {
        QFETCH(std::function<void(AppController&)>, command);
        auto controller = makeFilled();
        AppController& c = *controller;
        const QJsonObject before = Access::project(c).toJson();
        command(c);
        QCOMPARE(Access::project(c).toJson(), before);
        QCOMPARE(Access::undoStack(c).count(), 0);
    }

    void flipWritesBothFlags()
    {
        auto controller = makeFilled();
        AppController& c = *controller;
        // Only flipH differs from the filled clip, yet flipV must be written as passed and not
        // toggled.
        c.setClipFlip(0, 0, false, true);
        const Clip& clip = Access::project(c).tracks.at(0).clips.at(0);
        QCOMPARE(clip.flipH, false);
        QCOMPARE(clip.flipV, true);
        QCOMPARE(Access::undoStack(c).count(), 1);
        QCOMPARE(Access::undoStack(c).text(0), QStringLiteral("Flip changed"));
        c.undo();
        QCOMPARE(Access::project(c).tracks.at(0).clips.at(0).flipH, true);
    }
};

QTEST_MAIN(TestAppControllerLayout)
#include "tst_appcontroller_layout.moc"
