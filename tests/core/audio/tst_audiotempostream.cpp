/*
 * Feeds a 440 Hz stereo sine through AudioTempoStream and judges the result by its length, largest
 * sample step, silent frames and pitch. A stream is started, optionally primed with a lead-in, fed
 * and pulled block by block, then told that the input has ended so that the tail it held back
 * comes out. BlockFeeder runs that loop for the tests that need many blocks; the others call the
 * stream directly to pin down refusals, the end of input and the copy to stereo.
 */
#include "audio/AudioAtempo.h"
#include "audio/AudioTempoStream.h"

#include "AudioSignal.h"

#include <QtTest>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <cmath>

using namespace ornik;

namespace {

constexpr int kRate = 48000;
constexpr double kHz = 440.0;
constexpr float kAmplitude = 0.5f;

// Feeds a source to a stream in blocks the way playback does: per block, push source until the queue
// holds the block, then pull it; the end of the source closes the input.
class BlockFeeder
{
public:
    // Both references are kept, so the stream and the source list must outlive the feeder. A
    // caller that has already pushed a lead-in passes its length as `firstFrame`, so those frames
    // are not sent twice.
    BlockFeeder(AudioTempoStream& stream, const QList<float>& source, int firstFrame)
        : stream_(stream), source_(source), fed_(firstFrame)
    {
    }

    // Pulls up to `maxBlocks` blocks (until the stream runs dry); counts blocks pulled short while
    // source was left.
    void run(int blockFrames, int maxBlocks = std::numeric_limits<int>::max())
    {
        const int total = int(source_.size() / 2);
        QList<float> block(2 * blockFrames);
        for (int b = 0; b < maxBlocks; ++b) {
            while (stream_.available() < blockFrames && fed_ < total) {
                const int n = std::min(stream_.sourceFramesFor(blockFrames), total - fed_);
                QVERIFY(stream_.push(source_.constData() + 2 * fed_, n));
                fed_ += n;
            }
            const bool sourceLeft = fed_ < total;
            // endOfInput is refused on a stream that has already ended, so it is called once and
            // later rounds just drain the queue.
            if (!sourceLeft && !stream_.isEnded())
                QVERIFY(stream_.endOfInput());
            const int got = stream_.pull(block.data(), blockFrames);
            if (got == 0)
                return;
            // While source is left, the loop above has brought available() up to a full block, so
            // a short pull means the stream delivered less than it announced. Short blocks after
            // the end of the source are not counted.
            if (got < blockFrames && sourceLeft)
                ++shortBlocks;
            output.append(block.mid(0, 2 * got));
        }
    }

    int frames() const { return int(output.size() / 2); }
    int fed() const { return fed_; }

    QList<float> output;
    int shortBlocks = 0;

private:
    AudioTempoStream& stream_;
    const QList<float>& source_;
    int fed_;
};

// Steepest change between neighbouring samples of the source sine: 0.5 x 2 pi x 440 / 48000, about
// 0.029. The tests allow twice that, which a broken waveform at a block join would normally
// exceed.
float sourceStep()
{
    return float(kAmplitude * 2.0 * M_PI * kHz / kRate);
}

} // namespace

class TestAudioTempoStream : public QObject
{
    Q_OBJECT

private slots:
    void blocksJoinWithoutSeams_data();
    void blocksJoinWithoutSeams();
    void tempoChangeKeepingStagesContinues();
    void tempoChangeOfStageCountNeedsRestart();
    void endOfInputDeliversTail();
    void guards();
    void copiesMonoFramesToBothChannels();
};

void TestAudioTempoStream::blocksJoinWithoutSeams_data()
{
    QTest::addColumn<double>("tempo");
    QTest::addColumn<int>("blockFrames");
    for (int block : {512, 1024})
        for (double tempo : {0.5, 0.8, 1.5, 2.0, 8.0})
            QTest::addRow("%g in %d", tempo, block) << tempo << block;
}

// The lead-in is taken from the source's first frames; the blocks start right after it.
void TestAudioTempoStream::blocksJoinWithoutSeams()
{
    QFETCH(double, tempo);
    QFETCH(int, blockFrames);
    const QList<float> source = AudioSignal::sine(4 * kRate, kRate, kHz, kAmplitude);

    AudioTempoStream stream;
    QVERIFY(stream.start(kRate, tempo));
    const int lead = AudioTempoStream::leadInFrames(kRate, tempo);
    QVERIFY(stream.pushLeadIn(source.constData(), lead));
    BlockFeeder feeder(stream, source, lead);
    feeder.run(blockFrames);

    QCOMPARE(feeder.shortBlocks, 0);
    const int frames = feeder.frames();
    // The lead-in only primes the stream and adds no output of its own, so it is subtracted before
    // dividing by the tempo.
    const double expected = (4 * kRate - lead) / tempo;
    QVERIFY2(std::fabs(frames - expected) <= 0.03 * expected, qPrintable(QString::number(frames)));
    QVERIFY(AudioSignal::nonSilentFrames(feeder.output.constData(), 0, frames) >= 0.99 * frames);
    QCOMPARE_LE(AudioSignal::maxStep(feeder.output.constData(), 0, frames), 2 * sourceStep());
    const double hz = AudioSignal::zeroCrossingHz(feeder.output.constData(), 0, frames, kRate);
    QVERIFY2(std::fabs(hz - kHz) <= 0.01 * kHz, qPrintable(QString::number(hz)));
}

// A speed curve changes the tempo between blocks: about 1 s of source at 1.5, the rest at 1.2.
void TestAudioTempoStream::tempoChangeKeepingStagesContinues()
{
    const QList<float> source = AudioSignal::sine(3 * kRate, kRate, kHz, kAmplitude);
    AudioTempoStream stream;
    QVERIFY(stream.start(kRate, 1.5));
    BlockFeeder feeder(stream, source, 0);
    // 31 blocks are 31,744 output frames, which at tempo 1.5 stand for about 47,600 source frames.
    feeder.run(1024, 31);
    const int fedAtChange = feeder.fed();
    const int framesAtChange = feeder.frames();

    QVERIFY(!stream.needsRestart(1.2));
    QVERIFY(stream.setTempo(1.2));
    QCOMPARE(stream.tempo(), 1.2);
    feeder.run(1024);

    QCOMPARE(feeder.shortBlocks, 0);
    const int frames = feeder.frames();
    QCOMPARE_LE(AudioSignal::maxStep(feeder.output.constData(), 0, frames), 2 * sourceStep());
    // The new tempo took effect: the rest of the source came out 1.2 times shorter.
    const double expected = fedAtChange / 1.5 + (3 * kRate - fedAtChange) / 1.2;
    // With 48,000 frames fed at the change, 32,000 + 96,000 / 1.2 gives 112,000; staying at 1.5
    // would give 96,000, far outside the 2 % margin.
    QVERIFY2(std::fabs(frames - expected) <= 0.02 * expected, qPrintable(QString::number(frames)));
    // Leaves out the first 4,800 frames after the change, so that the pitch is measured once the
    // new tempo has settled.
    const int after = framesAtChange + kRate / 10;
    const double hz = AudioSignal::zeroCrossingHz(feeder.output.constData(), after, frames - after, kRate);
    QVERIFY2(std::fabs(hz - kHz) <= 0.01 * kHz, qPrintable(QString::number(hz)));
}

// A change from 1.5 to 3.0 must be refused without disturbing the stream, which stays open at 1.5.
// Calling start() on the open stream then takes the new tempo, and from 3.0 a change to 2.5 needs
// no restart.
void TestAudioTempoStream::tempoChangeOfStageCountNeedsRestart()
{
    AudioTempoStream stream;
    QVERIFY(stream.start(kRate, 1.5));
    QVERIFY(stream.needsRestart(3.0));
    QVERIFY(!stream.setTempo(3.0));
    QCOMPARE(stream.tempo(), 1.5);
    QVERIFY(stream.isOpen());
    QVERIFY(stream.start(kRate, 3.0));
    QCOMPARE(stream.tempo(), 3.0);
    QVERIFY(!stream.needsRestart(2.5));
}

void TestAudioTempoStream::endOfInputDeliversTail()
{
    const QList<float> source = AudioSignal::sine(kRate, kRate, kHz, kAmplitude);
    AudioTempoStream stream;
    QVERIFY(stream.start(kRate, 1.5));
    QVERIFY(stream.push(source.constData(), kRate));
    const int beforeEnd = stream.available();
    QVERIFY(stream.endOfInput());
    const int all = stream.available();
    QCOMPARE_GE(all - beforeEnd, 1024); // about one window held back
    QVERIFY2(std::abs(all - 32000) <= 320, qPrintable(QString::number(all)));
    QVERIFY(stream.isEnded());
    QVERIFY(!stream.push(source.constData(), 16));
    QVERIFY(!stream.endOfInput());

    // The buffer has room for exactly `all` frames although 100 more are requested, so pull must
    // stop at what is queued and return that count.
    QList<float> out(2 * all);
    QCOMPARE(stream.pull(out.data(), all + 100), all);
    QCOMPARE(stream.available(), 0);
    QVERIFY(AudioSignal::nonSilentFrames(out.constData(), 0, all) >= 0.99 * all);
}

void TestAudioTempoStream::guards()
{
    const QList<float> source = AudioSignal::sine(1024, kRate, kHz, kAmplitude);
    AudioTempoStream stream;
    QVERIFY(!stream.isOpen());
    QVERIFY(!stream.push(source.constData(), 1024));
    QVERIFY(!stream.endOfInput());
    QVERIFY(!stream.setTempo(1.5));
    QVERIFY(!stream.start(0, 1.5));
    QVERIFY(!stream.start(-48000, 1.5));
    QVERIFY(!stream.isOpen());

    // Zero, negative and NaN tempos fall back to 1.0, whereas a bad sample rate makes start()
    // fail. Each round restarts the stream without closing it first.
    for (double tempo : {0.0, -1.0, std::nan("")}) {
        QVERIFY(stream.start(kRate, tempo));
        QCOMPARE(stream.tempo(), 1.0);
    }
    QVERIFY(stream.push(source.constData(), 0));
    QVERIFY(!stream.push(nullptr, 16));
    QVERIFY(!stream.isEnded()); // a refused null feed leaves the stream usable
    float out[4] = {};
    QCOMPARE(stream.pull(out, -1), 0);
    stream.close();
    QVERIFY(!stream.isOpen());
    QCOMPARE(stream.available(), 0);
}

void TestAudioTempoStream::copiesMonoFramesToBothChannels()
{
    AVFrame* frame = av_frame_alloc();
    QVERIFY(frame);
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = kRate;
    av_channel_layout_default(&frame->ch_layout, 1);
    frame->nb_samples = 4;
    QCOMPARE(av_frame_get_buffer(frame, 0), 0);
    float* samples = reinterpret_cast<float*>(frame->data[0]);
    for (int i = 0; i < 4; ++i)
        samples[i] = 0.25f * float(i + 1);

    float out[8] = {};
    // Skipping one of the four frames leaves 0.5, 0.75 and 1.0. The limit of 8 exceeds that, so 3
    // frames are copied, each value to left and right.
    QCOMPARE(AudioTempoStream::copyStereo(frame, 1, out, 8), 3);
    const float expected[6] = {0.5f, 0.5f, 0.75f, 0.75f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(out[i], expected[i]);

    frame->format = AV_SAMPLE_FMT_S16; // other formats are not copied
    QCOMPARE(AudioTempoStream::copyStereo(frame, 0, out, 4), 0);
    av_frame_free(&frame);
}

QTEST_GUILESS_MAIN(TestAudioTempoStream)
#include "tst_audiotempostream.moc"
