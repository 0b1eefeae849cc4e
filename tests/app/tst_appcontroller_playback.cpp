/*
 * Checks that the controller's playhead and playing flag agree with its playback engine, that
 * paused frames leave out the right title, and that file paths become loadable image URLs. Tests
 * place clips directly in the project, drive the controller, and compare its state with playback()
 * and with the requests recorded by the fixture's composer. Frames are composed some time after
 * the call that asks for them, so those checks wait for an expected time or clip id. The last
 * tests load URLs through a QML engine and wait for a filmstrip tile to be made.
 */
#include "controller/AppController.h"
#include "providers/OrnikImageProvider.h"

#include "media/MediaThumbnail.h"
#include "model/Project.h"

#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;

namespace {

// startUs moves the clip on the timeline only, while the source end follows the length. A title
// with start 1000000 and duration 2000000 covers 1 s to 3 s and has srcOutUs 2000000.
Clip clipOf(const QString& id, ClipType type, TimeUs startUs, TimeUs durationUs)
{
    Clip clip;
    clip.id = id;
    clip.type = type;
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcOutUs = durationUs;
    return clip;
}

// One video clip from 0 to `durationUs`, put in without the edit path.
void setTimeline(AppController& c, TimeUs durationUs)
{
    Access::project(c).tracks[0].clips = { clipOf(QStringLiteral("v"), ClipType::Video, 0, durationUs) };
}

// Waits until the newest composite made is one at `timeUs` (the compositor serves the newest request,
// so every earlier request is done with) and forgets the composites made so far.
bool waitForCompositeAt(StandInComposer& composer, TimeUs timeUs)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // Taking the times empties the composer's list, so a batch that ends elsewhere is dropped
        // and the loop waits for a newer one. For 2500000, the batch {7000000, 2500000} passes and
        // {2500000, 7000000} does not.
        const std::vector<TimeUs> times = composer.takeTimes();
        if (!times.empty() && times.back() == timeUs)
            return true;
        // qWait keeps the event loop running; a plain sleep would hold back the events that lead
        // to the next composite.
        QTest::qWait(5);
    }
    return false;
}

} // namespace

class TestAppControllerPlayback : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // The test functions share this fixture. Frame checks read its composer, not the controller,
    // to learn what was asked for.
    ControllerFixture fixture;

    // A controller whose timeline holds a text clip "t" from 1 s to 3 s on track 1.
    std::unique_ptr<AppController> makeWithTitle()
    {
        // The text track is appended after the track a new project already has. The tests address
        // the title as track 1, clip 0, so a new project must start with exactly one track.
        auto controller = fixture.make();
        Track texts;
        texts.type = TrackType::Text;
        texts.clips = { clipOf(QStringLiteral("t"), ClipType::Text, 1000000, 2000000) };
        Access::project(*controller).tracks.append(texts);
        // Five seconds of video outlast the title, so the playhead can stand at 3.0 s, past the
        // title but not at the end of the project.
        setTimeline(*controller, 5000000);
        return controller;
    }

    // An empty id means that the last frame asked for left no clip out.
    QString excludedClipId() { return fixture.composer.lastRenderOptions().excludedClipId; }

    // Selects the title of makeWithTitle() with the playhead at 1.5 s; true once the frame leaves it out.
    bool selectTitleUnderThePlayhead(AppController& c)
    {
        // The selection comes before the move, so that the frame the move asks for already takes
        // it into account.
        Access::setSelection(c, { ClipRef{ 1, 0 } }, 1, 0);
        c.setPlayheadSeconds(1.5);
        // qWaitFor hands back a bool for the caller to verify. The QTRY macros return without a
        // value on failure and so do not fit in a function that returns one.
        return QTest::qWaitFor([this] { return excludedClipId() == QLatin1String("t"); }, 10000);
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_playback"));
    }
    // Clears the settings before each test function, so nothing stored by one test shapes the
    // next.
    void init() { QSettings().clear(); }

    void emptyProjectKeepsThePlayheadAtZero()
    {
        auto controller = fixture.make();
        QSignalSpy changed(controller.get(), &AppController::playheadSecondsChanged);
        // Without clips the project has no length, so both setters clamp to the zero the playhead
        // already holds and no change is signalled.
        controller->setPlayheadSeconds(5);
        controller->setPlayheadUs(3000000);
        QCOMPARE(controller->playheadSeconds(), 0.0);
        QCOMPARE(changed.count(), 0);
    }

    void playheadIsTruncatedAndClamped_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("expectedUs");
        // Paused, the playhead lands on the project's frames (30 fps).
        QTest::newRow("the nearest frame") << 1.9999999 << qint64(2000000);
        // At 30 fps, 6.044513 s is frame 181.34. The nearest frame is 181, which lies at 181/30 s,
        // or 6033333 µs once the fraction is dropped. In the row above, 59.999997 goes up to frame
        // 60, exactly 2000000 µs.
        QTest::newRow("between frames") << 6.044513 << qint64(6033333);
        QTest::newRow("negative") << -3.0 << qint64(0);
        QTest::newRow("past the end") << 12.0 << qint64(10000000);
        QTest::newRow("the end") << 10.0 << qint64(10000000);
        QTest::newRow("not a number") << std::nan("") << qint64(0);
        // Infinity goes to zero like a value that is not a number; it is not treated as a time
        // past the end.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << qint64(0);
    }

    void playheadIsTruncatedAndClamped()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, expectedUs);
        auto controller = fixture.make();
        AppController& c = *controller;
        setTimeline(c, 10000000);
        // Half a second differs from the expected result of all rows, those expecting zero
        // included, so the call under test has to signal exactly one change.
        c.setPlayheadUs(500000);
        QSignalSpy changed(&c, &AppController::playheadSecondsChanged);
        c.setPlayheadSeconds(seconds);
        QCOMPARE(Access::playheadUs(c), expectedUs);
        QCOMPARE(c.playheadSeconds(), double(expectedUs) / 1e6);
        QCOMPARE(c.playback()->playheadUs(), expectedUs);
        QCOMPARE(changed.count(), 1);
        // The same request lands on the same frame again and must stay silent.
        c.setPlayheadSeconds(seconds);
        QCOMPARE(changed.count(), 1);
    }

    void playingFromTheEndRestartsAtZero()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        setTimeline(c, 10000000);
        c.setPlayheadSeconds(10);
        // One list takes both signals, because separate spies could not show that the playhead
        // returns to zero before playing is announced.
        QStringList order;
        connect(&c, &AppController::playheadSecondsChanged, this,
                [&] { order << QStringLiteral("playhead %1").arg(c.playheadSeconds()); });
        connect(&c, &AppController::playingChanged, this, [&] { order << QStringLiteral("playing %1").arg(c.playing()); });
        c.setPlaying(true);
        QCOMPARE(order, QStringList({ "playhead 0", "playing 1" }));
        QVERIFY(c.playback()->isPlaying());
        QCOMPARE(c.playback()->playheadUs(), 0);

        // Asking to play while already playing signals nothing, so the list keeps its two entries.
        c.setPlaying(true);
        QCOMPARE(order.size(), 2);
        c.setPlaying(false);
        QVERIFY(!c.playback()->isPlaying());
        QCOMPARE(order.last(), QStringLiteral("playing 0"));
    }

    void togglePlaybackFollowsTheEngine()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        setTimeline(c, 10000000);
        QSignalSpy playing(&c, &AppController::playingChanged);
        c.togglePlayback();
        QVERIFY(c.playing() && c.playback()->isPlaying());
        c.togglePlayback();
        QVERIFY(!c.playing() && !c.playback()->isPlaying());
        QCOMPARE(playing.count(), 2);

        // The flag says playing, the engine does not: toggling asks to play, which the flag already says.
        Access::setPlayingFlag(c, true);
        c.togglePlayback();
        QVERIFY(c.playing());
        QVERIFY(!c.playback()->isPlaying());
        QCOMPARE(playing.count(), 2);
    }

    void qualityPlaybackStopsAtTheEnd()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        c.playback()->setPlaybackMode(QStringLiteral("quality"));
        // 100000 µs is three frames at 30 fps, so playback in real time reaches the end quickly.
        setTimeline(c, 100000);
        QSignalSpy playing(&c, &AppController::playingChanged);
        c.setPlaying(true);
        QCOMPARE(playing.count(), 1);
        QTRY_VERIFY(!c.playing());
        QCOMPARE(playing.count(), 2);
        QVERIFY(!c.playback()->isPlaying());
        // The playhead rests on the end itself, 0.1 s, and not on the start of the last frame.
        QCOMPARE(c.playheadSeconds(), 0.1);
        // The wait gives a repeated stop signal time to arrive; the count must stay at one start
        // and one stop.
        QTest::qWait(50);
        QCOMPARE(playing.count(), 2);
    }

    void previewFrameRecomposesAtThePlayhead()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        setTimeline(c, 10000000);
        c.setPlayheadSeconds(2.5);
        // The engine somewhere else: only the preview frame brings it back to the controller's playhead.
        c.playback()->setPlayheadUs(7000000);
        // This wait also discards the composites recorded so far. The one at 2500000 found below
        // must therefore come from the preview frame and not from the earlier move to 2.5 s.
        QVERIFY(waitForCompositeAt(fixture.composer, 7000000));
        QSignalSpy tracks(&c, &AppController::tracksChanged);
        Access::emitPreviewFrame(c);
        QCOMPARE(tracks.count(), 1);
        QVERIFY(waitForCompositeAt(fixture.composer, 2500000));
        QCOMPARE(c.playback()->playheadUs(), 2500000);
    }

    // The paused preview leaves out the selected text clip under the playhead, which the overlay draws.
    // Each step expects another id than the step before, so a composite of an earlier step never passes.
    void selectedTitleIsLeftOutWhilePaused()
    {
        auto controller = makeWithTitle();
        AppController& c = *controller;
        const auto excluded = [&] { return fixture.composer.lastRenderOptions().excludedClipId; };
        const QString title = QStringLiteral("t");

        Access::setSelection(c, { ClipRef{ 1, 0 } }, 1, 0);
        c.setPlayheadSeconds(1.5);
        QTRY_COMPARE(excluded(), title);
        c.setPlayheadSeconds(3.0); // the clip's end is outside it
        QTRY_COMPARE(excluded(), QString());
        // The start belongs to the clip and the end does not: the title is left out for times from
        // 1.0 s up to, but not including, 3.0 s.
        c.setPlayheadSeconds(1.0);
        QTRY_COMPARE(excluded(), title);
        // The video clip also lies under the playhead and is selected, yet the frame stays whole
        // because it is not a text clip.
        Access::setSelection(c, { ClipRef{ 0, 0 } }, 0, 0); // a video clip
        c.setPlayheadSeconds(1.5);
        QTRY_COMPARE(excluded(), QString());
        Access::setSelection(c, { ClipRef{ 1, 0 } }, 1, 0);
        c.setPlayheadSeconds(1.2);
        QTRY_COMPARE(excluded(), title);

        // Starting playback hands an empty id: the engine pausing by itself then shows the whole frame.
        c.setPlaying(true);
        c.playback()->pause();
        QVERIFY(!c.playing());
        QTRY_COMPARE(excluded(), QString());
    }

    // The crop tool hides the transform overlay, so the frame it shows keeps the selected title.
    void selectedTitleStaysInTheFrameWhileCropping()
    {
        auto controller = makeWithTitle();
        AppController& c = *controller;
        const auto excluded = [&] { return excludedClipId(); };

        QVERIFY(selectTitleUnderThePlayhead(c));
        // The playhead does not move here, so switching the crop mode must itself lead to a new
        // frame. The same holds when the mode is switched off below.
        c.setCanvasCropMode(true);
        QTRY_COMPARE(excluded(), QString());
        c.setPlayheadSeconds(1.6);
        QTRY_COMPARE(excluded(), QString());
        c.setCanvasCropMode(false);
        QTRY_COMPARE(excluded(), QStringLiteral("t"));
    }

    // A title whose style the overlay's vector text cannot show in full (underline, word highlight,
    // accent, outline, shadow, glow) stays in the paused frame; a style edit on the selected title decides again.
    void styledTitleStaysInTheFrame_data()
    {
        // Each row turns on a single style property, so a failing row names the one that was
        // overlooked. Word highlight and accent are nested maps; the others are plain values.
        QTest::addColumn<QVariantMap>("style");
        QTest::newRow("underline") << QVariantMap{{QStringLiteral("underlineEnabled"), true}};
        QTest::newRow("word highlight")
            << QVariantMap{{QStringLiteral("wordHighlight"), QVariantMap{{QStringLiteral("enabled"), true}}}};
        QTest::newRow("accent")
            << QVariantMap{{QStringLiteral("accent"), QVariantMap{{QStringLiteral("rule"), QStringLiteral("everyOther")}}}};
        QTest::newRow("outline") << QVariantMap{{QStringLiteral("outlineWidth"), 2.5}};
        QTest::newRow("shadow") << QVariantMap{{QStringLiteral("shadowEnabled"), true}};
        QTest::newRow("glow") << QVariantMap{{QStringLiteral("glowEnabled"), true}};
    }
    void styledTitleStaysInTheFrame()
    {
        QFETCH(QVariantMap, style);
        auto controller = makeWithTitle();
        AppController& c = *controller;
        const auto excluded = [&] { return excludedClipId(); };

        QVERIFY(selectTitleUnderThePlayhead(c));
        // The title was left out just before this, so the empty id can only come from a frame made
        // after the style edit.
        c.setTextStyle(1, 0, style);
        QTRY_COMPARE(excluded(), QString());
        c.setPlayheadSeconds(2.0);
        QTRY_COMPARE(excluded(), QString());
        // Undo and redo change the style while the playhead stays at 2.0 s, so each has to bring
        // about a new frame by itself.
        c.undo();
        QTRY_COMPARE(excluded(), QStringLiteral("t"));
        c.redo();
        QTRY_COMPARE(excluded(), QString());

        // The in-place editor stands in for the title whatever its style.
        c.beginTextEdit(1, 0);
        QTRY_COMPARE(excluded(), QStringLiteral("t"));
        c.cancelPreviewDrag();
        // Once the editor is closed the style decides again. The redo above left the title styled,
        // so it returns to the frame.
        c.endTextEdit();
        QTRY_COMPARE(excluded(), QString());
    }

    void assetIndexForClip()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Project& project = Access::project(c);
        MediaAsset first;
        first.id = QStringLiteral("a1");
        MediaAsset second;
        second.id = QStringLiteral("a2");
        project.addAsset(first);
        project.addAsset(second);
        Clip clip;
        // A clip that names no asset gets -1, the same answer as for an id that is not in the
        // project.
        QCOMPARE(c.assetIndexForClip(clip), -1);
        clip.assetId = QStringLiteral("a2");
        // The index is the position in the order of adding: "a1" is 0 and "a2" is 1.
        QCOMPARE(c.assetIndexForClip(clip), 1);
        // Ids are compared with regard to case.
        clip.assetId = QStringLiteral("A2");
        QCOMPARE(c.assetIndexForClip(clip), -1);
        clip.assetId = QStringLiteral("nope");
        QCOMPARE(c.assetIndexForClip(clip), -1);
    }

    void mediaUrls()
    {
        auto controller = fixture.make();
        const AppController& c = *controller;
        QCOMPARE(c.imageUrl(QString()), QString());
        // The whole path is encoded as one piece, slashes included: "/" becomes %2F and a space
        // %20.
        QCOMPARE(c.imageUrl(QStringLiteral("/clips/a b.png")), QStringLiteral("image://ornik/%2Fclips%2Fa%20b.png"));
        // Left as they are, "?" would begin a query and "#" a fragment, cutting the file name
        // short. "é" becomes the two UTF-8 bytes C3 A9.
        QCOMPARE(c.imageUrl(QStringLiteral("/clips/a b?#é.png")),
                 QStringLiteral("image://ornik/%2Fclips%2Fa%20b%3F%23%C3%A9.png"));
        // Letters, digits and the characters - . _ ~ stay as they are, while the colon is encoded.
        QCOMPARE(c.imageUrl(QStringLiteral(":/app/x-1_2~.png")), QStringLiteral("image://ornik/%3A%2Fapp%2Fx-1_2~.png"));

        // The "?" here is a real separator: the encoded path ends there and the frame and its
        // count follow as the query.
        QCOMPARE(c.filmstripFrameUrl(QStringLiteral("/s/strip.jpg"), 3, 10),
                 QStringLiteral("image://ornik/%2Fs%2Fstrip.jpg?frame=3&count=10"));
        // An empty path gives an empty URL even when a frame is named, so there is no address with
        // a query but no file.
        QCOMPARE(c.filmstripFrameUrl(QString(), 3, 10), QString());

        QVERIFY(c.fileUrl(QString()).isEmpty());
        QCOMPARE(c.fileUrl(QStringLiteral("/m/a b#1.mp4")), QUrl::fromLocalFile(QStringLiteral("/m/a b#1.mp4")));
    }

    // The URLs reach the provider through Qt Quick's own URL handling and name the file again.
    void urlsLoadThroughQml()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("a b?#é.png"));
        // The strip is 80 pixels wide, so one of four frames is 80 / 4 = 20 pixels wide. The two
        // sizes expected below show whether the whole image or a single frame was loaded.
        QImage strip(80, 20, QImage::Format_RGB32);
        strip.fill(Qt::blue);
        QVERIFY(strip.save(file, "PNG"));
        auto controller = fixture.make();

        QQmlEngine engine;
        // The engine takes ownership of the provider, so it is not deleted here.
        engine.addImageProvider(QStringLiteral("ornik"), new OrnikImageProvider);
        QQmlComponent component(&engine);
        // With cache off, Qt Quick does not keep the loaded picture for later requests of the same
        // URL.
        component.setData("import QtQuick\nImage { cache: false }", QUrl());
        for (const auto& [url, size] : { std::pair(controller->imageUrl(file), QSize(80, 20)),
                                         std::pair(controller->filmstripFrameUrl(file, 2, 4), QSize(20, 20)) }) {
            std::unique_ptr<QObject> image(component.createWithInitialProperties({ { "source", url } }));
            QVERIFY2(image, qPrintable(component.errorString()));
            QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
            QCOMPARE(image->property("sourceSize").toSize(), size);
        }
    }

    void filmstripTileUrlWaitsForTheTile()
    {
        const QString video = TestMedia::make(QStringLiteral("playback-urls-testsrc2-2s.mp4"),
                                              { "-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2", "-pix_fmt",
                                                "yuv420p", "-c:v", "libx264", "-g", "25" });
        QVERIFY(!video.isEmpty());
        // This is the file the calls below should lead to. With it removed, the first request has
        // to find nothing.
        const QString tile = MediaThumbnail::tilePath(video, 0, 1);
        QFile::remove(tile); // left by an earlier run
        auto controller = fixture.make();
        AppController& c = *controller;
        QCOMPARE(c.filmstripTileUrl(QString(), 0, 1), QString());
        // The spy is in place before the request that starts the work, so the signal cannot be
        // missed.
        QSignalSpy ready(&c, &AppController::filmstripTileReady);
        // 1.9 leads to the tile whose path was asked for with 1, so the fraction is dropped and
        // not rounded up to 2. The tile does not exist yet, so the answer is empty and the signal
        // tells when to ask again.
        QCOMPARE(c.filmstripTileUrl(video, 0, 1.9), QString());
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 30000);
        QCOMPARE(ready.at(0).at(0).toString(), video);

        // The same request now gets its URL at once, in the form imageUrl gives for the tile's
        // file.
        const QString url = c.filmstripTileUrl(video, 0, 1.9);
        QVERIFY(QFile::exists(tile));
        QCOMPARE(url, c.imageUrl(tile));
    }
};

QTEST_MAIN(TestAppControllerPlayback)
#include "tst_appcontroller_playback.moc"
