/*
 * Tests how the controller turns loosely typed cue maps and SRT files into the sorted cue list of
 * a subtitle clip, and how it edits that list. Data rows build a small timeline, a probe is set up
 * on the controller, a command runs, and the probe then expects either one named undo step or no
 * change. Cue times count from the start of their clip, while the playhead and clip positions
 * count from the start of the timeline, so many expected values differ by 10 s. Live edits go
 * through a preview that changes the project at once and ends in a commit or a cancel. Expected
 * cues are compared as text in whole microseconds, which shows order and truncation in one string.
 */
#include "controller/AppController.h"
#include "controller/AppControllerCuesInternal.h"

#include "model/Project.h"
#include "model/TextPreset.h"

#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/ClipLayoutText.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using Cues = QList<SubtitleCue>;

// Makes the cue known to Qt's meta-type system, through which the Cues column of
// upsertAtPlayhead_data is stored and fetched.
Q_DECLARE_METATYPE(ornik::SubtitleCue)

namespace {

// Timeline position of the subtitle clip, equal to the end of the video clip. A playhead at 15 s
// is therefore cue time 5 s.
constexpr TimeUs kClipStartUs = 10 * kSecond;

// Builds one cue as the map the controller's commands take, with times in seconds. An invalid
// variant or a null string leaves its key out, so a row can test missing keys; an empty but
// non-null text is still inserted.
QVariantMap cueMap(const QVariant& start, const QVariant& end, const QString& text)
{
    QVariantMap map;
    if (start.isValid())
        map.insert(QStringLiteral("start"), start);
    if (end.isValid())
        map.insert(QStringLiteral("end"), end);
    if (!text.isNull())
        map.insert(QStringLiteral("text"), text);
    return map;
}

// "start-end:text" per cue, in microseconds.
QString cuesText(const Cues& cues)
{
    // Cues are joined in list order without sorting, so a wrong order in the controller shows up
    // as a different string.
    QStringList parts;
    for (const SubtitleCue& cue : cues)
        parts.append(QStringLiteral("%1-%2:%3").arg(cue.startUs).arg(cue.endUs).arg(cue.text));
    return parts.join(QStringLiteral(" | "));
}

// Track 0 (video): "v" on [0, 10 s). Track 1 (subtitle): "s" on [10 s, 40 s) with `cues`.
QList<Track> subtitleTimeline(const Cues& cues)
{
    // The name is derived from the cues, as the commands under test do it, so the clip is
    // consistent before the first edit.
    Clip subtitles = clipOf("s", kClipStartUs, 30 * kSecond, ClipType::Subtitle);
    subtitles.subtitleCues = cues;
    subtitles.name = subtitleClipName(cues);
    return {trackOf(TrackType::Video, {clipOf("v", 0, 10 * kSecond)}), trackOf(TrackType::Subtitle, {subtitles})};
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // False if the file can't be opened or fewer bytes than given were written. The file is closed
    // when the function returns, before an import opens it.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// SRT text of `count` one-second cues every two seconds from 0, then one cue ending at `lastEnd`.
QByteArray srtText(int count, const QString& lastEnd = {})
{
    // Cue i (from 0) runs from 2i to 2i + 1 seconds, so five cues end at 9 s and twelve at 23 s.
    // Seconds fill a two-digit field without carrying into minutes, so count must not exceed 30.
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%3,000\ncue %1\n\n")
                    .arg(i + 1)
                    .arg(2 * i, 2, 10, QLatin1Char('0'))
                    .arg(2 * i + 1, 2, 10, QLatin1Char('0'))
                    .toUtf8();
    // The extra cue starts at 20 s, so it follows the others without overlap for a count of up to
    // 10, and lastEnd must be a full SRT timestamp later than that.
    if (!lastEnd.isEmpty())
        text += QStringLiteral("%1\n00:00:20,000 --> %2\nlast\n").arg(count + 1).arg(lastEnd).toUtf8();
    return text;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot named X_data first to supply the rows
// of X. The helpers above the slots are not run as tests. A test that needs a controller makes its
// own, so edits don't carry over between rows.
class TestAppControllerCues : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

    // Returns a new controller holding the given tracks. Snapping is off so that it can't shift
    // the exact times being compared. The frame size is fixed because the text layout expected in
    // importPlacesANewClip is in pixels of a 1920 by 1080 frame.
    std::unique_ptr<AppController> make(const QList<Track>& tracks)
    {
        auto controller = fixture.make();
        controller->setSnapEnabled(false);
        build(*controller, tracks);
        Access::project(*controller).width = 1920;
        Access::project(*controller).height = 1080;
        return controller;
    }

    // Fits only the timeline of subtitleTimeline, where the subtitle clip is the first on track 1.
    // The tests call it again after a command rather than hold the reference across an edit.
    static const Clip& subtitleClip(AppController& c) { return clipAt(c, 1, 0); }

private slots:
    void initTestCase()
    {
        // Qt Test calls this once before the other tests, so the settings are in place before the
        // first controller is made.
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_cues"));
    }

    void cuesFromMap_data()
    {
        QTest::addColumn<QVariantList>("cues");
        QTest::addColumn<QString>("expected");

        // 1.9999999 s is 1999999.9 us and must become 1999999, where rounding would give 2000000.
        // Both times of "b" fall to 1 us, which leaves a cue of no length that is still kept.
        QTest::newRow("truncated toward zero, not rounded")
            << QVariantList{cueMap(1.9999999, 2.5, "a"), cueMap(0.0000015, 0.0000019, "b")}
            << "1-1:b | 1999999-2500000:a";
        QTest::newRow("sorted by start, ties by end")
            << QVariantList{cueMap(5, 6, "c"), cueMap(1, 3, "b"), cueMap(1, 2, "a")}
            << "1000000-2000000:a | 1000000-3000000:b | 5000000-6000000:c";
        // An invalid variant in the list counts as a map without keys: it yields a cue at 0 with
        // empty text and doesn't make the conversion fail.
        QTest::newRow("missing keys read as 0 and empty text")
            << QVariantList{cueMap({}, {}, QString()), cueMap({}, 2, "x"), QVariant()} << "0-0: | 0-0: | 0-2000000:x";
        // The conversion knows nothing of the clip, so an end at 90 s stays even though the test
        // clips last 30 s. Equal start and end is allowed; only an end before the start is
        // refused.
        QTest::newRow("not clamped to the clip")
            << QVariantList{cueMap(25, 90, "past the clip end"), cueMap(4, 4, "empty")}
            << "4000000-4000000:empty | 25000000-90000000:past the clip end";
        // The start is passed as a string and converted to a number. Spaces and line breaks in the
        // text stay, unlike in upsertSubtitleCueAtPlayhead, which trims what was typed.
        QTest::newRow("text as given") << QVariantList{cueMap("1.5", 2, "  two\nlines ")}
                                       << "1500000-2000000:  two\nlines ";
    }

    // A time that is none, a negative start, an end before its start or past the timeline's bound makes
    // the whole list none, wherever it stands; the commands then change nothing.
    void cuesFromMapRefusesNoTime()
    {
        // The valid first cue doesn't survive on its own: the result is an empty optional, not a
        // shortened list.
        QVERIFY(!subtitleCuesFromMap({cueMap(1, 2, "a"), cueMap(qInf(), 3, "b")}));
        QVERIFY(!subtitleCuesFromMap({cueMap(1, qQNaN(), "a")}));
        QVERIFY(!subtitleCuesFromMap({cueMap(-1e300, 2, "a")}));
        QVERIFY(!subtitleCuesFromMap({cueMap(1, 2, "a"), cueMap(-0.5, 3, "early")}));
        QVERIFY(!subtitleCuesFromMap({cueMap(4, 3.999, "backwards"), cueMap(1, 2, "a")}));
        // One microsecond over the bound is refused and the bound itself is accepted, so the limit
        // is inclusive. The division turns microseconds into the seconds that the map holds.
        QVERIFY(!subtitleCuesFromMap({cueMap(1, double(kMaxTimelineUs + 1) / 1e6, "past the bound")}));
        QVERIFY(subtitleCuesFromMap({cueMap(1, double(kMaxTimelineUs) / 1e6, "at the bound")}));

        auto controller = make(subtitleTimeline({{0, kSecond, "old"}}));
        const EditProbe probe(*controller);
        // The refused preview must not open a live edit either, or the commit that follows would
        // add an undo step and the probe would see it.
        controller->setSubtitleCues(1, 0, {cueMap(2, 1, "backwards")});
        controller->previewSetSubtitleCues(1, 0, {cueMap(-1, 1, "early")});
        controller->commitPreviewDrag();
        probe.expectNothing();
        QCOMPARE(controller->lastMessage(), QStringLiteral("Invalid time value"));
        QCOMPARE(controller->lastMessageKind(), QStringLiteral("error"));
    }

    void cuesFromMap()
    {
        QFETCH(QVariantList, cues);
        QFETCH(QString, expected);
        const std::optional<Cues> converted = subtitleCuesFromMap(cues);
        // QVERIFY leaves the test when it fails, so the dereference on the next line never meets
        // an empty optional.
        QVERIFY(converted);
        QCOMPARE(cuesText(*converted), expected);
    }

    void setSubtitleCues_data()
    {
        QTest::addColumn<QVariantList>("cues");
        QTest::addColumn<QString>("name");

        // The cues are given out of order, so this row also covers sorting through the command.
        // The clip name carries the cue count, and without cues it has no number.
        QTest::newRow("three") << QVariantList{cueMap(3, 4, "c"), cueMap(1, 2, "a"), cueMap(2, 3, "b")}
                               << "Subtitles (3)";
        QTest::newRow("none") << QVariantList{} << "Subtitles";
    }

    void setSubtitleCues()
    {
        QFETCH(QVariantList, cues);
        QFETCH(QString, name);

        auto controller = make(subtitleTimeline({{0, kSecond, "old"}}));
        AppController& c = *controller;
        const EditProbe probe(c);
        QSignalSpy tracksChanged(&c, &AppController::tracksChanged);
        c.setSubtitleCues(1, 0, cues);
        // A list equals an optional only if the optional holds a value, so this also fails if the
        // conversion refuses the row's cues.
        QCOMPARE(subtitleClip(c).subtitleCues, subtitleCuesFromMap(cues));
        QCOMPARE(subtitleClip(c).name, name);
        QVERIFY(!tracksChanged.isEmpty());
        probe.expectOneStep("Subtitles updated");
    }

    // Clips of another type and bad indices are left alone by every cue command.
    void refusals_data()
    {
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<int>("clipIndex");

        // The timeline has two tracks with one clip each, so track 2 and clip 1 are the first
        // indices past the end. Track 0 exists but holds a video clip.
        QTest::newRow("video clip") << 0 << 0;
        QTest::newRow("track -1") << -1 << 0;
        QTest::newRow("track past the end") << 2 << 0;
        QTest::newRow("clip -1") << 1 << -1;
        QTest::newRow("clip past the end") << 1 << 1;
    }

    void refusals()
    {
        QFETCH(int, trackIndex);
        QFETCH(int, clipIndex);

        auto controller = make(subtitleTimeline({{0, kSecond, "old"}}));
        AppController& c = *controller;
        // The playhead stands 5 s into the subtitle clip, a place where upsertAtPlayhead shows
        // that typing works with valid indices. What is left to stop the command is the index
        // pair.
        c.setPlayheadUs(kClipStartUs + 5 * kSecond);
        const EditProbe probe(c);
        const QVariantList cues{cueMap(1, 2, "new")};
        c.setSubtitleCues(trackIndex, clipIndex, cues);
        c.previewSetSubtitleCues(trackIndex, clipIndex, cues);
        c.upsertSubtitleCueAtPlayhead(trackIndex, clipIndex, "typed");
        // A preview on a wrong clip must leave nothing pending, so this commit has nothing to
        // record.
        c.commitPreviewDrag();
        probe.expectNothing();
    }

    void liveEditCommitsOnce()
    {
        auto controller = make(subtitleTimeline({{0, kSecond, "a"}}));
        AppController& c = *controller;
        const EditProbe probe(c);
        // The undo count before the edit is kept so that the test can show, after three previews,
        // that none of them added a step.
        const int steps = int(Access::undoStack(c).count());
        QSignalSpy tracksChanged(&c, &AppController::tracksChanged);
        for (int step = 1; step <= 3; ++step) {
            c.previewSetSubtitleCues(1, 0, {cueMap(0, step, "a"), cueMap(5, 6, "b")});
            // Exactly one signal per preview: a missing one would leave views stale, and a second
            // would refresh them twice for one change.
            QCOMPARE(tracksChanged.count(), step);
            QCOMPARE(subtitleClip(c).subtitleCues.at(0).endUs, step * kSecond);
            // The name follows the cue count during the drag already, not only at the commit.
            QCOMPARE(subtitleClip(c).name, QStringLiteral("Subtitles (2)"));
        }
        // Until the commit, the project has changed but the undo stack has not. The three previews
        // then become one step holding the last state, with an end at 3 s.
        QCOMPARE(Access::undoStack(c).count(), steps);
        c.commitPreviewDrag();
        probe.expectOneStep("Adjust subtitle timing");
        QCOMPARE(subtitleClip(c).subtitleCues.at(0).endUs, 3 * kSecond);
    }

    void liveEditCancelled()
    {
        auto controller = make(subtitleTimeline({{0, kSecond, "a"}}));
        AppController& c = *controller;
        // The whole project is compared as JSON, so the cancel must bring back the clip name and
        // all other saved data along with the cues.
        const QByteArray before = QJsonDocument(Access::project(c).toJson()).toJson();
        const int index = Access::undoStack(c).index();
        c.previewSetSubtitleCues(1, 0, {cueMap(0, 2, "a")});
        // The second preview removes all cues. The cancel must return to the state before the
        // first preview, not to the one between the two.
        c.previewSetSubtitleCues(1, 0, {});
        QCOMPARE(subtitleClip(c).name, QStringLiteral("Subtitles"));
        c.cancelPreviewDrag();
        QCOMPARE(QJsonDocument(Access::project(c).toJson()).toJson(), before);
        QCOMPARE(Access::undoStack(c).index(), index);
    }

    // A 30 s subtitle clip starting at 10 s.
    void upsertAtPlayhead_data()
    {
        QTest::addColumn<TimeUs>("playheadUs");
        QTest::addColumn<Cues>("before");
        QTest::addColumn<QString>("expected");

        // A new cue starts at the playhead's clip time and ends at the earliest of 3 s later, the
        // next cue's start and the clip's end. With the playhead at 12 s it starts at 2 s; 3 s
        // would reach 5 s, but this cue begins at 4 s and cuts it there.
        const SubtitleCue fourToSix{4 * kSecond, 6 * kSecond, "old"};
        QTest::newRow("up to the next cue") << 12 * kSecond << Cues{fourToSix}
                                            << "2000000-4000000:typed | 4000000-6000000:old";
        QTest::newRow("3 s without a later cue") << 12 * kSecond << Cues{} << "2000000-5000000:typed";
        QTest::newRow("1 s before the clip end") << 39 * kSecond << Cues{} << "29000000-30000000:typed";
        // Clip time 5 s lies within 4 to 6 s, so that cue keeps its times and no second cue is
        // added.
        QTest::newRow("inside a cue: its text only") << 15 * kSecond << Cues{fourToSix} << "4000000-6000000:typed";
        // Clip time 31 s is held to the clip's length of 30 s, which leaves a cue of no length. In
        // the next row a playhead before the clip is held to 0 in the same way.
        QTest::newRow("past the clip end") << 41 * kSecond << Cues{} << "30000000-30000000:typed";
        QTest::newRow("before the clip start") << 3 * kSecond << Cues{fourToSix}
                                               << "0-3000000:typed | 4000000-6000000:old";
        // A cue's end doesn't belong to it: at clip time 2 s the cue from 0 to 2 s is over, so a
        // new one is made. The existing cues are passed out of order and come back sorted.
        QTest::newRow("at a cue's end: a new cue between two, sorted")
            << 12 * kSecond << Cues{fourToSix, {0, 2 * kSecond, "first"}}
            << "0-2000000:first | 2000000-4000000:typed | 4000000-6000000:old";
        // From 28 s, 3 s would reach 31 s, where the later cue starts, but the clip's end at 30 s
        // comes first.
        QTest::newRow("a later cue past the clip end is no limit")
            << 38 * kSecond << Cues{{31 * kSecond, 32 * kSecond, "late"}}
            << "28000000-30000000:typed | 31000000-32000000:late";
    }

    void upsertAtPlayhead()
    {
        QFETCH(TimeUs, playheadUs);
        QFETCH(Cues, before);
        QFETCH(QString, expected);

        auto controller = make(subtitleTimeline(before));
        AppController& c = *controller;
        c.setPlayheadUs(playheadUs);
        const EditProbe probe(c);
        // The blanks and the line break around the word must be gone from the stored text; the
        // expected strings hold just "typed".
        c.upsertSubtitleCueAtPlayhead(1, 0, "  typed \n");
        QCOMPARE(cuesText(subtitleClip(c).subtitleCues), expected);
        // The name must match the resulting cue count whether a cue was added or only its text
        // replaced.
        QCOMPARE(subtitleClip(c).name, subtitleClipName(subtitleClip(c).subtitleCues));
        probe.expectOneStep("Subtitle cue updated");
    }

    void blankTextTypesNothing()
    {
        auto controller = make(subtitleTimeline({{4 * kSecond, 6 * kSecond, "old"}}));
        AppController& c = *controller;
        // Clip time 5 s is inside the existing cue, so blank text would have something to
        // overwrite. It must neither empty nor delete that cue.
        c.setPlayheadUs(15 * kSecond);
        const EditProbe probe(c);
        c.upsertSubtitleCueAtPlayhead(1, 0, QString());
        c.upsertSubtitleCueAtPlayhead(1, 0, " \t\n ");
        probe.expectNothing();
    }

    void importPlacesANewClip_data()
    {
        QTest::addColumn<bool>("subtitleTrack"); // an existing subtitle track below the video track
        // A value of -1 stands for the playhead position; the other rows give a time on the
        // timeline in seconds.
        QTest::addColumn<double>("atSeconds");
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<TimeUs>("startUs");
        QTest::addColumn<bool>("newTrack");

        // The playhead is at 3 s; the existing subtitle clip covers [10 s, 40 s) and the new one lasts
        // 95 s. The clip is never moved along a track to find room: its cues keep their times.
        QTest::newRow("at the playhead, on a new top track") << false << -1.0 << 0 << 3 * kSecond << true;
        // 7.0000009 s is 7000000.9 us and the fraction is dropped, the same rule as for cue times.
        QTest::newRow("at atSeconds, truncated") << false << 7.0000009 << 0 << TimeUs(7000000) << true;
        QTest::newRow("over the subtitle clip: a new top track") << true << 12.0 << 0 << 12 * kSecond << true;
        QTest::newRow("at the playhead, over it: a new top track") << true << -1.0 << 0 << 3 * kSecond << true;
        // The new clip starts exactly where the existing one ends. Ranges are half open, so
        // touching is no overlap and the clip fits on the existing track.
        QTest::newRow("after it, on its track") << true << 40.0 << 1 << 40 * kSecond << false;
    }

    void importPlacesANewClip()
    {
        QFETCH(bool, subtitleTrack);
        QFETCH(double, atSeconds);
        QFETCH(int, trackIndex);
        QFETCH(TimeUs, startUs);
        QFETCH(bool, newTrack);

        QTemporaryDir dir;
        const QString path = dir.filePath("in.srt");
        // Two short cues and one from 20 to 95 s give a clip of 95 s, long enough to run into the
        // existing clip from a start at 3 s as well as at 12 s.
        QVERIFY(writeBytes(path, srtText(2, "00:01:35,000")));
        QList<Track> tracks = subtitleTimeline({});
        if (!subtitleTrack)
            tracks.removeLast();
        auto controller = make(tracks);
        AppController& c = *controller;
        c.setPlayheadUs(3 * kSecond);
        const EditProbe probe(c);
        const int trackCount = int(tracks.size());

        QVERIFY(c.importSubtitleFile(QUrl::fromLocalFile(path), atSeconds));
        const Project& project = Access::project(c);
        QCOMPARE(project.tracks.size(), newTrack ? trackCount + 1 : trackCount);
        QCOMPARE(project.tracks.at(trackIndex).type, TrackType::Subtitle);
        // The new clip is the last on its track in every row: alone on a new track, or behind the
        // existing clip when it starts at 40 s.
        const Clip& clip = project.tracks.at(trackIndex).clips.last();
        QCOMPARE(clip.type, ClipType::Subtitle);
        QCOMPARE(clip.timelineStartUs, startUs);
        QCOMPARE(clip.timelineDurationUs, 95 * kSecond);
        QCOMPARE(clip.srcInUs, 0);
        QCOMPARE(clip.srcOutUs, 95 * kSecond);
        QCOMPARE(cuesText(clip.subtitleCues), "0-1000000:cue 1 | 2000000-3000000:cue 2 | 20000000-95000000:last");
        QCOMPARE(clip.name, QStringLiteral("Subtitles (3)"));
        // The id must parse as a UUID but be stored without the surrounding braces, which is why
        // both checks are needed.
        QVERIFY(!QUuid::fromString(clip.id).isNull());
        QVERIFY(!clip.id.startsWith('{'));
        const TextStyle* preset = textStyleForPresetId("subtitle");
        QVERIFY(preset);
        QVERIFY(clip.textStyle == *preset);
        // The last three values are pixels of the frame set in make: 842.4 is 0.78 of the height
        // of 1080, 1920 is the full width and 194.4 is 0.18 of the height.
        QCOMPARE(layoutText(clip), QStringLiteral("0:0 | 0:842.4 | 0:1920 | 0:194.4"));
        // The imported clip becomes the primary selection and the only selected clip, in place of
        // whatever was selected before.
        QCOMPARE(controllertest::primary(c), (ClipRef{trackIndex, int(project.tracks.at(trackIndex).clips.size()) - 1}));
        QCOMPARE(Access::selectionPairs(c).size(), 1);
        QCOMPARE(c.lastMessage(), QStringLiteral("Imported 3 subtitle(s)"));
        probe.expectOneStep("Subtitles imported");
    }

    void importedClipLength_data()
    {
        QTest::addColumn<QByteArray>("srt");
        QTest::addColumn<TimeUs>("durationUs");
        QTest::addColumn<QString>("message");

        // The clip lasts until the end of its last cue, here 95 s, and the message counts cues.
        QTest::newRow("last cue ends at 95 s") << srtText(0, "00:01:35,000") << 95 * kSecond << "Imported 1 subtitle(s)";
        QTest::newRow("cues end at 9 s: no longer minimum") << srtText(5) << 9 * kSecond << "Imported 5 subtitle(s)";
        QTest::newRow("twelve cues") << srtText(12) << 23 * kSecond << "Imported 12 subtitle(s)";
        // The file's only cue ends after 1000 us, but the clip is lengthened to the minimum of
        // 100000 us.
        QTest::newRow("a cue of 1 ms: the shortest clip")
            << QByteArray("1\n00:00:00,000 --> 00:00:00,001\nx\n") << TimeUs(100000) << "Imported 1 subtitle(s)";
    }

    void importedClipLength()
    {
        QFETCH(QByteArray, srt);
        QFETCH(TimeUs, durationUs);
        QFETCH(QString, message);

        QTemporaryDir dir;
        const QString path = dir.filePath("in.srt");
        QVERIFY(writeBytes(path, srt));
        // The project starts without tracks, so the import has to create one and the clip is found
        // at track 0, index 0. Leaving out the time argument is also covered here.
        auto controller = make({});
        AppController& c = *controller;
        QVERIFY(c.importSubtitleFile(QUrl::fromLocalFile(path)));
        QCOMPARE(clipAt(c, 0, 0).timelineDurationUs, durationUs);
        QCOMPARE(c.lastMessage(), message);
    }

    void importKeepsLatin1Letters()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("latin1.srt");
        // In Latin-1 each accented letter is one byte. An 0xE9 followed by a space is not valid
        // UTF-8, so decoding as UTF-8 alone would lose the letter; the importer has to recognise
        // the other encoding.
        QVERIFY(writeBytes(path, QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nCaf\u00e9 cr\u00e8me \u00e0 la fran\u00e7aise\n")
                                     .toLatin1()));
        auto controller = make({});
        AppController& c = *controller;
        QVERIFY(c.importSubtitleFile(QUrl::fromLocalFile(path)));
        QCOMPARE(clipAt(c, 0, 0).subtitleCues.at(0).text, QStringLiteral("Caf\u00e9 cr\u00e8me \u00e0 la fran\u00e7aise"));
    }

    void importFailures_data()
    {
        QTest::addColumn<QString>("fileName"); // "" for an empty URL, "missing" for no file
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");

        // A null byte array means that no file is written for the row. The "empty file" row does
        // write one, holding only white space, and that counts as empty.
        QTest::newRow("empty URL") << "" << QByteArray() << "No subtitle file selected";
        QTest::newRow("missing file") << "missing" << QByteArray() << "Could not open subtitle file";
        QTest::newRow("empty file") << "in.srt" << QByteArray(" \r\n\n") << "Subtitle file is empty";
        QTest::newRow("no timing line") << "in.srt" << QByteArray("1\njust some text\n")
                                        << "Invalid subtitle timing line";
        // The line has the form of a timing line, but 61 minutes is out of range, so the error
        // differs from that of a file without such a line.
        QTest::newRow("bad timestamp") << "in.srt" << QByteArray("1\n00:00:01,000 --> 00:61:00,000\nx\n")
                                       << "Invalid subtitle timestamp";
        // The path exists but is a directory, so a check for existence alone would not catch it.
        QTest::newRow("a folder") << "folder" << QByteArray() << "Could not open subtitle file";
    }

    void importFailures()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);

        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        // The test is for null, not for empty, so a row could still ask for a file of zero bytes.
        if (!contents.isNull())
            QVERIFY(writeBytes(dir.filePath(fileName), contents));
        auto controller = make(subtitleTimeline({}));
        AppController& c = *controller;
        const EditProbe probe(c);
        const QUrl url = fileName.isEmpty() ? QUrl() : QUrl::fromLocalFile(dir.filePath(fileName));
        // The start of 2 s is a valid time, so the refusal comes from the URL or the file. A
        // failed import must leave a message but no new track and no undo step.
        QVERIFY(!c.importSubtitleFile(url, 2));
        QCOMPARE(c.lastMessage(), message);
        probe.expectNothing();
    }

    void importRefusesATimeThatIsNone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("in.srt");
        // The file itself is valid, so the time is the only reason to refuse.
        QVERIFY(writeBytes(path, srtText(1)));
        auto controller = make(subtitleTimeline({}));
        AppController& c = *controller;
        const EditProbe probe(c);
        // NaN compares false with every number, so a mere check for a negative value would neither
        // catch it nor fall back to the playhead.
        QVERIFY(!c.importSubtitleFile(QUrl::fromLocalFile(path), qQNaN()));
        QVERIFY(!c.importSubtitleFile(QUrl::fromLocalFile(path), qInf()));
        probe.expectNothing();
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestAppControllerCues)

#include "tst_appcontroller_cues.moc"
