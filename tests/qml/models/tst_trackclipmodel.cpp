// The track clip model applies a new clip list or window by rows: kept clips keep their rows and
// announce only the roles that changed, others are inserted or removed; nothing is reset.

#include "models/TimelineTrackModel.h"
#include "models/TrackClipModel.h"

#include <QCoreApplication>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

QVariantMap clip(const QString& id, double start, double duration, const QString& name = QStringLiteral("Clip"))
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("start"), start},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("name"), name},
            {QStringLiteral("keyframes"), QVariantMap{{QStringLiteral("opacity"), 1}}}};
}

// `count` clips of 2 s, one after the other from 0 s, named c0, c1, ...
QVariantList clipsInARow(int count)
{
    QVariantList clips;
    for (int i = 0; i < count; ++i)
        clips.append(clip(QStringLiteral("c%1").arg(i), i * 2.0, 2));
    return clips;
}

QList<int> clipIndices(const TrackClipModel& model)
{
    QList<int> rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.data(model.index(row), TrackClipModel::ClipIndexRole).toInt());
    return rows;
}

QList<int> parkedIndices(const TrackClipModel& model)
{
    QList<int> parked;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row), TrackClipModel::ParkedRole).toBool())
            parked.append(model.data(model.index(row), TrackClipModel::ClipIndexRole).toInt());
    }
    return parked;
}

// The roles of every dataChanged the spy saw.
QSet<int> changedRoles(const QSignalSpy& spy)
{
    QSet<int> roles;
    for (const QList<QVariant>& arguments : spy) {
        for (const int role : arguments.at(2).value<QList<int>>())
            roles.insert(role);
    }
    return roles;
}

struct Spies
{
    explicit Spies(TrackClipModel& model)
        : inserted(&model, &QAbstractItemModel::rowsInserted)
        , removed(&model, &QAbstractItemModel::rowsRemoved)
        , changed(&model, &QAbstractItemModel::dataChanged)
        , reset(&model, &QAbstractItemModel::modelReset)
    {
    }
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy changed;
    QSignalSpy reset;
};

} // namespace

class TrackClipModelTest : public QObject
{
    Q_OBJECT

private slots:
    void editsApplyByRow()
    {
        TrackClipModel model;
        const QVariantList three{clip("a", 0, 2), clip("b", 2, 2), clip("c", 4, 2)};
        model.setClips(three);
        QCOMPARE(clipIndices(model), QList<int>({0, 1, 2}));

        // The same list again: nothing at all.
        {
            Spies spies(model);
            model.setClips(three);
            QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.changed.count() + spies.reset.count(), 0);
        }
        // One clip renamed: its row announces its data and the row of the clip it partners its
        // partner's data, nothing else; a keyframe edit, which items do not draw, announces nothing.
        {
            Spies spies(model);
            model.setClips({clip("a", 0, 2), clip("b", 2, 2, "Renamed"), clip("c", 4, 2)});
            QCOMPARE(spies.changed.count(), 2);
            QCOMPARE(spies.changed.at(0).at(0).toModelIndex().row(), 0);
            QCOMPARE(spies.changed.at(0).at(2).value<QList<int>>(), QList<int>({TrackClipModel::PartnerDataRole}));
            QCOMPARE(spies.changed.at(1).at(0).toModelIndex().row(), 1);
            QCOMPARE(spies.changed.at(1).at(2).value<QList<int>>(), QList<int>({TrackClipModel::ClipDataRole}));
            QVariantMap edited = clip("c", 4, 2);
            edited.insert(QStringLiteral("keyframes"), QVariantMap{{QStringLiteral("opacity"), 0.5}});
            spies.changed.clear();
            model.setClips({clip("a", 0, 2), clip("b", 2, 2, "Renamed"), edited});
            QCOMPARE(spies.changed.count(), 0);
            QCOMPARE(model.clipAt(2), edited);
        }
        // A clip deleted from the middle: one row removed, the next row now names clip 1.
        {
            Spies spies(model);
            model.setClips({clip("a", 0, 2), clip("c", 4, 2)});
            QCOMPARE(spies.reset.count(), 0);
            QCOMPARE(spies.removed.count(), 1);
            QCOMPARE(spies.removed.at(0).at(1).toInt(), 1);
            QCOMPARE(spies.inserted.count(), 0);
            QCOMPARE(clipIndices(model), QList<int>({0, 1}));
            QCOMPARE(model.data(model.index(1), TrackClipModel::ClipDataRole).value<ClipShown>().id, QString("c"));
        }
        // A clip added back in the middle: one row inserted there.
        {
            Spies spies(model);
            model.setClips({clip("a", 0, 2), clip("n", 2, 2), clip("c", 4, 2)});
            QCOMPARE(spies.inserted.count(), 1);
            QCOMPARE(spies.inserted.at(0).at(1).toInt(), 1);
            QCOMPARE(spies.removed.count(), 0);
        }
    }

    // A row's clipData holds the values items draw and the effects' labels; a field the map lacks
    // keeps its default.
    void clipDataHoldsWhatItemsDraw()
    {
        QVariantMap full = clip("v", 1.5, 4, "Beach");
        full.insert(QStringLiteral("kind"), QStringLiteral("video"));
        full.insert(QStringLiteral("path"), QStringLiteral("/media/beach.mp4"));
        full.insert(QStringLiteral("inPoint"), 2.0);
        full.insert(QStringLiteral("outPoint"), 6.0);
        full.insert(QStringLiteral("sourceDuration"), 30.0);
        full.insert(QStringLiteral("fadeIn"), 0.5);
        full.insert(QStringLiteral("fadeOut"), 0.25);
        full.insert(QStringLiteral("filmstripPath"), QStringLiteral("/cache/beach.jpg"));
        full.insert(QStringLiteral("textContent"), QStringLiteral("Hello"));
        full.insert(QStringLiteral("linked"), true);
        full.insert(QStringLiteral("effects"),
                    QVariantList{QVariantMap{{QStringLiteral("label"), QStringLiteral("Blur")},
                                             {QStringLiteral("params"), QVariantMap{{QStringLiteral("radius"), 4}}}}});
        TrackClipModel model;
        model.setClips({full, QVariantMap{{QStringLiteral("id"), QStringLiteral("bare")}}});
        const auto shown = [&](int row) { return model.data(model.index(row), TrackClipModel::ClipDataRole).value<ClipShown>(); };
        const ClipShown v = shown(0);
        QCOMPARE(v.id, QStringLiteral("v"));
        QCOMPARE(v.name, QStringLiteral("Beach"));
        QCOMPARE(v.kind, QStringLiteral("video"));
        QCOMPARE(v.path, QStringLiteral("/media/beach.mp4"));
        QCOMPARE(QList<double>({v.start, v.duration, v.inPoint, v.outPoint, v.sourceDuration, v.fadeIn, v.fadeOut}),
                 QList<double>({1.5, 4, 2, 6, 30, 0.5, 0.25}));
        QCOMPARE(v.filmstripPath, QStringLiteral("/cache/beach.jpg"));
        QCOMPARE(v.textContent, QStringLiteral("Hello"));
        QVERIFY(v.linked);
        QCOMPARE(v.effects, QVariantList({QVariantMap{{QStringLiteral("label"), QStringLiteral("Blur")}}}));
        ClipShown bare;
        bare.id = QStringLiteral("bare");
        QVERIFY(shown(1) == bare);
    }

    void windowHoldsTheClipsNearTheView()
    {
        TrackClipModel model;
        QVariantList clips = clipsInARow(10);
        model.setClips(clips);
        model.setWindowStart(5);
        model.setWindowEnd(9);
        QCOMPARE(clipIndices(model), QList<int>({2, 3, 4}));
        QCOMPARE(model.clipCount(), 10);

        // Moving on removes rows behind and inserts rows ahead; the rows in between stay.
        Spies spies(model);
        model.setWindowStart(7);
        model.setWindowEnd(11);
        QCOMPARE(clipIndices(model), QList<int>({3, 4, 5}));
        QCOMPARE(spies.removed.count(), 1);
        QCOMPARE(spies.inserted.count(), 1);
        QCOMPARE(spies.changed.count(), 0);

        // A pinned clip stays wherever the window is; lookups see every clip.
        model.setPinnedClip(9);
        QCOMPARE(clipIndices(model), QList<int>({3, 4, 5, 9}));
        QCOMPARE(model.clipIndexAt(19.5), 9);
        QCOMPARE(model.clipsTouching(0, 2), QVariantList({0, 1}));
    }

    void reusedRowsTakeTheClipsThatCome()
    {
        TrackClipModel model;
        model.setReuseRows(true);
        QVariantList clips = clipsInARow(10);
        model.setClips(clips);
        model.setWindow(5, 9);
        QCOMPARE(clipIndices(model), QList<int>({2, 3, 4}));

        // Two leave behind, two come ahead: the same rows, moved, with every role announced.
        Spies spies(model);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        model.setWindow(9, 13);
        QCOMPARE(clipIndices(model), QList<int>({4, 5, 6}));
        QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.reset.count(), 0);
        QCOMPARE(moved.count(), 2);
        QCOMPARE(spies.changed.count(), 2);
        for (const QList<QVariant>& change : spies.changed)
            QCOMPARE(change.at(2).value<QList<int>>(), QList<int>({TrackClipModel::ClipIndexRole, TrackClipModel::ClipDataRole,
                                                                   TrackClipModel::PartnerIndexRole,
                                                                   TrackClipModel::PartnerDataRole,
                                                                   TrackClipModel::CutSpanRole}));
        QCOMPARE(model.data(model.index(2), TrackClipModel::ClipDataRole).value<ClipShown>().id, QString("c6"));
        QCOMPARE(model.data(model.index(1), TrackClipModel::PartnerIndexRole).toInt(), 6);

        // Backwards, wider and narrower: moves for what can be reused, inserts and removes for the rest.
        const QList<QPair<double, double>> windows{{1, 7}, {0, 3}, {6, 19.5}, {11, 11}};
        const QList<QList<int>> expected{{0, 1, 2, 3}, {0, 1}, {2, 3, 4, 5, 6, 7, 8, 9}, {5}};
        for (int i = 0; i < windows.size(); ++i) {
            model.setWindow(windows.at(i).first, windows.at(i).second);
            QCOMPARE(clipIndices(model), expected.at(i));
            QCOMPARE(model.count(), expected.at(i).size());
        }
        // An edit of the clip list still removes: the shown clip deleted, the next one outside.
        Spies edit(model);
        QSignalSpy editMoves(&model, &QAbstractItemModel::rowsMoved);
        model.setClips(clips.mid(0, 5) + clips.mid(6));
        QCOMPARE(edit.removed.count(), 1);
        QCOMPARE(editMoves.count(), 0);
        QCOMPARE(clipIndices(model), QList<int>());
    }

    void partnersFollowTheControllersRule_data()
    {
        QTest::addColumn<QVariantList>("clips");
        QTest::addColumn<QList<int>>("partners");
        // The cut after each clip: the overlap with its partner, else half a second around its end.
        QTest::addColumn<QList<QPointF>>("cuts");
        QTest::newRow("touching") << QVariantList{clip("a", 0, 2), clip("b", 2, 2)} << QList<int>{1, -1}
                                  << QList<QPointF>{{1.75, 2.25}, {}};
        QTest::newRow("gap of 1 ms") << QVariantList{clip("a", 0, 2), clip("b", 2.001, 2)} << QList<int>{1, -1}
                                     << QList<QPointF>{{1.75, 2.25}, {}};
        QTest::newRow("gap of 1.1 ms") << QVariantList{clip("a", 0, 2), clip("b", 2.0011, 2)} << QList<int>{-1, -1}
                                       << QList<QPointF>{{}, {}};
        QTest::newRow("earliest start, lowest index")
            << QVariantList{clip("a", 0, 4), clip("b", 3, 2), clip("c", 2, 4), clip("d", 2, 1)} << QList<int>{2, -1, 3, 2}
            << QList<QPointF>{{2, 4}, {}, {2, 6}, {2, 3}};
    }

    void partnersFollowTheControllersRule()
    {
        QFETCH(QVariantList, clips);
        QFETCH(QList<int>, partners);
        QFETCH(QList<QPointF>, cuts);
        TrackClipModel model;
        model.setClips(clips);
        for (int i = 0; i < partners.size(); ++i)
            QCOMPARE(model.partnerOf(i), partners.at(i));
        QCOMPARE(model.rowCount(), int(cuts.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex at = model.index(row);
            const int clipIndex = at.data(TrackClipModel::ClipIndexRole).toInt();
            QCOMPARE(at.data(TrackClipModel::CutSpanRole).toPointF(), cuts.at(clipIndex));
        }
    }

    // A partner that moves changes the cut, and its row says so.
    void cutFollowsThePartner()
    {
        TrackClipModel model;
        model.setClips({clip("a", 0, 2), clip("b", 2, 2)});
        Spies spies(model);
        model.setClips({clip("a", 0, 2), clip("b", 1.5, 2)});
        QCOMPARE(spies.changed.count(), 2);
        QCOMPARE(spies.changed.at(0).at(0).toModelIndex().row(), 0);
        QVERIFY(spies.changed.at(0).at(2).value<QList<int>>().contains(TrackClipModel::CutSpanRole));
        QCOMPARE(model.index(0).data(TrackClipModel::CutSpanRole).toPointF(), QPointF(1.5, 2));
    }

    void tracksKeepTheirClipModels()
    {
        TimelineTrackModel tracks;
        const QVariantMap video{{"type", "video"}, {"heightScale", 1.0}, {"clips", QVariantList{clip("a", 0, 2)}}};
        const QVariantMap audio{{"type", "audio"}, {"heightScale", 1.5}, {"clips", QVariantList{}}};
        tracks.setTracks({video, audio});
        TrackClipModel* first = tracks.clipModel(0);
        QVERIFY(first);
        QCOMPARE(tracks.types(), QStringList({"video", "audio"}));
        QVERIFY(tracks.hasClips());

        QSignalSpy changed(&tracks, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&tracks, &QAbstractItemModel::modelReset);
        QVariantMap muted = audio;
        muted.insert("muted", true);
        tracks.setTracks({video, muted});
        QCOMPARE(tracks.clipModel(0), first);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>({TimelineTrackModel::MutedRole}));

        tracks.setTracks({audio});
        QCOMPARE(tracks.count(), 1);
        QVERIFY(!tracks.hasClips());
        QCOMPARE(tracks.clipModel(1), nullptr);
    }

    // Many clips coming at once get their rows over later turns (none in the change's own), those in
    // view on every track first.
    void manyClipsComeOverSeveralTurns()
    {
        QVariantList clips = clipsInARow(20);
        const QVariantMap video{{"type", "video"}, {"clips", clips}};
        TimelineTrackModel tracks;
        tracks.setClipWindow(QPointF(0, 30));
        tracks.setViewWindow(QPointF(10.5, 20));
        tracks.setTracks({video, video});
        QSignalSpy reset(tracks.clipModel(0), &QAbstractItemModel::modelReset);
        const auto rowsOf = [&](int track) { return clipIndices(*tracks.clipModel(track)); };
        const auto total = [&] { return rowsOf(0).size() + rowsOf(1).size(); };
        const auto inView = [](int clip) { return clip >= 5 && clip <= 10; };
        QCOMPARE(tracks.clipModel(0)->clipCount(), 20);
        QCOMPARE(total(), 0);
        QCOMPARE(tracks.clipModel(0)->stripSpans().size(), 3 * 20);
        int turns = 0;
        while (tracks.clipModel(0)->heldBack() + tracks.clipModel(1)->heldBack() > 0 && turns < 100) {
            const QList<int> all = rowsOf(0) + rowsOf(1);
            const bool marginShown = std::any_of(all.cbegin(), all.cend(), [&](int c) { return !inView(c); });
            if (marginShown) {
                QVERIFY2(std::count_if(all.cbegin(), all.cend(), inView) == 12, "the view fills before the margins");
            }
            const int before = int(total());
            QCoreApplication::processEvents();
            QVERIFY(total() > before);
            ++turns;
        }
        QVERIFY(turns >= 2);
        QList<int> window;
        for (int i = 0; i < 16; ++i)
            window.append(i);
        QCOMPARE(rowsOf(0), window);
        QCOMPARE(rowsOf(1), window);
        QCOMPARE(reset.count(), 0);

        // A change bringing few clips applies at once.
        clips.insert(3, clip(QStringLiteral("n"), 5, 1));
        tracks.setTracks({QVariantMap{{"type", "video"}, {"clips", clips}}, video});
        QCOMPARE(tracks.clipModel(0)->heldBack(), 0);
        QCOMPARE(tracks.clipModel(0)->count(), 17);

        // Zoomed out past the row minimum every row goes at once; zoomed in again, the rows come back
        // over several turns, as for a new window.
        tracks.setRowMinDuration(3);
        QCOMPARE(total(), 0);
        QCOMPARE(tracks.clipModel(0)->stripSpans().size(), 3 * 21);
        tracks.setRowMinDuration(0.5);
        QVERIFY(total() < 33);
        QVERIFY(tracks.clipModel(0)->heldBack() + tracks.clipModel(1)->heldBack() > 0);
        QTRY_COMPARE(total(), 33);
    }

    // While a zoom goes on (row minimum after row minimum), clips that come get no row, not even a
    // reused one, except the pinned clip; once the zoom rests they come over later turns.
    void zoomHoldsNewRowsUntilItRests()
    {
        QVariantList clips;
        for (int i = 0; i < 20; ++i)
            clips.append(clip(QStringLiteral("c%1").arg(i), i * 2.0, i % 2 == 0 ? 2 : 0.5));
        TimelineTrackModel tracks;
        tracks.setClipWindow(QPointF(0, 9.5));
        tracks.setRowMinDuration(0.25); // the view's first row minimum holds nothing
        tracks.setTracks({QVariantMap{{"type", "video"}, {"clips", clips}}});
        TrackClipModel* model = tracks.clipModel(0);
        QTRY_COMPARE(model->count(), 5);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);

        tracks.setRowMinDuration(1); // zoomed out: the short clips leave, their rows parked
        QCOMPARE(clipIndices(*model), QList<int>({0, 1, 2, 3, 4}));
        QCOMPARE(parkedIndices(*model), QList<int>({1, 3}));
        QCOMPARE(model->stripSpans(), QList<qreal>({2, 2.5, 1, 6, 6.5, 3}) + model->stripSpans().mid(6));
        tracks.setClipWindow(QPointF(0, 30)); // and more clips come into the window
        tracks.setPinnedTrack(0);
        tracks.setPinnedClip(12);
        QCOMPARE(clipIndices(*model), QList<int>({0, 1, 2, 3, 4, 12}));
        QCOMPARE(removed.count(), 0); // a zoom step removes no row
        QCOMPARE(changedRoles(changed), QSet<int>({TrackClipModel::ParkedRole})); // nor gives one another clip
        QVERIFY(model->heldBack() > 0);
        QTest::qWait(60);
        tracks.setRowMinDuration(0.9); // the zoom goes on
        QTest::qWait(110);
        QCoreApplication::processEvents();
        QCOMPARE(clipIndices(*model), QList<int>({0, 1, 2, 3, 4, 12}));

        // At rest the parked rows go and the held clips come.
        QTRY_COMPARE(clipIndices(*model), QList<int>({0, 2, 4, 6, 8, 10, 12, 14}));
        QCOMPARE(parkedIndices(*model), QList<int>());
        QCOMPARE(model->heldBack(), 0);
    }

    // A parked row stays parked while parking lasts, even when its clip is wanted again (the strip draws
    // it); the release removes or unparks; an edit applies by rows and unparks.
    void parkedRowsComeBackOrGo()
    {
        TrackClipModel model;
        QVariantList clips = clipsInARow(6);
        model.setClips(clips);
        model.setWindow(0, 5.5);
        QCOMPARE(clipIndices(model), QList<int>({0, 1, 2}));
        model.setParkLeavers(true);
        Spies spies(model);
        model.setWindow(3, 7.5);
        QCOMPARE(clipIndices(model), QList<int>({0, 1, 2, 3}));
        QCOMPARE(parkedIndices(model), QList<int>({0}));
        QCOMPARE(model.parkedCount(), 1);
        QCOMPARE(model.stripSpans(), QList<qreal>({0, 2, 0, 8, 10, 4, 10, 12, 5}));
        model.setWindow(0, 7.5); // back in the window, still parked
        QCOMPARE(parkedIndices(model), QList<int>({0}));
        model.setKeptClip(0); // pressed where the strip draws it: its row comes back at once
        QCOMPARE(parkedIndices(model), QList<int>());
        model.setKeptClip(-1);
        model.setWindow(3, 7.5);
        QCOMPARE(parkedIndices(model), QList<int>({0}));
        model.setWindow(0, 7.5);
        model.releaseParked();
        QCOMPARE(clipIndices(model), QList<int>({0, 1, 2, 3}));
        QCOMPARE(parkedIndices(model), QList<int>());
        QCOMPARE(spies.removed.count(), 0);
        QCOMPARE(spies.reset.count(), 0);

        model.setWindow(5, 9.5);
        QCOMPARE(parkedIndices(model), QList<int>({0, 1}));
        model.releaseParked();
        QCOMPARE(clipIndices(model), QList<int>({2, 3, 4}));
        QCOMPARE(model.parkedCount(), 0);

        model.setWindow(7, 11.5);
        QCOMPARE(parkedIndices(model), QList<int>({2}));
        clips[4] = clip(QStringLiteral("c4"), 8.0, 2, QStringLiteral("Renamed"));
        model.setClips(clips); // an edit removes what left and unparks nothing it keeps
        QCOMPARE(clipIndices(model), QList<int>({3, 4, 5}));
        QCOMPARE(model.parkedCount(), 0);

        // Rows in the window's margins, off the view, are parked too, and come back at the release.
        model.setViewWindow(8.5, 9.5);
        model.setWindow(6.5, 11.5);
        QCOMPARE(clipIndices(model), QList<int>({3, 4, 5}));
        QCOMPARE(parkedIndices(model), QList<int>({3, 5}));
        model.releaseParked();
        QCOMPARE(clipIndices(model), QList<int>({3, 4, 5}));
        QCOMPARE(parkedIndices(model), QList<int>());
    }

    // Clips shorter than the row minimum leave the rows for the strip, which lists every clip without
    // a row; the kept clip has a row whatever its length and follows its clip through edits.
    void shortClipsGoToTheStrip()
    {
        TrackClipModel model;
        model.setClips({clip("a", 0, 2), clip("b", 2, 0.5), clip("c", 2.5, 3), clip("d", 5.5, 0.2)});
        QCOMPARE(model.stripSpans(), QList<qreal>());
        QSignalSpy strip(&model, &TrackClipModel::stripSpansChanged);
        model.setRowMinDuration(1);
        QCOMPARE(clipIndices(model), QList<int>({0, 2}));
        QCOMPARE(model.stripSpans(), QList<qreal>({2, 2.5, 1, 5.5, 5.7, 3}));
        QCOMPARE(strip.count(), 1);
        // A window change that keeps the same rows leaves the strip as it was.
        model.setWindow(0, 100);
        QCOMPARE(strip.count(), 1);
        // Clips outside the window have no row either: the strip lists them too.
        model.setWindow(3, 100);
        QCOMPARE(clipIndices(model), QList<int>({2}));
        QCOMPARE(model.stripSpans(), QList<qreal>({0, 2, 0, 2, 2.5, 1, 5.5, 5.7, 3}));
        model.setWindow(0, 100);

        model.setKeptClip(3);
        QCOMPARE(clipIndices(model), QList<int>({0, 2, 3}));
        // Clip "d" moves to the front of the list: the kept index follows it; a new short clip goes
        // to the strip.
        QSignalSpy kept(&model, &TrackClipModel::keptClipChanged);
        model.setClips({clip("d", 5.5, 0.2), clip("a", 0, 2), clip("b", 2, 0.5), clip("c", 2.5, 3), clip("e", 9, 0.1)});
        QCOMPARE(model.keptClip(), 0);
        QCOMPARE(kept.count(), 1);
        QCOMPARE(clipIndices(model), QList<int>({0, 1, 3}));
        QCOMPARE(model.stripSpans(), QList<qreal>({2, 2.5, 2, 9, 9.1, 4}));
        // Deleted, it is kept no more.
        model.setClips({clip("a", 0, 2), clip("b", 2, 0.5)});
        QCOMPARE(model.keptClip(), -1);
        QCOMPARE(clipIndices(model), QList<int>({0}));

        // Zoomed in again, every clip has its row and the strip is empty.
        model.setRowMinDuration(0.1);
        QCOMPARE(clipIndices(model), QList<int>({0, 1}));
        QCOMPARE(model.stripSpans(), QList<qreal>());
    }

    // Under an admit limit the kept clip comes at once, like the pinned one.
    void keptClipIsNeverHeldBack()
    {
        TrackClipModel model;
        QVariantList clips = clipsInARow(10);
        model.setClips(clips);
        model.setRowMinDuration(3);
        QCOMPARE(model.count(), 0);
        model.setAdmitLimit(0);
        model.setKeptClip(7);
        QCOMPARE(clipIndices(model), QList<int>({7}));
        QCOMPARE(model.heldBack(), 0);
    }

    // A new selection announces the selected role on the rows whose clips changed state, in runs of
    // neighbouring rows; rows that follow their clips through an edit or a scroll carry their state.
    void selectionReachesOnlyTheRowsThatChange()
    {
        TimelineTrackModel tracks;
        QVariantList clipsOfTrack0 = clipsInARow(8);
        tracks.setTracks({QVariantMap{{QStringLiteral("type"), QStringLiteral("video")},
                                      {QStringLiteral("clips"), clipsOfTrack0}},
                          QVariantMap{{QStringLiteral("type"), QStringLiteral("video")},
                                      {QStringLiteral("clips"), clipsInARow(3)}}});
        TrackClipModel& model = *tracks.clipModel(0);
        QTRY_COMPARE(model.count(), 8);
        const auto selectedRows = [&model] {
            QList<int> rows;
            for (int row = 0; row < model.rowCount(); ++row) {
                if (model.data(model.index(row), TrackClipModel::SelectedRole).toBool())
                    rows.append(model.data(model.index(row), TrackClipModel::ClipIndexRole).toInt());
            }
            return rows;
        };
        const auto pair = [](int track, int clip) {
            return QVariantMap{{QStringLiteral("track"), track}, {QStringLiteral("clip"), clip}};
        };

        Spies spies(model);
        QSignalSpy listChanged(&model, &TrackClipModel::selectedClipsChanged);
        tracks.setSelection({pair(0, 1), pair(0, 2), pair(1, 0), pair(0, 5), pair(0, 2)});
        QCOMPARE(selectedRows(), QList<int>({1, 2, 5}));
        QCOMPARE(model.selectedClips(), QList<int>({1, 2, 5}));
        QCOMPARE(tracks.clipModel(1)->selectedClips(), QList<int>({0}));
        QCOMPARE(spies.changed.count(), 2); // rows 1-2 and row 5
        QCOMPARE(spies.changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(spies.changed.at(0).at(1).toModelIndex().row(), 2);
        QCOMPARE(changedRoles(spies.changed), QSet<int>({TrackClipModel::SelectedRole}));
        QCOMPARE(listChanged.count(), 1);

        // Select all, then the same again: the rows not yet selected, then nothing.
        spies.changed.clear();
        QVariantList all;
        for (int c = 0; c < 8; ++c)
            all.append(pair(0, c));
        tracks.setSelection(all);
        QCOMPARE(selectedRows(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(spies.changed.count(), 3); // 0, 3-4, 6-7
        spies.changed.clear();
        tracks.setSelection(all);
        QCOMPARE(spies.changed.count(), 0);
        QCOMPARE(listChanged.count(), 2);

        // An edit that shifts the indices: until the controller's next selection comes, the selection
        // by index holds, and the rows whose clips moved across it announce their new state.
        tracks.setSelection({pair(0, 3)});
        spies.changed.clear();
        clipsOfTrack0.removeFirst();
        tracks.setTracks({QVariantMap{{QStringLiteral("type"), QStringLiteral("video")},
                                      {QStringLiteral("clips"), clipsOfTrack0}},
                          QVariantMap{{QStringLiteral("type"), QStringLiteral("video")},
                                      {QStringLiteral("clips"), clipsInARow(3)}}});
        // c3 moved from index 3 to 2, c4 came to index 3.
        QCOMPARE(selectedRows(), QList<int>({3}));
        int announced = 0;
        for (const QList<QVariant>& change : spies.changed)
            announced += change.at(2).value<QList<int>>().contains(TrackClipModel::SelectedRole) ? 1 : 0;
        QCOMPARE(announced, 2);

        // A track added later gets its share of the selection with its clip model.
        tracks.setSelection({pair(2, 1)});
        QCOMPARE(model.selectedClips(), QList<int>());
        tracks.setTracks({QVariantMap{{QStringLiteral("type"), QStringLiteral("video")},
                                      {QStringLiteral("clips"), clipsOfTrack0}},
                          QVariantMap{{QStringLiteral("type"), QStringLiteral("video")},
                                      {QStringLiteral("clips"), clipsInARow(3)}},
                          QVariantMap{{QStringLiteral("type"), QStringLiteral("audio")},
                                      {QStringLiteral("clips"), clipsInARow(2)}}});
        QCOMPARE(tracks.clipModel(2)->selectedClips(), QList<int>({1}));
    }

    // A row reused for a clip that comes shows that clip's state.
    void reusedRowsShowTheirNewClipsSelection()
    {
        TrackClipModel model;
        model.setReuseRows(true);
        model.setClips(clipsInARow(10));
        model.setWindow(5, 9);
        QCOMPARE(clipIndices(model), QList<int>({2, 3, 4}));
        model.setSelectedClips({6});
        Spies spies(model);
        model.setWindow(9, 13); // the rows of 2 and 3 go to 5 and 6
        QCOMPARE(clipIndices(model), QList<int>({4, 5, 6}));
        QCOMPARE(model.data(model.index(1), TrackClipModel::SelectedRole).toBool(), false);
        QCOMPARE(model.data(model.index(2), TrackClipModel::SelectedRole).toBool(), true);
        int announced = 0;
        for (const QList<QVariant>& change : spies.changed)
            announced += change.at(2).value<QList<int>>().contains(TrackClipModel::SelectedRole) ? 1 : 0;
        QCOMPARE(announced, 1); // the row that takes clip 6 turns selected; the other stays as it was
    }
};

QTEST_GUILESS_MAIN(TrackClipModelTest)
#include "tst_trackclipmodel.moc"
