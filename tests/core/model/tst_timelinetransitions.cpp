/*
 * Checks how transitions are kept in step with the clips they join: created, resized and dropped
 * as clips overlap or part, fitted to the clip lengths, and kept while their clips are pulled
 * apart. The tests build a project whose first track holds a few clips, run one function on it and
 * compare the transitions or clip starts left behind. Qt Test fills a table from each slot ending
 * in `_data` and runs its namesake once per row, so slot and column names must stay matched.
 */
#include "model/TimelineTransitions.h"

#include "model/Transition.h"

#include <QtTest>

using namespace ornik;

namespace {

constexpr TimeUs kSecond = 1000000;

Clip clipOf(const QString& id, TimeUs startUs, TimeUs durationUs)
{
    Clip clip;
    clip.id = id;
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcOutUs = durationUs;
    return clip;
}

// The `t-` prefix matters: overlapSync() uses it to tell a transition supplied by the test from
// one that syncOverlapTransitions() created.
Transition transitionOf(const QString& from, const QString& to, TimeUs durationUs, const QString& kind = "crossfade")
{
    Transition t;
    t.id = QStringLiteral("t-%1-%2").arg(from, to);
    t.fromClipId = from;
    t.toClipId = to;
    t.kind = kind;
    t.durationUs = durationUs;
    return t;
}

// One track of the given type holding the clips, listed in the order given.
Project projectWith(TrackType type, const QList<Clip>& clips, const QList<Transition>& transitions = {})
{
    Project project;
    project.tracks[0].type = type;
    project.tracks[0].clips = clips;
    project.tracks[0].transitions = transitions;
    return project;
}

// "from>to:duration kind" per transition, in list order.
QStringList describe(const Track& track)
{
    QStringList out;
    for (const Transition& t : track.transitions)
        out << QStringLiteral("%1>%2:%3 %4").arg(t.fromClipId, t.toClipId).arg(t.durationUs).arg(t.kind);
    return out;
}

} // namespace

class TestTimelineTransitions : public QObject
{
    Q_OBJECT

private slots:
    void overlapSync_data()
    {
        QTest::addColumn<int>("trackType");
        QTest::addColumn<QList<Clip>>("clips");
        QTest::addColumn<QList<Transition>>("transitions");
        QTest::addColumn<QStringList>("expected");
        const int video = int(TrackType::Video);
        // b is listed before a, so these rows also need the clips ordered by start. b starts at
        // 950000 and a ends at 1000000, which leaves exactly 50000, the shortest overlap that
        // earns a transition.
        const QList<Clip> overlap50ms = { clipOf("b", kSecond - 50000, kSecond), clipOf("a", 0, kSecond) };
        QTest::newRow("50 ms adds a crossfade") << video << overlap50ms << QList<Transition>{}
                                                << QStringList{ "a>b:50000 crossfade" };
        QTest::newRow("49.999 ms adds none")
            << video << QList<Clip>{ clipOf("a", 0, kSecond), clipOf("b", kSecond - 49999, kSecond) }
            << QList<Transition>{} << QStringList{};
        // The unusual kind and the parameter show that the existing entry is edited, not replaced:
        // only its duration changes, from 50000 to 80000.
        Transition wipe = transitionOf("a", "b", 50000, "wipe");
        wipe.parameters.insert("softness", 0.3);
        QTest::newRow("widened overlap resizes the existing one")
            << video << QList<Clip>{ clipOf("a", 0, kSecond), clipOf("b", kSecond - 80000, kSecond) }
            << QList<Transition>{ wipe } << QStringList{ "a>b:80000 wipe" };
        // With no overlap to measure, the stored 500000 is left as it is.
        QTest::newRow("1 ms gap keeps it")
            << video << QList<Clip>{ clipOf("a", 0, kSecond), clipOf("b", kSecond + 1000, kSecond) }
            << QList<Transition>{ transitionOf("a", "b", 500000) } << QStringList{ "a>b:500000 crossfade" };
        QTest::newRow("2 ms gap removes it")
            << video << QList<Clip>{ clipOf("a", 0, kSecond), clipOf("b", kSecond + 2000, kSecond) }
            << QList<Transition>{ transitionOf("a", "b", 500000) } << QStringList{};
        QTest::newRow("deleted clip removes it") << video << QList<Clip>{ clipOf("a", 0, kSecond) }
                                                 << QList<Transition>{ transitionOf("a", "b", 500000) }
                                                 << QStringList{};
        QTest::newRow("shape track like video") << int(TrackType::Shape) << overlap50ms << QList<Transition>{}
                                                << QStringList{ "a>b:50000 crossfade" };
        // On these types the sync neither adds nor removes: the 50 ms overlap gains nothing, and a
        // transition naming absent clips survives.
        for (TrackType type : { TrackType::Audio, TrackType::Text, TrackType::Subtitle }) {
            QTest::addRow("%s track untouched", qPrintable(trackTypeToString(type)))
                << int(type) << overlap50ms << QList<Transition>{ transitionOf("x", "gone", 500000) }
                << QStringList{ "x>gone:500000 crossfade" };
        }
        // By start the clips are A 0-10 s, B 2-5 s and C 4-10 s. The overlap is the left clip's
        // end minus the right one's start, so A and B give 10 - 2 = 8 s although B lasts only 3 s.
        // A also overlaps C, but they are not neighbours.
        QTest::newRow("only neighbours in start order")
            << video
            << QList<Clip>{ clipOf("C", 4 * kSecond, 6 * kSecond), clipOf("A", 0, 10 * kSecond),
                            clipOf("B", 2 * kSecond, 3 * kSecond) }
            << QList<Transition>{} << QStringList{ "A>B:8000000 crossfade", "B>C:1000000 crossfade" };
        // a ends at 1 s and b starts at 0, hence 1000000. Taken the other way round the pair would
        // give b>a with 2000000.
        QTest::newRow("equal starts ordered by id")
            << video << QList<Clip>{ clipOf("b", 0, 2 * kSecond), clipOf("a", 0, kSecond) } << QList<Transition>{}
            << QStringList{ "a>b:1000000 crossfade" };
    }
    void overlapSync()
    {
        QFETCH(int, trackType);
        QFETCH(QList<Clip>, clips);
        QFETCH(QList<Transition>, transitions);
        QFETCH(QStringList, expected);
        Project project = projectWith(TrackType(trackType), clips, transitions);
        syncOverlapTransitions(project);
        const Track& track = project.tracks.at(0);
        QCOMPARE(describe(track), expected);
        // The compared strings hold neither ids nor parameters, so those are checked here. A
        // created transition has a lowercase id of 36 characters, the length of a UUID without
        // braces.
        for (const Transition& t : track.transitions) {
            if (t.kind == QLatin1String("wipe")) {
                QCOMPARE(t.parameters.value("softness").toDouble(), 0.3);
            } else if (!t.id.startsWith(QLatin1String("t-"))) {
                QCOMPARE(t.id.size(), 36);
                QCOMPARE(t.id, t.id.toLower());
                QVERIFY(t.parameters.isEmpty());
            }
        }
        syncOverlapTransitions(project);
        QCOMPARE(describe(project.tracks.at(0)), expected);
    }

    void transitionDurations_data()
    {
        QTest::addColumn<QList<Clip>>("clips");
        QTest::addColumn<TimeUs>("asked");
        QTest::addColumn<TimeUs>("added");
        QTest::addColumn<TimeUs>("set");
        QTest::addColumn<TimeUs>("rightStart");
        // a ends at 1 s and b starts at 0.5 s. Adding takes that overlap of 500000 whatever was
        // asked. Setting 5 s is cut to the shorter clip less 50000, which is 950000, and b moves
        // to 1000000 - 950000 = 50000.
        const QList<Clip> shortAndLong = {clipOf("a", 0, kSecond), clipOf("b", kSecond / 2, 10 * kSecond)};
        QTest::newRow("overlap: added as the overlap, set fitted and the right clip moved")
            << shortAndLong << 5 * kSecond << kSecond / 2 << TimeUs(950000) << TimeUs(50000);
        QTest::newRow("overlap: asked below 100 ms")
            << shortAndLong << TimeUs(0) << kSecond / 2 << TimeUs(100000) << TimeUs(900000);
        // The shorter clip less 50000 would leave 70000, but the minimum of 100000 wins, so b
        // moves to 120000 - 100000 = 20000.
        QTest::newRow("two 120 ms clips overlapping take 100 ms")
            << QList<Clip>{clipOf("a", 0, 120000), clipOf("b", 60000, 120000)} << kSecond << TimeUs(60000)
            << TimeUs(100000) << TimeUs(20000);
        QTest::newRow("touching: fitted, nothing moves")
            << QList<Clip>{clipOf("a", 0, kSecond), clipOf("b", kSecond, 10 * kSecond)} << 5 * kSecond
            << TimeUs(950000) << TimeUs(950000) << kSecond;
        QTest::newRow("touching: 50 ms gives 100 ms")
            << QList<Clip>{clipOf("a", 0, kSecond), clipOf("b", kSecond, kSecond)} << TimeUs(50000)
            << TimeUs(100000) << TimeUs(100000) << kSecond;
        // -1 fills the columns that transitionDurations() skips when there is only one clip. It is
        // wrapped in TimeUs because Qt Test rejects a value whose type differs from its column's.
        QTest::newRow("a clip missing: the asked duration, unfitted")
            << QList<Clip>{clipOf("a", 0, kSecond)} << 5 * kSecond << TimeUs(-1) << 5 * kSecond << TimeUs(-1);
    }
    void transitionDurations()
    {
        QFETCH(QList<Clip>, clips);
        QFETCH(TimeUs, asked);
        QFETCH(TimeUs, added);
        QFETCH(TimeUs, set);
        QFETCH(TimeUs, rightStart);
        if (clips.size() == 2)
            QCOMPARE(addedTransitionUs(clips.at(0), clips.at(1), asked), added);
        Project project = projectWith(TrackType::Video, clips, {transitionOf("a", "b", 500000)});
        Track& track = project.tracks[0];
        setTransitionDurationUs(track, 0, asked);
        QCOMPARE(track.transitions.at(0).durationUs, set);
        QCOMPARE(track.clips.at(0).timelineStartUs, TimeUs(0));
        if (clips.size() == 2)
            QCOMPARE(track.clips.at(1).timelineStartUs, rightStart);
    }

    void separateTransitionClips_data()
    {
        QTest::addColumn<QList<Clip>>("clips");
        QTest::addColumn<QList<TimeUs>>("starts");
        // Starts are expected in list order, not time order: b comes first and moves from 2 s to 3
        // s without the list being sorted again.
        QTest::newRow("overlap of 1 s: the right clip starts at the left end")
            << QList<Clip>{clipOf("b", 2 * kSecond, 3 * kSecond), clipOf("a", 0, 3 * kSecond)}
            << QList<TimeUs>{3 * kSecond, 0};
        QTest::newRow("touching: nothing moves")
            << QList<Clip>{clipOf("a", 0, kSecond), clipOf("b", kSecond, kSecond)} << QList<TimeUs>{0, kSecond};
        QTest::newRow("right clip gone") << QList<Clip>{clipOf("a", 0, kSecond)} << QList<TimeUs>{0};
    }
    void separateTransitionClips()
    {
        QFETCH(QList<Clip>, clips);
        QFETCH(QList<TimeUs>, starts);
        Project project = projectWith(TrackType::Video, clips, {transitionOf("a", "b", 500000)});
        Track& track = project.tracks[0];
        // The qualified name is needed, since inside the class the plain one finds this slot
        // instead of the free function.
        ornik::separateTransitionClips(track, track.transitions.at(0));
        QList<TimeUs> after;
        for (const Clip& clip : track.clips)
            after << clip.timelineStartUs;
        QCOMPARE(after, starts);
        // Separating only moves clips; the transition stays on the track, even when its right clip
        // is gone.
        QCOMPARE(track.transitions.size(), 1);
    }
};

QTEST_APPLESS_MAIN(TestTimelineTransitions)
#include "tst_timelinetransitions.moc"
