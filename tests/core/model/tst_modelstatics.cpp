#include "model/ShapeCatalog.h"
#include "model/TextPreset.h"

#include <QtTest>

#include <latch>
#include <thread>
#include <vector>

using namespace ornik;

// The built-in lists are function-local statics. This executable touches them for the first time from
// several threads at once; nothing else in it may call them before.
class TestModelStatics : public QObject
{
    Q_OBJECT

private slots:
    void concurrentFirstUse();
};

void TestModelStatics::concurrentFirstUse()
{
    constexpr int kThreads = 8;
    struct Seen
    {
        const void* catalog = nullptr;
        const void* catalogData = nullptr;
        const void* presets = nullptr;
        const void* presetsData = nullptr;
        const void* circle = nullptr;
        const void* subtitle = nullptr;
    };
    std::vector<Seen> seen(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            Seen& s = seen[std::size_t(i)];
            // Half the threads start with the presets, so both builds race against lookups.
            if (i % 2 == 0) {
                s.catalog = &shapeCatalog();
                s.presets = &textPresets();
            } else {
                s.subtitle = textStyleForPresetId(QStringLiteral("subtitle"));
                s.circle = shapeCatalogEntry(QStringLiteral("circle"));
                s.presets = &textPresets();
                s.catalog = &shapeCatalog();
            }
            s.catalogData = shapeCatalog().constData();
            s.presetsData = textPresets().constData();
            if (!s.circle)
                s.circle = shapeCatalogEntry(QStringLiteral("circle"));
            if (!s.subtitle)
                s.subtitle = textStyleForPresetId(QStringLiteral("subtitle"));
        });
    }
    for (std::thread& t : threads)
        t.join();

    // One list each: the same object and the same element storage in every thread (a second build would
    // have replaced the storage that earlier threads saw).
    for (const Seen& s : seen) {
        QCOMPARE(s.catalog, static_cast<const void*>(&shapeCatalog()));
        QCOMPARE(s.catalogData, static_cast<const void*>(shapeCatalog().constData()));
        QCOMPARE(s.presets, static_cast<const void*>(&textPresets()));
        QCOMPARE(s.presetsData, static_cast<const void*>(textPresets().constData()));
        QCOMPARE(s.circle, static_cast<const void*>(&shapeCatalog().at(4)));
        QCOMPARE(s.subtitle, static_cast<const void*>(&textPresets().at(1).style));
    }
    QCOMPARE(shapeCatalog().size(), 29);
    QCOMPARE(textPresets().size(), 19);
}

QTEST_GUILESS_MAIN(TestModelStatics)
#include "tst_modelstatics.moc"
