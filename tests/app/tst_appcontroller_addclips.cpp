/*
 * Checks what the controller does when a library row is put on the timeline: at the playhead, at a
 * given track and time, or on a track of its own. A test builds a controller from a list of tracks
 * and four fixed library assets, runs a command, then finds the new clip in the project and
 * compares its track, start, length, layout, selection and undo text. Refused commands must leave
 * the project as it was. Where an edit probe is used, it is made after the set-up and before the
 * command, because it judges what changed in between.
 */
#include "controller/AppController.h"

#include "library/AssetLibrary.h"
#include "model/Project.h"

#include "AddClipsTestSetup.h"
#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/AssetLibraryTestAccess.h"
#include "app/ClipLayoutText.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"
#include "TestMedia.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <limits>

using namespace ornik;
using namespace addclips;
using namespace clipops;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::primary;

namespace {

// Library rows of the tests, in this order.
enum Row { Film, Song, Picture, Still };

// The order of the returned list has to match Row, because the tests pass Row values as row
// numbers. Film and picture have proportions unlike the canvas, so their fitting shows up in the
// layout.
QList<MediaAsset> libraryAssets()
{
    MediaAsset film = assetOf("film", MediaKind::Video, 2 * kSecond);
    film.width = 640;
    film.height = 480;
    MediaAsset picture = assetOf("picture", MediaKind::Image, 0);
    picture.width = 1000;
    picture.height = 2000;
    // The last asset is a video with duration 0 and no size, which brings out the fallback length
    // and the fallback layout.
    return {film, assetOf("song", MediaKind::Audio, 3 * kSecond), picture, assetOf("still", MediaKind::Video, 0)};
}

// The clip a command appended last, found as the one clip whose id is not in `oldIds`.
const Clip* addedClip(AppController& c, const QStringList& oldIds, ClipRef* at = nullptr)
{
    // The result points into the project's own clip list, so use it before another command changes
    // the tracks. Clips are told apart by id and not by position, since a new track at the top
    // shifts the indexes of the old ones.
    const Project& project = Access::project(c);
    for (int t = 0; t < project.tracks.size(); ++t) {
        for (int i = 0; i < project.tracks.at(t).clips.size(); ++i) {
            const Clip& clip = project.tracks.at(t).clips.at(i);
            if (!oldIds.contains(clip.id)) {
                if (at)
                    *at = {t, i};
                return &clip;
            }
        }
    }
    return nullptr;
}

} // namespace

class TestAppControllerAddClips : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir pictures;
    ControllerFixture fixture;

    // Snapping is off so that a requested start is not pulled to a nearby clip edge; a test that
    // wants snapping turns it on afterwards. The canvas is fixed at 1920 x 1080 because the
    // expected layouts are worked out from that size.
    std::unique_ptr<AppController> make(AssetLibrary* library, const QList<Track>& tracks)
    {
        auto controller = fixture.make(library);
        controller->setSnapEnabled(false);
        build(*controller, tracks, libraryAssets());
        Access::project(*controller).width = 1920;
        Access::project(*controller).height = 1080;
        return controller;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_addclips"));
    }

    // One row here is one run of trackChoice. In a placement text the tracks go from the top,
    // separated by "|", with "*" for the new clip and "F" for the filler clip.
    void trackChoice_data()
    {
        QTest::addColumn<QString>("tracks");      // track types from the top
        QTest::addColumn<int>("fillerTrack");     // holds clip "F" on [0, 10 s); -1 none
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("command");     // "asset", "at" or "newTrack"
        QTest::addColumn<int>("trackArg");
        QTest::addColumn<double>("atSeconds");
        QTest::addColumn<double>("playhead");
        QTest::addColumn<QString>("expected");    // placement after; empty: nothing changed
        QTest::addColumn<TimeUs>("startUs");

        // The playhead at 2.1 s lies inside F, yet the clip may start there, because F is on a
        // different track.
        QTest::newRow("video row without a video track: appended below, at the playhead")
            << "audio" << 0 << int(Film) << "asset" << 0 << 0.0 << 2.1 << "audio:F|video:*" << TimeUs(2100000);
        QTest::newRow("audio row: the first audio track")
            << "video,audio,audio" << -1 << int(Song) << "asset" << 0 << 0.0 << 0.0
            << "video:|audio:*|audio:" << TimeUs(0);
        QTest::newRow("image row: a shape track appended")
            << "video" << -1 << int(Picture) << "asset" << 0 << 0.0 << 0.0 << "video:|shape:*" << TimeUs(0);
        QTest::newRow("at: the given track")
            << "video,video" << -1 << int(Film) << "at" << 1 << 3.0 << 0.0 << "video:|video:*" << TimeUs(3 * kSecond);
        // A track of the wrong type is refused. The clip is not redirected to the audio track that
        // exists below.
        QTest::newRow("at: audio row on a video track")
            << "video,audio" << -1 << int(Song) << "at" << 0 << 3.0 << 0.0 << "" << TimeUs(0);
        // With two tracks the valid indexes are 0 and 1, so 2 is the first one past the end.
        QTest::newRow("at: track index equal to the count")
            << "video,audio" << -1 << int(Film) << "at" << 2 << 3.0 << 0.0 << "" << TimeUs(0);
        QTest::newRow("at: negative track index")
            << "video,audio" << -1 << int(Film) << "at" << -1 << 3.0 << 0.0 << "" << TimeUs(0);
        // The playhead stands at 7 s to tell the two readings of -1 apart: a clip at 7 s would
        // mean that the negative time had been taken as "at the playhead".
        QTest::newRow("at: negative time is 0, not the playhead")
            << "video,audio" << 1 << int(Film) << "at" << 0 << -1.0 << 7.0 << "video:*|audio:F" << TimeUs(0);
        // NaN compares false with any number, so a test for "less than 0" does not catch it. The
        // command has to do nothing instead of placing a clip at an undefined time.
        QTest::newRow("at: NaN time")
            << "video" << -1 << int(Film) << "at" << 0 << std::numeric_limits<double>::quiet_NaN() << 0.0 << ""
            << TimeUs(0);
        // F sits at 0 on the old top track, and the new clip also starts at 0. Nothing is pushed
        // later, because the new track is empty.
        QTest::newRow("new track: at the top, old tracks one lower")
            << "video,audio" << 0 << int(Film) << "newTrack" << 0 << -2.0 << 0.0 << "video:*|video:F|audio:"
            << TimeUs(0);
        QTest::newRow("new track: of the row's type")
            << "video" << -1 << int(Song) << "newTrack" << 0 << 1.5 << 0.0 << "audio:*|video:" << TimeUs(1500000);
    }

    void trackChoice()
    {
        QFETCH(QString, tracks);
        QFETCH(int, fillerTrack);
        QFETCH(int, row);
        QFETCH(QString, command);
        QFETCH(int, trackArg);
        QFETCH(double, atSeconds);
        QFETCH(double, playhead);
        QFETCH(QString, expected);
        QFETCH(TimeUs, startUs);

        QList<Track> trackList = tracksOfTypes(tracks);
        // The filler takes the type of its track, so the starting project is one that the track
        // rules allow.
        if (fillerTrack >= 0)
            trackList[fillerTrack].clips << clipOf("F", 0, 10 * kSecond, trackList[fillerTrack].type == TrackType::Audio
                                                                                ? ClipType::Audio
                                                                                : ClipType::Video);
        // Declared before the controller, so it is destroyed after it and the pointer handed to
        // the controller stays valid for the controller's whole life.
        AssetLibrary library;
        auto controller = make(&library, trackList);
        AppController& c = *controller;
        c.setPlayheadSeconds(playhead);
        // Made after the playhead is set, so that only the command itself lies between the probe
        // and its check.
        const EditProbe probe(c);

        if (command == "asset")
            c.addClipFromAsset(row);
        else if (command == "at")
            c.addClipFromAssetAt(row, trackArg, atSeconds);
        else
            c.addClipFromAssetOnNewTrack(row, atSeconds);

        // An empty placement stands for a refused command: no edit, and no clip becomes the
        // primary selection.
        if (expected.isEmpty()) {
            probe.expectNothing();
            QCOMPARE(primary(c), (ClipRef{-1, -1}));
            return;
        }
        ClipRef at;
        // "F" can be listed even in rows without a filler, because an id that does not occur
        // excludes nothing.
        const Clip* clip = addedClip(c, {"F"}, &at);
        QVERIFY(clip);
        QCOMPARE(placement(c, clip->id), expected);
        QCOMPARE(clip->timelineStartUs, startUs);
        // The new clip must be both the primary clip and the only selected one, at the indexes it
        // has after the command.
        QCOMPARE(primary(c), at);
        QCOMPARE(Access::selectionPairs(c), QList<ClipRef>{at});
        probe.expectOneStep(command == "newTrack" ? "Clip added on new track" : "Clip added");
    }

    void clipFieldsComeFromTheRow()
    {
        // The picture's thumbnail exists and its filmstrip is unset: refreshing the row fills the filmstrip.
        const QString thumbnail = pictures.filePath("picture.jpg");
        // Four bytes of text are enough, as the test compares paths and not picture content.
        QFile file(thumbnail);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("jpeg") == 4);
        file.close();
        AssetLibrary library;
        auto controller = make(&library, tracksOfTypes("video,shape"));
        AppController& c = *controller;
        Access::project(c).asset("picture")->thumbnailPath = thumbnail;

        // The counter is read before the first command, so the check below sees only the job that
        // adding the film starts.
        const int thumbJobs = AssetLibraryTestAccess::thumbJobsStarted(library);
        c.addClipFromAsset(Film);
        QCOMPARE(AssetLibraryTestAccess::thumbJobsStarted(library), thumbJobs + 1); // pictures missing: remade
        c.addClipFromAsset(Picture);
        c.addClipFromAsset(Still);
        // The references are taken after all three clips are added. Taken earlier, they could
        // dangle once the track's clip list grows.
        const Clip& film = clipAt(c, 0, 0);
        const Clip& picture = clipAt(c, 1, 0);
        const Clip& still = clipAt(c, 0, 1);

        // A UUID is 36 characters long without braces and 38 with them. QUuid::fromString accepts
        // both forms, so the length and brace checks are what pin down the plain form.
        QCOMPARE(film.id.size(), 36);
        QVERIFY(!QUuid::fromString(film.id).isNull());
        QVERIFY(!film.id.contains('{'));
        QVERIFY(film.id != still.id);
        QCOMPARE(film.type, ClipType::Video);
        QCOMPARE(film.assetId, QString("film"));
        QCOMPARE(film.name, QString("film"));
        QCOMPARE(film.path, QString("/media/film"));
        QCOMPARE(film.srcInUs, TimeUs(0));
        QCOMPARE(film.srcOutUs, 2 * kSecond);
        QCOMPARE(film.timelineDurationUs, 2 * kSecond);
        // 640 x 480 is scaled by the smaller of 1920 / 640 = 3 and 1080 / 480 = 2.25, giving 1440
        // x 1080. The remaining 480 pixels of width are split, so x is 240.
        QCOMPARE(layoutText(film), QString("0:240 | 0:0 | 0:1440 | 0:1080"));

        QCOMPARE(picture.type, ClipType::Image);
        QCOMPARE(picture.thumbnailPath, thumbnail);
        QCOMPARE(picture.filmstripPath, thumbnail);
        QCOMPARE(picture.timelineDurationUs, 5 * kSecond);
        QCOMPARE(picture.srcOutUs, 5 * kSecond);
        // 1000 x 2000 is limited by the height: 1080 / 2000 = 0.54 gives 540 x 1080, with x at
        // (1920 - 540) / 2 = 690.
        QCOMPARE(layoutText(picture), QString("0:690 | 0:0 | 0:540 | 0:1080"));

        QCOMPARE(still.timelineDurationUs, 5 * kSecond); // no positive duration
        QCOMPARE(still.srcOutUs, 5 * kSecond);
        QCOMPARE(still.timelineStartUs, 2 * kSecond);    // after the film clip at the playhead
        QCOMPARE(layoutText(still), QString("0:0 | 0:0 | 0:1920 | 0:1080")); // no picture size
    }

    // Each controller fails for one reason only: the first has a library but is given row 9 of a
    // four-row list, the second is given a valid row but has no library.
    void nothingWithoutLibraryOrRecord()
    {
        AssetLibrary library;
        auto withLibrary = make(&library, tracksOfTypes("video"));
        auto orphan = make(nullptr, tracksOfTypes("video"));
        for (AppController* c : {withLibrary.get(), orphan.get()}) {
            const int row = c == orphan.get() ? int(Film) : 9;
            const EditProbe probe(*c);
            c->addClipFromAsset(row);
            c->addClipFromAssetAt(row, 0, 1.0);
            c->addClipFromAssetOnNewTrack(row, 1.0);
            probe.expectNothing();
        }
    }

    void overlappingStartsMoveLater_data()
    {
        QTest::addColumn<bool>("snap");
        QTest::addColumn<bool>("withSecond"); // [2, 5) s alone, or with [6, 9) s
        QTest::addColumn<double>("atSeconds");
        QTest::addColumn<TimeUs>("startUs");
        // The film is 2 s long. 3 s is inside [2, 5), so the start moves to 5 s; [5, 7) would run
        // into the clip at 6 s, so it moves on to 9 s.
        QTest::newRow("inside a clip, then past the next") << false << true << 3.0 << TimeUs(9 * kSecond);
        // 5.1 s is 0.1 s after the end of the first clip and is pulled back to it. Starting
        // exactly at 5 s is no overlap, because the end of a clip is exclusive.
        QTest::newRow("snapped to a clip end") << true << false << 5.1 << TimeUs(5 * kSecond);
        QTest::newRow("snapping off keeps the time") << false << false << 5.1 << TimeUs(5100000);
    }

    void overlappingStartsMoveLater()
    {
        QFETCH(bool, snap);
        QFETCH(bool, withSecond);
        QFETCH(double, atSeconds);
        QFETCH(TimeUs, startUs);
        QList<Clip> clips{clipOf("A", 2 * kSecond, 3 * kSecond)};
        if (withSecond)
            clips << clipOf("B", 6 * kSecond, 3 * kSecond);
        AssetLibrary library;
        auto controller = make(&library, {trackOf(TrackType::Video, clips)});
        AppController& c = *controller;
        // Overrides the setting from make, which leaves snapping off.
        c.setSnapEnabled(snap);
        c.addClipFromAssetAt(Film, 0, atSeconds);
        const Clip* added = addedClip(c, {"A", "B"});
        QVERIFY(added);
        QCOMPARE(added->timelineStartUs, startUs);
    }

    // A clip added while its file is still being imported has no pictures yet; it takes them when the
    // import has made them, so the timeline shows its filmstrip.
    void clipAddedDuringImportGetsPictures()
    {
        // Half a second at 10 frames per second gives 5 small frames, which keeps the import
        // short.
        const QString video = TestMedia::make("addclips_early.mp4", {"-f", "lavfi", "-i",
                                                                     "testsrc2=size=64x48:rate=10:duration=0.5",
                                                                     "-pix_fmt", "yuv420p"});
        QVERIFY(!video.isEmpty());
        AssetLibrary library;
        // Uses the fixture directly, without the four prepared assets, so that the imported video
        // is row 0.
        auto controller = fixture.make(&library);
        AppController& c = *controller;
        QCOMPARE(library.importFiles({video}), 1);
        c.addClipFromAsset(0);
        QCOMPARE(clipAt(c, 0, 0).filmstripPath, QString()); // the import is still under way
        // The wait keeps handling events while it repeats the check, which lets the import deliver
        // its results. The clip is looked up again each time, so no stale reference is kept.
        QTRY_VERIFY_WITH_TIMEOUT(!clipAt(c, 0, 0).filmstripPath.isEmpty(), 20000);
        const MediaAsset* asset = Access::project(c).asset(clipAt(c, 0, 0).assetId);
        QVERIFY(asset);
        QCOMPARE(clipAt(c, 0, 0).filmstripPath, asset->filmstripPath);
        QCOMPARE(clipAt(c, 0, 0).thumbnailPath, asset->thumbnailPath);
        // The list that tracks() returns must carry the new path as well as the model. A missing
        // entry gives an empty string here, which fails the comparison, since the asset's path is
        // known to be non-empty by now.
        QCOMPARE(c.tracks().value(0).toMap().value("clips").toList().value(0).toMap().value("filmstripPath").toString(),
                 asset->filmstripPath);
    }
};

// Supplies main(), so this source builds into a test program of its own. The moc include after it
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAppControllerAddClips)
#include "tst_appcontroller_addclips.moc"
