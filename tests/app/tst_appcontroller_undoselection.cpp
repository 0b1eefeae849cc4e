#include "controller/AppController.h"

#include "model/Project.h"

#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;
using controllertest::clipOf;

// Undo and redo keep the selection on the same clips, found by id wherever the step put them; a
// selected clip that the step removed leaves the selection.
class TestAppControllerUndoSelection : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

    std::unique_ptr<AppController> make()
    {
        auto c = fixture.make();
        c->setSnapEnabled(false);
        build(*c, {trackOf(TrackType::Video, {clipOf("a", 0, 5 * kSecond), clipOf("b", 5 * kSecond, 5 * kSecond)})});
        return c;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_undoselection"));
    }

    // The imported subtitle clip sits on a new top track at (0, 0); after undo that index names "a".
    void undoneAdditionLeavesNothingSelected()
    {
        QTemporaryDir dir;
        QFile srt(dir.filePath("in.srt"));
        QVERIFY(srt.open(QIODevice::WriteOnly));
        srt.write("1\n00:00:01,000 --> 00:00:02,000\nhello\n");
        srt.close();
        auto controller = make();
        AppController& c = *controller;
        QVERIFY(c.importSubtitleFile(QUrl::fromLocalFile(srt.fileName()), 0));
        QCOMPARE(c.selectedTrack(), 0);
        QCOMPARE(c.selectedClip(), 0);
        QSignalSpy selection(&c, &AppController::selectionChanged);

        c.undo();
        QCOMPARE(c.selectedTrack(), -1);
        QCOMPARE(c.selectedClip(), -1);
        QCOMPARE(c.selection(), QVariantList());
        QVERIFY(selection.count() > 0);
        c.redo();
        QCOMPARE(c.selectedTrack(), -1);
        QCOMPARE(c.selection(), QVariantList());
    }

    // A track added at the top moves "b" from (1, 1) to (0, 1) when it is undone, and back on redo.
    void selectionFollowsItsClips()
    {
        auto controller = make();
        AppController& c = *controller;
        Access::edit(c, [](Project& p) { p.tracks.prepend(trackOf(TrackType::Audio, {})); }, "Add track");
        Access::setSelection(c, {{1, 1}, {1, 0}}, 1, 1);

        c.undo();
        QCOMPARE(c.selectedTrack(), 0);
        QCOMPARE(c.selectedClip(), 1);
        QCOMPARE(Access::selectionPairs(c), (QList<ClipRef>{{0, 1}, {0, 0}}));
        c.redo();
        QCOMPARE(c.selectedTrack(), 1);
        QCOMPARE(c.selectedClip(), 1);
        QCOMPARE(Access::selectionPairs(c), (QList<ClipRef>{{1, 1}, {1, 0}}));
    }

    // Of two selected clips the step removes one: the other stays, and becomes the primary one.
    void removedClipLeavesTheOthers()
    {
        auto controller = make();
        AppController& c = *controller;
        Access::edit(c, [](Project& p) { p.tracks[0].clips.append(clipOf("c", 10 * kSecond, kSecond)); }, "Add c");
        Access::setSelection(c, {{0, 0}, {0, 2}}, 0, 2);
        c.undo();
        QCOMPARE(Access::selectionPairs(c), (QList<ClipRef>{{0, 0}}));
        QCOMPARE(c.selectedTrack(), 0);
        QCOMPARE(c.selectedClip(), 0);
    }

    // A delete clears the selection; its undo selects the clips it brings back, the linked partner too,
    // and the first of them (the video) is the primary clip again.
    void undoneDeleteSelectsWhatItBringsBack()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        build(c, {trackOf(TrackType::Video, {clipOf("a", 0, kSecond), linked(clipOf("v", 2 * kSecond, kSecond), "L")}),
                  trackOf(TrackType::Audio, {linked(clipOf("s", 2 * kSecond, kSecond, ClipType::Audio), "L")})});
        c.selectClip(0, 1);
        c.deleteSelectedClip();
        QCOMPARE(c.selection(), QVariantList());

        c.undo();
        QCOMPARE(Access::selectionPairs(c), (QList<ClipRef>{{0, 1}, {1, 0}}));
        QCOMPARE(c.selectedTrack(), 0);
        QCOMPARE(c.selectedClip(), 1);
        c.redo();
        QCOMPARE(c.selection(), QVariantList());
        QCOMPARE(c.selectedClip(), -1);
    }

    // A cut inserts the right half after the left one: the selected clips are found by id afterwards,
    // not left on the index the right half now takes.
    void splitsKeepTheSelectionById_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("at the playhead") << QStringLiteral("playhead");
        QTest::newRow("one clip") << QStringLiteral("clip");
    }

    void splitsKeepTheSelectionById()
    {
        QFETCH(QString, how);
        auto controller = make();
        AppController& c = *controller;
        c.selectClip(0, 1);
        if (how == QLatin1String("playhead")) {
            c.setPlayheadSeconds(2.0);
            c.splitAtPlayhead();
        } else {
            c.splitClipAt(0, 0, 2.0);
        }
        QCOMPARE(Access::project(c).tracks.at(0).clips.size(), 3);
        QCOMPARE(Access::selectionPairs(c), (QList<ClipRef>{{0, 2}}));
        QCOMPARE(c.selectedClip(), 2);
        QCOMPARE(clipAt(c, 0, c.selectedClip()).id, QStringLiteral("b"));
    }

    // Splits and the paused playhead land on the project's frame grid (30 fps: 33,333.3 us a frame).
    void splitsLandOnFrames()
    {
        auto controller = make();
        AppController& c = *controller;
        Access::project(c).fps = 30;
        c.setPlayheadSeconds(6.044513);
        QCOMPARE(Access::playheadUs(c), TimeUs(6033333));
        c.selectClip(0, 1);
        c.splitSelectedClipRight();
        QCOMPARE(clipAt(c, 0, 1).timelineDurationUs, TimeUs(6033333 - 5 * kSecond));
        c.splitClipLeftAt(0, 0, 2.51);
        QCOMPARE(clipAt(c, 0, 0).timelineStartUs, TimeUs(2500000));
        // Inside a frame of another rate.
        Access::project(c).fps = 24;
        c.splitClipRightAt(0, 0, 3.01);
        QCOMPARE(clipAt(c, 0, 0).timelineStartUs + clipAt(c, 0, 0).timelineDurationUs, TimeUs(3000000));
    }
};

QTEST_GUILESS_MAIN(TestAppControllerUndoSelection)

#include "tst_appcontroller_undoselection.moc"
