/*
 * Drives AppController's export from the GUI side and checks progress, messages, the running flag
 * and the finished signal. Apart from the query and empty-URL tests, each test first installs a
 * scripted run through Access::setExportRun, so nothing is encoded; the script runs on a pool
 * thread and leaves what it saw in a RunLog. A test starts an export, spins the event loop until a
 * value or signal arrives, and then reads the log. Refusals are different: they are complete when
 * exportProject returns, so those checks follow the call directly.
 */
#include "controller/AppController.h"

#include "model/Project.h"
#include "render/Exporter.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerSignalCounts.h"
#include "app/ControllerTestSetup.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// What a scripted export saw, written on the pool thread and read after it ended.
struct RunLog
{
    std::atomic<bool> release{false}; // the run loops on progress until this is set or it is cancelled
    // Atomic because destroyedDuringAnExport polls it while the run is still looping. The plain
    // fields below have no such protection, so a test may read them only after the run has ended.
    std::atomic<int> calls{0};
    ExportSettings settings;
    QString projectName;
    QString outputPath;
};

using ExportRun = std::function<bool(const Project&, const ExportSettings&, const QString&, QString*,
                                     const std::function<bool(double)>&)>;

// Loops on progress(0.25) until released (then succeeds) or cancelled (then, 20 ms later, reports
// progress 0.5 once more and fails with "Export cancelled").
ExportRun blockingRun(RunLog& log)
{
    // The lambda holds a reference to the log, not a copy, so the log must live until the run has
    // returned.
    return [&log](const Project& project, const ExportSettings& settings, const QString& path, QString* error,
                  const std::function<bool(double)>& progress) {
        ++log.calls;
        log.settings = settings;
        log.outputPath = path;
        // The flag is tested before the first report, so a log released in advance gives a run
        // that succeeds at once without reporting any progress.
        while (!log.release.load()) {
            if (!progress(0.25)) {
                QThread::msleep(20);
                // The result is ignored here: the run already knows it is cancelled and only wants
                // to send one late report.
                progress(0.5);
                *error = QStringLiteral("Export cancelled");
                return false;
            }
            QThread::msleep(2);
        }
        // Read after the loop on purpose. An edit made while the run was looping would show up
        // here if the run shared the live project instead of working on its own state from the
        // start. After a cancel the name stays empty, which tells the two endings apart.
        log.projectName = project.projectName;
        return true;
    };
}

} // namespace

class TestAppControllerExport : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Shared by the tests of this class. The scripted runs never write to the path they are given,
    // so using out.mp4 again in test after test causes no clash.
    QTemporaryDir work;
    ControllerFixture fixture;

    QUrl output() const { return QUrl::fromLocalFile(work.filePath("out.mp4")); }

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_export"));
    }

    // A run left over from a test that failed early must not go on into the next one, so the pool
    // is drained after each test.
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    void forwardingQueries()
    {
        auto c = fixture.make();
        const QVariantMap defaults = c->exportDefaultSettings();
        // QVariantMap keeps its keys sorted, so the expected list is alphabetical and a new or
        // missing setting changes the comparison.
        QCOMPARE(defaults.keys(), (QStringList{"audioBitrateKbps", "audioCodecId", "crf", "rateControl", "targetHeight",
                                               "videoBitrateKbps", "videoCodecId", "videoPreset"}));
        // Turning the map back into settings must give the defaults again, so no field may get
        // lost or change its value on the way through QVariantMap.
        QCOMPARE(Exporter::settingsFromMap(defaults), Exporter::defaultSettings());
        QCOMPARE(c->exportVideoCodecs(), Exporter::videoCodecs());
        QCOMPARE(c->exportAudioCodecs(), Exporter::audioCodecs());
        QCOMPARE(c->exportScaleOptions(), Exporter::scaleOptions(1920, 1080));
        QCOMPARE(c->exportPresets().size(), Exporter::scalePresets().size());
        // The map is compared whole: a preset handed to the GUI has exactly an id and a label.
        // Index 2 is the 720p entry in both lists.
        QCOMPARE(c->exportPresets().value(2).toMap(), (QVariantMap{{"id", "720p"}, {"label", Exporter::scalePresets().at(2).label}}));
        QCOMPARE(c->exportPreferredContainer("vp9", "opus"), Exporter::preferredContainer("vp9", "opus"));
        QCOMPARE(c->exportDefaultSuffix("webm"), QStringLiteral("webm"));
        QCOMPARE(c->exportSaveFilters("mkv"), Exporter::saveFilters("mkv"));
    }

    // An export onto a file the project needs (its own file, a clip's source, a mask's matte, by its
    // name or through a link) would replace it: refused before anything runs, the file as it was. A new
    // name beside them exports.
    void exportOntoTheProjectsFilesIsRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("the project's file") << "project.ornik";
        QTest::newRow("a clip's source") << "source.mp4";
        QTest::newRow("a mask's matte") << "matte.mkv";
        QTest::newRow("a link to a source") << "link.mp4";
        QTest::newRow("a new file") << "new.mp4";
    }

    void exportOntoTheProjectsFilesIsRefused()
    {
        QFETCH(QString, target);
        QTemporaryDir folder;
        for (const QString name : {"source.mp4", "matte.mkv"}) {
            // Each file holds its own name as content, so neither is empty.
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(name.toUtf8()) > 0);
        }
        // The link has a name the project never mentions, so comparing path strings alone would
        // let this target through.
        QVERIFY(QFile::link(folder.filePath("source.mp4"), folder.filePath("link.mp4")));
        auto c = fixture.make();
        Access::project(*c).tracks[0].clips = {clipOf("c", 0, 2 * kSecond)};
        Access::project(*c).tracks[0].clips[0].path = folder.filePath("source.mp4");
        Access::project(*c).tracks[0].clips[0].mask.mattePath = folder.filePath("matte.mkv");
        QSignalSpy saved(c.get(), &AppController::saveFinished);
        // The project gets a file of its own only by being saved, and the save reports back
        // through a signal, so the test waits for it before it takes the bytes to compare with
        // later.
        c->saveProject(QUrl::fromLocalFile(folder.filePath("project.ornik")));
        QVERIFY(saved.wait(20000) && saved.at(0).at(0).toBool());
        const QByteArray projectBytes = [&] {
            QFile file(folder.filePath("project.ornik"));
            // A file that cannot be opened gives an empty array, which the check below turns into
            // a failure instead of a comparison of nothing with nothing.
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!projectBytes.isEmpty());

        RunLog log;
        // Released in advance so that an accepted export ends at once; a refused one must not
        // reach the run at all.
        log.release = true;
        Access::setExportRun(*c, blockingRun(log));
        QSignalSpy running(c.get(), &AppController::exportInProgressChanged);
        QSignalSpy finished(c.get(), &AppController::exportFinished);
        c->exportProject(QUrl::fromLocalFile(folder.filePath(target)));
        // The accepted export ends on the pool thread and has to be waited for. The refused ones
        // below are checked without a wait, because their finished signal is sent before
        // exportProject returns.
        if (target == "new.mp4") {
            QTRY_COMPARE(finished.count(), 1);
            QVERIFY(finished.at(0).at(0).toBool());
            QCOMPARE(log.outputPath, folder.filePath(target));
            return;
        }
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(c->lastMessage(), QString::fromUtf8("That file is used by this project \u2014 choose another name for the export"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
        // A refusal never switches the running flag on, not even for a moment, and the scripted
        // run is not called.
        QCOMPARE(running.count(), 0);
        QCOMPARE(log.calls.load(), 0);
        QFile project(folder.filePath("project.ornik"));
        QVERIFY(project.open(QIODevice::ReadOnly));
        QCOMPARE(project.readAll(), projectBytes);
    }

    void emptyUrlIsRefused()
    {
        auto c = fixture.make();
        QSignalSpy running(c.get(), &AppController::exportInProgressChanged);
        QSignalSpy finished(c.get(), &AppController::exportFinished);
        c->exportProject(QUrl());
        QCOMPARE(c->lastMessage(), QString::fromUtf8("That save location isn’t valid"));
        // A refusal still sends exportFinished with false, so a listener waiting for the end of an
        // export is not left hanging.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(running.count(), 0);
    }

    void startSecondStartAndSuccess()
    {
        RunLog log;
        auto c = fixture.make();
        Access::setExportRun(*c, blockingRun(log));
        Access::project(*c).tracks[0].clips = {clipOf("c", 0, 2 * kSecond)};
        Access::project(*c).projectName = QStringLiteral("Before");
        // Playback is started so that the check after exportProject can see the export stop it.
        c->setPlaying(true);
        QVERIFY(c->playing());

        // Both signals write to one list, because two separate spies could not show which came
        // first.
        QStringList order;
        connect(c.get(), &AppController::exportProgressChanged, c.get(), [&] { order.append("progress"); });
        connect(c.get(), &AppController::exportInProgressChanged, c.get(), [&] { order.append("running"); });
        QSignalSpy finished(c.get(), &AppController::exportFinished);
        c->exportProject(output());
        QVERIFY(!c->playing());
        QVERIFY(c->exportInProgress());
        QCOMPARE(c->exportProgress(), 0.0);
        QCOMPARE(c->lastMessage(), QStringLiteral("Exporting..."));
        // Progress is set back to 0 before the running flag goes up, so a view that appears with
        // the flag does not show the value of an earlier export.
        QCOMPARE(order, (QStringList{"progress", "running"}));

        // Seeing 0.25 proves that the first run is looping, so the second start really meets a
        // busy controller.
        QTRY_COMPARE(c->exportProgress(), 0.25);
        ControllerSignalCounts counts(*c);
        c->exportProject(QUrl::fromLocalFile(work.filePath("second.mp4")));
        QCOMPARE(c->lastMessage(), QStringLiteral("Export already in progress"));
        QCOMPARE(counts.take().value("lastMessageChanged"), 1);
        // The run must still see the name "Before" at its end, although the project is edited here
        // while it loops.
        Access::edit(*c, [](Project& p) { p.projectName = QStringLiteral("Edited during the export"); });

        // Cleared so that the last two entries belong to the end of the run: progress goes to 1
        // first, then the running flag drops.
        order.clear();
        log.release = true;
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(c->exportProgress(), 1.0);
        QCOMPARE(order.mid(order.size() - 2), (QStringList{"progress", "running"}));
        QCOMPARE(c->lastMessage(), QStringLiteral("Export complete"));
        QCOMPARE(log.calls.load(), 1);
        QCOMPARE(log.projectName, QStringLiteral("Before"));
        // The path is still that of the first export; second.mp4 was refused and never reached a
        // run.
        QCOMPARE(log.outputPath, work.filePath("out.mp4"));
    }

    void exporterFailure()
    {
        auto c = fixture.make();
        Access::setExportRun(*c, [](const Project&, const ExportSettings&, const QString&, QString* error,
                                     const std::function<bool(double)>& progress) {
            // Progress is moved off 0 first, so that its return to 0 after the failure means
            // something.
            progress(0.5);
            *error = QStringLiteral("Timeline is empty");
            return false;
        });
        QSignalSpy finished(c.get(), &AppController::exportFinished);
        c->exportProject(output());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(c->exportProgress(), 0.0);
        QCOMPARE(c->lastMessage(), QStringLiteral("Timeline is empty"));
        QVERIFY(!c->exportInProgress());
    }

    void cancelDuringARun()
    {
        RunLog log;
        auto c = fixture.make();
        Access::setExportRun(*c, blockingRun(log));
        c->cancelExport(); // idle: the next run is not cancelled by it
        QStringList events;
        // Values and the final result go into one list as text, so their order can be checked
        // together; 0.25 becomes "0.25" and the reset becomes "0".
        connect(c.get(), &AppController::exportProgressChanged, c.get(),
                [&] { events.append(QString::number(c->exportProgress())); });
        connect(c.get(), &AppController::exportFinished, c.get(), [&](bool ok) { events.append(ok ? "ok" : "failed"); });
        c->exportProject(output());
        // The cancel is sent only once a report has arrived, so it hits a run that is inside its
        // loop and not one still waiting for a thread.
        QTRY_COMPARE(c->exportProgress(), 0.25);
        c->cancelExport();
        QTRY_VERIFY(!c->exportInProgress());
        // The report 20 ms after the last one is held back: at most one reaches the GUI every 100 ms.
        QCOMPARE(events.mid(events.size() - 2), (QStringList{"0", "failed"}));
        QVERIFY(!events.contains("0.5"));
        QCOMPARE(c->lastMessage(), QStringLiteral("Export cancelled"));
        // A cancel was asked for by the user, so its message has the kind info, whereas a refused
        // target is shown as an error.
        QCOMPARE(c->lastMessageKind(), QStringLiteral("info"));
        QCOMPARE(c->exportProgress(), 0.0);
    }

    // A run reporting every frame reaches the GUI at most ten times a second: the first report at once,
    // the end's value always.
    void progressReachesTheGuiTenTimesASecond()
    {
        auto c = fixture.make();
        Access::setExportRun(*c, [](const Project&, const ExportSettings&, const QString&, QString*,
                                     const std::function<bool(double)>& progress) {
            // 600 reports about 1 ms apart make a run of at least roughly 0.6 s, long enough for
            // several 100 ms periods and far more reports than may get through.
            constexpr int kFrames = 600;
            for (int i = 0; i < kFrames; ++i) {
                progress(double(i) / kFrames);
                QThread::usleep(1000);
            }
            return true;
        });
        QList<double> values;
        QElapsedTimer sinceStart;
        connect(c.get(), &AppController::exportProgressChanged, c.get(), [&] { values.append(c->exportProgress()); });
        QSignalSpy finished(c.get(), &AppController::exportFinished);
        sinceStart.start();
        c->exportProject(output());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        // The limit below is scaled by the measured time, so a slow machine gets a larger
        // allowance. A run of 0.75 s may show 3 + 7 + 1 = 11 values.
        const double seconds = sinceStart.elapsed() / 1000.0;
        // The start's 0, the first report, one per 100 ms of the run, the end's 1.
        QVERIFY2(values.size() <= 3 + int(seconds * 10) + 1,
                 qPrintable(QStringLiteral("%1 reports in %2 s").arg(values.size()).arg(seconds)));
        // The lower limit catches the opposite mistake: holding back everything between the first
        // report and the end.
        QVERIFY(values.size() >= 4);
        QCOMPARE(values.first(), 0.0);
        QCOMPARE(values.last(), 1.0);
        // The last value is left out because it was compared with 1 above; the values before it
        // must never step back.
        for (int i = 1; i + 1 < values.size(); ++i)
            QVERIFY(values.at(i) >= values.at(i - 1));
    }

    void presetsOverDefaults()
    {
        RunLog log;
        log.release = true;
        auto c = fixture.make();
        Access::setExportRun(*c, blockingRun(log));
        QSignalSpy finished(c.get(), &AppController::exportFinished);
        c->exportWithPreset(output(), "720p");
        QTRY_COMPARE(finished.count(), 1);
        // The preset replaces the height and the video bitrate and leaves the other settings at
        // their defaults.
        ExportSettings expected = Exporter::defaultSettings();
        expected.targetHeight = 720;
        expected.videoBitrateKbps = 8000;
        QCOMPARE(log.settings, expected);

        // An unknown preset id does not stop the export: it runs with the plain defaults. The
        // second run overwrites the settings in the same log, so the 720p values cannot linger.
        c->exportWithPreset(output(), "nope");
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(log.settings, Exporter::defaultSettings());
    }

    // Quitting mid-export: the destructor cancels the run and waits for it; nothing reaches the dead
    // controller (clean under the address and thread sanitizers).
    void destroyedDuringAnExport()
    {
        // Declared outside the block so that it outlives the controller; the run may still write
        // to it while the controller is being destroyed.
        RunLog log;
        {
            auto c = fixture.make();
            Access::setExportRun(*c, blockingRun(log));
            c->exportProject(output());
            // The controller must not go away before the run has begun, or the test would only
            // cover an export that never started.
            QTRY_VERIFY(log.calls.load() == 1);
        }
        // Gives false if the run is still looping after 5 s, which is what happens when the
        // destructor does not cancel it.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        QVERIFY(log.projectName.isEmpty()); // cancelled, not released
    }
};

QTEST_MAIN(TestAppControllerExport)
#include "tst_appcontroller_export.moc"
