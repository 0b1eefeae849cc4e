/*
 * Exercises a value holder that builds on first use, publishes a new value for each change and
 * lets readers go on without waiting. The tests use lists of the form 0, 1, ..., n - 1, so the
 * length tells which change was published and a gap would betray a half-made one. Semaphores hold
 * a change open at a known point, and plain threads supply the contention.
 */
#include "addons/Snapshot.h"

#include <QList>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using ornik::Snapshot;

namespace {

using Values = QList<int>;

// 0, 1, ..., n - 1: a list every change keeps whole, so a reader can tell a torn one.
Values countTo(int n)
{
    Values values;
    for (int i = 0; i < n; ++i)
        values.append(i);
    return values;
}

// An empty list counts as whole, which matters because readers may see the catalog value before
// the first append.
bool isWhole(const Values& values)
{
    for (int i = 0; i < values.size(); ++i) {
        if (values.at(i) != i)
            return false;
    }
    return true;
}

} // namespace

class TestSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void firstBuildRunsOnce();
    void readersDoNotWaitForAChange();
    void handedOutValuesOutliveChanges();
    void changesAreSerialised();
};

// Concurrent first users wait for one build and all get its value.
void TestSnapshot::firstBuildRunsOnce()
{
    Snapshot<Values> snapshot;
    QVERIFY(snapshot.peek() == nullptr);
    std::atomic<int> builds { 0 };
    std::atomic<bool> go { false };
    // Sized up front so that thread t writes just its own slot; the slots are read after the
    // joins.
    std::vector<const Values*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Spinning on the flag releases the threads together, so that they meet in the first
            // get.
            while (!go.load()) { }
            seen[t] = &snapshot.get([&] {
                ++builds;
                // Keeps the first build open long enough for the other threads to arrive while it
                // runs.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return countTo(3);
            });
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(builds.load(), 1);
    // Compares addresses, not contents: equal copies would not pass.
    for (const Values* values : seen)
        QCOMPARE(values, snapshot.peek());
    QCOMPARE(*snapshot.peek(), countTo(3));
}

// While a rebuild or an update is busy (a slow scan, a file write), readers get the published value.
void TestSnapshot::readersDoNotWaitForAChange()
{
    Snapshot<Values> snapshot;
    const Values& first = snapshot.get([] { return countTo(1); });
    QSemaphore started;
    QSemaphore release;

    std::thread rebuilder([&] {
        snapshot.rebuild([&] {
            started.release();
            release.acquire();
            return countTo(2);
        });
    });
    // Returns once the rebuild callback is running, so the reads below fall inside the change.
    started.acquire();
    QCOMPARE(&snapshot.get([] { return countTo(99); }), &first);
    QCOMPARE(snapshot.peek(), &first);
    release.release();
    rebuilder.join();
    QCOMPARE(*snapshot.peek(), countTo(2));

    std::thread updater([&] {
        snapshot.update([] { return Values(); },
            [&](Values& values) {
                values.append(2);
                started.release();
                release.acquire();
            });
    });
    started.acquire();
    // The 2 is already appended by now, yet readers still see { 0, 1 }: the change works on a list
    // that is not published until the callback returns.
    QCOMPARE(*snapshot.peek(), countTo(2));
    release.release();
    updater.join();
    QCOMPARE(*snapshot.peek(), countTo(3));
}

void TestSnapshot::handedOutValuesOutliveChanges()
{
    Snapshot<Values> snapshot;
    // update builds first when nothing is published, and returns what the change returned.
    const bool appended = snapshot.update([] { return countTo(1); },
        [](Values& values) {
            values.append(1);
            return true;
        });
    QVERIFY(appended);
    const Values& two = *snapshot.peek();
    // Points into the list's storage, so the test also covers the elements and not just the list
    // object.
    const int* element = &two.at(1);
    snapshot.rebuild([] { return countTo(5); });
    for (int i = 0; i < 5; ++i)
        snapshot.update([] { return Values(); }, [](Values& values) { values.removeLast(); });
    QVERIFY(snapshot.peek()->isEmpty());
    QCOMPARE(two, countTo(2));
    QCOMPARE(*element, 1);
}

// Two writers' updates all land while eight readers only ever see whole lists.
void TestSnapshot::changesAreSerialised()
{
    Snapshot<Values> snapshot;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&] {
            // The body comes before the test of the flag, so every reader checks at least one
            // value even if the writers finish first.
            do {
                const Values& values = snapshot.get([] { return Values(); });
                if (!isWhole(values))
                    ++torn;
            } while (!done.load());
        });
    }
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&] {
            // Appending the current size keeps the list whole only if read and append are one
            // step; 2 writers times 200 appends must end at exactly 400 elements.
            for (int i = 0; i < 200; ++i)
                snapshot.update([] { return Values(); }, [](Values& values) { values.append(int(values.size())); });
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    QCOMPARE(torn.load(), 0);
    QCOMPARE(*snapshot.peek(), countTo(400));
}

QTEST_GUILESS_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
