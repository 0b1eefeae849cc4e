/*
 * Tests the AssetLibrary list model on top of an ornik::Project. The row order comes from the
 * project's assetOrder and the records from its assets, and sorting, clearing and JSON loading
 * write back to both, so the tests check the model and the project side by side. A project is
 * attached with setProject(), and changes made to it directly are followed by reloadRows().
 * ModelSpies counts the notifications to show that an operation signals once or stays silent, and
 * jobsStarted shows that no background work began.
 */
#include "library/AssetDurationText.h"
#include "library/AssetLibrary.h"

#include "model/Project.h"

#include "app/AssetLibraryTestAccess.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Builds a record with just identity, kind and a path that need not exist. Duration, size and
// audio facts keep their defaults, so a test sets the ones it depends on.
ornik::MediaAsset record(const QString& id, const QString& name, ornik::MediaKind kind)
{
    ornik::MediaAsset asset;
    asset.id = id;
    asset.name = name;
    asset.kind = kind;
    asset.path = QStringLiteral("/media/") + name;
    return asset;
}

// Ids of the library's rows, top to bottom.
QStringList rowIds(const AssetLibrary& library)
{
    // An id without a record is listed too, since assetIdAt() does not need one.
    QStringList ids;
    for (int row = 0; row < library.count(); ++row)
        ids.append(library.assetIdAt(row));
    return ids;
}

// Every notification a list view would act on, counted.
struct ModelSpies
{
    // Create this after setProject(), so that signals from attaching the project are not counted.
    explicit ModelSpies(AssetLibrary& library)
        : reset(&library, &QAbstractItemModel::modelReset), inserted(&library, &QAbstractItemModel::rowsInserted),
          removed(&library, &QAbstractItemModel::rowsRemoved), changed(&library, &QAbstractItemModel::dataChanged),
          count(&library, &AssetLibrary::countChanged), metadata(&library, &AssetLibrary::assetMetadataChanged)
    {
    }
    // Comparing the sum with an exact number also catches a signal of a kind the test did not
    // think of.
    int total() const
    {
        return int(reset.size() + inserted.size() + removed.size() + changed.size() + count.size() + metadata.size());
    }
    QSignalSpy reset, inserted, removed, changed, count, metadata;
};

} // namespace

class TestAssetLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void durationText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // Exactly zero gives no text, while a length of 1 to 999,999 microseconds would give
        // 00:00.
        QTest::newRow("zero") << qint64(0) << QString();
        QTest::newRow("under a minute") << qint64(59) << QStringLiteral("00:59");
        QTest::newRow("minutes") << qint64(187) << QStringLiteral("03:07");
        QTest::newRow("last second of the hour") << qint64(3599) << QStringLiteral("59:59");
        QTest::newRow("one hour") << qint64(3600) << QStringLiteral("1:00:00");
        // 3723 is 3600 + 2 * 60 + 3. The hour is not padded, unlike minutes and seconds.
        QTest::newRow("hours") << qint64(3723) << QStringLiteral("1:02:03");
    }
    void durationText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        // The function takes microseconds, so 187 s goes in as 187,000,000.
        QCOMPARE(assetDurationText(seconds * 1000000), text);
        // Fractions of a second are cut off, and a negative length has no text.
        QCOMPARE(assetDurationText(seconds * 1000000 + 999999), seconds == 0 ? QStringLiteral("00:00") : text);
        // The extra -1 makes the input negative in the zero row as well.
        QCOMPARE(assetDurationText(-seconds * 1000000 - 1), QString());
    }

    void rowsShowTheProjectRecords()
    {
        ornik::Project project;
        ornik::MediaAsset clip = record(QStringLiteral("c1"), QStringLiteral("clip.mp4"), ornik::MediaKind::Video);
        clip.durationUs = 2500000;
        clip.duration = QStringLiteral("00:02");
        clip.width = 1920;
        clip.height = 1080;
        clip.fps = 25.0;
        clip.rotationDegrees = 90;
        clip.sampleRate = 48000;
        clip.thumbnailPath = QStringLiteral("/cache/t.jpg");
        clip.filmstripPath = QStringLiteral("/cache/s.jpg");
        project.addAsset(clip);
        AssetLibrary library;
        // The library is handed a plain pointer. The project is declared first here and in the
        // other tests, so it outlives the library.
        library.setProject(&project);

        const QHash<int, QByteArray> names = library.roleNames();
        QCOMPARE(names.size(), 8);
        const QList<QByteArray> expectedNames{"id", "name", "kind", "duration", "durationSeconds",
                                              "path", "thumbnailPath", "filmstripPath"};
        const QVariantList expectedValues{clip.id, clip.name, QStringLiteral("video"), clip.duration, 2.5,
                                          clip.path, clip.thumbnailPath, clip.filmstripPath};
        for (int i = 0; i < expectedNames.size(); ++i) {
            // Qt::UserRole is 256, so the roles run from 257 to 264. Plain numbers are used on
            // purpose here: reordering the enum would fail this check.
            QCOMPARE(names.value(257 + i), expectedNames.at(i));
            QCOMPARE(library.data(library.index(0), 257 + i), expectedValues.at(i));
        }
        QVERIFY(!library.data(library.index(0), Qt::DisplayRole).isValid());
        // 265 is the first number past the last role.
        QVERIFY(!library.data(library.index(0), 265).isValid());

        const QVariantMap map = library.assetAt(0);
        // The exact size catches an added or dropped key. The map holds more than the roles do,
        // such as the picture size and the row as assetIndex, but not sampleRate, although the
        // record has one.
        QCOMPARE(map.size(), 13);
        QCOMPARE(map.value("id"), QVariant(clip.id));
        QCOMPARE(map.value("kind"), QVariant(QStringLiteral("video")));
        QCOMPARE(map.value("durationSeconds"), QVariant(2.5));
        QCOMPARE(map.value("width"), QVariant(1920));
        QCOMPARE(map.value("height"), QVariant(1080));
        QCOMPARE(map.value("fps"), QVariant(25.0));
        QCOMPARE(map.value("rotationDegrees"), QVariant(90));
        QCOMPARE(map.value("filmstripPath"), QVariant(clip.filmstripPath));
        QCOMPARE(map.value("assetIndex"), QVariant(0));
        QVERIFY(!map.contains("sampleRate"));
        QVERIFY(library.assetAt(1).isEmpty());
        QVERIFY(library.assetAt(-1).isEmpty());
        QCOMPARE(library.thumbnailAt(0), clip.thumbnailPath);
        QCOMPARE(library.filmstripAt(0), clip.filmstripPath);
        QCOMPARE(library.thumbnailAt(1), QString(""));
        QCOMPARE(library.indexOfId(QStringLiteral("c1")), 0);
        // Ids are compared with letter case.
        QCOMPARE(library.indexOfId(QStringLiteral("C1")), -1);
    }

    void withoutProjectEveryQueryIsEmpty()
    {
        AssetLibrary library;
        ModelSpies spies(library);
        QCOMPARE(library.rowCount(), 0);
        QCOMPARE(library.count(), 0);
        // An empty model gives an invalid index for row 0, and data() has to accept it.
        QVERIFY(!library.data(library.index(0), AssetLibrary::IdRole).isValid());
        QVERIFY(library.assetAt(0).isEmpty());
        QCOMPARE(library.assetIdAt(0), QString(""));
        // QString compares an empty and a null string as equal, so the check above cannot tell
        // them apart and this one is needed.
        QVERIFY(!library.assetIdAt(0).isNull());
        QCOMPARE(library.thumbnailAt(0), QString(""));
        QCOMPARE(library.filmstripAt(0), QString(""));
        QCOMPARE(library.indexOfId(QStringLiteral("x")), -1);
        QCOMPARE(library.indexOfPath(QStringLiteral("/x")), -1);
        QVERIFY(library.toJsonArray().isEmpty());
        QVERIFY(!library.assetAtIndex(0));
        // From here on the calls would change rows or start work. Without a project they must do
        // nothing, not even signal a reset.
        library.sortByName();
        library.sortByKind();
        library.clear();
        library.loadFromJsonArray(QJsonArray{QJsonObject{{"id", "a"}}});
        library.importFiles({QDir::currentPath()});
        library.ensureAllMedia();
        library.ensureAudioPresence(QStringLiteral("a"));
        QCOMPARE(spies.total(), 0);
        QCOMPARE(AssetLibraryTestAccess::jobsStarted(library), 0);
    }

    void sorting_data()
    {
        QTest::addColumn<bool>("byKind");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("by name, letter case ignored") << false << QStringList{"A.png", "a.wav", "b.mp4"};
        // The kind texts sort as audio, image, video, so the wav comes before the png even though
        // its name sorts after it.
        QTest::newRow("by kind text, then name") << true << QStringList{"a.wav", "A.png", "b.mp4"};
    }
    void sorting()
    {
        QFETCH(bool, byKind);
        QFETCH(QStringList, order);
        ornik::Project project;
        // The starting order b, a, A matches neither expected result, so a sort that did nothing
        // would fail.
        project.addAsset(record(QStringLiteral("1"), QStringLiteral("b.mp4"), ornik::MediaKind::Video));
        project.addAsset(record(QStringLiteral("2"), QStringLiteral("a.wav"), ornik::MediaKind::Audio));
        project.addAsset(record(QStringLiteral("3"), QStringLiteral("A.png"), ornik::MediaKind::Image));
        AssetLibrary library;
        library.setProject(&project);
        // Fatal mode ends the run as soon as the model breaks the rules of the item model
        // interface, for instance with unpaired begin and end signals.
        QAbstractItemModelTester tester(&library, QAbstractItemModelTester::FailureReportingMode::Fatal);
        ModelSpies spies(library);
        byKind ? library.sortByKind() : library.sortByName();
        QCOMPARE(spies.reset.size(), 1);
        QCOMPARE(spies.count.size(), 1);
        // One reset and one countChanged, and nothing else: a view rebuilds once per sort.
        QCOMPARE(spies.total(), 2);
        QStringList names;
        for (int row = 0; row < library.count(); ++row)
            names.append(library.data(library.index(row), AssetLibrary::NameRole).toString());
        QCOMPARE(names, order);
        // The new order is stored in the project itself, not just in the model.
        QCOMPARE(project.assetOrder, rowIds(library));
        QCOMPARE(project.assets.size(), 3);
    }

    void fewRowsAndEmptyClearEmitNothing()
    {
        ornik::Project project;
        AssetLibrary library;
        library.setProject(&project);
        ModelSpies spies(library);
        library.sortByName();
        library.sortByKind();
        library.clear();
        // This goes past the library, which signals the change only once reloadRows() is called.
        project.addAsset(record(QStringLiteral("1"), QStringLiteral("b.mp4"), ornik::MediaKind::Video));
        library.reloadRows();
        // The single reset belongs to reloadRows(), so the two sorts and the clear on the empty
        // project sent none.
        QCOMPARE(spies.reset.size(), 1);
        library.sortByName();
        library.sortByKind();
        // The total is still the reset and the countChanged of reloadRows(); one row has nothing
        // to sort.
        QCOMPARE(spies.total(), 2);

        library.clear();
        QCOMPARE(spies.reset.size(), 2);
        QCOMPARE(library.count(), 0);
        // Clearing removes the records as well as the order, so no record is left without a row.
        QVERIFY(project.assets.isEmpty());
        QVERIFY(project.assetOrder.isEmpty());
    }

    void idWithoutRecordIsAnEmptyRowSortedById()
    {
        ornik::Project project;
        project.addAsset(record(QStringLiteral("d"), QStringLiteral("x.png"), ornik::MediaKind::Image));
        project.addAsset(record(QStringLiteral("b"), QStringLiteral("y.mp4"), ornik::MediaKind::Video));
        // Only the order gets this id, which leaves a row with no record behind it.
        project.assetOrder.append(QStringLiteral("c"));
        AssetLibrary library;
        library.setProject(&project);
        QAbstractItemModelTester tester(&library, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(library.count(), 3);
        QCOMPARE(library.assetIdAt(2), QStringLiteral("c"));
        // The id is readable through assetIdAt() but not through the role, because data() needs a
        // record.
        QVERIFY(!library.data(library.index(2), AssetLibrary::IdRole).isValid());
        QVERIFY(library.assetAt(2).isEmpty());
        QVERIFY(!library.assetAtIndex(2));
        QCOMPARE(library.thumbnailAt(2), QString(""));

        // Names put x before y, ids put b before c before d: only the bare id falls between them by id.
        library.sortByKind();
        // The image d sorts before the video b, b before c by id, and c before d by id. That is a
        // circle, so no order satisfies all three rules; the expected list keeps the starting
        // order, in which each pair of neighbours is right.
        QCOMPARE(rowIds(library), (QStringList{"d", "b", "c"}));
        library.sortByName();
        QCOMPARE(rowIds(library), (QStringList{"d", "b", "c"}));
        project.asset(QStringLiteral("d"))->name = QStringLiteral("z.png");
        library.sortByName();
        // With d renamed, y.mp4 comes before z.png, so names and ids agree and b, c, d is the only
        // valid order.
        QCOMPARE(rowIds(library), (QStringList{"b", "c", "d"}));
        // The row without a record is left out of the JSON.
        QCOMPARE(library.toJsonArray().size(), 2);
    }

    void sortingManyMixedRowsKeepsEveryId()
    {
        // Bare ids among records do not give a consistent order; the sort must still be a permutation.
        ornik::Project project;
        for (int i = 0; i < 200; ++i) {
            // 7919 shares no factor with 200, so the 200 ids are all different and come in
            // scattered order: i = 1 gives 119 and i = 2 gives 038. Every third one has no record.
            const QString id = QStringLiteral("%1").arg((i * 7919) % 200, 3, 10, QLatin1Char('0'));
            if (i % 3 == 0)
                project.assetOrder.append(id);
            else
                project.addAsset(record(id, QStringLiteral("n%1.mp4").arg((i * 31) % 200), ornik::MediaKind::Video));
        }
        // Copied before sorting, because the library rearranges the project's own list.
        QStringList before = project.assetOrder;
        AssetLibrary library;
        library.setProject(&project);
        library.sortByName();
        library.sortByKind();
        QStringList after = project.assetOrder;
        // Sorting both copies leaves only the question of content, so a lost or doubled id shows
        // as a difference.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        QCOMPARE(after, before);
    }

    void indexOfPathResolvesRelativePaths()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The working directory belongs to the whole process, so it is put back at the end for the
        // tests that follow.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        ornik::Project project;
        ornik::MediaAsset asset = record(QStringLiteral("1"), QStringLiteral("Clip.mp4"), ornik::MediaKind::Video);
        // The file is never created: matching works on the path text and does not need the file to
        // exist.
        asset.path = QDir(dir.path()).filePath(QStringLiteral("sub/Clip.mp4"));
        project.addAsset(asset);
        AssetLibrary library;
        library.setProject(&project);
        QCOMPARE(library.indexOfPath(asset.path), 0);
        QCOMPARE(library.indexOfPath(QStringLiteral("sub/Clip.mp4")), 0);
        QCOMPARE(library.indexOfPath(QStringLiteral("./sub/../sub/Clip.mp4")), 0);
        QVERIFY(library.containsPath(QStringLiteral("sub/Clip.mp4")));
        QCOMPARE(library.indexOfPath(QStringLiteral("sub/clip.mp4")), -1);
        // Resolved against the working directory this lacks the sub folder, so an equal file name
        // alone is not a match.
        QCOMPARE(library.indexOfPath(QStringLiteral("Clip.mp4")), -1);
        QVERIFY(QDir::setCurrent(previous));
    }

    void jsonReadingRules()
    {
        ornik::Project project;
        AssetLibrary library;
        library.setProject(&project);
        QAbstractItemModelTester tester(&library, QAbstractItemModelTester::FailureReportingMode::Fatal);
        ModelSpies spies(library);
        library.loadFromJsonArray(QJsonArray{
            QJsonObject{{"id", "a"}, {"name", "first.mp4"}, {"kind", "video"}},
            QJsonObject{{"id", "b"}, {"name", "seconds.wav"}, {"kind", "audio"}, {"durationSeconds", 2.5},
                    {"sampleRate", 48000}},
            QJsonObject{{"id", "a"}, {"name", "later.mp4"}, {"kind", "VIDEO"}, {"durationUs", 1500000.9},
                    {"durationSeconds", 9}, {"hasAudio", "yes"}},
            QJsonValue(7),
            QJsonObject{{"id", 5}, {"kind", "image"}, {"width", 1.5}, {"height", 24}, {"fps", 29.97}},
        });
        QCOMPARE(spies.reset.size(), 1);
        QCOMPARE(spies.count.size(), 1);
        // Five entries give four rows. The second entry with id a replaces the first but keeps its
        // place, and the number 7 still becomes a row with defaults.
        QCOMPARE(library.count(), 4);

        const ornik::MediaAsset* a = library.assetAtIndex(0);
        QCOMPARE(a->id, QStringLiteral("a"));
        QCOMPARE(a->name, QStringLiteral("later.mp4"));
        // Kind texts must match exactly, so the upper-case VIDEO is not recognised.
        QCOMPARE(a->kind, ornik::MediaKind::Other);
        // durationUs wins over durationSeconds when both are present, and its fraction is cut off,
        // not rounded.
        QCOMPARE(a->durationUs, 1500000);
        // The key is present, so the answer counts as known, but the text "yes" is not a boolean
        // and reads as false.
        QVERIFY(a->hasAudioKnown);
        QVERIFY(!a->hasAudio);

        const ornik::MediaAsset* b = library.assetAtIndex(1);
        // With no durationUs, the seconds are converted: 2.5 * 1,000,000.
        QCOMPARE(b->durationUs, 2500000);
        QCOMPARE(b->kind, ornik::MediaKind::Audio);
        QVERIFY(b->hasAudio);
        QVERIFY(b->hasAudioKnown);

        const ornik::MediaAsset* bare = library.assetAtIndex(2);
        // A missing id gets a generated one, 36 characters long like a UUID without braces. The
        // numeric id 5 further down is treated the same way, as it is not a string.
        QCOMPARE(bare->id.size(), 36);
        QCOMPARE(bare->kind, ornik::MediaKind::Other);
        QVERIFY(!bare->hasAudioKnown);
        const ornik::MediaAsset* numbered = library.assetAtIndex(3);
        QCOMPARE(numbered->id.size(), 36);
        QVERIFY(numbered->id != bare->id);
        // 1.5 is not a whole number, so the width falls back to 0, while the valid height beside
        // it is kept.
        QCOMPARE(numbered->width, 0);
        QCOMPARE(numbered->height, 24);
        QCOMPARE(numbered->fps, 29.97);

        const QJsonArray written = library.toJsonArray();
        QCOMPARE(written.size(), 4);
        QStringList keys{"id",         "name",     "kind",     "durationUs", "duration",  "path",
                         "width",      "height",   "fps",      "rotationDegrees", "sampleRate", "channels",
                         "codecName",  "thumbnailPath", "filmstripPath", "hasAudio"};
        std::sort(keys.begin(), keys.end());
        // QJsonObject keeps its keys sorted, so only the set can be compared.
        QCOMPARE(written.at(0).toObject().keys(), keys);
        QCOMPARE(written.at(1).toObject().value("durationUs").toInteger(), 2500000);
        // durationSeconds is accepted when reading but never written back here; durationUs takes
        // its place.
        QVERIFY(!written.at(1).toObject().contains("durationSeconds"));
        // Leaving the key out is how an unknown audio state is stored. Writing false would turn it
        // into a known answer.
        QVERIFY(!written.at(2).toObject().contains("hasAudio"));
        keys.removeOne("hasAudio");
        QCOMPARE(written.at(2).toObject().keys(), keys);

        // The written form reads back to the same records.
        const QHash<QString, ornik::MediaAsset> assets = project.assets;
        const QStringList order = project.assetOrder;
        library.loadFromJsonArray(written);
        QCOMPARE(project.assetOrder, order);
        QCOMPARE(project.assets, assets);
    }

    void audioPresenceFromStreamFactsIsImmediate()
    {
        ornik::Project project;
        ornik::MediaAsset asset = record(QStringLiteral("a"), QStringLiteral("clip.mp4"), ornik::MediaKind::Video);
        // A sample rate proves that the file has an audio stream, so the answer is known without
        // opening it.
        asset.sampleRate = 48000;
        project.addAsset(asset);
        AssetLibrary library;
        library.setProject(&project);
        ModelSpies spies(library);
        library.ensureAudioPresence(QStringLiteral("a"));
        QCOMPARE(spies.metadata.size(), 1);
        QCOMPARE(spies.metadata.at(0).at(0).toString(), QStringLiteral("a"));
        // Only assetMetadataChanged is sent; no row changes its place and no dataChanged follows.
        QCOMPARE(spies.total(), 1);
        QVERIFY(project.asset(QStringLiteral("a"))->hasAudio);
        QVERIFY(project.asset(QStringLiteral("a"))->hasAudioKnown);
        // The answer is already known, so a repeated call is silent, as are calls with an unknown
        // or an empty id.
        library.ensureAudioPresence(QStringLiteral("a"));
        library.ensureAudioPresence(QStringLiteral("missing"));
        library.ensureAudioPresence(QString());
        QCOMPARE(spies.total(), 1);
        QCOMPARE(AssetLibraryTestAccess::jobsStarted(library), 0);
    }
};

QTEST_MAIN(TestAssetLibrary)
#include "tst_assetlibrary.moc"
