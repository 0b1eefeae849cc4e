/*
 * Checks two Qt list models, one with a row per track of a project and one with a row per clip of
 * a chosen track, first on hand-built projects and then on a live controller. The model-only tests
 * point a model at a local Project and read values back through role names, as a QML view would.
 * The controller test edits, selects, undoes and redoes, and expects both models to follow. In
 * most tests a model tester runs beside the model and aborts the run when its signals and rows
 * disagree.
 */
#include "models/ClipListModel.h"
#include "models/TimelineModel.h"

#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QAbstractItemModelTester>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;

namespace {

constexpr TimeUs kSecond = 1000000;

// The out point equals the duration, so a clip taken from source time 0 covers the same length in
// its source as on the timeline. A test that needs another source range overwrites the fields
// afterwards.
Clip clipOf(const QString& id, TimeUs startUs, TimeUs durationUs)
{
    Clip clip;
    clip.id = id;
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcOutUs = durationUs;
    return clip;
}

Track trackOf(TrackType type, const QList<Clip>& clips = {})
{
    Track track;
    track.type = type;
    track.clips = clips;
    return track;
}

QVariant valueAt(const QAbstractItemModel& model, int row, const QByteArray& roleName)
{
    // The fallback of -1 matters: without it an unknown name would turn into role 0, which is
    // Qt::DisplayRole.
    const int role = model.roleNames().key(roleName, -1);
    return model.data(model.index(row, 0), role);
}

} // namespace

class TestListModels : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_timelinemodel"));
        QSettings().clear();
    }

    void timelineRoles()
    {
        // A new Project already holds one video track, so the two tracks appended here become rows
        // 1 and 2 and the count is 3. The model is given the project's address, so the project is
        // declared first and destroyed last.
        Project project;
        Track audio = trackOf(TrackType::Audio, { clipOf("a", 0, kSecond), clipOf("b", kSecond, kSecond) });
        audio.muted = true;
        audio.locked = true;
        Track shapes = trackOf(TrackType::Shape);
        shapes.hidden = true;
        project.tracks << audio << shapes;
        TimelineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setProject(&project);

        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.roleNames().value(TimelineModel::TypeRole), QByteArray("type"));
        // Role numbers are pinned as well as names: 261 is Qt::UserRole (256) + 5, so a role
        // inserted ahead of this one fails here.
        QCOMPARE(int(TimelineModel::ClipCountRole), 261);
        QCOMPARE(valueAt(model, 0, "type").toString(), QStringLiteral("video"));
        QCOMPARE(valueAt(model, 1, "type").toString(), QStringLiteral("audio"));
        QCOMPARE(valueAt(model, 1, "muted"), QVariant(true));
        QCOMPARE(valueAt(model, 1, "locked"), QVariant(true));
        QCOMPARE(valueAt(model, 1, "hidden"), QVariant(false));
        QCOMPARE(valueAt(model, 1, "clipCount"), QVariant(qlonglong(2)));
        QCOMPARE(valueAt(model, 2, "type").toString(), QStringLiteral("shape"));
        QCOMPARE(valueAt(model, 2, "hidden"), QVariant(true));
        // A role the model does not define and an index without a row both have to give an invalid
        // QVariant.
        QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());
        QVERIFY(!model.data(QModelIndex(), TimelineModel::TypeRole).isValid());
    }

    void clipRoles()
    {
        Project project;
        // Clips keep microseconds while the model hands out seconds: 1500000 becomes 1.5 and
        // 2250000 becomes 2.25. The values chosen are exact in binary, so the comparison needs no
        // tolerance.
        Clip clip = clipOf("c1", 1500000, 2250000);
        clip.name = QStringLiteral("Title");
        clip.type = ClipType::Text;
        clip.path = QStringLiteral("/m/a.png");
        clip.srcInUs = 250000;
        clip.srcOutUs = 2500000;
        clip.textContent = QStringLiteral("Hello");
        clip.thumbnailPath = QStringLiteral("/cache/t.jpg");
        clip.filmstripPath = QStringLiteral("/cache/f.jpg");
        clip.assetId = QStringLiteral("asset");
        project.tracks[0].clips = { clip };
        ClipListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setProject(&project);

        const QList<std::pair<QByteArray, QVariant>> expected = {
            { "id", "c1" }, { "name", "Title" }, { "kind", "text" }, { "path", "/m/a.png" },
            { "start", 1.5 }, { "duration", 2.25 }, { "inPoint", 0.25 }, { "outPoint", 2.5 },
            { "textContent", "Hello" }, { "thumbnailPath", "/cache/t.jpg" }, { "filmstripPath", "/cache/f.jpg" },
            { "assetId", "asset" },
        };
        // Comparing the sizes makes the list complete: a role added to the model without an entry
        // here fails, although the loop would not look at it.
        QCOMPARE(model.roleNames().size(), expected.size());
        for (const auto& [name, value] : expected)
            QCOMPARE(valueAt(model, 0, name), value);
        QCOMPARE(model.roleNames().key("assetId"), 268);
    }

    void trackIndexOutsideTheProject()
    {
        Project project;
        project.tracks[0].clips = { clipOf("a", 0, kSecond) };
        ClipListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setProject(&project);
        // A plain QModelIndex is not changed by a model reset, so this one still says row 0 after
        // the rows are gone. data() has to check it against the current rows.
        const QModelIndex stale = model.index(0, 0); // taken while the row existed
        QVERIFY(model.data(stale, ClipListModel::IdRole).isValid());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // 1 is just past the project's single track and -1 lies before the first. Both leave the
        // model empty, with one reset each; setting -1 again causes none.
        for (int index : { 1, -1 }) {
            model.setTrackIndex(index);
            QCOMPARE(model.rowCount(), 0);
            QVERIFY(!model.data(stale, ClipListModel::IdRole).isValid());
        }
        QCOMPARE(resets.count(), 2);
        model.setTrackIndex(-1);
        QCOMPARE(resets.count(), 2);
        model.setTrackIndex(0);
        QCOMPARE(model.rowCount(), 1);
    }

    void noProjectNoRows()
    {
        TimelineModel timeline;
        ClipListModel clips;
        QCOMPARE(timeline.rowCount(), 0);
        QCOMPARE(clips.rowCount(), 0);
    }

    void controllerModelsFollowEditsAndSelection()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        TimelineModel& timeline = *c.timelineModel();
        ClipListModel& clips = *c.clipListModel();
        QAbstractItemModelTester timelineTester(&timeline, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QAbstractItemModelTester clipsTester(&clips, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(timeline.rowCount(), 1);

        // One edit makes one undo step, so the new clip and the two tracks come and go together in
        // the undo and redo below.
        Access::edit(c, [](Project& p) {
            p.tracks[0].clips = { clipOf("v", 0, kSecond) };
            p.tracks << trackOf(TrackType::Audio, { clipOf("a1", 0, kSecond) })
                     << trackOf(TrackType::Text, { clipOf("t1", 0, kSecond), clipOf("t2", kSecond, kSecond) });
        });
        QCOMPARE(timeline.rowCount(), 3);
        QCOMPARE(clips.rowCount(), 1);

        // Selects clip 1 of track 2 and announces it afterwards, so the clip model finds the new
        // track when the signal arrives and shows its two clips.
        Access::setSelection(c, { { 2, 1 } }, 2, 1);
        emit c.selectionChanged();
        QCOMPARE(clips.rowCount(), 2);
        QCOMPARE(valueAt(clips, 1, "id").toString(), QStringLiteral("t2"));

        // The selected track goes away: the undo leaves the model on a track past the last.
        Access::edit(c, [](Project& p) { p.tracks.removeLast(); });
        QCOMPARE(timeline.rowCount(), 2);
        QCOMPARE(c.selectedTrack(), -1);
        QCOMPARE(clips.rowCount(), 1);
        c.undo();
        QCOMPARE(timeline.rowCount(), 3);
        c.undo();
        QCOMPARE(timeline.rowCount(), 1);
        QCOMPARE(clips.rowCount(), 0);
        c.redo();
        QCOMPARE(valueAt(timeline, 2, "clipCount"), QVariant(qlonglong(2)));

        // Without a selection the clip model falls back to track 0, whose one clip is v.
        Access::setSelection(c, {}, -1, -1);
        emit c.selectionChanged();
        QCOMPARE(clips.rowCount(), 1);
        QCOMPARE(valueAt(clips, 0, "id").toString(), QStringLiteral("v"));
    }
};

QTEST_MAIN(TestListModels)
#include "tst_timelinemodel.moc"
