/*
 * Checks how a controller reads, writes and replaces its project document, together with the state
 * kept beside it: playhead, switches, undo history, unsaved flag, asset library and recent list.
 * The loading tests build a source controller, turn its project into JSON text, alter that text
 * where needed and apply it to a second controller, whose state is then compared. Direct writes
 * through Access::project() prepare data without an undo step, while Access::edit() leaves one.
 * Settings and catalogs are shared by the whole process, so initTestCase() must redirect them
 * before a test runs, and tests that depend on a stored setting write or clear it first.
 */
#include "controller/AppController.h"

#include "addons/CatalogTestFiles.h"
#include "addons/EffectCatalog.h"
#include "addons/StickerCatalog.h"
#include "addons/TransitionCatalog.h"
#include "fs/AppFolders.h"
#include "library/AssetLibrary.h"
#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// The position in this list is the link to signalList in SignalOrder: entry i here names signal i
// there. Reordering or extending one without the other records wrong names or reads past the end.
const QStringList kLoadSignals{"snapEnabledChanged", "rippleEnabledChanged", "tracksChanged", "bookmarksChanged",
                               "projectNameChanged", "projectMetadataChanged", "backgroundChanged"};

// The names of the seven load signals in the order they fire.
struct SignalOrder
{
    // Grows with each emission, so a signal that fires twice is listed twice. Tests compare the
    // last seven entries, which allows earlier emissions but requires one closing round in the
    // exact order.
    QStringList names;
    explicit SignalOrder(AppController& c)
    {
        using Signal = void (AppController::*)();
        const QList<Signal> signalList{&AppController::snapEnabledChanged,     &AppController::rippleEnabledChanged,
                                       &AppController::tracksChanged,          &AppController::bookmarksChanged,
                                       &AppController::projectNameChanged,     &AppController::projectMetadataChanged,
                                       &AppController::backgroundChanged};
        // The lambda writes through this object's address and stays connected as long as the
        // controller lives, so a recorder must not be copied or moved while it is in use.
        for (int i = 0; i < signalList.size(); ++i)
            QObject::connect(&c, signalList.at(i), &c, [this, i] { names.append(kLoadSignals.at(i)); });
    }
};

// A controller project with one five-second clip, returned as its envelope with `changes` applied.
QByteArray envelopeWith(AppController& c, const QJsonObject& changes, const QStringList& removed = {})
{
    // Works on whatever project the controller holds. Removal comes before insertion, so a key
    // named in both arguments ends up with its value from `changes`, and inserting an existing key
    // replaces it.
    QJsonObject object = QJsonDocument::fromJson(c.serializeProjectJson()).object();
    for (const QString& key : removed)
        object.remove(key);
    for (auto it = changes.begin(); it != changes.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson();
}

// Builds a one-second clip whose effects carry nothing but a catalog id, which is enough to test
// whether that id is installed. The ids keep their order and duplicates stay.
Clip effectClip(const QString& id, const QStringList& catalogIds, TimeUs startUs)
{
    Clip clip = clipOf(id, startUs, kSecond);
    for (const QString& catalogId : catalogIds) {
        Effect effect;
        effect.catalogId = catalogId;
        clip.effects.append(effect);
    }
    return clip;
}

} // namespace

class TestAppControllerDocument : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

    // The clip ends at five seconds, which makes 5 * kSecond the furthest playhead position the
    // loading tests expect. It is set without an edit, so the undo history stays empty.
    std::unique_ptr<AppController> fiveSecondController()
    {
        auto c = fixture.make();
        Access::project(*c).tracks[0].clips = {clipOf("c", 0, 5 * kSecond)};
        return c;
    }

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_document"));
        QDir(fs::appFolderPath(fs::AppFolder::AppData)).removeRecursively();
        // These folders are never created, so both catalogs come up without entries from them.
        // missingCatalogEntries() depends on this: an installed "glow" or "wipe" would drop out of
        // the expected messages.
        reloadEffectCatalog({settingsDir.filePath("no-effects")});
        reloadTransitionCatalog({settingsDir.filePath("no-transitions")});
    }

    void envelopeKeys_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<TimeUs>("playheadUs");
        QTest::addColumn<bool>("snap");
        QTest::addColumn<bool>("ripple");
        // The fraction is cut off, not rounded: 1234567.9 becomes 1234567, where rounding would
        // give 1234568.
        QTest::newRow("fraction truncated") << QJsonObject{{"playheadUs", 1234567.9}} << QStringList() << TimeUs(1234567)
                                            << true << false;
        // A position of 9e12 is pulled back to the end of the project, 5 * kSecond, instead of
        // being refused.
        QTest::newRow("past the end") << QJsonObject{{"playheadUs", 9e12}} << QStringList() << 5 * kSecond << true
                                      << false;
        // The presence of playheadUs decides, not its type. A text value there reads as 0, and the
        // 2.5 seconds beside it are not used as a substitute.
        QTest::newRow("not a number") << QJsonObject{{"playheadUs", "abc"}, {"playheadSeconds", 2.5}} << QStringList()
                                      << TimeUs(0) << true << false;
        // Seconds count only when playheadUs is absent: 2.5 * 1000000 gives 2500000. The next row
        // has both keys, and there the 1000 microseconds win.
        QTest::newRow("seconds alone") << QJsonObject{{"playheadSeconds", 2.5}} << QStringList{"playheadUs"}
                                       << TimeUs(2500000) << true << false;
        QTest::newRow("seconds beside us") << QJsonObject{{"playheadUs", 1000}, {"playheadSeconds", 2.5}}
                                           << QStringList() << TimeUs(1000) << true << false;
        QTest::newRow("neither") << QJsonObject{} << QStringList{"playheadUs", "snapEnabled", "rippleEnabled"}
                                 << TimeUs(0) << true << false;
        // Values that are not booleans fall back to the defaults, snap on and ripple off; the
        // number 1 does not switch ripple on. The playhead is untouched by this row, so the
        // source's three seconds come through.
        QTest::newRow("switches of other types") << QJsonObject{{"snapEnabled", "yes"}, {"rippleEnabled", 1}}
                                                 << QStringList() << 3 * kSecond << true << false;
        QTest::newRow("switches set") << QJsonObject{{"snapEnabled", false}, {"rippleEnabled", true}} << QStringList()
                                      << 3 * kSecond << false << true;
    }

    void envelopeKeys()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QStringList, removed);
        QFETCH(TimeUs, playheadUs);
        QFETCH(bool, snap);
        QFETCH(bool, ripple);
        auto source = fiveSecondController();
        source->setPlayheadUs(3 * kSecond);
        const QByteArray text = envelopeWith(*source, changes, removed);

        auto c = fixture.make();
        // The target first loads the opposite of both expected switches. Without this, a row that
        // expects a default would also pass if loading merely left the old value alone.
        QVERIFY(c->applyProjectJson(envelopeWith(*source, {{"snapEnabled", !snap}, {"rippleEnabled", !ripple}}), nullptr));
        QCOMPARE(c->snapEnabled(), !snap);
        QString error;
        QVERIFY(c->applyProjectJson(text, &error));
        QCOMPARE(Access::playheadUs(*c), playheadUs);
        QCOMPARE(c->snapEnabled(), snap);
        QCOMPARE(c->rippleEnabled(), ripple);
        QVERIFY(error.isEmpty());
    }

    void invalidTextChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        // An array is valid JSON but not an object, so it has to be refused as well; parsing
        // without an error is not enough.
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{");
    }

    void invalidTextChangesNothing()
    {
        QFETCH(QByteArray, text);
        auto c = fiveSecondController();
        // The edit gives the controller one undo step and an unsaved change, and the playhead is
        // moved off zero. A refused load that reset any of these before checking the text would be
        // caught below.
        Access::edit(*c, [](Project& p) { p.projectName = "Edited"; });
        c->setPlayheadUs(kSecond);
        const QByteArray before = c->serializeProjectJson();
        QVERIFY(c->hasUnsavedChanges());

        QString error;
        QVERIFY(!c->applyProjectJson(text, &error));
        QCOMPARE(error, QStringLiteral("Invalid project file"));
        // The error pointer is optional: the same refusal has to work with null, and after two
        // refused loads the project, playhead and history must still be as they were.
        QVERIFY(!c->applyProjectJson(text, nullptr));
        QCOMPARE(c->serializeProjectJson(), before);
        QCOMPARE(Access::playheadUs(*c), kSecond);
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QVERIFY(c->hasUnsavedChanges());
    }

    void successResetsStateAndRoundTrips()
    {
        auto source = fiveSecondController();
        Project& p = Access::project(*source);
        p.projectName = QStringLiteral("Trip");
        p.description = QStringLiteral("Round");
        Bookmark mark;
        mark.timeUs = kSecond;
        p.bookmarks = {mark};
        // The source loads its own altered envelope to take on the switches and the playhead.
        // 1500000 lies within the five-second clip, so it is kept as it is and can be expected
        // again in the second controller.
        QVERIFY(source->applyProjectJson(
            envelopeWith(*source, {{"snapEnabled", false}, {"rippleEnabled", true}, {"playheadUs", 1500000}}), nullptr));
        const QByteArray text = source->serializeProjectJson();
        QVERIFY(text.contains("\n    \"playheadUs\": 1500000")); // indented layout

        auto c = fixture.make();
        // The target gets an undo step, unsaved work and a selection, so the checks after loading
        // prove that each was cleared and was not simply empty from the start.
        Access::edit(*c, [](Project& project) { project.tracks[0].clips = {clipOf("x", 0, kSecond)}; });
        c->selectClip(0, 0);
        QVERIFY(c->undoAvailable() && c->hasUnsavedChanges() && c->selectedClip() == 0);
        SignalOrder order(*c);
        QVERIFY(c->applyProjectJson(text, nullptr));
        QCOMPARE(order.names.mid(order.names.size() - kLoadSignals.size()), kLoadSignals);
        QVERIFY(!c->undoAvailable() && !c->redoAvailable());
        QVERIFY(!c->hasUnsavedChanges());
        QCOMPARE(c->selectedClip(), -1);
        QCOMPARE(Access::project(*c).toJson(), Access::project(*source).toJson());
        QCOMPARE(Access::playheadUs(*c), TimeUs(1500000));
        QVERIFY(!c->snapEnabled() && c->rippleEnabled());
        // Saving right after loading must give the same bytes, so loading may not touch anything
        // that is written out, such as a modification time.
        QCOMPARE(c->serializeProjectJson(), text);
    }

    void missingCatalogEntries_data()
    {
        QTest::addColumn<QList<QStringList>>("clipEffects");
        QTest::addColumn<QStringList>("transitionKinds");
        QTest::addColumn<QString>("message");
        // Two clips use the same effect, but it counts once, which gives the singular message with
        // the name in quotes.
        QTest::newRow("one id on two clips")
            << QList<QStringList>{{"glow"}, {"glow"}} << QStringList()
            << QString::fromUtf8("This project uses \"glow\", which isn’t installed — it won’t show. Open Extras to "
                                 "install it.");
        // Three effects and two transitions make five, of which three are named before the
        // ellipsis. The order follows character codes, so "Zoom" comes before "blur" because
        // capitals sort ahead of small letters.
        QTest::newRow("five names") << QList<QStringList>{{"blur", "Zoom"}, {"fade"}} << QStringList{"wipe", "iris"}
                                    << QString::fromUtf8("This project uses 5 effects or transitions that aren’t "
                                                         "installed (Zoom, blur, fade, …) — they won’t show. Open "
                                                         "Extras to install them.");
        // An effect and a transition with the same id are separate things to install, so they
        // count as two and the name appears twice. With only two names there is no ellipsis.
        QTest::newRow("same text twice") << QList<QStringList>{{"x"}} << QStringList{"x"}
                                         << QString::fromUtf8("This project uses 2 effects or transitions that aren’t "
                                                              "installed (x, x) — they won’t show. Open Extras to "
                                                              "install them.");
        // The inner empty list still stands for one clip, without effects. Each row needs at least
        // one, because the test puts an audio effect on clips[0].
        QTest::newRow("none") << QList<QStringList>{{}} << QStringList() << QString();
        // The controller's own fallback kind is drawn as a plain crossfade: never reported missing.
        QTest::newRow("built-in crossfade") << QList<QStringList>{{}} << QStringList{"crossfade"} << QString();
        // The crossfade is left out before counting: two kinds are used, one is reported, and the
        // message takes its singular form.
        QTest::newRow("crossfade beside a missing kind")
            << QList<QStringList>{{}} << QStringList{"crossfade", "wipe"}
            << QString::fromUtf8("This project uses \"wipe\", which isn’t installed — it won’t show. Open Extras to "
                                 "install it.");
    }

    void missingCatalogEntries()
    {
        QFETCH(QList<QStringList>, clipEffects);
        QFETCH(QStringList, transitionKinds);
        QFETCH(QString, message);
        auto source = fixture.make();
        Track& track = Access::project(*source).tracks[0];
        track.clips.clear();
        for (int i = 0; i < clipEffects.size(); ++i)
            track.clips.append(effectClip(QString::number(i), clipEffects.at(i), i * kSecond));
        // Missing audio effects are not reported.
        Effect audio;
        // Each row carries this missing audio effect, so the rows that expect no message also
        // prove that it is ignored.
        audio.catalogId = QStringLiteral("echo-missing");
        track.clips[0].audioEffects = {audio};
        for (const QString& kind : transitionKinds) {
            Transition transition;
            transition.id = kind;
            transition.kind = kind;
            track.transitions.append(transition);
        }
        auto c = fixture.make();
        QVERIFY(c->applyProjectJson(source->serializeProjectJson(), nullptr));
        QCOMPARE(c->lastMessage(), message);
        if (!message.isEmpty())
            QCOMPARE(c->lastMessageKind(), QStringLiteral("warning"));
    }

    void adaptsPathsOnRead()
    {
        // The cached picture is found by name, the emoji's code point in small hexadecimal:
        // U+1F600 is looked up as 1f600.png. Its three bytes are no real image, so the lookup
        // cannot depend on decoding it.
        const QString emojiDir = fs::ensureAppFolder(fs::AppFolder::Emoji);
        QVERIFY(!emojiDir.isEmpty());
        const QString picture = QDir(emojiDir).filePath("1f600.png"); // a cached emoji picture
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("png") == 3);
        file.close();

        // A sticker path into the old built-in resources resolves into the installed pack.
        const QString packDir = settingsDir.filePath("stickers/animals");
        QVERIFY(test::writeFile(QDir(packDir).filePath("cats/cat.png"), "png"));
        QVERIFY(test::writeJson(packDir, "pack.json",
                                {{"id", "animals"}, {"name", "Animals"},
                                 {"stickers", QJsonArray{QJsonObject{{"id", "cat"}, {"file", "cats/cat.png"}}}}}));
        // The catalog is reloaded after the picture and pack.json are written, so that the pack is
        // known when the project loads. The part of the old path after "stickers/",
        // "cats/cat.png", is what matches the pack's file entry.
        reloadStickerCatalog({settingsDir.filePath("stickers")});

        auto source = fixture.make();
        Project& p = Access::project(*source);
        MediaAsset sticker;
        sticker.id = QStringLiteral("s1");
        sticker.path = QStringLiteral(":/qt/qml/Ornik/resources/stickers/cats/cat.png");
        p.addAsset(sticker);
        MediaAsset withStrip;
        withStrip.id = QStringLiteral("a1");
        withStrip.path = QStringLiteral("/media/one.mp4");
        withStrip.filmstripPath = QStringLiteral("/cache/one-strip.jpg");
        MediaAsset withoutStrip;
        withoutStrip.id = QStringLiteral("a2");
        withoutStrip.path = QStringLiteral("/media/two.mp4");
        p.addAsset(withStrip);
        p.addAsset(withoutStrip);
        // Three clips cover three sources for the strip: c1 takes the filmstrip of its asset, c2
        // has an asset without one and falls back to its own thumbnail, and c3 uses the emoji
        // picture in place of its stale path for path, thumbnail and strip alike.
        Clip fromAsset = clipOf("c1", 0, kSecond);
        fromAsset.assetId = QStringLiteral("a1");
        Clip fallback = clipOf("c2", kSecond, kSecond);
        fallback.assetId = QStringLiteral("a2");
        fallback.thumbnailPath = QStringLiteral("/cache/two-thumb.jpg");
        Clip smile = clipOf("c3", 2 * kSecond, kSecond, ClipType::Image);
        smile.emoji = QStringLiteral("\U0001F600");
        smile.path = QStringLiteral("/old/smile.png");
        p.tracks[0].clips = {fromAsset, fallback, smile};

        // The library is declared before the controller that uses it, so it is destroyed after it.
        // Loading fills it with the project's three assets: the sticker and the two videos.
        AssetLibrary library;
        auto c = fixture.make(&library);
        QVERIFY(c->applyProjectJson(source->serializeProjectJson(), nullptr));
        const QList<Clip>& clips = Access::project(*c).tracks[0].clips;
        QCOMPARE(clips.at(0).filmstripPath, QStringLiteral("/cache/one-strip.jpg"));
        QCOMPARE(clips.at(1).filmstripPath, QStringLiteral("/cache/two-thumb.jpg"));
        QCOMPARE(clips.at(2).path, picture);
        QCOMPARE(clips.at(2).thumbnailPath, picture);
        QCOMPARE(clips.at(2).filmstripPath, picture);
        QCOMPARE(library.count(), 3);
        QCOMPARE(Access::project(*c).asset("s1")->path, QDir(packDir).filePath("cats/cat.png"));
    }

    // The library is project content outside the undo history: what the user imports or reorders is
    // unsaved work (a crash copy is kept, closing asks), while opening a project's library is not.
    void libraryEditsAreUnsavedChanges()
    {
        auto source = fixture.make();
        // Added in reverse order so that the first sortByName() really moves something. A second
        // sort finds the order already right and must not mark the project as changed.
        for (const char* name : {"b.mp4", "a.mp4"}) {
            MediaAsset asset;
            asset.id = QString::fromLatin1(name);
            asset.name = asset.id;
            asset.path = QStringLiteral("/media/") + asset.id;
            Access::project(*source).addAsset(asset);
        }
        AssetLibrary library;
        auto c = fixture.make(&library);
        QVERIFY(c->applyProjectJson(source->serializeProjectJson(), nullptr));
        Access::setDirty(*c, false);
        QCOMPARE(library.count(), 2);
        QVERIFY(!c->hasUnsavedChanges());

        library.sortByName();
        QCOMPARE(library.assetIdAt(0), QStringLiteral("a.mp4"));
        QVERIFY(c->hasUnsavedChanges());
        Access::setDirty(*c, false);
        library.sortByName(); // already in that order
        QVERIFY(!c->hasUnsavedChanges());

        const QString file = settingsDir.filePath("imported.wav");
        QVERIFY(test::writeFile(file, "RIFF"));
        library.importFiles({file});
        QCOMPARE(library.count(), 3);
        QVERIFY(c->hasUnsavedChanges());
        Access::setDirty(*c, false);
        library.importFiles({file}); // already there: nothing added
        QVERIFY(!c->hasUnsavedChanges());
        // Lets work still running in the global thread pool finish while the library and the
        // controller exist, before leaving the function destroys them.
        QThreadPool::globalInstance()->waitForDone();
    }

    void newProjectStartsAfresh()
    {
        QSettings().setValue("authorName", "Ada");
        auto c = fixture.make();
        const QString oldId = Access::project(*c).id;
        Project& p = Access::project(*c);
        p.projectName = QStringLiteral("Old");
        p.description = QStringLiteral("Old text");
        p.fps = 60;
        p.width = 640;
        p.sampleRate = 44100;
        Bookmark mark;
        p.bookmarks = {mark};
        MediaAsset asset;
        asset.path = QStringLiteral("/media/old.mp4");
        p.addAsset(asset);
        // Leaves a second track and an undo step behind, so the checks for one track and an empty
        // history have something to disprove.
        Access::edit(*c, [](Project& project) { project.tracks.append(Track()); });
        c->setPlayheadUs(0);
        QVERIFY(!c->projectLayoutChosen());

        ControllerSignalCounts counts(*c);
        SignalOrder order(*c);
        // One second of slack allows for a time stored without its milliseconds: a project made at
        // 10:00:05.400 and kept as 10:00:05 still passes against 10:00:04.400.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        c->newProject();
        const Project& fresh = Access::project(*c);
        QCOMPARE(fresh.tracks.size(), 1);
        QVERIFY(fresh.tracks.at(0).clips.isEmpty());
        QVERIFY(fresh.id != oldId && !fresh.id.isEmpty());
        QCOMPARE(fresh.createdAt.timeSpec(), Qt::UTC);
        QVERIFY(fresh.createdAt >= before && fresh.modifiedAt >= before);
        QCOMPARE(fresh.author, QStringLiteral("Ada"));
        // Comparing with a freshly built Project keeps the test valid when the default name, frame
        // rate, width or sample rate changes.
        const Project defaults;
        QCOMPARE(fresh.projectName, defaults.projectName);
        QVERIFY(fresh.description.isEmpty() && fresh.bookmarks.isEmpty() && fresh.assets.isEmpty());
        QCOMPARE(fresh.fps, defaults.fps);
        QCOMPARE(fresh.width, defaults.width);
        QCOMPARE(fresh.sampleRate, defaults.sampleRate);
        QVERIFY(!c->undoAvailable());
        QCOMPARE(Access::playheadUs(*c), TimeUs(0));
        QVERIFY(c->currentProjectPath().isEmpty() && !c->hasUnsavedChanges());
        QCOMPARE(c->lastMessage(), QStringLiteral("New project"));
        QCOMPARE(order.names.mid(order.names.size() - kLoadSignals.size()), kLoadSignals);
        QCOMPARE(counts.take().value("projectLayoutChosenChanged"), 1); // also when it was false already
        QSettings().remove("authorName");
    }

    void recentProjects()
    {
        QSettings().remove("recentProjects");
        QTemporaryDir dir;
        const QString kept = dir.filePath("kept.ornik");
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        auto c = fixture.make();
        QSignalSpy changed(c.get(), &AppController::recentProjectsChanged);
        c->addRecentProject(kept);
        c->addRecentProject("/p/B.ornik");
        c->addRecentProject(kept);
        c->addRecentProject(QString());
        // Four calls give three signals: adding `kept` again moves it to the front and counts as a
        // change, while the empty path is ignored. The list then holds two rows, not three.
        QCOMPARE(changed.count(), 3);
        const QVariantList rows = c->recentProjects();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).toMap(), (QVariantMap{{"path", kept}, {"name", "kept.ornik"}, {"exists", true}}));
        QCOMPARE(rows.at(1).toMap(), (QVariantMap{{"path", "/p/B.ornik"}, {"name", "B.ornik"}, {"exists", false}}));

        // Paths differing only in case are separate entries. With the two rows already stored,
        // these two and the eight below make twelve, and the limit of ten drops the oldest two.
        // Newest first, 7 down to 0 fill indexes 0 to 7, leaving "/p/A" at 8 and "/p/a" at 9.
        c->addRecentProject("/p/a");
        c->addRecentProject("/p/A");
        for (int i = 0; i < 8; ++i)
            c->addRecentProject(QStringLiteral("/p/%1.ornik").arg(i));
        const QStringList stored = QSettings().value("recentProjects").toStringList();
        QCOMPARE(stored.size(), 10);
        QCOMPARE(stored.first(), QStringLiteral("/p/7.ornik"));
        QCOMPARE(stored.mid(8), (QStringList{"/p/A", "/p/a"})); // kept and B pushed out by the eleventh and twelfth

        c->clearRecentProjects();
        // Clearing removes the settings key itself; storing an empty list under it would fail
        // here.
        QVERIFY(!QSettings().contains("recentProjects"));
        QVERIFY(c->recentProjects().isEmpty());
    }

    void projectMetadata()
    {
        QSettings().setValue("authorName", "Ada");
        auto c = fixture.make();
        Project& p = Access::project(*c);
        p.projectName = QStringLiteral("Film");
        p.description = QStringLiteral("Old");
        p.createdAt = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
        p.modifiedAt = QDateTime(QDate(2024, 3, 2), QTime(8, 30), Qt::UTC);
        const QVariantMap shown = c->projectMetadata();
        // The stored UTC times are shown in local time. Comparing two QDateTime values compares
        // the moment, not the zone, so the next check holds in every time zone.
        QCOMPARE(shown.value("createdAt").toDateTime().timeSpec(), Qt::LocalTime);
        QCOMPARE(shown.value("createdAt").toDateTime(), p.createdAt);
        QCOMPARE(shown.value("modifiedAt").toDateTime().toUTC(), p.modifiedAt);

        // The project took "Ada" when it was created, so changing the setting now lets the later
        // check show that setProjectMetadata() writes the author back. As name and author stay the
        // same, only the description changes and projectNameChanged must not fire.
        QSettings().setValue("authorName", "Someone else");
        ControllerSignalCounts counts(*c);
        c->setProjectMetadata("Film", "Ada", "New");
        QCOMPARE(counts.take(), (QMap<QString, int>{{"projectMetadataChanged", 1}, {"dirtyChanged", 1}}));
        QVERIFY(c->hasUnsavedChanges());
        QCOMPARE(QSettings().value("authorName").toString(), QStringLiteral("Ada"));
        QCOMPARE(c->projectMetadata().value("description").toString(), QStringLiteral("New"));
        QVERIFY(!c->undoAvailable());

        // Setting the values already held is no change, through either setter: no signal may fire.
        // take() also empties the counts, so this covers only the calls since the previous one.
        c->setProjectMetadata("Film", "Ada", "New");
        c->setProjectName("Film");
        QVERIFY(counts.take().isEmpty());

        Access::setDirty(*c, false);
        // Discards whatever resetting the unsaved flag has signalled, so that the counts below
        // belong to the rename alone.
        counts.take();
        c->setProjectName("Cut");
        QCOMPARE(counts.take(), (QMap<QString, int>{{"projectNameChanged", 1}, {"projectMetadataChanged", 1},
                                                     {"dirtyChanged", 1}}));
        QSettings().remove("authorName");
    }
};

QTEST_MAIN(TestAppControllerDocument)
#include "tst_appcontroller_document.moc"
