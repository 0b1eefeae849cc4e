// The analysis when a standard allocation throws: the exception reaches the caller and nothing leaks
// (judged by LeakSanitizer in the address-sanitizer build).
#include "media/AudioOnsets.h"

#include <QtTest>

#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Allocations left on this thread before operator new throws; negative: never.
thread_local long allocationsBeforeFailure = -1;
}

void* operator new(std::size_t size)
{
    if (allocationsBeforeFailure == 0)
        throw std::bad_alloc();
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

class TestAudioOnsetsThrow : public QObject
{
    Q_OBJECT

private slots:
    void everyFailingAllocationPasses();
};

void TestAudioOnsetsThrow::everyFailingAllocationPasses()
{
    constexpr int rate = 22050;
    std::vector<float> signal(6 * rate, 0.0f);
    for (size_t i = 0; i < signal.size(); i += rate / 2)
        signal[i] = 1.0f;
    const ornik::AudioBeatAnalysis expected
        = ornik::AudioOnsets::analyze(signal.data(), int(signal.size()), rate, 0.0);
    QVERIFY(expected.bpm > 0.0);

    int failures = 0;
    for (long failAt = 0;; ++failAt) {
        bool threw = false;
        ornik::AudioBeatAnalysis result;
        allocationsBeforeFailure = failAt;
        try {
            result = ornik::AudioOnsets::analyze(signal.data(), int(signal.size()), rate, 0.0);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        allocationsBeforeFailure = -1;
        if (!threw) {
            QVERIFY(result == expected);
            break;
        }
        ++failures;
        QVERIFY(failAt < 1000);
    }
    QVERIFY(failures >= 5); // working signal, flux, both log spectra, tempo array
}

QTEST_GUILESS_MAIN(TestAudioOnsetsThrow)
#include "tst_audioonsetsthrow.moc"
