/*
 * Checks how AppController loads, changes and stores keyboard shortcuts and the guide and auto-key
 * preferences. A test builds a controller through the shared fixture, calls its setters and
 * compares what the getters return, how many signals came and what a separate QSettings reads
 * back. Values put into the settings before the controller is made play the part of an earlier
 * run, and destroying one controller before making another plays a restart. Since the store is
 * shared by the whole class, it is emptied before each test function.
 */
#include "controller/AppController.h"

#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QKeySequence>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// What the controller wrote to its settings, not what it holds.
QVariant stored(const QString& key)
{
    // A default-constructed QSettings finds its store through application-wide names, so it needs
    // no link to the controller under test.
    QSettings settings;
    settings.sync();
    // A key that was never written gives an invalid QVariant, while a key written as empty text
    // gives a valid one. The tests use isValid() to tell the two apart.
    return settings.value(key);
}

} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase() once at the start,
// init() before each test function and each data row. A slot ending in _data only supplies the
// rows for the slot of the same name.
class TestAppControllerSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Declared after settingsDir and therefore destroyed before it, so the temporary directory
    // still exists while the fixture is torn down.
    ControllerFixture fixture;

private slots:
    // Has to come before the first init(), which clears whatever store a default QSettings points
    // to at that moment.
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_settings"));
    }
    // Without this, chords stored by one test would be read by the next controller, and the tests
    // that expect no keys at all in the settings would fail.
    void init() { QSettings().clear(); }

    // Pins the ids, labels, default chords and also the order of the rows. The order matters
    // beyond display: storedDuplicatesKeepTheFirst() settles conflicts by it, and another test
    // reads the split row by its index.
    void freshInstallHasTheActionTable()
    {
        const QList<QStringList> expected = {
            { "newProject", "New project", "Ctrl+N" },
            { "open", "Open project", "Ctrl+O" },
            { "save", "Save project", "Ctrl+S" },
            { "playPause", "Play/Pause", "Space" },
            { "delete", "Delete selection", "Delete" },
            { "undo", "Undo", "Ctrl+Z" },
            { "redo", "Redo", "Ctrl+Shift+Z" },
            { "copy", "Copy selection", "Ctrl+C" },
            { "cut", "Cut selection", "Ctrl+X" },
            { "paste", "Paste at current time", "Ctrl+V" },
            { "duplicate", "Duplicate selected clip", "Ctrl+D" },
            { "split", "Split at current time", "S" },
            { "merge", "Merge adjacent clips", "Ctrl+M" },
            { "separateAudio", "Separate audio", "Ctrl+Shift+S" },
            { "unlink", "Unlink audio", "Ctrl+Shift+U" },
            { "clearSelection", "Clear selection", "Escape" },
            { "selectAll", "Select all clips", "Ctrl+A" },
            { "nudgeLeft", "Move selection left a little", "Alt+Left" },
            { "nudgeRight", "Move selection right a little", "Alt+Right" },
            { "toggleGuides", "Toggle guides", "G" },
        };
        auto controller = fixture.make();
        const QVariantList actions = controller->actions();
        // A failed QCOMPARE leaves the function, so the loop below can index the expected list by
        // i without running past its end.
        QCOMPARE(actions.size(), expected.size());
        for (int i = 0; i < actions.size(); ++i) {
            const QVariantMap row = actions.at(i).toMap();
            // QVariantMap returns its keys sorted, hence the alphabetical list. Comparing the
            // whole list also fails if a row gains a key.
            QCOMPARE(row.keys(), QStringList({ "id", "label", "shortcut" }));
            QCOMPARE(QStringList({ row.value("id").toString(), row.value("label").toString(),
                                   row.value("shortcut").toString() }),
                     expected.at(i));
            QCOMPARE(controller->shortcutFor(expected.at(i).at(0)), expected.at(i).at(2));
        }
        // Reads the property through the meta-object system, the way QML does, and expects the
        // same rows as the direct getter.
        QCOMPARE(controller->property("actions").toList(), actions);
        QCOMPARE(controller->guidesEnabled(), false);
        QCOMPARE(controller->guideType(), QStringLiteral("thirds"));
        QCOMPARE(controller->autoKeyEnabled(), false);
    }

    void storedPreferencesAreReadWithoutSignals()
    {
        // The values are written and synced before the controller is made, because the checks
        // concern what it picks up at its start.
        QSettings settings;
        settings.setValue(QStringLiteral("shortcuts/split"), QString());
        settings.setValue(QStringLiteral("shortcuts/copy"), QStringLiteral("Ctrl+K"));
        // An id outside the table is ignored: it reads back as empty and the table stays at 20
        // rows.
        settings.setValue(QStringLiteral("shortcuts/notAnAction"), QStringLiteral("Ctrl+J"));
        settings.setValue(QStringLiteral("preview/guidesEnabled"), true);
        settings.setValue(QStringLiteral("preview/guideType"), QStringLiteral("crosshair"));
        settings.setValue(QStringLiteral("editor/autoKeyEnabled"), true);
        settings.sync();

        auto controller = fixture.make();
        QCOMPARE(controller->shortcutFor(QStringLiteral("split")), QStringLiteral("S")); // empty keeps the default
        QCOMPARE(controller->shortcutFor(QStringLiteral("copy")), QStringLiteral("Ctrl+K"));
        QCOMPARE(controller->shortcutFor(QStringLiteral("notAnAction")), QString());
        QCOMPARE(controller->actions().size(), 20);
        QCOMPARE(controller->guidesEnabled(), true);
        QCOMPARE(controller->guideType(), QStringLiteral("crosshair"));
        QCOMPARE(controller->autoKeyEnabled(), true);

        // Setting what was read changes nothing.
        QSignalSpy guides(controller.get(), &AppController::guidesChanged);
        QSignalSpy autoKey(controller.get(), &AppController::autoKeyEnabledChanged);
        controller->setGuidesEnabled(true);
        // The text is trimmed before it is compared: " crosshair " becomes "crosshair", which is
        // already the current type, so no guidesChanged follows.
        controller->setGuideType(QStringLiteral(" crosshair "));
        controller->setAutoKeyEnabled(true);
        QCOMPARE(guides.count(), 0);
        QCOMPARE(autoKey.count(), 0);
    }

    // An empty text takes the key away in the running controller and is stored as empty. The next
    // start reads an empty entry as the default, so split returns to S, whereas undo, stored with
    // a real chord, keeps Ctrl+U.
    void clearedShortcutLastsForTheRun()
    {
        auto controller = fixture.make();
        QSignalSpy changed(controller.get(), &AppController::shortcutsChanged);
        controller->setShortcut(QStringLiteral("split"), QString());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(controller->shortcutFor(QStringLiteral("split")), QString());
        // Row 11, counted from 0, is split in the action table.
        QCOMPARE(controller->actions().at(11).toMap().value("shortcut").toString(), QString());
        // The entry must exist and be empty; toString() alone would also give an empty text for a
        // missing key.
        QVERIFY(stored(QStringLiteral("shortcuts/split")).isValid());
        QCOMPARE(stored(QStringLiteral("shortcuts/split")).toString(), QString());

        controller->setShortcut(QStringLiteral("undo"), QStringLiteral("Ctrl+U"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(stored(QStringLiteral("shortcuts/undo")).toString(), QStringLiteral("Ctrl+U"));
        // The first controller is gone before the second is made, so what the second knows comes
        // from the settings.
        controller.reset();
        auto restarted = fixture.make();
        QCOMPARE(restarted->shortcutFor(QStringLiteral("split")), QStringLiteral("S"));
        QCOMPARE(restarted->shortcutFor(QStringLiteral("undo")), QStringLiteral("Ctrl+U"));
    }

    // A chord given to a second action moves: the first is left without a key, in force and stored,
    // also when the two texts spell the chord differently; the next start keeps it that way, though
    // the empty text otherwise brings the default back.
    void heldChordMoves()
    {
        auto controller = fixture.make();
        QSignalSpy changed(controller.get(), &AppController::shortcutsChanged);
        // The lookup compares chords, not texts: redo holds "Ctrl+Shift+Z" and is found by
        // "Shift+Ctrl+Z".
        QCOMPARE(controller->actionForShortcut(QStringLiteral("Shift+Ctrl+Z")), QStringLiteral("redo"));
        controller->setShortcut(QStringLiteral("undo"), QStringLiteral("Shift+Ctrl+Z"));
        // One call changes two actions, undo and redo, but sends one signal.
        QCOMPARE(changed.count(), 1);
        // The text is kept as it was given, not rewritten to the usual order of modifiers.
        QCOMPARE(controller->shortcutFor(QStringLiteral("undo")), QStringLiteral("Shift+Ctrl+Z"));
        QCOMPARE(controller->shortcutFor(QStringLiteral("redo")), QString());
        QCOMPARE(stored(QStringLiteral("shortcuts/redo")).toString(), QString());
        QCOMPARE(controller->actionForShortcut(QStringLiteral("Ctrl+Shift+Z")), QStringLiteral("undo"));
        // The chord undo held before is free again, and a free chord gives an empty id.
        QCOMPARE(controller->actionForShortcut(QStringLiteral("Ctrl+Z")), QString());

        // G is the default of toggleGuides, so this takes over a chord that was never stored.
        controller->setShortcut(QStringLiteral("playPause"), QStringLiteral("G"));
        QCOMPARE(controller->shortcutFor(QStringLiteral("toggleGuides")), QString());
        // Giving an action its own chord again moves nothing.
        controller->setShortcut(QStringLiteral("playPause"), QStringLiteral("G"));
        QCOMPARE(controller->shortcutFor(QStringLiteral("playPause")), QStringLiteral("G"));

        controller.reset();
        auto restarted = fixture.make();
        QCOMPARE(restarted->shortcutFor(QStringLiteral("undo")), QStringLiteral("Shift+Ctrl+Z"));
        // Redo's entry is empty, which would bring back Ctrl+Shift+Z, but undo holds that chord
        // under its other spelling, so redo stays without a key.
        QCOMPARE(restarted->shortcutFor(QStringLiteral("redo")), QString());
        QCOMPARE(restarted->shortcutFor(QStringLiteral("playPause")), QStringLiteral("G"));
        QCOMPARE(restarted->shortcutFor(QStringLiteral("toggleGuides")), QString());
        QCOMPARE(restarted->shortcutFor(QStringLiteral("split")), QStringLiteral("S"));
    }

    // The timeline's tool keys, outside the table, hold their chords in the same check: a chord given
    // to an action leaves the tool without it, now and at the next start; the tool keys are not stored
    // and cannot be given a chord.
    void toolKeysTakePartInTheChordCheck()
    {
        auto controller = fixture.make();
        QCOMPARE(controller->shortcutFor(QStringLiteral("selectTool")), QStringLiteral("V"));
        QCOMPARE(controller->shortcutFor(QStringLiteral("splitTool")), QStringLiteral("B"));
        QCOMPARE(controller->actionForShortcut(QStringLiteral("V")), QStringLiteral("selectTool"));
        // The tool keys answer to shortcutFor() and actionForShortcut() but add no rows to the
        // table.
        QCOMPARE(controller->actions().size(), 20);

        controller->setShortcut(QStringLiteral("toggleGuides"), QStringLiteral("V"));
        QCOMPARE(controller->shortcutFor(QStringLiteral("toggleGuides")), QStringLiteral("V"));
        QCOMPARE(controller->shortcutFor(QStringLiteral("selectTool")), QString());
        QCOMPARE(controller->shortcutFor(QStringLiteral("splitTool")), QStringLiteral("B"));
        QCOMPARE(controller->actionForShortcut(QStringLiteral("V")), QStringLiteral("toggleGuides"));
        // The tool's loss leaves no entry of its own. After a restart it follows from the stored V
        // of toggleGuides.
        QVERIFY(!stored(QStringLiteral("shortcuts/selectTool")).isValid());
        controller->setShortcut(QStringLiteral("splitTool"), QStringLiteral("X"));
        QCOMPARE(controller->shortcutFor(QStringLiteral("splitTool")), QStringLiteral("B"));
        QVERIFY(!stored(QStringLiteral("shortcuts/splitTool")).isValid());

        controller.reset();
        auto restarted = fixture.make();
        QCOMPARE(restarted->shortcutFor(QStringLiteral("toggleGuides")), QStringLiteral("V"));
        QCOMPARE(restarted->shortcutFor(QStringLiteral("selectTool")), QString());
        QCOMPARE(restarted->shortcutFor(QStringLiteral("splitTool")), QStringLiteral("B"));
        // Giving toggleGuides its G again releases V, and since nothing was stored for selectTool,
        // the next controller hands V back to it.
        restarted->setShortcut(QStringLiteral("toggleGuides"), QStringLiteral("G"));
        restarted.reset();
        QCOMPARE(fixture.make()->shortcutFor(QStringLiteral("selectTool")), QStringLiteral("V"));
    }

    // Settings that hold one chord twice keep it on the first action of the table and clear the rest,
    // in force and in the settings.
    void storedDuplicatesKeepTheFirst()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("shortcuts/copy"), QStringLiteral("Ctrl+K"));
        // The lower-case spelling parses to the same chord as "Ctrl+K", so it counts as a
        // duplicate. In table order copy comes before paste and merge and therefore keeps the
        // chord.
        settings.setValue(QStringLiteral("shortcuts/paste"), QStringLiteral("ctrl+k"));
        settings.setValue(QStringLiteral("shortcuts/merge"), QStringLiteral("Ctrl+K"));
        // Ctrl+S is the default of save, which stands earlier in the table than nudgeLeft. Table
        // order decides between stored chords only; here the stored one wins.
        settings.setValue(QStringLiteral("shortcuts/nudgeLeft"), QStringLiteral("Ctrl+S"));
        settings.sync();

        auto controller = fixture.make();
        QCOMPARE(controller->shortcutFor(QStringLiteral("copy")), QStringLiteral("Ctrl+K"));
        QCOMPARE(controller->shortcutFor(QStringLiteral("paste")), QString());
        QCOMPARE(controller->shortcutFor(QStringLiteral("merge")), QString());
        // A stored chord wins over another action's default.
        QCOMPARE(controller->shortcutFor(QStringLiteral("nudgeLeft")), QStringLiteral("Ctrl+S"));
        QCOMPARE(controller->shortcutFor(QStringLiteral("save")), QString());
        // Making the controller is enough to clean up the settings; no setter has been called.
        QCOMPARE(stored(QStringLiteral("shortcuts/paste")).toString(), QString());
        QCOMPARE(stored(QStringLiteral("shortcuts/merge")).toString(), QString());
        QCOMPARE(stored(QStringLiteral("shortcuts/copy")).toString(), QStringLiteral("Ctrl+K"));

        // Sweeps the whole table, so a clash between actions not named above is found too.
        QSet<QString> seen;
        for (const QVariant& row : controller->actions()) {
            const QString keys = row.toMap().value(QStringLiteral("shortcut")).toString();
            if (keys.isEmpty())
                continue;
            // The portable text gives every spelling of a chord one form: "ctrl+k" and "Ctrl+K"
            // both become "Ctrl+K". Comparing the raw texts would miss such pairs.
            const QString portable = QKeySequence::fromString(keys).toString();
            QVERIFY2(!seen.contains(portable), qPrintable(keys));
            seen.insert(portable);
        }
    }

    void unknownActionChangesNothing()
    {
        auto controller = fixture.make();
        const QVariantList before = controller->actions();
        QSignalSpy changed(controller.get(), &AppController::shortcutsChanged);
        // Ids are matched with their case, so "Split" is as unknown as "nope".
        for (const QString id : { "nope", "", "Split" })
            controller->setShortcut(id, QStringLiteral("Ctrl+Q"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(controller->actions(), before);
        QCOMPARE(controller->shortcutFor(QStringLiteral("nope")), QString());
        QSettings settings;
        settings.sync();
        // Also shows that making a controller on empty settings writes no defaults into them.
        QVERIFY(settings.allKeys().isEmpty());
    }

    void guideTypeIsTrimmed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks around") << " safe " << "safe";
        QTest::newRow("tab and new line") << "\tcrosshair\n" << "crosshair";
        // The type is not checked against a list of known names; any text that is not blank is
        // accepted.
        QTest::newRow("any text") << "diagonal" << "diagonal";
    }

    // The expected text of a row must differ from "thirds", the starting type, or the first call
    // would change nothing and the signal count of 1 would fail.
    void guideTypeIsTrimmed()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        auto controller = fixture.make();
        QSignalSpy guides(controller.get(), &AppController::guidesChanged);
        controller->setGuideType(text);
        QCOMPARE(controller->guideType(), expected);
        QCOMPARE(stored(QStringLiteral("preview/guideType")).toString(), expected);
        QCOMPARE(guides.count(), 1);
        // Blanks only fall back to the default.
        controller->setGuideType(QStringLiteral("   "));
        QCOMPARE(controller->guideType(), QStringLiteral("thirds"));
        QCOMPARE(stored(QStringLiteral("preview/guideType")).toString(), QStringLiteral("thirds"));
        // The fallback is a real change from the row's type to "thirds", so it signals like any
        // other.
        QCOMPARE(guides.count(), 2);
    }

    void unchangedValuesWriteNothing()
    {
        auto controller = fixture.make();
        QSignalSpy guides(controller.get(), &AppController::guidesChanged);
        QSignalSpy autoKey(controller.get(), &AppController::autoKeyEnabledChanged);
        controller->setGuidesEnabled(false);
        controller->setGuideType(QStringLiteral("thirds"));
        // Empty text stands for the default, "thirds", which is already in force, so this is no
        // change either.
        controller->setGuideType(QString());
        controller->setAutoKeyEnabled(false);
        QCOMPARE(guides.count(), 0);
        QCOMPARE(autoKey.count(), 0);
        QSettings settings;
        settings.sync();
        // Setting a value equal to the current one must not even store it, so the settings stay as
        // empty as init() left them.
        QVERIFY(settings.allKeys().isEmpty());

        // The counterpart: a real change gives one signal and one stored value for each setter.
        controller->setGuidesEnabled(true);
        controller->setAutoKeyEnabled(true);
        QCOMPARE(guides.count(), 1);
        QCOMPARE(autoKey.count(), 1);
        QCOMPARE(stored(QStringLiteral("preview/guidesEnabled")).toBool(), true);
        QCOMPARE(stored(QStringLiteral("editor/autoKeyEnabled")).toBool(), true);
    }
};

// Supplies main() with an application object. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestAppControllerSettings)
#include "tst_appcontroller_settings.moc"
