/*
 * Runs triggerAction() with each action id on a small timeline and checks the effect on the model
 * or the signals sent, then checks the pointer that the controller shows over a clip's trim
 * handles. The action rows carry their own functions: one prepares the controller, one judges the
 * result, and signals are counted only between the two. The pointer tests work on the
 * application's stack of override cursors, which outlives any controller, so each leaves it empty
 * for the next.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::primary;

using Prepare = std::function<void(AppController&)>;
using Check = std::function<void(AppController&, const QMap<QString, int>& signalCounts)>;
// Lets the two function types travel in a QVariant, which is how addColumn() and QFETCH pass a
// row's values.
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Check)

namespace {

// Track 0: A [5 s, 7 s) linked to P, then B [7 s, 9 s), which continues A's source. Track 1: P.
void buildTimeline(AppController& c)
{
    // 20 s of source leave room for both clips, which together use its first 4 s.
    MediaAsset film = assetOf("film", MediaKind::Video, 20 * kSecond);
    // The separateAudio row needs a film known to have sound.
    film.hasAudioKnown = true;
    film.hasAudio = true;
    Clip a = clipOfAsset("A", film, 5 * kSecond, 2 * kSecond);
    // The link id shared with P makes the two act as a pair: deleting or nudging A takes P along.
    a.linkId = "L";
    // B starts at 7 s on the timeline and 2 s into the film, just where A ends in both. That makes
    // the two mergeable.
    const Clip b = clipOfAsset("B", film, 7 * kSecond, 2 * kSecond, 2 * kSecond);
    Clip p = clipOf("P", 5 * kSecond, 2 * kSecond, ClipType::Audio);
    p.linkId = "L";
    build(c, {trackOf(TrackType::Video, {a, b}), trackOf(TrackType::Audio, {p})}, {film});
    // The actions work on the selection, so most rows rely on A being selected here.
    c.selectClip(0, 0);
}

qsizetype clipCount(AppController& c, int trackIndex)
{
    return Access::project(c).tracks.at(trackIndex).clips.size();
}

// Pops every override pointer, returning how many there were.
int popOverrideCursors()
{
    int count = 0;
    // Entries left on the application's stack would reach the next test. The limit of 100 ends the
    // loop whatever the stack holds.
    while (QGuiApplication::overrideCursor() && count < 100) {
        QGuiApplication::restoreOverrideCursor();
        ++count;
    }
    return count;
}

} // namespace

class TestAppControllerShortcutActions : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_shortcutactions"));
    }

    // Each row gives an id, a step to run before the action and a check to run after it. A failed
    // QCOMPARE inside a check leaves only that function, but the row is still marked as failed.
    void triggerAction_data()
    {
        QTest::addColumn<QString>("actionId");
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<Check>("check");
        const Prepare none = [](AppController&) {};
        // Compares the whole map, so a second signal of any counted kind fails the row. The name
        // is held as a bare pointer, which is fine for string literals, as they live as long as
        // the program.
        const auto onlySignal = [](const char* name) {
            return Check([name](AppController&, const QMap<QString, int>& counts) {
                QCOMPARE(counts, (QMap<QString, int>{{QString::fromLatin1(name), 1}}));
            });
        };
        // Looks at A and at P, so a move that leaves the linked audio behind fails.
        const auto startOfA = [](TimeUs expectedUs) {
            return Check([expectedUs](AppController& c, const QMap<QString, int>&) {
                QCOMPARE(clipAt(c, 0, 0).timelineStartUs, expectedUs);
                QCOMPARE(clipAt(c, 1, 0).timelineStartUs, expectedUs);
            });
        };

        QTest::newRow("newProject") << "newProject" << none << onlySignal("newProjectRequested");
        QTest::newRow("open") << "open" << none << onlySignal("openRequested");
        QTest::newRow("save") << "save" << none << onlySignal("saveRequested");
        // Looks up one count instead of comparing the map, so other signals may come with it.
        QTest::newRow("playPause") << "playPause" << none << Check([](AppController& c, const QMap<QString, int>& counts) {
            QVERIFY(c.playing());
            QCOMPARE(counts.value("playingChanged"), 1);
        });
        // P goes with A through the link: track 0 drops from 2 clips to 1, track 1 from 1 to 0.
        QTest::newRow("delete") << "delete" << none << Check([](AppController& c, const QMap<QString, int>&) {
            QCOMPARE(clipCount(c, 0), 1);
            QCOMPARE(clipCount(c, 1), 0);
        });
        // The preparation moves the pair by 1 s, from 5 s to 6 s; the undo must bring both back to
        // 5 s.
        QTest::newRow("undo") << "undo" << Prepare([](AppController& c) { c.nudgeSelection(1.0); })
                              << startOfA(5 * kSecond);
        QTest::newRow("redo") << "redo" << Prepare([](AppController& c) {
            c.nudgeSelection(1.0);
            c.undo();
        }) << startOfA(6 * kSecond);
        // Copying sends no counted signal, so the paste is what proves it: A and P are added,
        // giving 2 + 1 and 1 + 1 clips.
        QTest::newRow("copy") << "copy" << none << Check([](AppController& c, const QMap<QString, int>& counts) {
            QVERIFY(counts.isEmpty());
            c.pasteAtPlayhead();
            QCOMPARE(clipCount(c, 0), 3);
            QCOMPARE(clipCount(c, 1), 2);
        });
        // Cutting leaves 1 clip and 0 clips; pasting brings the pair back to 2 and 1.
        QTest::newRow("cut") << "cut" << none << Check([](AppController& c, const QMap<QString, int>&) {
            QCOMPARE(clipCount(c, 0), 1);
            c.pasteAtPlayhead();
            QCOMPARE(clipCount(c, 0), 2);
            QCOMPARE(clipCount(c, 1), 1);
        });
        QTest::newRow("paste") << "paste" << Prepare([](AppController& c) { c.copySelection(); })
                               << Check([](AppController& c, const QMap<QString, int>&) {
                                      QCOMPARE(clipCount(c, 0), 3);
                                      // The pasted audio clip, second on track 1, ends up as the
                                      // primary selection.
                                      QCOMPARE(primary(c), ClipRef({1, 1}));
                                  });
        // A ends at 7 s, but B occupies the track up to 9 s, so the copy lands there as the third
        // clip.
        QTest::newRow("duplicate") << "duplicate" << none << Check([](AppController& c, const QMap<QString, int>&) {
            QCOMPARE(clipCount(c, 0), 3);
            QCOMPARE(clipAt(c, 0, 2).timelineStartUs, 9 * kSecond);
        });
        // 6 s is the middle of both A and P, so each is cut in two and the right half of A starts
        // at 6 s.
        QTest::newRow("split") << "split" << Prepare([](AppController& c) { c.setPlayheadUs(6 * kSecond); })
                               << Check([](AppController& c, const QMap<QString, int>&) {
                                      QCOMPARE(clipCount(c, 0), 3);
                                      QCOMPARE(clipCount(c, 1), 2);
                                      QCOMPARE(clipAt(c, 0, 1).timelineStartUs, 6 * kSecond);
                                  });
        // Merging needs both neighbours selected, with A as the primary clip. The result lasts 2 s
        // + 2 s.
        QTest::newRow("merge") << "merge" << Prepare([](AppController& c) {
            Access::setSelection(c, {{0, 0}, {0, 1}}, 0, 0);
        }) << Check([](AppController& c, const QMap<QString, int>&) {
            QCOMPARE(clipCount(c, 0), 1);
            QCOMPARE(clipAt(c, 0, 0).timelineDurationUs, 4 * kSecond);
        });
        // A is told to keep its own sound quiet, and the separated sound joins P on track 1.
        QTest::newRow("separateAudio") << "separateAudio" << none << Check([](AppController& c, const QMap<QString, int>&) {
            QVERIFY(clipAt(c, 0, 0).suppressEmbeddedAudio);
            QCOMPARE(clipCount(c, 1), 2);
        });
        QTest::newRow("unlink") << "unlink" << none << Check([](AppController& c, const QMap<QString, int>&) {
            QCOMPARE(clipAt(c, 0, 0).linkId, QString());
            QCOMPARE(clipAt(c, 1, 0).linkId, QString());
        });
        QTest::newRow("clearSelection") << "clearSelection" << none << Check([](AppController& c, const QMap<QString, int>&) {
            QCOMPARE(c.selection(), QVariantList());
            QCOMPARE(primary(c), ClipRef({-1, -1}));
        });
        QTest::newRow("selectAll") << "selectAll" << none << Check([](AppController& c, const QMap<QString, int>&) {
            QCOMPARE(c.selection().size(), 3);
        });
        // The step is 0.1 s: 5,000,000 less 100,000 microseconds is 4,900,000.
        QTest::newRow("nudgeLeft") << "nudgeLeft" << none << startOfA(4900000);
        QTest::newRow("nudgeRight") << "nudgeRight" << none << startOfA(5100000);
        // This class does not clear the settings between rows, so the switch is set to off first;
        // otherwise a stored value could turn the toggle round.
        QTest::newRow("toggleGuides") << "toggleGuides" << Prepare([](AppController& c) { c.setGuidesEnabled(false); })
                                      << Check([](AppController& c, const QMap<QString, int>& counts) {
                                             QVERIFY(c.guidesEnabled());
                                             QCOMPARE(counts, (QMap<QString, int>{{"guidesChanged", 1}}));
                                         });
        // Used for ids that match no action: case counts, and an empty id is ignored as well.
        const Check nothing = [](AppController& c, const QMap<QString, int>& counts) {
            QVERIFY(counts.isEmpty());
            QCOMPARE(clipAt(c, 0, 0).timelineStartUs, 5 * kSecond);
        };
        QTest::newRow("lower case") << "nudgeleft" << none << nothing;
        QTest::newRow("capitalised") << "NudgeLeft" << none << nothing;
        QTest::newRow("empty") << "" << none << nothing;
    }

    void triggerAction()
    {
        QFETCH(QString, actionId);
        QFETCH(Prepare, prepare);
        QFETCH(Check, check);
        auto controller = fixture.make();
        AppController& c = *controller;
        // Keeps the expected positions plain sums, such as 5 s + 0.1 s.
        c.setSnapEnabled(false);
        buildTimeline(c);
        prepare(c);
        // Created after building and preparing, so that their signals are not counted. take() is
        // evaluated before the check runs, so a paste inside the check does not show up either.
        ControllerSignalCounts counts(c);

        c.triggerAction(actionId);
        check(c, counts.take());
    }

    // Only the sign of side matters: 5 acts like 1, and -3 like -1. The hot spot mirrors within
    // the 22 pixel width, 7 from one edge or 21 - 7 = 14 for the other, and lies at half the
    // height.
    void trimCursorShape_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("hotSpot");
        QTest::newRow("right, default height") << 1 << 0 << QSize(22, 28) << QPoint(7, 14);
        QTest::newRow("right, 40") << 5 << 40 << QSize(22, 40) << QPoint(7, 20);
        // 41 / 2 is 20.5, which gives 21.
        QTest::newRow("left, 41: half rounds up") << -1 << 41 << QSize(22, 41) << QPoint(14, 21);
        QTest::newRow("at least 18") << 1 << 10 << QSize(22, 18) << QPoint(7, 9);
        QTest::newRow("at most 160") << -3 << 400 << QSize(22, 160) << QPoint(14, 80);
        // Zero and negative heights are replaced by 28 rather than raised to the minimum of 18,
        // which applies to small positive ones such as 10.
        QTest::newRow("negative height draws 28") << 1 << -5 << QSize(22, 28) << QPoint(7, 14);
    }

    void trimCursorShape()
    {
        QFETCH(int, side);
        QFETCH(int, height);
        QFETCH(QSize, size);
        QFETCH(QPoint, hotSpot);
        auto controller = fixture.make();
        controller->setTimelineTrimCursor(side, height);
        // overrideCursor() is null when the stack is empty, so this guards the two lines below.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->pixmap().size(), size);
        QCOMPARE(QGuiApplication::overrideCursor()->hotSpot(), hotSpot);
        // The same request again must not push a second entry, or the pop below would count 2.
        controller->setTimelineTrimCursor(side, height);
        QCOMPARE(popOverrideCursors(), 1);
    }

    void trimCursorStack()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        // Side 0 means no handle. With nothing shown it must leave the stack alone.
        c.setTimelineTrimCursor(0);
        QVERIFY(!QGuiApplication::overrideCursor());

        c.setTimelineTrimCursor(1);
        c.setTimelineTrimCursor(1);
        c.setTimelineTrimCursor(1, 40); // a new height replaces the pointer
        QCOMPARE(QGuiApplication::overrideCursor()->pixmap().height(), 40);
        c.setTimelineTrimCursor(-1, 40); // so does the other handle
        QCOMPARE(QGuiApplication::overrideCursor()->hotSpot(), QPoint(14, 20));
        // One release is enough after four requests, so replacing a pointer never stacked a new
        // one on the old. The height plays no part here.
        c.setTimelineTrimCursor(0, 40);
        QVERIFY(!QGuiApplication::overrideCursor());

        // Pointers that others set stay; destroying the controller removes only its own.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The controller's pointer now lies on top of the wait cursor, which must survive
        // underneath.
        c.setTimelineTrimCursor(-1, 30);
        QCOMPARE(QGuiApplication::overrideCursor()->pixmap().height(), 30);
        controller.reset();
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // A count of 1 shows that the wait cursor alone was left, and empties the stack for the
        // next test.
        QCOMPARE(popOverrideCursors(), 1);
    }

    void trimCursorPixels()
    {
        auto controller = fixture.make();
        controller->setTimelineTrimCursor(1, 40);
        // ARGB32 is not premultiplied, so a half-transparent white pixel still reads as white;
        // premultiplied colours would be darkened by their alpha and fail the halo test.
        const QImage image = QGuiApplication::overrideCursor()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        // Row 3 lies near the top, far from the arrow at mid-height 20, so it crosses only the
        // bar.
        const auto dark = [&](int x) {
            const QColor pixel = image.pixelColor(x, 3);
            return pixel.alpha() == 255 && pixel.red() < 100 && pixel.green() < 100 && pixel.blue() < 100;
        };
        const auto whiteHalo = [&](int x) {
            const QColor pixel = image.pixelColor(x, 3);
            return pixel.alpha() > 0 && pixel.alpha() < 255 && pixel.red() > 200 && pixel.green() > 200
                && pixel.blue() > 200;
        };
        // From left to right, columns 4 to 9 must be clear, halo, dark, dark, halo, clear. The hot
        // spot at x = 7 thus falls on the bar itself.
        QVERIFY(dark(6));
        QVERIFY(dark(7));
        QVERIFY(whiteHalo(5));
        QVERIFY(whiteHalo(8));
        QCOMPARE(image.pixelColor(4, 3).alpha(), 0);
        QCOMPARE(image.pixelColor(9, 3).alpha(), 0);
        // The arrow points left into the clip: dark near its tip at mid-height, nothing right of the bar.
        QCOMPARE(image.pixelColor(15, 20).alpha(), 0);
        QVERIFY(image.pixelColor(4, 20).alpha() == 255 && image.pixelColor(4, 20).red() < 100);
        QCOMPARE(popOverrideCursors(), 1);
    }
};

// The application object it creates is needed here for more than the event loop: pixmaps and
// override cursors require a GUI application.
QTEST_MAIN(TestAppControllerShortcutActions)
#include "tst_appcontroller_shortcutactions.moc"
