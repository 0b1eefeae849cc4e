/*
 * Writes FLAC files through AudioFileWriter and checks them from outside, with ffprobe for the
 * declared format and ffmpeg for the decoded samples. The life cycle under test is open(), any
 * number of writeFrames(), then finish() or abort(): audio collects in a ".part" file beside the
 * target, and finish() moves it into place. The tests follow what exists on disk after each way
 * out, including destruction without finish() and a move that fails. init() gives each test and
 * each data row a new temporary folder, so leftovers of one cannot affect the next.
 */
#include "audio/AudioFileWriter.h"

#include "TestMedia.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>

using ornik::AudioFileWriter;

namespace {

// Decodes a written file with the ffmpeg tool into interleaved 16-bit samples.
QList<qint16> decodeS16(const QString& path)
{
    bool ok = false;
    const QByteArray raw = TestMedia::run(QStringLiteral("ffmpeg"),
                                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                           QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")},
                                          &ok);
    if (!ok)
        return {};
    // Two bytes make one sample; channels stay interleaved as ffmpeg writes them.
    QList<qint16> samples(raw.size() / 2);
    // An empty list has no storage: memcpy is not called with a null pointer even for no bytes.
    if (!samples.isEmpty())
        std::memcpy(samples.data(), raw.constData(), size_t(samples.size()) * 2);
    return samples;
}

// Gives one line such as "flac|s16|48000|2". The fields come in ffprobe's own order, not in the
// order they are requested here.
QString probeStream(const QString& path)
{
    return QString::fromUtf8(TestMedia::run(QStringLiteral("ffprobe"),
                                            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                             QStringLiteral("stream=codec_name,sample_rate,channels,sample_fmt"),
                                             QStringLiteral("-of"), QStringLiteral("compact=p=0:nk=1"), path}))
        .trimmed();
}

// A file that is missing or cannot be opened reads as empty, so callers that need content check
// for that.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open marks the test as failed but returns from this helper alone. The bytes are on disk
// once the QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Frame i of channel c is (i * 7 + c * 3001) mod 65,533 - 32,766: every value is exact in 16 bits
// and neighbouring frames differ, so a dropped, repeated or padded frame shows.
float rampSample(qint64 frame, int channel)
{
    // Frame 0 of channel 0 is -32,766 and each frame adds 7. Frame 9,362 reaches 65,534, wraps to
    // 1 and gives -32,765. Values stay within +-32,766, so clamping in the writer does not come
    // into play.
    return float((frame * 7 + channel * 3001) % 65533 - 32766) / 32767.0f;
}

} // namespace

class TestAudioFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesExactlyTheFramesGiven_data();
    void writesExactlyTheFramesGiven();
    void convertsSamplesTo16Bit();
    void invalidFormat_data();
    void invalidFormat();
    void notOpen();
    void finishedFileStaysAfterFinishAndAbort();
    void unfinishedWriterLeavesNothing();
    void openDeletesStalePartFile();
    void replacesExistingTarget();
    void failedMoveKeepsPreviousResult();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString target_;
};

void TestAudioFileWriter::init()
{
    // QtTest calls init() before each test function and data row; assigning the new folder deletes
    // the previous one with its files.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Just a path: nothing exists there until a test or the writer creates it.
    target_ = dir_->filePath(QStringLiteral("out.flac"));
}

void TestAudioFileWriter::writesExactlyTheFramesGiven_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QList<int>>("chunks"); // frames per writeFrames call, repeated until all are written
    // The first call leaves less than one 4,608-frame encoder frame; the second brings 10,000,
    // enough for two (9,216) with 784 left for finish().
    QTest::newRow("10,000: two frames at once, 784 left") << 10000 << 2 << QList<int>{4000, 6000};
    QTest::newRow("one encoder frame") << 4608 << 2 << QList<int>{4608};
    // Four calls of 1,000 and one of 609 leave a last encoder frame holding a single frame.
    QTest::newRow("one frame more") << 4609 << 2 << QList<int>{1000};
    QTest::newRow("8 s at 48 kHz") << 384000 << 2 << QList<int>{48000};
    QTest::newRow("one sample, mono") << 1 << 1 << QList<int>{1};
    // The chunk list may be empty here because the write loop does not run for 0 frames and so
    // never takes k modulo 0.
    QTest::newRow("none") << 0 << 2 << QList<int>{};
}

// The stream's declared length and the decoded audio are exactly what was written, with no silence
// after it.
void TestAudioFileWriter::writesExactlyTheFramesGiven()
{
    QFETCH(int, frames);
    QFETCH(int, channels);
    QFETCH(QList<int>, chunks);
    QList<float> samples(qsizetype(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[qsizetype(i) * channels + c] = rampSample(i, c);

    AudioFileWriter writer;
    QString error;
    QVERIFY2(writer.open(target_, 48000, channels, &error), qPrintable(error));
    QVERIFY(QFile::exists(target_ + ".part"));
    int written = 0;
    for (int k = 0; written < frames; ++k) {
        // Cycles through the chunk sizes and cuts the last one to what is left.
        const int n = std::min(chunks.at(k % chunks.size()), frames - written);
        QVERIFY2(writer.writeFrames(samples.constData() + qsizetype(written) * channels, n, &error),
                 qPrintable(error));
        written += n;
    }
    // Until finish() the audio is under the ".part" name alone, so nobody can pick up a
    // half-written target.
    QVERIFY(!QFile::exists(target_));
    QVERIFY2(writer.finish(&error), qPrintable(error));
    QVERIFY(!QFile::exists(target_ + ".part"));

    QCOMPARE(probeStream(target_), QStringLiteral("flac|s16|48000|%1").arg(channels));
    if (frames > 0) {
        const QString durationTs = QString::fromUtf8(TestMedia::run(
            QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                        QStringLiteral("stream=duration_ts"), QStringLiteral("-of"),
                                        QStringLiteral("csv=p=0"), target_})).trimmed();
        // duration_ts counts in the stream's time base, which for FLAC is one tick per sample
        // frame, so it equals the frame count directly.
        QCOMPARE(durationTs, QString::number(frames));
    }
    const QList<qint16> decoded = decodeS16(target_);
    QCOMPARE(decoded.size(), qsizetype(frames) * channels);
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        // Undoes the division in rampSample(); rounding removes the small float error and restores
        // the integer.
        const qint16 expected = qint16(std::lround(samples.at(i) * 32767.0f));
        if (decoded.at(i) != expected)
            QFAIL(qPrintable(QStringLiteral("sample %1: %2, expected %3").arg(i).arg(decoded.at(i)).arg(expected)));
    }
}

void TestAudioFileWriter::convertsSamplesTo16Bit()
{
    // Out-of-range values clamp to +-32,767, so -1.5 does not become -32,768. 0.5 x 32,767 =
    // 16,383.5 rounds away from zero to 16,384, and NaN becomes 0.
    const float samples[] = {1.5f, -1.5f, -1.0f, 0.5f, std::nanf(""), 1.0f};
    AudioFileWriter writer;
    QVERIFY(writer.open(target_, 48000, 1, nullptr));
    QVERIFY(writer.writeFrames(samples, 6, nullptr));
    QVERIFY(writer.finish(nullptr));
    QCOMPARE(decodeS16(target_), (QList<qint16>{32767, -32767, -32767, 16384, 0, 32767}));
}

void TestAudioFileWriter::invalidFormat_data()
{
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("channels");
    QTest::newRow("rate 0") << 0 << 2;
    QTest::newRow("0 channels") << 48000 << 0;
    QTest::newRow("negative rate") << -1 << 2;
}

void TestAudioFileWriter::invalidFormat()
{
    QFETCH(int, sampleRate);
    QFETCH(int, channels);
    AudioFileWriter writer;
    QString error;
    QVERIFY(!writer.open(target_, sampleRate, channels, &error));
    QCOMPARE(error, QStringLiteral("Invalid audio format"));
    // The format is refused before anything is created on disk.
    QVERIFY(!QFile::exists(target_ + ".part"));
    const float frame[2] = {};
    QVERIFY(!writer.writeFrames(frame, 1, &error));
    QCOMPARE(error, QStringLiteral("Audio writer is not open"));
}

// Three ways of not being open: never opened, finished and aborted. They share one message.
void TestAudioFileWriter::notOpen()
{
    const float frame[2] = {0.1f, 0.1f};
    QString error;
    {
        AudioFileWriter writer;
        QVERIFY(!writer.writeFrames(frame, 1, &error));
        QCOMPARE(error, QStringLiteral("Audio writer is not open"));
        QVERIFY(!writer.finish(&error));
        QCOMPARE(error, QStringLiteral("Audio writer is not open"));
    }
    {
        AudioFileWriter writer;
        QVERIFY(writer.open(target_, 48000, 2));
        QVERIFY(writer.finish());
        // Cleared so that the message from the block above cannot satisfy the next comparison.
        error.clear();
        QVERIFY(!writer.writeFrames(frame, 1, &error));
        QCOMPARE(error, QStringLiteral("Audio writer is not open"));
    }
    {
        AudioFileWriter writer;
        QVERIFY(writer.open(target_, 48000, 2));
        writer.abort();
        QVERIFY(!QFile::exists(target_ + ".part"));
        error.clear();
        QVERIFY(!writer.writeFrames(frame, 1, &error));
        QCOMPARE(error, QStringLiteral("Audio writer is not open"));
        error.clear();
        // After abort() finish() fails, whereas a repeated finish() after a success returns true.
        QVERIFY(!writer.finish(&error));
        QCOMPARE(error, QStringLiteral("Audio writer is not open"));
        QVERIFY(!writer.writeFrames(frame, 1)); // a null error is fine
    }
}

void TestAudioFileWriter::finishedFileStaysAfterFinishAndAbort()
{
    const float frame[2] = {0.1f, 0.1f};
    AudioFileWriter writer;
    QVERIFY(writer.open(target_, 48000, 2));
    QVERIFY(writer.writeFrames(frame, 1));
    QVERIFY(writer.finish());
    const QByteArray written = readAll(target_);
    QVERIFY(!written.isEmpty());

    QVERIFY(writer.finish()); // again: true, the file untouched
    writer.abort();           // after finish: keeps the result
    QCOMPARE(readAll(target_), written);
    QVERIFY(QFile::exists(target_));
}

void TestAudioFileWriter::unfinishedWriterLeavesNothing()
{
    const float frame[2] = {0.1f, 0.1f};
    {
        AudioFileWriter writer;
        QVERIFY(writer.open(target_, 48000, 2));
        QVERIFY(writer.writeFrames(frame, 1));
        QVERIFY(QFile::exists(target_ + ".part"));
    }
    // Checked after the closing brace because the destructor is what removes the unfinished file.
    QVERIFY(!QFile::exists(target_ + ".part"));
    QVERIFY(!QFile::exists(target_));
}

void TestAudioFileWriter::openDeletesStalePartFile()
{
    writeFile(target_ + ".part", "stale");
    AudioFileWriter writer;
    QVERIFY(writer.open(target_, 48000, 2));
    // Read while the writer is still open: open() has already replaced the old content and does
    // not append to it.
    QVERIFY(!readAll(target_ + ".part").startsWith("stale"));
    writer.abort();
    QVERIFY(!QFile::exists(target_ + ".part"));
}

// The new file replaces the old one by one rename.
void TestAudioFileWriter::replacesExistingTarget()
{
    writeFile(target_, "previous result");
    const float frame[2] = {0.5f, 0.5f};
    AudioFileWriter writer;
    QVERIFY(writer.open(target_, 44100, 2));
    QVERIFY(writer.writeFrames(frame, 1));
    QString error;
    QVERIFY2(writer.finish(&error), qPrintable(error));
    // A valid FLAC stream at the new rate shows that none of the old text is left at the target.
    QCOMPARE(probeStream(target_), QStringLiteral("flac|s16|44100|2"));
    QVERIFY(!QFile::exists(target_ + ".part"));
}

// A target that cannot be replaced (here a folder holding a file) stays as it was.
void TestAudioFileWriter::failedMoveKeepsPreviousResult()
{
    // Makes the target path a non-empty folder, which a rename of a file cannot replace. The
    // ".part" file is its sibling, so open() still succeeds and the failure comes in finish().
    QVERIFY(QDir().mkpath(target_));
    writeFile(target_ + "/kept", "previous");
    {
        AudioFileWriter writer;
        QVERIFY(writer.open(target_, 48000, 2));
        QString error;
        QVERIFY(!writer.finish(&error));
        QCOMPARE(error, QStringLiteral("Could not move the audio file into place"));
        QCOMPARE(readAll(target_ + "/kept"), QByteArray("previous"));
        // A failed finish() closes the writer for good: the second call reports "not open" and
        // does not try the move again.
        QVERIFY(!writer.finish(&error));
        QCOMPARE(error, QStringLiteral("Audio writer is not open"));
    }
    QVERIFY(!QFile::exists(target_ + ".part"));
    QCOMPARE(readAll(target_ + "/kept"), QByteArray("previous"));
}

QTEST_GUILESS_MAIN(TestAudioFileWriter)
#include "tst_audiofilewriter.moc"
