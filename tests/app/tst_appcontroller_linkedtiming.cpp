/*
 * Runs one timing command per table row on a fresh controller that holds a video clip and an audio
 * clip with the same link id, then compares both clips with one expected line. Each row carries
 * its command as a std::function, so a single setter and a preview drag of several calls go
 * through the same test body. The timeline is built first, the EditProbe is made next and the
 * command runs last, so the building is not part of what the probe checks. Writing a clip's timing
 * as text lets one expected value serve both partners.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QJsonObject>
#include <QtTest>

#include <functional>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;
using Command = std::function<void(AppController&)>;

// QTest's data tables hold values by meta-type, so a std::function needs this declaration to be
// used as a column.
Q_DECLARE_METATYPE(Command)

namespace {

// The timing a linked partner shares with its clip, as one line.
QString timingOf(const Clip& clip)
{
    // Chained arg() calls fill the lowest marker left, so their order is the order of the fields.
    // A double prints in its short form, 2 and not 2.0, and the curve prints as its enum number;
    // the expected lines in the table rely on both.
    return QStringLiteral("start %1 dur %2 src %3-%4 speed %5 reverse %6 fades %7/%8 curve %9")
        .arg(clip.timelineStartUs)
        .arg(clip.timelineDurationUs)
        .arg(clip.srcInUs)
        .arg(clip.srcOutUs)
        .arg(clip.speed)
        .arg(clip.reverse ? "true" : "false")
        .arg(clip.fadeInUs)
        .arg(clip.fadeOutUs)
        .arg(int(clip.fadeCurve));
}

} // namespace

// A video and its separated audio, linked at the same start: every command that retimes the picture
// retimes the sound in the same undo step, in the inspector's commands and in their live forms.
class TestAppControllerLinkedTiming : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_linkedtiming"));
    }

    // Each row starts from clips at 0, 10 s long, at speed 1 and without fades, so whatever
    // differs from that in an expected line is the effect of the command.
    void partnersFollow_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("undoText");
        QTest::addColumn<QString>("expected"); // the video's timing afterwards

        // Commands take seconds and the model keeps microseconds: a start of 2 becomes 2000000,
        // and the source range stays.
        QTest::newRow("setClipStart") << Command([](AppController& c) { c.setClipStart(0, 0, 2); }) << "Start updated"
                                      << "start 2000000 dur 10000000 src 0-10000000 speed 1 reverse false fades 0/0 curve 1";
        // At speed 1 the source range shrinks with the duration, so 4 s on the timeline ends the
        // source at 4000000.
        QTest::newRow("setClipDuration")
            << Command([](AppController& c) { c.setClipDuration(0, 0, 4); }) << "Duration updated"
            << "start 0 dur 4000000 src 0-4000000 speed 1 reverse false fades 0/0 curve 1";
        // The timeline duration is kept and the source range grows: 10 s at speed 2 uses 20 s of
        // film, all that the asset has.
        QTest::newRow("setClipSpeed") << Command([](AppController& c) { c.setClipSpeed(0, 0, 2); }) << "Speed changed"
                                      << "start 0 dur 10000000 src 0-20000000 speed 2 reverse false fades 0/0 curve 1";
        QTest::newRow("setClipReverse")
            << Command([](AppController& c) { c.setClipReverse(0, 0, true); }) << "Reverse on"
            << "start 0 dur 10000000 src 0-10000000 speed 1 reverse true fades 0/0 curve 1";
        QTest::newRow("setClipFade") << Command([](AppController& c) { c.setClipFade(0, 0, 0.5, 0.5); })
                                     << "Fade updated"
                                     << "start 0 dur 10000000 src 0-10000000 speed 1 reverse false fades 500000/500000 curve 1";
        // The last preview value counts: 1.5 alone would end the source at 15000000, the 2 after
        // it ends it at 20000000.
        QTest::newRow("previewSetClipSpeed") << Command([](AppController& c) {
            c.beginPreviewDrag("Adjust speed");
            c.previewSetClipSpeed(0, 0, 1.5);
            c.previewSetClipSpeed(0, 0, 2);
            c.commitPreviewDrag();
        }) << "Adjust speed"
           << "start 0 dur 10000000 src 0-20000000 speed 2 reverse false fades 0/0 curve 1";
        // Without beginPreviewDrag the undo text comes from the controller itself.
        QTest::newRow("previewSetClipFade, opened by itself") << Command([](AppController& c) {
            c.previewSetClipFade(0, 0, 0.25, 0);
            c.previewSetClipFade(0, 0, 0.5, 0.5);
            c.commitPreviewDrag();
        }) << "Adjust fade"
           << "start 0 dur 10000000 src 0-10000000 speed 1 reverse false fades 500000/500000 curve 1";
        // Driven from the audio clip, the video follows.
        QTest::newRow("setClipDuration on the audio")
            << Command([](AppController& c) { c.setClipDuration(1, 0, 4); }) << "Duration updated"
            << "start 0 dur 4000000 src 0-4000000 speed 1 reverse false fades 0/0 curve 1";
    }

    void partnersFollow()
    {
        QFETCH(Command, command);
        QFETCH(QString, undoText);
        QFETCH(QString, expected);
        const MediaAsset film = assetOf(QStringLiteral("film"), MediaKind::Video, 20 * kSecond);
        auto controller = fixture.make();
        AppController& c = *controller;
        // With snapping off, the times asked for are the times compared.
        c.setSnapEnabled(false);
        build(c,
              {trackOf(TrackType::Video, {linked(clipOfAsset("V", film, 0, 10 * kSecond), "L")}),
               trackOf(TrackType::Audio, {linked(clipOfAsset("A", film, 0, 10 * kSecond), "L")})},
              {film});
        // Both clips are made from the same video asset, so the second one is set to audio by
        // hand.
        Access::project(c).tracks[1].clips[0].type = ClipType::Audio;
        const EditProbe probe(c);

        command(c);
        QCOMPARE(timingOf(clipAt(c, 0, 0)), expected);
        QCOMPARE(timingOf(clipAt(c, 1, 0)), expected);
        probe.expectOneStep(undoText);
    }
};

QTEST_GUILESS_MAIN(TestAppControllerLinkedTiming)

#include "tst_appcontroller_linkedtiming.moc"
