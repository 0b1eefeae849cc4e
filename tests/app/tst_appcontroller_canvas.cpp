/*
 * Changes the canvas of an AppController through project setup, resolution, crop and background,
 * and checks the size, the clips' layout keys, the signals and the undo steps that follow. Most
 * tests lay a small timeline directly into the model, call one method and compare the project or
 * its JSON with a copy taken before, which shows both what changed and what was left alone. Undo
 * must bring back exactly that copy. The last tests cover the format suggested for an asset and
 * when the user should be asked about it, which depends on the library, the clips on the timeline
 * and whether a layout was already chosen.
 */
#include "controller/AppController.h"

#include "library/AssetLibrary.h"
#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ClipLayoutText.h"
#include "app/ControllerFixture.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace ornik;
using Access = AppControllerTestAccess;

namespace {

constexpr TimeUs kSecond = 1000000;

Clip clipOf(const QString& id, ClipType type)
{
    // 2 s long and starting at 0 unless the caller moves it. The source end matches the length.
    Clip clip;
    clip.id = id;
    clip.type = type;
    clip.timelineDurationUs = 2 * kSecond;
    clip.srcOutUs = 2 * kSecond;
    return clip;
}

Track trackOf(TrackType type, const QList<Clip>& clips)
{
    Track track;
    track.type = type;
    track.clips = clips;
    return track;
}

// On 1920 x 1080: a video clip that fills the canvas by default (no layout keys), a positioned and
// animated video clip, an audio clip on the video track, a text clip, and an audio track whose clip has
// position keys of its own.
void fill(Project& project)
{
    Clip placed = clipOf(QStringLiteral("placed"), ClipType::Video);
    // The three clips of this track follow each other at 0, 2 and 4 s, each 2 s long, so none
    // overlap.
    placed.timelineStartUs = 2 * kSecond;
    placed.x.setKeyframe(0, 10);
    // A second key makes the position move, which shows whether a crop shifts every key or just
    // the first. Key times count from the clip's start, not from the timeline's.
    placed.x.setKeyframe(kSecond, 30);
    placed.y.setKeyframe(0, 20);
    placed.width.setKeyframe(0, 500);
    placed.height.setKeyframe(0, 300);
    Clip embeddedAudio = clipOf(QStringLiteral("voice"), ClipType::Audio);
    embeddedAudio.timelineStartUs = 4 * kSecond;
    Clip music = clipOf(QStringLiteral("music"), ClipType::Audio);
    // Has no visible effect on an audio clip. It is there so that a crop shifting every clip with
    // position keys would be caught.
    music.x.setKeyframe(0, 5);
    project.tracks = {
        trackOf(TrackType::Video, {clipOf(QStringLiteral("full"), ClipType::Video), placed, embeddedAudio}),
        trackOf(TrackType::Text, {clipOf(QStringLiteral("title"), ClipType::Text)}),
        trackOf(TrackType::Audio, {music}),
    };
}

const Clip& clipAt(AppController& c, int track, int clip)
{
    return Access::project(c).tracks.at(track).clips.at(clip);
}

// The name and path are fixed; suggestionFromAsset() expects this name in the suggested map.
MediaAsset assetOf(MediaKind kind, int width, int height, double fps, int rotation = 0)
{
    MediaAsset asset;
    asset.name = QStringLiteral("clip.mp4");
    asset.path = QStringLiteral("/media/clip.mp4");
    asset.kind = kind;
    asset.width = width;
    asset.height = height;
    asset.fps = fps;
    asset.rotationDegrees = rotation;
    return asset;
}

} // namespace

// Each test makes its own controller, so undo counts start from zero without any clean-up between
// tests.
class TestAppControllerCanvas : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

    // The tracks go straight into the model without an edit, so the undo stack is still empty when
    // a test begins.
    std::unique_ptr<AppController> makeFilled(AssetLibrary* library = nullptr)
    {
        auto controller = fixture.make(library);
        fill(Access::project(*controller));
        return controller;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("OrnikTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_appcontroller_canvas"));
        // QSettings::setPath() does not affect QSettings objects that already exist, so it has to
        // come before the first controller.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    }

    void setupClampsAndSkipsTheSameFormat()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        QUndoStack& stack = Access::undoStack(c);
        // Every value is out of range: 10 rises to 16, 100000 drops to 4320 and 0 becomes 1.
        c.setProjectSetup(10, 100000, 0);
        QCOMPARE(c.projectWidth(), 16);
        QCOMPARE(c.projectHeight(), 4320);
        QCOMPARE(c.projectFps(), 1);
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.text(0), QStringLiteral("Project setup"));
        // The raw values differ from the project's 16 x 4320 at 1 fps, but clamp to it. The
        // comparison has to come after the clamping, or this call would push an empty undo step.
        c.setProjectSetup(10, 100000, 0);
        QCOMPARE(stack.count(), 1);

        // Checks the opposite limits, which gives 16 to 7680 for the width, 16 to 4320 for the
        // height and 1 to 240 for the rate.
        c.setProjectSetup(20000, -4, 300);
        QCOMPARE(c.projectWidth(), 7680);
        QCOMPARE(c.projectHeight(), 16);
        QCOMPARE(c.projectFps(), 240);
    }

    // The frame format has its own notification: once per change of size or rate, whatever made it
    // (setup, crop, undo, redo, a new project), and never for an edit that leaves it alone; the
    // revision advances with every tracksChanged.
    void canvasFormatIsNotifiedOnlyWhenItChanges()
    {
        auto controller = makeFilled();
        AppController& c = *controller;
        QSignalSpy format(&c, &AppController::canvasFormatChanged);
        QSignalSpy tracks(&c, &AppController::tracksChanged);
        QCOMPARE(c.canvasSize(), QSize(1920, 1080));
        QCOMPARE(c.property("canvasFps").toInt(), 30);
        // Read as QML would, inside the change notification.
        QList<QSize> seen;
        // Records the size at the moment of the signal. A signal sent before the project is
        // updated would record the old size, which a count alone cannot show.
        connect(&c, &AppController::canvasFormatChanged, &c, [&] { seen.append(c.canvasSize()); });

        // The starting revision is kept as a base, so the checks below hold however many
        // tracksChanged signals one edit sends.
        const int revision = c.tracksRevision();
        c.setProjectSetup(1280, 720, 25);
        QCOMPARE(format.count(), 1);
        QCOMPARE(seen, QList<QSize>({QSize(1280, 720)}));
        QCOMPARE(c.property("canvasFps").toInt(), 25);
        QCOMPARE(c.tracksRevision(), revision + tracks.count());

        const int tracksBefore = int(tracks.count());
        // Moves the music clip: the tracks change, the format does not.
        c.setClipStart(2, 0, 3.0);
        QVERIFY(tracks.count() > tracksBefore);
        QCOMPARE(format.count(), 1);
        QCOMPARE(c.tracksRevision(), revision + tracks.count());

        c.setProjectSetup(1280, 720, 50);
        QCOMPARE(format.count(), 2);
        // The offset is zero and the height stays, so this crop halves the width and nothing else.
        c.applyCanvasCrop(0, 0, 640, 720);
        QCOMPARE(format.count(), 3);
        QCOMPARE(c.canvasSize(), QSize(640, 720));
        // The undo steps go from 640 x 720 at 50 fps to 1280 x 720 at 50, then to 1280 x 720 at
        // 25. The redo returns to 50 fps, and each step changes the format once.
        c.undo();
        QCOMPARE(format.count(), 4);
        QCOMPARE(c.canvasSize(), QSize(1280, 720));
        c.undo();
        QCOMPARE(format.count(), 5);
        QCOMPARE(c.property("canvasFps").toInt(), 25);
        c.redo();
        QCOMPARE(c.property("canvasFps").toInt(), 50);
        QCOMPARE(format.count(), 6);
        c.newProject();
        QCOMPARE(format.count(), 7);
        QCOMPARE(seen.last(), QSize(1920, 1080));
        QCOMPARE(c.property("canvasFps").toInt(), 30);
    }

    void frameRateOnlyKeepsEveryLayout()
    {
        auto controller = makeFilled();
        AppController& c = *controller;
        // A copy, not a reference, so the edit below cannot change it too.
        const QList<Track> tracks = Access::project(c).tracks;
        // The size is the same, so no width or height keys are written, not even for the clip that
        // has none. Compare sizeChangeKeepsPixelBoxes(), where they are.
        c.setProjectSetup(1920, 1080, 25);
        QCOMPARE(c.projectFps(), 25);
        QCOMPARE(Access::undoStack(c).count(), 1);
        QCOMPARE(Access::project(c).tracks, tracks);
    }

    void sizeChangeKeepsPixelBoxes()
    {
        auto controller = makeFilled();
        AppController& c = *controller;
        const QJsonObject before = Access::project(c).toJson();
        const Project original = Access::project(c);

        c.setProjectResolution(1080, 1920);
        QCOMPARE(c.projectWidth(), 1080);
        QCOMPARE(c.projectHeight(), 1920);
        QCOMPARE(c.projectFps(), 30);
        // layoutText() lists x, y, width and height keys. This clip had none and filled the old
        // frame; it now gets keys of 1920 x 1080, or it would stretch to the new 1080 x 1920. Its
        // position stays without keys.
        QCOMPARE(layoutText(clipAt(c, 0, 0)), QStringLiteral(" |  | 0:1920 | 0:1080"));
        QCOMPARE(layoutText(clipAt(c, 0, 1)), layoutText(original.tracks.at(0).clips.at(1)));
        QCOMPARE(layoutText(clipAt(c, 1, 0)), QStringLiteral(" |  | 0:1920 | 0:1080"));
        // An audio clip gets no size keys even on a video track: the clip's type decides, not the
        // track's.
        QCOMPARE(clipAt(c, 0, 2), original.tracks.at(0).clips.at(2));
        QCOMPARE(Access::project(c).tracks.at(2), original.tracks.at(2));
        QCOMPARE(Access::undoStack(c).text(0), QStringLiteral("Project setup"));

        c.undo();
        // Comparing the whole JSON also shows that undo removes the keys that were added, instead
        // of leaving them with the old size.
        QCOMPARE(Access::project(c).toJson(), before);
    }

    void cropMovesVisualClipsIntoTheFrame()
    {
        auto controller = makeFilled();
        AppController& c = *controller;
        const QJsonObject before = Access::project(c).toJson();
        const Project original = Access::project(c);
        // Planted so that the crop's clearing of the message shows; a fresh controller might have
        // none to clear.
        Access::setLastMessage(c, QStringLiteral("earlier"));

        // The sides are rounded to whole pixels, 1280.4 to 1280 and 720.5 to 721.
        c.applyCanvasCrop(100, 50, 1280.4, 720.5);
        QCOMPARE(c.projectWidth(), 1280);
        QCOMPARE(c.projectHeight(), 721);
        QCOMPARE(c.projectFps(), 30);
        QCOMPARE(layoutText(clipAt(c, 0, 0)), QStringLiteral("0:-100 | 0:-50 | 0:1920 | 0:1080"));
        // The crop's corner becomes the new origin, so it is subtracted from each position key: x
        // goes from 10 and 30 to -90 and -70, y from 20 to -30. The size keys keep their values.
        QCOMPARE(layoutText(clipAt(c, 0, 1)), QStringLiteral("0:-90,1000000:-70 | 0:-30 | 0:500 | 0:300"));
        // A clip without position keys counts as lying at 0, 0 and gets keys for the shift, along
        // with its old size.
        QCOMPARE(layoutText(clipAt(c, 1, 0)), QStringLiteral("0:-100 | 0:-50 | 0:1920 | 0:1080"));
        QCOMPARE(clipAt(c, 0, 2), original.tracks.at(0).clips.at(2));
        QCOMPARE(Access::project(c).tracks.at(2), original.tracks.at(2));
        QCOMPARE(Access::undoStack(c).count(), 1);
        QCOMPARE(Access::undoStack(c).text(0), QStringLiteral("Crop canvas"));
        QCOMPARE(c.lastMessage(), QString());

        c.undo();
        QCOMPARE(Access::project(c).toJson(), before);
    }

    void cropThatChangesNothing_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("whole frame") << 0.0 << 0.0 << 1920.0 << 1080.0;
        QTest::newRow("offset below 1e-12") << 1e-13 << -1e-13 << 1920.0 << 1080.0;
        // 1919.6 and 1080.4 round to 1920 and 1080, so the comparison with the frame has to use
        // the rounded sides.
        QTest::newRow("sides round to the frame") << 0.0 << 0.0 << 1919.6 << 1080.4;
        // The sides are valid here, yet the whole crop is refused: one value that is not finite is
        // enough, and no part of the crop is applied.
        QTest::newRow("NaN offset") << nan << 0.0 << 1280.0 << 720.0;
        QTest::newRow("infinite offset") << 0.0 << -inf << 1280.0 << 720.0;
        QTest::newRow("NaN side") << 10.0 << 10.0 << nan << 720.0;
        QTest::newRow("infinite side") << 10.0 << 10.0 << 1280.0 << inf;
    }
    void cropThatChangesNothing()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, width);
        QFETCH(double, height);
        auto controller = makeFilled();
        AppController& c = *controller;
        const QJsonObject before = Access::project(c).toJson();
        c.applyCanvasCrop(x, y, width, height);
        QCOMPARE(Access::project(c).toJson(), before);
        // No undo step either, or the user would have to undo something that did nothing.
        QCOMPARE(Access::undoStack(c).count(), 0);
    }

    void cropSides_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("expectedWidth");
        QTest::addColumn<int>("expectedHeight");
        QTest::newRow("half rounds up") << 1279.5 << 719.5 << 1280 << 720;
        // Zero and negative sides are raised to the smallest frame instead of being refused,
        // unlike values that are not finite.
        QTest::newRow("too small") << 5.0 << -20.0 << 16 << 16;
        QTest::newRow("too large") << 9000.0 << 5000.0 << 7680 << 4320;
        // 1e300 fits no int, and converting such a double is undefined in C++, so the limit has to
        // be applied before the conversion.
        QTest::newRow("far too large") << 1e300 << 1e300 << 7680 << 4320;
    }
    void cropSides()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, expectedWidth);
        QFETCH(int, expectedHeight);
        auto controller = fixture.make();
        AppController& c = *controller;
        c.applyCanvasCrop(0, 0, width, height);
        QCOMPARE(c.projectWidth(), expectedWidth);
        QCOMPARE(c.projectHeight(), expectedHeight);
    }

    void defaultBackgroundMap()
    {
        auto controller = fixture.make();
        const QVariantMap expected{{"kind", "color"}, {"color", "#ff000000"}, {"blurStrength", 20.0}};
        QCOMPARE(controller->background(), expected);
    }

    void backgroundPatch_data()
    {
        QTest::addColumn<QVariantMap>("start");
        QTest::addColumn<QVariantMap>("patch");
        QTest::addColumn<QVariantMap>("expected");
        QTest::addColumn<bool>("pushes");
        // Builds the complete map, because a patch changes the keys it names and background()
        // still returns all three.
        const auto view = [](const char* kind, const char* color, double strength) {
            return QVariantMap{{"kind", kind}, {"color", color}, {"blurStrength", strength}};
        };
        const QVariantMap blur{{"kind", "blur"}};
        QTest::newRow("blur") << QVariantMap() << blur << view("blur", "#ff000000", 20) << true;
        // Starts from blur, since on the default background a fall-back to colour would look like
        // no change.
        QTest::newRow("kind is case-sensitive") << blur << QVariantMap{{"kind", "Blur"}}
                                                << view("color", "#ff000000", 20) << true;
        QTest::newRow("any other kind is colour") << blur << QVariantMap{{"kind", 7}}
                                                  << view("color", "#ff000000", 20) << true;
        // The stored form has alpha first, #AARRGGBB, so a colour given without alpha comes back
        // with ff in front.
        QTest::newRow("short colour") << QVariantMap() << QVariantMap{{"color", "#F00"}}
                                      << view("color", "#ffff0000", 20) << true;
        QTest::newRow("alpha kept") << QVariantMap() << QVariantMap{{"color", "#80ff0000"}}
                                    << view("color", "#80ff0000", 20) << true;
        // An unreadable colour is ignored and the old one stays, whereas an unreadable strength,
        // further down, turns into 0.
        QTest::newRow("no colour") << QVariantMap() << QVariantMap{{"color", "nonsense"}}
                                   << view("color", "#ff000000", 20) << false;
        // The strength is held to 0 to 200 and not refused, so 500 becomes 200 and still counts as
        // a change.
        QTest::newRow("strength above range") << QVariantMap() << QVariantMap{{"blurStrength", 500}}
                                              << view("color", "#ff000000", 200) << true;
        QTest::newRow("strength below range") << QVariantMap() << QVariantMap{{"blurStrength", -3}}
                                              << view("color", "#ff000000", 0) << true;
        QTest::newRow("strength NaN") << QVariantMap()
                                      << QVariantMap{{"blurStrength", std::numeric_limits<double>::quiet_NaN()}}
                                      << view("color", "#ff000000", 0) << true;
        QTest::newRow("strength not a number") << QVariantMap() << QVariantMap{{"blurStrength", "thick"}}
                                               << view("color", "#ff000000", 0) << true;
        QTest::newRow("empty") << QVariantMap() << QVariantMap() << view("color", "#ff000000", 20) << false;
        // 20 + 1e-14 is a different double from 20, so an exact comparison would push an undo step
        // for it.
        QTest::newRow("strength within fuzz") << QVariantMap() << QVariantMap{{"blurStrength", 20 + 1e-14}}
                                              << view("color", "#ff000000", 20) << false;
        QTest::newRow("all keys") << QVariantMap()
                                  << QVariantMap{{"kind", "blur"}, {"color", "#123456"}, {"blurStrength", 55.5}}
                                  << view("blur", "#ff123456", 55.5) << true;
    }
    void backgroundPatch()
    {
        QFETCH(QVariantMap, start);
        QFETCH(QVariantMap, patch);
        QFETCH(QVariantMap, expected);
        QFETCH(bool, pushes);
        auto controller = fixture.make();
        AppController& c = *controller;
        // This first call may push a step of its own, as the rows starting from blur do. That is
        // why the count is taken after it and the test checks the difference.
        c.setBackground(start);
        const int count = Access::undoStack(c).count();
        c.setBackground(patch);
        QCOMPARE(c.background(), expected);
        QCOMPARE(Access::undoStack(c).count(), count + (pushes ? 1 : 0));
    }

    void backgroundChangeSignalsAndUndoes()
    {
        auto controller = makeFilled();
        AppController& c = *controller;
        // Waits for a first composite, so that the count noted below does not start at zero with
        // that frame still to come.
        QTRY_VERIFY(fixture.composer.count() > 0);
        const QVariantMap before = c.background();
        const int composites = fixture.composer.count();
        QSignalSpy changed(&c, &AppController::backgroundChanged);

        c.setBackground({{"kind", "blur"}});
        QCOMPARE(Access::undoStack(c).text(0), QStringLiteral("Change background"));
        // Once from the undo stack's step, once from the command itself.
        QCOMPARE(changed.count(), 2);
        QTRY_VERIFY(fixture.composer.count() > composites);

        // Cleared so that the undo's signal is counted alone. An undo passes through the stack but
        // not through the setter, hence one signal here against two above.
        changed.clear();
        c.undo();
        QCOMPARE(c.background(), before);
        QCOMPARE(changed.count(), 1);
    }

    void suggestionFromAsset_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QVariantMap>("expected");
        const auto setup = [](int w, int h, int fps, const char* aspect) {
            return QVariantMap{{"width", w}, {"height", h}, {"fps", fps}, {"aspect", aspect}};
        };
        const int video = int(MediaKind::Video);
        const int image = int(MediaKind::Image);
        // The project is 1280 x 720 at 25 fps.
        QTest::newRow("portrait") << video << 1080 << 1920 << 0 << 30.0 << setup(1080, 1920, 30, "9:16");
        // A quarter turn swaps the sides: 1920 x 1080 turned by 90 or 270 degrees is shown as 1080
        // x 1920. Half a turn, two rows below, leaves them.
        QTest::newRow("turned 90") << video << 1920 << 1080 << 90 << 30.0 << setup(1080, 1920, 30, "9:16");
        QTest::newRow("turned 270") << video << 1920 << 1080 << 270 << 30.0 << setup(1080, 1920, 30, "9:16");
        QTest::newRow("turned 180") << video << 1920 << 1080 << 180 << 30.0 << setup(1920, 1080, 30, "16:9");
        QTest::newRow("16:9") << video << 1920 << 1080 << 0 << 60.0 << setup(1920, 1080, 60, "16:9");
        QTest::newRow("4:3") << video << 1440 << 1080 << 0 << 30.0 << setup(1440, 1080, 30, "4:3");
        // An image has no frame rate, so the project's 25 fps are kept.
        QTest::newRow("square image") << image << 1000 << 1000 << 0 << 0.0 << setup(1000, 1000, 25, "1:1");
        // 16:9 is 1.778. This one, at 1.79, is 0.012 off and still gets the name; the next, at
        // 1.8, is 0.022 off and is reported as "source".
        QTest::newRow("near 16:9") << video << 1790 << 1000 << 0 << 30.0 << setup(1790, 1000, 30, "16:9");
        QTest::newRow("just past 16:9") << video << 1800 << 1000 << 0 << 30.0 << setup(1800, 1000, 30, "source");
        QTest::newRow("2.39:1") << video << 2390 << 1000 << 0 << 24.0 << setup(2390, 1000, 24, "source");
        QTest::newRow("29.97 fps") << video << 1920 << 1080 << 0 << 29.97 << setup(1920, 1080, 30, "16:9");
        QTest::newRow("23.5 fps") << video << 1920 << 1080 << 0 << 23.5 << setup(1920, 1080, 24, "16:9");
        // Plain rounding would give 29. The rate moves to a usual one nearby instead: 30 is 0.8
        // away.
        QTest::newRow("drifting 29.2 fps takes 30")
            << video << 1920 << 1080 << 0 << 29.2 << setup(1920, 1080, 30, "16:9");
        QTest::newRow("drifting 58.5 fps takes 60")
            << video << 1920 << 1080 << 0 << 58.5 << setup(1920, 1080, 60, "16:9");
        QTest::newRow("24.4 fps is nearer 24 than 25")
            << video << 1920 << 1080 << 0 << 24.4 << setup(1920, 1080, 24, "16:9");
        // 2 away from 30 and 3 from 25, so it is too far from both and stays as it is.
        QTest::newRow("28 fps is no usual rate") << video << 1920 << 1080 << 0 << 28.0 << setup(1920, 1080, 28, "16:9");
        QTest::newRow("15 fps") << video << 1920 << 1080 << 0 << 15.0 << setup(1920, 1080, 15, "16:9");
        QTest::newRow("fps below 1") << video << 1920 << 1080 << 0 << 0.5 << setup(1920, 1080, 25, "16:9");
        // Held at the largest int, as 1e20 cannot be converted to one.
        QTest::newRow("fps beyond int") << video << 1920 << 1080 << 0 << 1e20
                                        << setup(1920, 1080, std::numeric_limits<int>::max(), "16:9");
        // Size and rate are decided separately: without a picture size the project's 1280 x 720 is
        // suggested, yet the rate still comes from the asset.
        QTest::newRow("no picture size") << video << 0 << 0 << 0 << 30.0 << setup(1280, 720, 30, "custom");
    }
    void suggestionFromAsset()
    {
        QFETCH(int, kind);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, rotation);
        QFETCH(double, fps);
        QFETCH(QVariantMap, expected);
        AssetLibrary library;
        auto controller = fixture.make(&library);
        AppController& c = *controller;
        Project& project = Access::project(c);
        project.width = 1280;
        project.height = 720;
        project.fps = 25;
        project.addAsset(assetOf(MediaKind(kind), width, height, fps, rotation));

        // These two keys are present when the index finds an asset. Without one the map has just
        // the four keys checked in suggestionWithoutAsset().
        expected.insert("name", "clip.mp4");
        expected.insert("kind", mediaKindToString(MediaKind(kind)));
        QCOMPARE(c.suggestedProjectSetupForAsset(0), expected);
    }

    void suggestionWithoutAsset()
    {
        const QVariantMap expected{{"width", 1280}, {"height", 720}, {"fps", 25}, {"aspect", "custom"}};
        AssetLibrary library;
        // The cast gives both list elements the same type; with a bare nullptr the type of the
        // braced list could not be deduced.
        for (AssetLibrary* lib : {&library, static_cast<AssetLibrary*>(nullptr)}) {
            auto controller = fixture.make(lib);
            AppController& c = *controller;
            c.setProjectSetup(1280, 720, 25);
            Access::project(c).addAsset(assetOf(MediaKind::Video, 1920, 1080, 30));
            // The project holds one asset, so 1 is just past the end and -1 before the start. Both
            // fall back to the project's own format.
            QCOMPARE(c.suggestedProjectSetupForAsset(1), expected);
            QCOMPARE(c.suggestedProjectSetupForAsset(-1), expected);
            // Without a library even a valid index finds nothing, although the project itself
            // lists the asset.
            if (!lib)
                QCOMPARE(c.suggestedProjectSetupForAsset(0), expected);
        }
    }

    void askingForAFormat()
    {
        AssetLibrary library;
        auto controller = fixture.make(&library);
        AppController& c = *controller;
        Project& project = Access::project(c);
        project.addAsset(assetOf(MediaKind::Video, 1920, 1080, 30));
        project.addAsset(assetOf(MediaKind::Audio, 0, 0, 0));
        project.addAsset(assetOf(MediaKind::Image, 800, 600, 0));
        // None of these clips brings a frame size of its own, so the project still counts as open
        // to an asset's format.
        project.tracks = {trackOf(TrackType::Text, {clipOf("title", ClipType::Text)}),
                          trackOf(TrackType::Shape, {clipOf("star", ClipType::Shape)}),
                          trackOf(TrackType::Audio, {clipOf("music", ClipType::Audio)})};
        QVERIFY(c.shouldConfigureProjectForAsset(0));
        // The second asset is audio, which has no picture to take a format from, and index 3 below
        // is past the last asset.
        QVERIFY(!c.shouldConfigureProjectForAsset(1));
        QVERIFY(c.shouldConfigureProjectForAsset(2));
        QVERIFY(!c.shouldConfigureProjectForAsset(3));

        for (ClipType type : {ClipType::Video, ClipType::Image}) {
            // Goes onto the shape track on purpose: a video or image clip counts wherever it lies.
            project.tracks[1].clips.append(clipOf("picture", type));
            QVERIFY(!c.shouldConfigureProjectForAsset(0));
            QVERIFY(!c.shouldConfigureProjectForAsset(2));
            // Taken off again so that the next type is tested by itself.
            project.tracks[1].clips.removeLast();
        }

        QSignalSpy chosen(&c, &AppController::projectLayoutChosenChanged);
        c.markProjectLayoutChosen();
        // The second call changes nothing and must not signal again.
        c.markProjectLayoutChosen();
        QCOMPARE(chosen.count(), 1);
        QVERIFY(c.projectLayoutChosen());
        // Asset 0 gave true at the start of the test. The user's choice now outweighs it, though
        // the timeline still has no picture clip.
        QVERIFY(!c.shouldConfigureProjectForAsset(0));

        auto withoutLibrary = fixture.make();
        QVERIFY(!withoutLibrary->shouldConfigureProjectForAsset(0));
    }

    void visualClips()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        QVERIFY(!c.timelineHasVisualClips());
        // An audio clip on a video track does not make the timeline visual, as the clip's own type
        // is what counts.
        Access::project(c).tracks = {trackOf(TrackType::Audio, {clipOf("music", ClipType::Audio)}),
                                     trackOf(TrackType::Video, {clipOf("voice", ClipType::Audio)})};
        QVERIFY(!c.timelineHasVisualClips());
        // Text is enough here, although it does not stop shouldConfigureProjectForAsset(). The two
        // questions treat text differently and cannot share one check.
        Access::project(c).tracks.append(trackOf(TrackType::Text, {clipOf("title", ClipType::Text)}));
        QVERIFY(c.timelineHasVisualClips());
    }
};

QTEST_MAIN(TestAppControllerCanvas)
#include "tst_appcontroller_canvas.moc"
