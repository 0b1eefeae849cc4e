/*
 * Verifies that an undo command built from a project before and after an edit restores the whole
 * project in both directions. The commands go to a QUndoStack, which takes ownership and calls
 * redo() during push(), so the target is already written once when push() returns. Snapshots are
 * ordinary copies that share storage, and the last test checks that an edit separates just what it
 * touched.
 */
#include "model/ProjectCommands.h"

#include <QUndoStack>
#include <QtTest>

using namespace ornik;

class TestProjectCommands : public QObject
{
    Q_OBJECT

private slots:
    void nullTarget();
    void undoRedoCycles();
    void restoresFieldsChangedBehindTheStack();
    void commandsNeverMerge();
    void unchangedContainersStayShared();
};

void TestProjectCommands::nullTarget()
{
    QUndoStack stack;
    // Undo and redo must tolerate a null project, and the command still stays on the stack.
    stack.push(new ProjectSnapshotCommand(nullptr, Project(), Project(), "nothing"));
    stack.undo();
    stack.redo();
    QCOMPARE(stack.count(), 1);
}

void TestProjectCommands::undoRedoCycles()
{
    Project live;
    const Project before = live;
    live.projectName = "Edited";
    live.tracks[0].clips.append(Clip{});
    const Project after = live;

    QUndoStack stack;
    stack.push(new ProjectSnapshotCommand(&live, before, after, "Add clip"));
    QCOMPARE(live, after);
    for (int i = 0; i < 3; ++i) {
        stack.undo();
        QCOMPARE(live, before);
        stack.redo();
        QCOMPARE(live, after);
    }
}

void TestProjectCommands::restoresFieldsChangedBehindTheStack()
{
    Project live;
    live.author = "a";
    const Project before = live;
    live.description = "edited";
    const Project after = live;
    QUndoStack stack;
    stack.push(new ProjectSnapshotCommand(&live, before, after, "Describe"));

    // These changes bypass the stack. Undo assigns the entire project, stamps included, so they
    // are overwritten.
    live.projectName = "renamed behind";
    live.author = "someone else";
    live.createdAt = live.createdAt.addDays(-3);
    live.modifiedAt = live.modifiedAt.addDays(2);
    stack.undo();
    QCOMPARE(live, before);
    live.projectName = "again";
    stack.redo();
    QCOMPARE(live, after);
}

void TestProjectCommands::commandsNeverMerge()
{
    Project live;
    QUndoStack stack;
    Project a = live;
    a.fps = 25;
    stack.push(new ProjectSnapshotCommand(&live, live, a, "Frame rate"));
    // The push set live to 25, so b starts from there. One undo must go from 24 back to 25; a
    // merged command would skip that step.
    Project b = live;
    b.fps = 24;
    auto* second = new ProjectSnapshotCommand(&live, live, b, "Frame rate");
    // An id of -1 tells QUndoStack not to attempt a merge.
    QCOMPARE(second->id(), -1);
    stack.push(second);
    QCOMPARE(stack.count(), 2);
    stack.undo();
    QCOMPARE(live.fps, 25);
}

// After one clip edit, before and after share everything the edit did not touch.
void TestProjectCommands::unchangedContainersStayShared()
{
    Project live;
    live.tracks = {Track{}, Track{}, Track{}};
    for (Track& t : live.tracks)
        t.clips = {Clip{}, Clip{}};
    live.bookmarks = {{1, "b"}};
    live.addAsset(MediaAsset{});
    const Project before = live;
    // Non-const access detaches the track list and the clips of track 1. The new track list still
    // refers to the clip storage of tracks 0 and 2.
    live.tracks[1].clips[0].name = "edited";
    auto* command = new ProjectSnapshotCommand(&live, before, live, "Rename");
    QUndoStack stack;
    stack.push(command);
    // The stack owns the command, so these references last as long as it keeps the command.
    const Project& b = command->beforeProject();
    const Project& a = command->afterProject();
    QVERIFY(a.tracks[0].clips.isSharedWith(b.tracks[0].clips));
    QVERIFY(a.tracks[2].clips.isSharedWith(b.tracks[2].clips));
    QVERIFY(!a.tracks[1].clips.isSharedWith(b.tracks[1].clips));
    QVERIFY(a.bookmarks.isSharedWith(b.bookmarks));
    QVERIFY(a.assetOrder.isSharedWith(b.assetOrder));
    QVERIFY(a.assets.isSharedWith(b.assets));
}

QTEST_GUILESS_MAIN(TestProjectCommands)
#include "tst_projectcommands.moc"
