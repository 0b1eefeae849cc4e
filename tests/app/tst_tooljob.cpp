/*
 * Tests the state a tool job keeps on the controller: whether it runs, its progress, its status
 * text and which run is current. A job is built from a controller and a set of that controller's
 * signals; start, setProgress and finish change the values and then emit the matching signals. One
 * test follows the tokens of three successive runs through cancelling and finishing. The other
 * records the signals, with the values read at that moment, and compares order and content.
 */
#include "controller/ToolJob.h"

#include "controller/AppController.h"

#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace controllertest;

namespace {

// The signals of a job on the controller's noise-removal notifiers, each with the value it announces.
struct SignalLog
{
    // Declared before context and so destroyed after it: the connections are gone before the list
    // they append to.
    QStringList events;
    QObject context; // the connections end with the log

    // The lambdas keep this and the job's address, so the log must stay where it was built and the
    // job must outlive it.
    SignalLog(AppController& c, const ToolJob& job)
    {
        // The value is read from the job when the signal arrives, so an entry shows what a slot
        // would see. A bool prints as 0 or 1, and 1.0 prints as 1.
        QObject::connect(&c, &AppController::denoisingChanged, &context,
                         [this, &job] { events << QStringLiteral("running %1").arg(job.running()); });
        QObject::connect(&c, &AppController::denoiseProgressChanged, &context,
                         [this, &job] { events << QStringLiteral("progress %1").arg(job.progress()); });
        QObject::connect(&c, &AppController::denoiseStatusChanged, &context,
                         [this, &job] { events << QStringLiteral("status %1").arg(job.status()); });
    }
};

ToolJob::Notifiers denoiseNotifiers(bool withStatus)
{
    // A null status signal describes a tool without status text: its job keeps an empty status and
    // drops the text it is given.
    return {&AppController::denoisingChanged, &AppController::denoiseProgressChanged,
            withStatus ? &AppController::denoiseStatusChanged : nullptr};
}

} // namespace

class TestToolJob : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;
    std::unique_ptr<AppController> c;

private slots:
    void initTestCase() { useTestSettings(settingsDir.path(), QStringLiteral("tst_tooljob")); }
    // Qt Test runs init and cleanup around each data row too, so a row starts with a fresh
    // controller. The jobs are locals of the tests and are gone before cleanup destroys the
    // controller they refer to.
    void init() { c = fixture.make(); }
    void cleanup() { c.reset(); }

    // A run left over from a replaced project, or cancelled before it ended, reaches nothing of the run
    // that follows: each run has its own token and only the run under way is current.
    void aRunReachesOnlyItself()
    {
        ToolJob job(*c, denoiseNotifiers(true));
        const ToolJob::Run old = job.start(1, QStringLiteral("Starting…"));
        QVERIFY(job.isCurrent(old));
        job.cancel();
        QVERIFY(old.cancelled());
        job.finish(0.0, QString());
        QVERIFY(!job.isCurrent(old));

        job.cancel(); // idle: no later run is cancelled by it
        const ToolJob::Run next = job.start(2, QStringLiteral("Starting…"));
        // The serial given to start travels in the token, and the older token keeps its 1 after
        // the next run has started with 2.
        QCOMPARE(next.projectSerial(), quint64(2));
        QCOMPARE(old.projectSerial(), quint64(1));
        QVERIFY(!next.cancelled());
        QVERIFY(old.cancelled()); // a worker of the old run still stops
        QVERIFY(job.isCurrent(next));
        QVERIFY(!job.isCurrent(old));

        job.cancel();
        QVERIFY(next.cancelled());
        job.finish(1.0, QStringLiteral("Done"));
        const ToolJob::Run third = job.start(2);
        QVERIFY(!third.cancelled());
        QVERIFY(!job.isCurrent(next));
    }

    // Every value is in place before the first signal; a value not given keeps its value and its signal.
    void signalsFollowTheValues_data()
    {
        QTest::addColumn<bool>("withStatus");
        QTest::addColumn<std::optional<double>>("progress");
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<QStringList>("finishEvents");

        QTest::newRow("progress and status")
            << true << std::optional<double>(1.0) << std::optional<QString>(QStringLiteral("Done"))
            << QStringList{"progress 1", "status Done", "running 0"};
        QTest::newRow("running alone") << true << std::optional<double>() << std::optional<QString>()
                                       << QStringList{"running 0"};
        // An optional that holds a null QString is a value: it clears the status and emits its
        // signal. An empty optional leaves both alone.
        QTest::newRow("emptied status") << true << std::optional<double>(0.0) << std::optional<QString>(QString())
                                        << QStringList{"progress 0", "status ", "running 0"};
        QTest::newRow("no status text") << false << std::optional<double>(0.0)
                                        << std::optional<QString>(QStringLiteral("Ignored"))
                                        << QStringList{"progress 0", "running 0"};
    }

    void signalsFollowTheValues()
    {
        QFETCH(bool, withStatus);
        QFETCH(std::optional<double>, progress);
        QFETCH(std::optional<QString>, status);
        QFETCH(QStringList, finishEvents);

        ToolJob job(*c, denoiseNotifiers(withStatus));
        SignalLog log(*c, job);
        job.start(1, QStringLiteral("Starting…"));
        QCOMPARE(log.events, withStatus ? QStringList({"progress 0", "status Starting…", "running 1"})
                                        : QStringList({"progress 0", "running 1"}));
        log.events.clear();
        job.setProgress(0.5, withStatus ? QStringLiteral("Half") : QStringLiteral("Not a status"));
        // An empty text leaves the status at "Half" and sends no status signal, while the progress
        // signal comes again although 0.5 has not changed.
        job.setProgress(0.5, QString());
        QCOMPARE(log.events, withStatus ? QStringList({"progress 0.5", "status Half", "progress 0.5"})
                                        : QStringList({"progress 0.5", "progress 0.5"}));
        log.events.clear();
        job.finish(progress, status);
        QCOMPARE(log.events, finishEvents);
        // 0.5 and "Half" are what setProgress left behind, so the fallbacks check that an omitted
        // value survives finish.
        QCOMPARE(job.progress(), progress.value_or(0.5));
        QCOMPARE(job.status(), withStatus ? status.value_or(QStringLiteral("Half")) : QString());
    }
};

QTEST_MAIN(TestToolJob)
#include "tst_tooljob.moc"
