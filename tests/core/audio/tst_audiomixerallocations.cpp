#include "audio/AudioMixer.h"

#include "addons/TransitionCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "media/ClipReaderPool.h"
#include "media/ClipReaderWorker.h"
#include "model/Project.h"

#include "AllocationCounter.h"
#include "TestMedia.h"
#include "addons/TestPackageFiles.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <vector>

using namespace ornik;

// Mixing allocates nothing of its own once a clip's first block has set up its state. The reader pool
// hands every read to its worker thread, which costs the mixing thread a fixed number of allocations per
// read, and every chunk read ahead costs a fixed number per post; those are counted apart: reads and
// posted chunks are counted on the worker (its slot hook) and each is charged what a bare one costs.
namespace {

constexpr int kRate = 48000;
constexpr qint64 kSecond = 1000000;

std::atomic<int> g_audioReads { 0 };
std::atomic<int> g_aheadReads { 0 };

void countAudioReads(const QString&, const char* slot)
{
    if (qstrcmp(slot, "decodeAudio") == 0)
        ++g_audioReads;
    if (qstrcmp(slot, "decodeAudioAhead") == 0)
        ++g_aheadReads;
}

// Waits until the path's audio worker has run everything posted so far.
void drainWorker(const QString& path)
{
    float frame[2];
    ClipReaderPool::instance().readAudioInterleaved(path, 0, 1, kRate, frame);
}

QString sine()
{
    return TestMedia::make(QStringLiteral("mixer-allocations-sine.wav"),
                           { "-f", "lavfi", "-i",
                             QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):s=%1:d=10").arg(kRate),
                             "-c:a", "pcm_f32le" });
}

Clip clipAt(const QString& id, qint64 startUs, qint64 durationUs)
{
    Clip clip;
    clip.id = id;
    clip.type = ClipType::Audio;
    clip.path = sine();
    clip.timelineStartUs = startUs;
    clip.timelineDurationUs = durationUs;
    clip.srcOutUs = durationUs;
    return clip;
}

// An echo repeating after 100 ms at half the level.
bool writeEchoPackage(const QString& root)
{
    const QJsonArray parameters { QJsonObject { { "key", "delay" }, { "min", 1 }, { "max", 1000 }, { "default", 100 } },
                                  QJsonObject { { "key", "decay" }, { "min", 0 }, { "max", 1 }, { "default", 0.5 } } };
    const QJsonObject manifest { { "backend", "juce" }, { "id", "test-echo" }, { "processor", "echo" },
                                 { "parameters", parameters } };
    return test::writeAudioEffectManifest(root, "test-echo", manifest);
}

// Mixing-thread allocations of one read through the reader pool, the same for every read.
int allocationsPerRead(const QString& path)
{
    constexpr int kReads = 8;
    std::vector<float> buffer(2 * 400 * kReads);
    ClipReaderPool::instance().readAudioInterleaved(path, 0, 400, kRate, buffer.data());
    int perRead = -1;
    for (int i = 1; i <= kReads; ++i) {
        const AllocationCounter::Scope scope;
        ClipReaderPool::instance().readAudioInterleaved(path, i * 33333, 400 * i, kRate, buffer.data());
        const int allocations = int(scope.allocations());
        if (perRead >= 0 && allocations != perRead)
            return -1;
        perRead = allocations;
    }
    return perRead;
}

// Mixing-thread allocations of posting one read ahead, the same for every post. The completion holds
// what a read-ahead's does (a shared buffer and a frame number), so that it costs the same to carry.
int allocationsPerPost(const QString& path)
{
    constexpr int kPosts = 8;
    const auto buffer = std::make_shared<std::vector<float>>(2 * 400);
    int perPost = -1;
    for (int i = 0; i <= kPosts; ++i) {
        const qint64 frame = i;
        const AllocationCounter::Scope scope;
        ClipReaderPool::instance().postAudioRead(path, i * 33333, 400, kRate, buffer->data(),
                                                 [buffer, frame](int) { Q_UNUSED(frame); });
        const int allocations = int(scope.allocations());
        drainWorker(path);
        if (i == 0)
            continue; // the first post may set up what later ones reuse
        if (perPost >= 0 && allocations != perPost)
            return -1;
        perPost = allocations;
    }
    return perPost;
}

} // namespace

class TestAudioMixerAllocations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mixingAllocatesNothingAfterTheFirstBlock_data();
    void mixingAllocatesNothingAfterTheFirstBlock();

private:
    QTemporaryDir home_;
    QTemporaryDir audioEffects_;
    QTemporaryDir transitions_;
    int allocationsPerRead_ = -1;
    int allocationsPerPost_ = -1;
};

void TestAudioMixerAllocations::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", home_.path().toUtf8());
    QVERIFY(!sine().isEmpty());
    QVERIFY(writeEchoPackage(audioEffects_.path()));
    reloadAudioEffectCatalog({ audioEffects_.path() });
    QVERIFY(audioEffectDefForId("test-echo"));
    // Loaded at start-up in the application; built on first use otherwise.
    reloadTransitionCatalog({ transitions_.path() });
    QVERIFY(!transitionDefForId("crossfade"));
    ClipReaderWorker::setSlotHookForTesting(&countAudioReads);
    allocationsPerRead_ = allocationsPerRead(sine());
    QVERIFY(allocationsPerRead_ >= 0);
    allocationsPerPost_ = allocationsPerPost(sine());
    QVERIFY(allocationsPerPost_ >= 0);
}

void TestAudioMixerAllocations::cleanupTestCase()
{
    ClipReaderWorker::setSlotHookForTesting(nullptr);
}

void TestAudioMixerAllocations::mixingAllocatesNothingAfterTheFirstBlock_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<bool>("curve");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<bool>("transition"); // a second clip and a crossfade into it
    QTest::addColumn<int>("blockFrames");

    QTest::newRow("speed 1") << 1.0 << false << false << false << false << 1024;
    QTest::newRow("speed 1.5") << 1.5 << false << false << false << false << 1600;
    QTest::newRow("speed 0.5, reverse") << 0.5 << false << true << false << false << 800;
    QTest::newRow("speed curve") << 1.0 << true << false << false << false << 1600;
    QTest::newRow("echo") << 1.0 << false << false << true << false << 1024;
    QTest::newRow("echo at speed 1.5") << 1.5 << false << false << true << false << 1600;
    QTest::newRow("crossfade") << 1.0 << false << false << false << true << 1920;
}

void TestAudioMixerAllocations::mixingAllocatesNothingAfterTheFirstBlock()
{
    QFETCH(double, speed);
    QFETCH(bool, curve);
    QFETCH(bool, reverse);
    QFETCH(bool, echo);
    QFETCH(bool, transition);
    QFETCH(int, blockFrames);

    Clip clip = clipAt(QStringLiteral("a"), 0, 2 * kSecond);
    clip.speed = speed;
    clip.reverse = reverse;
    clip.srcOutUs = qint64(2 * kSecond * speed);
    if (curve) {
        clip.speedCurve.setPoints({ SpeedPoint { 0.0, 0.6 }, SpeedPoint { 1.0, 1.8 } });
        clip.srcOutUs = 2 * kSecond;
        clip.timelineDurationUs = clip.speedCurve.retimedDurationUs(clip.srcOutUs);
    }
    if (echo) {
        Effect effect;
        effect.catalogId = QStringLiteral("test-echo");
        clip.audioEffects = { effect };
    }
    Track track;
    track.type = TrackType::Audio;
    track.clips = { clip };
    if (transition) {
        track.clips.append(clipAt(QStringLiteral("b"), clip.timelineEndUs(), 2 * kSecond));
        Transition crossfade;
        crossfade.fromClipId = clip.id;
        crossfade.toClipId = QStringLiteral("b");
        track.transitions = { crossfade };
    }
    Project project;
    project.tracks = { track };

    AudioMixer mixer;
    mixer.setProject(&project);
    std::vector<float> block(2 * size_t(blockFrames));
    // Every clip's first block sets up its state (rack, stretch, read-ahead ring): one at each start.
    for (const Clip& each : track.clips)
        mixer.mix(each.timelineStartUs, blockFrames, kRate, block.data());
    qint64 frame = kRate; // from 1 s on
    mixer.mix(frame * kSecond / kRate, blockFrames, kRate, block.data());

    int own = 0;
    int reads = 0;
    drainWorker(sine());
    const int aheadBefore = g_aheadReads.load();
    for (int b = 0; b < 40; ++b) {
        frame += blockFrames;
        const int readsBefore = g_audioReads.load();
        const AllocationCounter::Scope scope;
        mixer.mix(frame * kSecond / kRate, blockFrames, kRate, block.data());
        const int allocations = int(scope.allocations());
        const int blockReads = g_audioReads.load() - readsBefore;
        own += allocations - blockReads * allocationsPerRead_;
        reads += blockReads;
    }
    // Chunks posted during the loop have all run once the worker is drained (the drain is one read).
    drainWorker(sine());
    const int posts = g_aheadReads.load() - aheadBefore;
    own -= posts * allocationsPerPost_;
    QVERIFY(reads + posts > 0);
    QCOMPARE(own, 0);
}

QTEST_GUILESS_MAIN(TestAudioMixerAllocations)
#include "tst_audiomixerallocations.moc"
