// Every status message reads as the kind its command gives it, whatever its words: one row per place
// that posts one, driven through the real command. The model jobs' launch and outcome messages, and the
// refusal of a number that is none, are checked in their own tests' tables.
#include "controller/AppController.h"

#include "model/Project.h"
#include "render/Exporter.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

using Action = std::function<void(AppController&, const QString& dir)>;
// Lets the table carry each row's action as a column, which QTest stores by meta-type.
Q_DECLARE_METATYPE(Action)

namespace {

using ExportRun = std::function<bool(const Project&, const ExportSettings&, const QString&, QString*,
                                     const std::function<bool(double)>&)>;

// One track of `type` holding `clips`, and nothing else.
void timeline(AppController& c, const QList<Clip>& clips, TrackType type = TrackType::Video)
{
    // Replaces all tracks by writing the project directly, so the setup posts no message of its
    // own and adds no undo step.
    Track track;
    track.type = type;
    track.clips = clips;
    Access::project(c).tracks = {track};
}

// The clip starts at 0, which puts it under the playhead of a new controller; the freeze rows need
// that.
Clip videoClip(const QString& path)
{
    Clip clip = clipOf(QStringLiteral("v"), 0, 2 * kSecond);
    clip.path = path;
    return clip;
}

// With the default start the clip covers 0 to 5 s, enough for both cues of kTwoCues.
Clip subtitleClip(const QList<SubtitleCue>& cues, TimeUs startUs = 0)
{
    Clip clip = clipOf(QStringLiteral("s"), startUs, 5 * kSecond, ClipType::Subtitle);
    clip.subtitleCues = cues;
    return clip;
}

// Without bytes the file is only named and not created, which the rows for missing files and save
// targets use. An empty literal "" is not null, so it does create a file of zero length.
QUrl fileIn(const QString& dir, const QString& name, const QByteArray& bytes = {})
{
    const QString path = dir + QLatin1Char('/') + name;
    if (!bytes.isNull()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    return QUrl::fromLocalFile(path);
}

// The cues run from 1 to 2 s and from 3 to 4 s; the row that leaves some out depends on these
// times.
const QByteArray kTwoCues = "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n";

// Asks for progress until refused, then fails with `error`.
ExportRun untilRefused(const QString& error)
{
    // The text is captured by value because the run is called after this function has returned.
    return [error](const Project&, const ExportSettings&, const QString&, QString* out,
                   const std::function<bool(double)>& progress) {
        // Only a refused progress call ends this loop, so a row that uses it must call
        // cancelExport, or its job goes on. The short sleep keeps the wait from taking a whole
        // core.
        while (progress(0.1))
            QThread::msleep(2);
        *out = error;
        return false;
    };
}

ExportRun finishing(bool ok, const QString& error)
{
    // This run does not ask for progress, so a cancel cannot reach it: the return value and the
    // text alone make the outcome. It writes no file either.
    return [ok, error](const Project&, const ExportSettings&, const QString&, QString* out,
                       const std::function<bool(double)>&) {
        *out = error;
        return ok;
    };
}

} // namespace

class TestAppControllerMessageKinds : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_messagekinds"));
    }

    void kinds_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kind");
        // The texts are compared in full, so a row has to change together with the wording of its
        // message.
        const auto row = [](const char* name, Action action, const QString& message, const char* kind) {
            QTest::newRow(name) << action << message << QString::fromLatin1(kind);
        };
        // A default URL is empty and stands for a dialog without a choice. The actions capture it
        // by value, since they run in kinds() after this function has returned.
        const QUrl none;

        // Edits and refusals on the timeline.
        row("track added", [](AppController& c, const QString&) { c.addTrack(QStringLiteral("video")); },
            QStringLiteral("Track added"), "info");
        row("bookmark added", [](AppController& c, const QString&) { c.addBookmark(1.0, QStringLiteral("b")); },
            QStringLiteral("Bookmark added"), "info");
        // A new controller has no clip under the playhead.
        row("nothing to split", [](AppController& c, const QString&) { c.splitAtPlayhead(); },
            QStringLiteral("Nothing to split here — move to a clip first"), "info");
        // Holds only where the emoji pack is not installed.
        row("emoji without the pack",
            [](AppController& c, const QString&) { c.addEmojiClip(QStringLiteral("😀"), QString(), 0.0); },
            QStringLiteral("Install the emoji sticker pack to add emoji"), "info");
        // Refused for the clip's type; the next row has a fitting type and is refused for its
        // empty path.
        row("custom speed on a text clip", [](AppController& c, const QString&) {
            timeline(c, {clipOf(QStringLiteral("t"), 0, kSecond, ClipType::Text)}, TrackType::Text);
            c.beginSpeedCurveSession(0, 0);
        }, QStringLiteral("Custom speed works on video and audio clips"), "info");
        row("custom speed without media", [](AppController& c, const QString&) {
            timeline(c, {videoClip(QString())});
            c.beginSpeedCurveSession(0, 0);
        }, QStringLiteral("This clip has no media to speed up or slow down"), "info");
        // The track and clip indices are valid, so it is the clip's type that stops the session.
        row("cut-out of a text clip", [](AppController& c, const QString&) {
            timeline(c, {clipOf(QStringLiteral("t"), 0, kSecond, ClipType::Text)}, TrackType::Text);
            c.beginSegmentationSession(0, 0, 0.0, false);
        }, QStringLiteral("Select a video clip to cut out"), "info");

        // Freeze frame: no video, no file (the words hold no "could not", the kind is an error all the same).
        row("freeze without video", [](AppController& c, const QString&) { c.freezeFrameAtPlayhead(); },
            QStringLiteral("No video at the current time"), "info");
        // A clip is found here, unlike in the row above, but its path is empty, and that turns the
        // info into an error.
        row("freeze of a clip without a file", [](AppController& c, const QString&) {
            timeline(c, {videoClip(QString())});
            c.freezeFrameAtPlayhead();
        }, QStringLiteral("Couldn’t capture a still frame"), "error");
        // The same action as in the next row: the command posts its start at once and the failure
        // when the job ends, and each row looks for one of the two.
        row("freeze starts", [](AppController& c, const QString& dir) {
            timeline(c, {videoClip(dir + QStringLiteral("/missing.mp4"))});
            c.freezeFrameAtPlayhead();
        }, QStringLiteral("Capturing freeze frame…"), "info");
        row("freeze of a missing file", [](AppController& c, const QString& dir) {
            timeline(c, {videoClip(dir + QStringLiteral("/missing.mp4"))});
            c.freezeFrameAtPlayhead();
        }, QStringLiteral("Couldn’t capture a still frame"), "error");

        // Subtitle files: a file that cannot be imported is an error by either command, whatever it says.
        row("import without a file", [none](AppController& c, const QString&) { c.importSubtitleFile(none, 0.0); },
            QStringLiteral("No subtitle file selected"), "error");
        // The file exists and opens but holds nothing, so the refusal comes from its content.
        row("import of an empty file", [](AppController& c, const QString& dir) {
            c.importSubtitleFile(fileIn(dir, QStringLiteral("empty.srt"), ""), 0.0);
        }, QStringLiteral("Subtitle file is empty"), "error");
        // The word "soon" stands where the second line of a cue needs its times.
        row("import of a bad timing line", [](AppController& c, const QString& dir) {
            c.importSubtitleFile(fileIn(dir, QStringLiteral("bad.srt"), "1\nsoon\nOne\n"), 0.0);
        }, QStringLiteral("Invalid subtitle timing line"), "error");
        row("import", [](AppController& c, const QString& dir) {
            c.importSubtitleFile(fileIn(dir, QStringLiteral("two.srt"), kTwoCues), 0.0);
        }, QStringLiteral("Imported 2 subtitle(s)"), "success");
        // The file is good and the target is wrong, which is a warning; the row after it has a
        // good target and a bad file, which is an error.
        row("import into a video clip", [](AppController& c, const QString& dir) {
            timeline(c, {videoClip(QStringLiteral("/media/v.mp4"))});
            c.importSubtitleFileIntoClip(0, 0, fileIn(dir, QStringLiteral("two.srt"), kTwoCues), false);
        }, QStringLiteral("Select a subtitle clip to import into"), "warning");
        row("import into a clip from an empty file", [](AppController& c, const QString& dir) {
            timeline(c, {subtitleClip({})}, TrackType::Subtitle);
            c.importSubtitleFileIntoClip(0, 0, fileIn(dir, QStringLiteral("empty.srt"), ""), false);
        }, QStringLiteral("Subtitle file is empty"), "error");
        // The target starts at 3 s and the file's times count from the start of the timeline. The
        // cue from 1 to 2 s lies before the clip and is left out, the one from 3 to 4 s begins
        // with it and stays, hence 1 and 1.
        row("import into a clip, some left out", [](AppController& c, const QString& dir) {
            timeline(c, {clipOf(QStringLiteral("a"), 0, 3 * kSecond, ClipType::Subtitle),
                         subtitleClip({}, 3 * kSecond)}, TrackType::Subtitle);
            c.importSubtitleFileIntoClip(0, 1, fileIn(dir, QStringLiteral("two.srt"), kTwoCues), false);
        }, QStringLiteral("Imported 1 subtitle(s); 1 before the clip were left out"), "warning");
        // The same file into a clip that starts at 0 loses nothing, so the kind is success and not
        // warning.
        row("import into a clip", [](AppController& c, const QString& dir) {
            timeline(c, {subtitleClip({})}, TrackType::Subtitle);
            c.importSubtitleFileIntoClip(0, 0, fileIn(dir, QStringLiteral("two.srt"), kTwoCues), false);
        }, QStringLiteral("Imported 2 subtitle(s)"), "success");
        row("export of a video clip", [](AppController& c, const QString& dir) {
            timeline(c, {videoClip(QStringLiteral("/media/v.mp4"))});
            c.exportSubtitleFile(0, 0, fileIn(dir, QStringLiteral("out.srt")));
        }, QStringLiteral("Select a subtitle clip to export"), "warning");
        // The location is valid here, so the missing captions alone cause the warning.
        row("export without captions", [](AppController& c, const QString& dir) {
            timeline(c, {subtitleClip({})}, TrackType::Subtitle);
            c.exportSubtitleFile(0, 0, fileIn(dir, QStringLiteral("out.srt")));
        }, QStringLiteral("This subtitle clip has no captions"), "warning");
        // One caption gets past the check for an empty clip, so the missing location decides.
        row("export without a location", [none](AppController& c, const QString&) {
            timeline(c, {subtitleClip({{0, kSecond, QStringLiteral("hi")}})}, TrackType::Subtitle);
            c.exportSubtitleFile(0, 0, none);
        }, QStringLiteral("No save location selected"), "warning");
        // fileIn only builds the path, so the folder no/such does not exist and the write itself
        // fails.
        row("export into a missing folder", [](AppController& c, const QString& dir) {
            timeline(c, {subtitleClip({{0, kSecond, QStringLiteral("hi")}})}, TrackType::Subtitle);
            c.exportSubtitleFile(0, 0, fileIn(dir, QStringLiteral("no/such/out.srt")));
        }, QStringLiteral("Could not write subtitle file"), "error");
        row("export", [](AppController& c, const QString& dir) {
            timeline(c, {subtitleClip({{0, kSecond, QStringLiteral("hi")}})}, TrackType::Subtitle);
            c.exportSubtitleFile(0, 0, fileIn(dir, QStringLiteral("out.srt")));
        }, QStringLiteral("Subtitles saved"), "success");

        // Projects: new, open, save, the shareable copy and the recovery copy.
        row("new project", [](AppController& c, const QString&) { c.newProject(); }, QStringLiteral("New project"),
            "info");
        row("open without a location", [none](AppController& c, const QString&) { c.loadProject(none); },
            QStringLiteral("That project location isn’t valid"), "error");
        // The message names the file without its folder, so it does not depend on the temporary
        // directory.
        row("open of a missing file", [](AppController& c, const QString& dir) {
            c.loadProject(fileIn(dir, QStringLiteral("missing.ornik")));
        }, QStringLiteral("cannot open missing.ornik"), "error");
        // Saving goes on after saveProject returns, so the load has to wait until the file is
        // complete. If the wait fails, the macro returns from this lambda only, not from the test.
        row("open", [](AppController& c, const QString& dir) {
            c.saveProject(fileIn(dir, QStringLiteral("saved.ornik")));
            QTRY_VERIFY(!c.saving());
            c.loadProject(fileIn(dir, QStringLiteral("saved.ornik")));
        }, QStringLiteral("Project loaded"), "success");
        row("save without a location", [none](AppController& c, const QString&) { c.saveProject(none); },
            QStringLiteral("That save location isn’t valid"), "error");
        // Posted when the save ends, not when it is asked for; kinds() polls until then.
        row("save", [](AppController& c, const QString& dir) { c.saveProject(fileIn(dir, QStringLiteral("a.ornik"))); },
            QStringLiteral("Project saved"), "success");
        // No event loop runs between the two calls, so the copy still counts as running when the
        // save is asked for. The row "copy during a save" checks the opposite order.
        row("save during a copy", [](AppController& c, const QString& dir) {
            c.packageProject(fileIn(dir, QStringLiteral("a.ornik")));
            c.saveProject(fileIn(dir, QStringLiteral("b.ornik")));
        }, QStringLiteral("Already saving"), "warning");
        // A real folder takes the place of the target file, so the failure comes from the write
        // and its reason is part of the message.
        row("save onto a folder", [](AppController& c, const QString& dir) {
            QDir(dir).mkpath(QStringLiteral("folder.ornik"));
            c.saveProject(fileIn(dir, QStringLiteral("folder.ornik")));
        }, QStringLiteral("cannot write folder.ornik: filename refers to a directory"), "error");
        row("copy without a location", [none](AppController& c, const QString&) { c.packageProject(none); },
            QStringLiteral("That save location isn’t valid"), "error");
        row("copy during a save", [](AppController& c, const QString& dir) {
            c.saveProject(fileIn(dir, QStringLiteral("a.ornik")));
            c.packageProject(fileIn(dir, QStringLiteral("b.ornik")));
        }, QStringLiteral("Already saving"), "warning");
        row("copy", [](AppController& c, const QString& dir) { c.packageProject(fileIn(dir, QStringLiteral("c.ornik"))); },
            QStringLiteral("Shareable copy ready"), "success");
        row("copy onto a folder", [](AppController& c, const QString& dir) {
            QDir(dir).mkpath(QStringLiteral("folder.ornik"));
            c.packageProject(fileIn(dir, QStringLiteral("folder.ornik")));
        }, QStringLiteral("cannot write folder.ornik: filename refers to a directory"), "error");
        // The recovery path is the same for all rows, so a file left by another one is removed
        // first.
        row("restore without a recovery file", [](AppController& c, const QString&) {
            QFile::remove(AppController::recoveryFilePath());
            c.restoreAutosave();
        }, QStringLiteral("No recovery file found"), "error");
        row("recovery discarded", [](AppController& c, const QString&) { c.discardAutosave(); },
            QStringLiteral("Started new session"), "info");

        // Export: a cancel is the run's refused progress, never its words.
        row("export without a location", [none](AppController& c, const QString&) { c.exportProject(none); },
            QStringLiteral("That save location isn’t valid"), "error");
        // The replacement run must be set before exportProject, which starts it. This row looks
        // for the message at the start, "export complete" for the one at the end of the same
        // action.
        row("export starts", [](AppController& c, const QString& dir) {
            Access::setExportRun(c, finishing(true, QString()));
            c.exportProject(fileIn(dir, QStringLiteral("x.mp4")));
        }, QStringLiteral("Exporting..."), "info");
        // The first export holds on until it is cancelled, so the second is sure to meet it. The
        // cancel at the end is what lets the first job finish.
        row("export during an export", [](AppController& c, const QString& dir) {
            Access::setExportRun(c, untilRefused(QStringLiteral("Export cancelled")));
            c.exportProject(fileIn(dir, QStringLiteral("x.mp4")));
            c.exportProject(fileIn(dir, QStringLiteral("y.mp4")));
            c.cancelExport();
        }, QStringLiteral("Export already in progress"), "warning");
        // The end of an export reads as info, while the end of a save or a copy reads as success.
        row("export complete", [](AppController& c, const QString& dir) {
            Access::setExportRun(c, finishing(true, QString()));
            c.exportProject(fileIn(dir, QStringLiteral("x.mp4")));
        }, QStringLiteral("Export complete"), "info");
        // The run's own error text is shown unchanged.
        row("export failed", [](AppController& c, const QString& dir) {
            Access::setExportRun(c, finishing(false, QStringLiteral("Could not open the output file")));
            c.exportProject(fileIn(dir, QStringLiteral("x.mp4")));
        }, QStringLiteral("Could not open the output file"), "error");
        // Nobody cancelled and the run failed by itself, so the kind is error; the next row posts
        // the very same text after a real cancel and gets info.
        row("export failed in a cancel's words", [](AppController& c, const QString& dir) {
            Access::setExportRun(c, finishing(false, QStringLiteral("Export cancelled")));
            c.exportProject(fileIn(dir, QStringLiteral("x.mp4")));
        }, QStringLiteral("Export cancelled"), "error");
        row("export cancelled", [](AppController& c, const QString& dir) {
            Access::setExportRun(c, untilRefused(QStringLiteral("Export cancelled")));
            c.exportProject(fileIn(dir, QStringLiteral("x.mp4")));
            c.cancelExport();
        }, QStringLiteral("Export cancelled"), "info");
        // The text matches no known wording, so only the refused progress can make this an info.
        row("export cancelled in other words", [](AppController& c, const QString& dir) {
            Access::setExportRun(c, untilRefused(QStringLiteral("Exportación cancelada")));
            c.exportProject(fileIn(dir, QStringLiteral("x.mp4")));
            c.cancelExport();
        }, QStringLiteral("Exportación cancelada"), "info");
    }

    // The row's message is posted (at once or when its job ends) with the row's kind.
    void kinds()
    {
        QFETCH(Action, action);
        QFETCH(QString, message);
        QFETCH(QString, kind);
        // Each row gets its own folder, so files of the same name from other rows do not
        // interfere. It is declared before the controller and therefore removed after it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto c = fixture.make();
        QList<QPair<QString, QString>> posted;
        // Connected before the action to catch what is posted during the call. Text and kind are
        // read together, since the next message replaces both.
        connect(c.get(), &AppController::lastMessageChanged, c.get(),
                [&] { posted.append({c->lastMessage(), c->lastMessageKind()}); });
        action(*c, dir.path());
        // Gives the kind of the first message with the row's text. An empty result means that it
        // has not been posted yet.
        const auto find = [&] {
            for (const auto& [text, postedKind] : std::as_const(posted)) {
                if (text == message)
                    return postedKind;
            }
            return QString();
        };
        // Lists everything posted so far for the failure report, for example "info Exporting... |
        // info Export complete".
        const auto shown = [&] {
            QStringList rows;
            for (const auto& [text, postedKind] : std::as_const(posted))
                rows.append(postedKind + QLatin1Char(' ') + text);
            return rows.join(QLatin1String(" | ")).toUtf8();
        };
        // The polling runs the event loop, which lets the results of background jobs arrive. The
        // 20 s are only an upper limit; a message posted during the call is found at once.
        QTRY_VERIFY2_WITH_TIMEOUT(!find().isEmpty(), shown().constData(), 20000);
        QCOMPARE(find(), kind);
        // A row may find its message while its job still runs, as "export starts" does. The work
        // has to end before the controller and the folder go away.
        QTRY_VERIFY_WITH_TIMEOUT(!c->saving() && !c->packaging() && !c->exportInProgress(), 20000);
        // The three flags above speak of saves, copies and exports only; the count is there for
        // other jobs, such as the capture of a freeze frame.
        QTRY_COMPARE_WITH_TIMEOUT(Access::runningJobs(*c), 0, 20000);
    }
};

QTEST_MAIN(TestAppControllerMessageKinds)
#include "tst_appcontroller_messagekinds.moc"
