#include "controller/AppController.h"

#include "fs/AppFolders.h"
#include "model/Project.h"

#include "ChildProcess.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"
#include "app/ProjectFileSteps.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>


using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

// Two windows with one project file open: a save never silently replaces what the other window saved
// there since this one opened or saved the file.

namespace {

// The digest as the sha256sum tool gives it; empty when the tool fails or the file is missing.
QByteArray sha256sum(const QString& path)
{
    const ChildResult result = ChildProcess::run(QStringLiteral("sha256sum"), {path}, 60000);
    return result.succeeded() ? result.standardOutput.left(64) : QByteArray();
}

// An edit through the undo path, which leaves the project with unsaved changes.
void rename(AppController& c, const QString& name)
{
    Access::edit(c, [&](Project& p) { p.projectName = name; });
}

QString refusal(const QString& fileName)
{
    return QString::fromUtf8("\u201c%1\u201d was saved by another window since this one opened it. Save again to "
                             "replace that work with this window\u2019s, or save a shareable copy to keep both.")
        .arg(fileName);
}

} // namespace

class TestAppControllerSameFile : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir work;
    ControllerFixture fixture;
    QString shared;

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_samefile"));
        QDir(fs::appFolderPath(fs::AppFolder::AppData)).removeRecursively();
    }

    void init()
    {
        shared = work.filePath(QStringLiteral("shared-%1.ornik").arg(QTest::currentDataTag()).replace(' ', '-'));
        auto first = fixture.make();
        rename(*first, "First");
        QVERIFY(saved(*first, shared));
    }

    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    // Window B saved the file (or a third window saved another project onto it) after window A opened
    // it: A's save is refused once and writes nothing, A keeps its unsaved work; saving again replaces
    // the file with A's work. B's next save is then refused in turn.
    void saveOverAnotherWindowsSaveIsRefusedOnce_data()
    {
        QTest::addColumn<bool>("saveAsOntoIt");
        QTest::newRow("the other saves it") << false;
        QTest::newRow("another project saved onto it") << true;
    }

    void saveOverAnotherWindowsSaveIsRefusedOnce()
    {
        QFETCH(bool, saveAsOntoIt);
        auto a = fixture.make();
        auto b = fixture.make();
        QVERIFY(loaded(*a, shared));
        if (!saveAsOntoIt)
            QVERIFY(loaded(*b, shared));
        rename(*b, "Work of B");
        QVERIFY2(saved(*b, shared), qPrintable(b->lastMessage()));
        const QByteArray savedByB = sha256sum(shared);
        QVERIFY(!savedByB.isEmpty());

        rename(*a, "Work of A");
        QSignalSpy finished(a.get(), &AppController::saveFinished);
        QVERIFY(!saved(*a, shared));
        QCOMPARE(finished.at(0).at(1).toString(), refusal(QFileInfo(shared).fileName()));
        QCOMPARE(a->lastMessage(), refusal(QFileInfo(shared).fileName()));
        QCOMPARE(a->lastMessageKind(), QStringLiteral("error"));
        QVERIFY(a->hasUnsavedChanges() && !a->saving());
        QCOMPARE(a->currentProjectPath(), shared);
        QCOMPARE(sha256sum(shared), savedByB);

        // The user saves again: A's work replaces the file.
        QVERIFY2(saved(*a, shared), qPrintable(a->lastMessage()));
        QVERIFY(!a->hasUnsavedChanges());
        QVERIFY(sha256sum(shared) != savedByB);
        auto reader = fixture.make();
        QVERIFY(loaded(*reader, shared));
        QCOMPARE(reader->projectName(), QStringLiteral("Work of A"));

        rename(*b, "More work of B");
        QVERIFY(!saved(*b, shared));
        QCOMPARE(b->lastMessage(), refusal(QFileInfo(shared).fileName()));
    }

    // Nothing of another window's is at stake: this window's own saves in a row, a file deleted or
    // renamed away meanwhile. Each save writes.
    void savesThatReplaceNothingOfAnotherWindowWrite_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("own saves") << "own";
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("renamed away") << "renamed";
    }

    void savesThatReplaceNothingOfAnotherWindowWrite()
    {
        QFETCH(QString, meanwhile);
        auto a = fixture.make();
        QVERIFY(loaded(*a, shared));
        rename(*a, "Step 1");
        QVERIFY2(saved(*a, shared), qPrintable(a->lastMessage()));
        if (meanwhile == "deleted")
            QVERIFY(QFile::remove(shared));
        else if (meanwhile == "renamed")
            QVERIFY(QFile::rename(shared, shared + ".moved.ornik"));
        rename(*a, "Step 2");
        QVERIFY2(saved(*a, shared), qPrintable(a->lastMessage()));
        auto reader = fixture.make();
        QVERIFY(loaded(*reader, shared));
        QCOMPARE(reader->projectName(), QStringLiteral("Step 2"));
    }

    // A save or a shareable copy onto one of the project's media files (picked in the file dialog by its
    // name or through a link) would replace the user's footage with the bundle: refused, the file and
    // the project as they were.
    void saveOntoAMediaFileIsRefused_data()
    {
        QTest::addColumn<bool>("shareable");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("save") << false << false;
        QTest::newRow("save through a link") << false << true;
        QTest::newRow("shareable copy") << true << false;
    }

    void saveOntoAMediaFileIsRefused()
    {
        QFETCH(bool, shareable);
        QFETCH(bool, throughLink);
        QTemporaryDir folder;
        const QString source = folder.filePath("holiday.mp4");
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("the user's footage") > 0);
        }
        const QString target = throughLink ? folder.filePath("link.mp4") : source;
        if (throughLink)
            QVERIFY(QFile::link(source, target));
        const QByteArray before = sha256sum(source);
        auto c = fixture.make();
        Access::edit(*c, [&](Project& p) {
            Clip clip = clipOf("c", 0, 2 * kSecond);
            clip.path = source;
            p.tracks[0].clips = {clip};
        });
        QSignalSpy saved(c.get(), &AppController::saveFinished);
        QSignalSpy packaging(c.get(), &AppController::packagingChanged);
        if (shareable)
            c->packageProject(QUrl::fromLocalFile(target));
        else
            c->saveProject(QUrl::fromLocalFile(target));
        QCOMPARE(c->lastMessage(),
                 QString::fromUtf8("That file is a media file of this project \u2014 save the project under another name"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
        QCOMPARE(saved.count(), shareable ? 0 : 1);
        QCOMPARE(packaging.count(), 0);
        QVERIFY(!c->saving() && c->hasUnsavedChanges() && c->currentProjectPath().isEmpty());
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(sha256sum(source), before);
    }

    // A window's unsaved work survives it as a recovery copy; another window saves the file meanwhile.
    // Restored, the work's first save does not replace the other window's without asking.
    void restoredWorkDoesNotReplaceALaterSave()
    {
        auto b = fixture.make();
        {
            auto crashed = fixture.make();
            QVERIFY(loaded(*crashed, shared));
            rename(*crashed, "Unsaved work");
            Access::writeRecoveryFile(*crashed);
        }
        QVERIFY(loaded(*b, shared));
        rename(*b, "Saved later");
        QVERIFY(saved(*b, shared));
        const QByteArray savedByB = sha256sum(shared);
        b.reset();

        auto c = fixture.make();
        QVERIFY(c->recoveryAvailable());
        c->restoreAutosave();
        QCOMPARE(c->projectName(), QStringLiteral("Unsaved work"));
        QCOMPARE(c->currentProjectPath(), shared);
        QVERIFY(!saved(*c, shared));
        QCOMPARE(c->lastMessage(), refusal(QFileInfo(shared).fileName()));
        QCOMPARE(sha256sum(shared), savedByB);
        QVERIFY(saved(*c, shared));
        QVERIFY(sha256sum(shared) != savedByB);
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestAppControllerSameFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcontroller_samefile.moc"
