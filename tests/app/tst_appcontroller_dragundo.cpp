#include "controller/AppController.h"

#include "model/Project.h"

#include "ClipOpsTestSetup.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QJsonObject>
#include <QtTest>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;

// Undo and redo pressed while a slider or a handle is held: the open drag is put back first, then the
// stack steps as usual, and the rest of that gesture (its moves, its release) changes nothing.
class TestAppControllerDragUndo : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

    // One video clip of 10 s, then one edit: its fade-in set to 0.3 s.
    std::unique_ptr<AppController> makeWithOneEdit(QJsonObject* original)
    {
        auto c = fixture.make();
        build(*c, {trackOf(TrackType::Video, {controllertest::clipOf("v", 0, 10 * kSecond)})});
        Access::undoStack(*c).clear();
        *original = Access::project(*c).toJson();
        c->setClipFade(0, 0, 0.3, 0);
        return c;
    }

    static TimeUs fadeIn(AppController& c) { return clipAt(c, 0, 0).fadeInUs; }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_dragundo"));
    }

    void undoDuringADrag()
    {
        QJsonObject original;
        auto controller = makeWithOneEdit(&original);
        AppController& c = *controller;
        const QJsonObject afterEdit = Access::project(c).toJson();

        c.beginPreviewDrag(QStringLiteral("Adjust fade"));
        c.previewSetClipFade(0, 0, 1, 0);
        QCOMPARE(fadeIn(c), TimeUs(1000000));
        c.undo();
        QCOMPARE(Access::project(c).toJson(), original);
        c.previewSetClipFade(0, 0, 2, 0);
        c.commitPreviewDrag();
        QCOMPARE(Access::project(c).toJson(), original);
        QCOMPARE(Access::undoStack(c).index(), 0);
        QCOMPARE(Access::undoStack(c).count(), 1);

        c.redo();
        QCOMPARE(Access::project(c).toJson(), afterEdit);
        c.undo();
        QCOMPARE(Access::project(c).toJson(), original);

        // The next gesture works as usual.
        c.beginPreviewDrag(QStringLiteral("Adjust fade"));
        c.previewSetClipFade(0, 0, 1.5, 0);
        c.commitPreviewDrag();
        QCOMPARE(fadeIn(c), TimeUs(1500000));
        QCOMPARE(Access::undoStack(c).undoText(), QStringLiteral("Adjust fade"));
        c.undo();
        QCOMPARE(Access::project(c).toJson(), original);
    }

    void redoDuringADrag()
    {
        QJsonObject original;
        auto controller = makeWithOneEdit(&original);
        AppController& c = *controller;
        const QJsonObject afterEdit = Access::project(c).toJson();
        c.undo();

        c.beginPreviewDrag(QStringLiteral("Adjust fade"));
        c.previewSetClipFade(0, 0, 1, 0);
        c.redo();
        QCOMPARE(Access::project(c).toJson(), afterEdit);
        c.previewSetClipFade(0, 0, 2, 0);
        c.cancelPreviewDrag();
        c.previewSetClipFade(0, 0, 2, 0); // a single call after the gesture ended: its own step
        c.commitPreviewDrag();
        QCOMPARE(fadeIn(c), TimeUs(2000000));
        QCOMPARE(Access::undoStack(c).count(), 2);
        c.undo();
        QCOMPARE(Access::project(c).toJson(), afterEdit);
        c.undo();
        QCOMPARE(Access::project(c).toJson(), original);
    }

    // A drag that a setter opened by itself (an arrow key, no gesture) is put back as well; the next
    // setter call opens a new one.
    void undoDuringASetterDrag()
    {
        QJsonObject original;
        auto controller = makeWithOneEdit(&original);
        AppController& c = *controller;

        c.previewSetClipFade(0, 0, 1, 0);
        c.undo();
        QCOMPARE(Access::project(c).toJson(), original);
        c.previewSetClipFade(0, 0, 0.7, 0);
        c.commitPreviewDrag();
        QCOMPARE(fadeIn(c), TimeUs(700000));
        QCOMPARE(Access::undoStack(c).undoText(), QStringLiteral("Adjust fade"));
        c.undo();
        QCOMPARE(Access::project(c).toJson(), original);
    }
};

QTEST_GUILESS_MAIN(TestAppControllerDragUndo)

#include "tst_appcontroller_dragundo.moc"
