#include "controller/AppController.h"

#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// What the controller wrote to its settings, not what it holds.
QVariant stored(const QString& key)
{
    QSettings settings;
    settings.sync();
    return settings.value(key);
}

} // namespace

class TestAppControllerSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_settings"));
    }
    void init() { QSettings().clear(); }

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
        QCOMPARE(actions.size(), expected.size());
        for (int i = 0; i < actions.size(); ++i) {
            const QVariantMap row = actions.at(i).toMap();
            QCOMPARE(row.keys(), QStringList({ "id", "label", "shortcut" }));
            QCOMPARE(QStringList({ row.value("id").toString(), row.value("label").toString(),
                                   row.value("shortcut").toString() }),
                     expected.at(i));
            QCOMPARE(controller->shortcutFor(expected.at(i).at(0)), expected.at(i).at(2));
        }
        QCOMPARE(controller->property("actions").toList(), actions);
        QCOMPARE(controller->guidesEnabled(), false);
        QCOMPARE(controller->guideType(), QStringLiteral("thirds"));
        QCOMPARE(controller->autoKeyEnabled(), false);
    }

    void storedPreferencesAreReadWithoutSignals()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("shortcuts/split"), QString());
        settings.setValue(QStringLiteral("shortcuts/copy"), QStringLiteral("Ctrl+K"));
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
        controller->setGuideType(QStringLiteral(" crosshair "));
        controller->setAutoKeyEnabled(true);
        QCOMPARE(guides.count(), 0);
        QCOMPARE(autoKey.count(), 0);
    }

    void clearedShortcutLastsForTheRun()
    {
        auto controller = fixture.make();
        QSignalSpy changed(controller.get(), &AppController::shortcutsChanged);
        controller->setShortcut(QStringLiteral("split"), QString());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(controller->shortcutFor(QStringLiteral("split")), QString());
        QCOMPARE(controller->actions().at(11).toMap().value("shortcut").toString(), QString());
        QVERIFY(stored(QStringLiteral("shortcuts/split")).isValid());
        QCOMPARE(stored(QStringLiteral("shortcuts/split")).toString(), QString());

        controller->setShortcut(QStringLiteral("undo"), QStringLiteral("Ctrl+U"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(stored(QStringLiteral("shortcuts/undo")).toString(), QStringLiteral("Ctrl+U"));
        // Two actions may share a key text.
        controller->setShortcut(QStringLiteral("redo"), QStringLiteral("Ctrl+U"));
        QCOMPARE(controller->shortcutFor(QStringLiteral("redo")), QStringLiteral("Ctrl+U"));

        controller.reset();
        auto restarted = fixture.make();
        QCOMPARE(restarted->shortcutFor(QStringLiteral("split")), QStringLiteral("S"));
        QCOMPARE(restarted->shortcutFor(QStringLiteral("undo")), QStringLiteral("Ctrl+U"));
    }

    void unknownActionChangesNothing()
    {
        auto controller = fixture.make();
        const QVariantList before = controller->actions();
        QSignalSpy changed(controller.get(), &AppController::shortcutsChanged);
        for (const QString id : { "nope", "", "Split" })
            controller->setShortcut(id, QStringLiteral("Ctrl+Q"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(controller->actions(), before);
        QCOMPARE(controller->shortcutFor(QStringLiteral("nope")), QString());
        QSettings settings;
        settings.sync();
        QVERIFY(settings.allKeys().isEmpty());
    }

    void guideTypeIsTrimmed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks around") << " safe " << "safe";
        QTest::newRow("tab and new line") << "\tcrosshair\n" << "crosshair";
        QTest::newRow("any text") << "diagonal" << "diagonal";
    }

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
        QCOMPARE(guides.count(), 2);
    }

    void unchangedValuesWriteNothing()
    {
        auto controller = fixture.make();
        QSignalSpy guides(controller.get(), &AppController::guidesChanged);
        QSignalSpy autoKey(controller.get(), &AppController::autoKeyEnabledChanged);
        controller->setGuidesEnabled(false);
        controller->setGuideType(QStringLiteral("thirds"));
        controller->setGuideType(QString());
        controller->setAutoKeyEnabled(false);
        QCOMPARE(guides.count(), 0);
        QCOMPARE(autoKey.count(), 0);
        QSettings settings;
        settings.sync();
        QVERIFY(settings.allKeys().isEmpty());

        controller->setGuidesEnabled(true);
        controller->setAutoKeyEnabled(true);
        QCOMPARE(guides.count(), 1);
        QCOMPARE(autoKey.count(), 1);
        QCOMPARE(stored(QStringLiteral("preview/guidesEnabled")).toBool(), true);
        QCOMPARE(stored(QStringLiteral("editor/autoKeyEnabled")).toBool(), true);
    }
};

QTEST_MAIN(TestAppControllerSettings)
#include "tst_appcontroller_settings.moc"
