/*
 * Checks writing a subtitle clip to an SRT file, reading one into a clip, and the playhead
 * functions that work with cues. Cue times are stored relative to the clip's start, while the
 * files and the playhead use timeline times, so the expected values come from adding or
 * subtracting that start. Most tests use make(), which puts a video track and a subtitle track
 * straight into a new project without touching the undo stack. File tests work in a temporary
 * folder of their own and also check the message, the project JSON or the undo count.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "TestMedia.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::kSecond;

namespace {

// Not zero on purpose of the checks below: with a start at 0, clip times and timeline times would
// be equal and a missing offset would go unnoticed.
constexpr TimeUs kSubtitleStartUs = 5 * kSecond;

SubtitleCue cueOf(TimeUs startUs, TimeUs endUs, const QString& text)
{
    return {startUs, endUs, text};
}

// Track 0: video clip "v" on [0, 10 s). Track 1: subtitle clip "s" on [5 s, 5 s + durationUs) with cues
// "one" on [1.5 s, 3 s) and "two" on [4 s, 6 s).
void useSubtitleClip(Project& project, TimeUs durationUs)
{
    Track video;
    video.clips = {clipOf("v", 0, 10 * kSecond)};
    Track subtitles;
    subtitles.type = TrackType::Subtitle;
    Clip clip = clipOf("s", kSubtitleStartUs, durationUs, ClipType::Subtitle);
    // The number in the name is the cue count, which the import test expects to change to 3.
    clip.name = QStringLiteral("Subtitles (2)");
    // Relative to the clip: with its start at 5 s, "one" plays from 6.5 s to 8 s and "two" from 9
    // s to 11 s on the timeline.
    clip.subtitleCues = {cueOf(1500000, 3 * kSecond, "one"), cueOf(4 * kSecond, 6 * kSecond, "two")};
    subtitles.clips = {clip};
    project.tracks = {video, subtitles};
}

// Take the reference after the edit under test and drop it before undo, as both can replace the
// clip.
const Clip& subtitleClip(AppController& c)
{
    return std::as_const(Access::project(c)).tracks.at(1).clips.at(0);
}

// True only if the file opened and took every byte. The QFILE object closes on return, so the text
// is on disk before the importer opens the file.
bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class TestAppControllerSubtitleFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

    // Tests that need a longer or shorter clip pass its duration; the cues stay the same either
    // way.
    std::unique_ptr<AppController> make(TimeUs durationUs = 10 * kSecond)
    {
        auto c = fixture.make();
        useSubtitleClip(Access::project(*c), durationUs);
        return c;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_subtitlefiles"));
    }

    void exportSubtitleFile_data()
    {
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<bool>("withCues");
        QTest::addColumn<QString>("fileName"); // under the test folder; empty: an empty URL
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("writtenName"); // empty: the export fails

        // Indexes out of range are refused without a message, unlike a valid clip of the wrong
        // type.
        QTest::newRow("bad track") << 5 << true << "x.srt" << "" << "";
        QTest::newRow("video clip") << 0 << true << "x.srt" << "Select a subtitle clip to export" << "";
        QTest::newRow("no cues") << 1 << false << "x.srt" << "This subtitle clip has no captions" << "";
        QTest::newRow("empty URL") << 1 << true << "" << "No save location selected" << "";
        // The suffix is recognised whatever its case, so no second ".srt" is added and the user's
        // spelling stays.
        QTest::newRow("upper-case suffix kept") << 1 << true << "x.SRT" << "Subtitles saved" << "x.SRT";
        // A different suffix is kept and ".srt" is appended, giving "x.txt.srt" and not "x.srt".
        QTest::newRow("other suffix") << 1 << true << "x.txt" << "Subtitles saved" << "x.txt.srt";
        QTest::newRow("no suffix") << 1 << true << "x" << "Subtitles saved" << "x.srt";
        QTest::newRow("target is a folder") << 1 << true << "folder.srt" << "Could not write subtitle file" << "";
    }

    void exportSubtitleFile()
    {
        QFETCH(int, trackIndex);
        QFETCH(bool, withCues);
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        QFETCH(QString, writtenName);

        QTemporaryDir dir;
        // A folder with the target's name makes opening the file for writing fail, which does not
        // depend on permissions.
        QVERIFY(QDir(dir.path()).mkdir("folder.srt"));
        auto c = make();
        // Emptied in the project directly, so the undo count below can still be expected to be 0.
        if (!withCues)
            Access::project(*c).tracks[1].clips[0].subtitleCues.clear();
        const QJsonObject before = Access::project(*c).toJson();
        const QUrl url = fileName.isEmpty() ? QUrl() : QUrl::fromLocalFile(dir.filePath(fileName));

        // The return value must be true in exactly the rows that name a written file.
        QCOMPARE(c->exportSubtitleFile(trackIndex, 0, url), !writtenName.isEmpty());
        QCOMPARE(c->lastMessage(), message);
        // QDir::Files leaves out "folder.srt", so the list shows just what the export wrote. It
        // also reveals a leftover file after a failed export.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 writtenName.isEmpty() ? QStringList() : QStringList{writtenName});
        // Exporting only reads the project, whether it succeeds or not.
        QCOMPARE(Access::project(*c).toJson(), before);
        QCOMPARE(Access::undoStack(*c).count(), 0);
    }

    // ffmpeg reads the written file as one subrip packet per cue, at the cues' times on the timeline
    // (the clip starts at 5 s).
    void exportedFileReadsAsSubrip()
    {
        QTemporaryDir dir;
        auto c = make();
        const QString path = dir.filePath("cues.srt");
        QVERIFY(c->exportSubtitleFile(1, 0, QUrl::fromLocalFile(path)));

        bool ok = false;
        // Needs ffprobe to be available to the test helper; the call's success arrives through ok,
        // and its output is shown when it fails.
        const QByteArray output = TestMedia::run(
            "ffprobe", {"-v", "error", "-show_entries", "stream=codec_name:packet=pts_time,duration_time", "-of",
                        "json", path},
            &ok);
        QVERIFY2(ok, output.constData());
        const QJsonObject probe = QJsonDocument::fromJson(output).object();
        QCOMPARE(probe["streams"].toArray().size(), 1);
        QCOMPARE(probe["streams"][0]["codec_name"].toString(), QStringLiteral("subrip"));
        const QJsonArray packets = probe["packets"].toArray();
        QCOMPARE(packets.size(), 2);
        // The clip's start plus the cue's: 5 + 1.5 = 6.5 s, lasting 3 - 1.5 = 1.5 s. The second
        // cue follows the same way with 5 + 4 = 9 s and 6 - 4 = 2 s.
        QCOMPARE(packets[0]["pts_time"].toString().toDouble(), 6.5);
        QCOMPARE(packets[0]["duration_time"].toString().toDouble(), 1.5);
        QCOMPARE(packets[1]["pts_time"].toString().toDouble(), 9.0);
        QCOMPARE(packets[1]["duration_time"].toString().toDouble(), 2.0);
    }

    void importSubtitleFile_data()
    {
        QTest::addColumn<TimeUs>("clipUs");
        QTest::addColumn<QString>("lastEnd"); // SRT time of the last cue's end
        QTest::addColumn<TimeUs>("expectedUs");

        // The clip starts at 5 s; the file's times are timeline times.
        QTest::newRow("ends at 17 s, into a 10 s clip: no longer than its last cue") << 10 * kSecond << "00:00:17,000"
                                                                                    << 12 * kSecond;
        // The last cue ends 50 - 5 = 45 s into the clip, so a 10 s clip has to grow to 45 s.
        QTest::newRow("ends at 50 s, into a 10 s clip") << 10 * kSecond << "00:00:50,000" << 45 * kSecond;
        // The last cue ends 12 s into the clip, but an import does not shorten it, so it stays at
        // 60 s.
        QTest::newRow("ends at 17 s, into a 60 s clip") << 60 * kSecond << "00:00:17,000" << 60 * kSecond;
    }

    void importSubtitleFile()
    {
        QFETCH(TimeUs, clipUs);
        QFETCH(QString, lastEnd);
        QFETCH(TimeUs, expectedUs);

        QTemporaryDir dir;
        const QString path = dir.filePath("in.srt");
        // The first two cues are the same in every row; %1 takes the end of the third, which
        // decides the length the clip needs.
        QVERIFY(writeText(path, QStringLiteral("1\n00:00:05,500 --> 00:00:06,000\nfirst\n\n"
                                               "2\n00:00:07,000 --> 00:00:08,000\nsecond\n\n"
                                               "3\n00:00:15,000 --> %1\nthird\n")
                                    .arg(lastEnd)
                                    .toUtf8()));
        auto c = make(clipUs);
        const QJsonObject before = Access::project(*c).toJson();

        QVERIFY(c->importSubtitleFileIntoClip(1, 0, QUrl::fromLocalFile(path)));
        const Clip& clip = subtitleClip(*c);
        QCOMPARE(clip.subtitleCues.size(), 3);
        // 5.5 s to 6 s in the file, less the clip's start of 5 s, gives 0.5 s to 1 s.
        QCOMPARE(clip.subtitleCues.at(0), cueOf(500000, kSecond, "first"));
        QCOMPARE(clip.subtitleCues.at(2).text, QStringLiteral("third"));
        QCOMPARE(clip.name, QStringLiteral("Subtitles (3)"));
        QCOMPARE(clip.timelineStartUs, kSubtitleStartUs);
        QCOMPARE(clip.timelineDurationUs, expectedUs);
        // The source end grows with the clip and otherwise stays, so it is the larger of the old
        // and the needed length.
        QCOMPARE(clip.srcOutUs, clipUs < expectedUs ? expectedUs : clipUs);
        QCOMPARE(c->lastMessage(), QStringLiteral("Imported 3 subtitle(s)"));
        // Cues, name and length change in a single step, so one undo has to bring all of them
        // back.
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Subtitles imported"));
        c->undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    // Cues before the clip's start make it begin earlier, down to the end of the clip before it on the
    // track; a cue that ends before that is left out and said so. Added to the clip's own captions,
    // those keep their times on the timeline.
    void importBeforeTheClipAndAddedToIt_data()
    {
        // The cues column lists each cue as start-end:text in microseconds, relative to the clip's
        // new start.
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("cues");
        QTest::newRow("replace") << false << "0-1000000:early | 2000000-3000000:late";
        // The clip now starts at 2.5 s, half as far in as before. Its own "one" played at 6.5 s to
        // 8 s on the timeline, so its times become 4 s to 5.5 s; "two" moves from 4 s to 6.5 s in
        // the same way.
        QTest::newRow("add") << true << "0-1000000:early | 2000000-3000000:late | 4000000-5500000:one | 6500000-8500000:two";
    }
    void importBeforeTheClipAndAddedToIt()
    {
        QFETCH(bool, add);
        QFETCH(QString, cues);

        QTemporaryDir dir;
        const QString path = dir.filePath("in.srt");
        // The first cue ends at 2 s, before the 2.5 s limit set by the neighbouring clip, and is
        // left out. The second begins exactly at that limit and is kept.
        QVERIFY(writeText(path, "1\n00:00:01,000 --> 00:00:02,000\ngone\n\n"
                                "2\n00:00:02,500 --> 00:00:03,500\nearly\n\n"
                                "3\n00:00:04,500 --> 00:00:05,500\nlate\n"));
        auto c = make();
        Track& subtitles = Access::project(*c).tracks[1];
        // Occupies the track up to 2.5 s and shifts the subtitle clip to index 1, which the import
        // call below has to use.
        subtitles.clips.prepend(clipOf("before", 0, 2500000, ClipType::Subtitle));

        QVERIFY(c->importSubtitleFileIntoClip(1, 1, QUrl::fromLocalFile(path), add));
        const Clip& clip = std::as_const(Access::project(*c)).tracks.at(1).clips.at(1);
        QCOMPARE(clip.timelineStartUs, TimeUs(2500000));
        // The end stays at 5 + 10 = 15 s while the start moves to 2.5 s, which leaves 12.5 s.
        QCOMPARE(clip.timelineDurationUs, TimeUs(12500000));
        QCOMPARE(clip.srcOutUs, TimeUs(12500000));
        QStringList texts;
        for (const SubtitleCue& cue : clip.subtitleCues)
            texts.append(QStringLiteral("%1-%2:%3").arg(cue.startUs).arg(cue.endUs).arg(cue.text));
        QCOMPARE(texts.join(" | "), cues);
        // The count covers the cues taken from the file, so it is 2 even when the clip's own
        // captions are kept beside them.
        QCOMPARE(c->lastMessage(), QStringLiteral("Imported 2 subtitle(s); 1 before the clip were left out"));
        QCOMPARE(Access::undoStack(*c).count(), 1);
    }

    void importFailures_data()
    {
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<int>("clipIndex");
        QTest::addColumn<QString>("fileName"); // empty: an empty URL
        QTest::addColumn<QString>("message");

        // The subtitle track holds one clip, so index 1 is out of range; as with export, no
        // message follows.
        QTest::newRow("bad clip") << 1 << 1 << "good.srt" << "";
        QTest::newRow("video clip") << 0 << 0 << "good.srt" << "Select a subtitle clip to import into";
        QTest::newRow("empty URL") << 1 << 0 << "" << "No subtitle file selected";
        QTest::newRow("missing file") << 1 << 0 << "missing.srt" << "Could not open subtitle file";
    }

    void importFailures()
    {
        QFETCH(int, trackIndex);
        QFETCH(int, clipIndex);
        QFETCH(QString, fileName);
        QFETCH(QString, message);

        QTemporaryDir dir;
        QVERIFY(writeText(dir.filePath("good.srt"), "1\n00:00:00,500 --> 00:00:01,000\nfirst\n"));
        auto c = make();
        const QJsonObject before = Access::project(*c).toJson();
        const QUrl url = fileName.isEmpty() ? QUrl() : QUrl::fromLocalFile(dir.filePath(fileName));

        QVERIFY(!c->importSubtitleFileIntoClip(trackIndex, clipIndex, url));
        QCOMPARE(c->lastMessage(), message);
        // Read from the subtitle clip in every row, whichever clip the call named, to show that
        // its two cues were not cleared before the failure was noticed.
        QCOMPARE(subtitleClip(*c).subtitleCues.size(), 2);
        QCOMPARE(Access::project(*c).toJson(), before);
        QCOMPARE(Access::undoStack(*c).count(), 0);
    }

    void seekToSubtitleCue()
    {
        auto c = make();
        c->seekToSubtitleCue(1, 0, 0);
        // The cue's start added to the clip's: 5 + 1.5 = 6.5 s.
        QCOMPARE(Access::playheadUs(*c), 6500000);
        // Index 2 is one past the last cue, -1 is below the first, and track 0 holds a video clip.
        // None of these may move the playhead, so it is compared once after all three.
        c->seekToSubtitleCue(1, 0, 2);
        c->seekToSubtitleCue(1, 0, -1);
        c->seekToSubtitleCue(0, 0, 0);
        QCOMPARE(Access::playheadUs(*c), 6500000);
        // A valid seek after the ignored ones, to 5 + 4 = 9 s.
        c->seekToSubtitleCue(1, 0, 1);
        QCOMPARE(Access::playheadUs(*c), 9 * kSecond);
    }

    // The clip covers its start but not its end: 5 s gives 0, and 15 s gives -1. The value -1 also
    // answers for a clip of another type or a bad index, so it cannot be read as a time.
    void subtitleLocalPlayheadSeconds_data()
    {
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<TimeUs>("playheadUs");
        QTest::addColumn<double>("expected");

        QTest::newRow("at the clip's start") << 1 << kSubtitleStartUs << 0.0;
        QTest::newRow("inside") << 1 << TimeUs(7250000) << 2.25;
        // One microsecond before the start, the nearest position outside the clip.
        QTest::newRow("before the start") << 1 << kSubtitleStartUs - 1 << -1.0;
        QTest::newRow("at the clip's end") << 1 << kSubtitleStartUs + 10 * kSecond << -1.0;
        QTest::newRow("video clip") << 0 << TimeUs(7250000) << -1.0;
        QTest::newRow("bad track") << 2 << TimeUs(7250000) << -1.0;
    }

    void subtitleLocalPlayheadSeconds()
    {
        QFETCH(int, trackIndex);
        QFETCH(TimeUs, playheadUs);
        QFETCH(double, expected);

        auto c = make();
        c->setPlayheadUs(playheadUs);
        // Makes sure the playhead really stands at the position of the row, 15 s included, before
        // the result is judged.
        QCOMPARE(Access::playheadUs(*c), playheadUs);
        QCOMPARE(c->subtitleLocalPlayheadSeconds(trackIndex, 0), expected);
    }
};

QTEST_MAIN(TestAppControllerSubtitleFiles)
#include "tst_appcontroller_subtitlefiles.moc"
