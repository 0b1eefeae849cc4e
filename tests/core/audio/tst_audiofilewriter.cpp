#include "audio/AudioFileWriter.h"

#include "TestMedia.h"

#include <QtTest>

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
    QList<qint16> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.constData(), size_t(samples.size()) * 2);
    return samples;
}

QString probeStream(const QString& path)
{
    return QString::fromUtf8(TestMedia::run(QStringLiteral("ffprobe"),
                                            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                             QStringLiteral("stream=codec_name,sample_rate,channels,sample_fmt"),
                                             QStringLiteral("-of"), QStringLiteral("compact=p=0:nk=1"), path}))
        .trimmed();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestAudioFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void padsToWholeEncoderFrames();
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
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    target_ = dir_->filePath(QStringLiteral("out.flac"));
}

// 10,000 frames: two 4,608-frame encoder frames at once, 784 pending, padded by finish to a third.
void TestAudioFileWriter::padsToWholeEncoderFrames()
{
    QList<float> samples(2 * 10000);
    for (int i = 0; i < 10000; ++i) {
        samples[2 * i] = 0.25f;
        samples[2 * i + 1] = -0.25f;
    }
    AudioFileWriter writer;
    QString error;
    QVERIFY2(writer.open(target_, 48000, 2, &error), qPrintable(error));
    QVERIFY(QFile::exists(target_ + ".part"));
    QVERIFY(writer.writeFrames(samples.constData(), 4000, &error));
    QVERIFY(writer.writeFrames(samples.constData() + 8000, 6000, &error));
    QVERIFY(!QFile::exists(target_));
    QVERIFY2(writer.finish(&error), qPrintable(error));
    QVERIFY(!QFile::exists(target_ + ".part"));

    QCOMPARE(probeStream(target_), QStringLiteral("flac|s16|48000|2"));
    const QList<qint16> decoded = decodeS16(target_);
    QCOMPARE(decoded.size(), 2 * 13824);
    const qint16 quarter = qint16(std::lround(0.25 * 32767));
    QCOMPARE(decoded.at(0), quarter);
    QCOMPARE(decoded.at(1), qint16(-quarter));
    QCOMPARE(decoded.at(2 * 9999), quarter);
    QCOMPARE(decoded.at(2 * 10000), qint16(0));
    QCOMPARE(decoded.last(), qint16(0));
}

void TestAudioFileWriter::convertsSamplesTo16Bit()
{
    const float samples[] = {1.5f, -1.5f, -1.0f, 0.5f, std::nanf(""), 1.0f};
    AudioFileWriter writer;
    QVERIFY(writer.open(target_, 48000, 1, nullptr));
    QVERIFY(writer.writeFrames(samples, 6, nullptr));
    QVERIFY(writer.finish(nullptr));
    const QList<qint16> decoded = decodeS16(target_);
    QCOMPARE(decoded.size(), 4608);
    QCOMPARE(decoded.mid(0, 7), (QList<qint16>{32767, -32767, -32767, 16384, 0, 32767, 0}));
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
    QVERIFY(!QFile::exists(target_ + ".part"));
    const float frame[2] = {};
    QVERIFY(!writer.writeFrames(frame, 1, &error));
    QCOMPARE(error, QStringLiteral("Audio writer is not open"));
}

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
    QVERIFY(!QFile::exists(target_ + ".part"));
    QVERIFY(!QFile::exists(target_));
}

void TestAudioFileWriter::openDeletesStalePartFile()
{
    writeFile(target_ + ".part", "stale");
    AudioFileWriter writer;
    QVERIFY(writer.open(target_, 48000, 2));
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
    QCOMPARE(probeStream(target_), QStringLiteral("flac|s16|44100|2"));
    QVERIFY(!QFile::exists(target_ + ".part"));
}

// A target that cannot be replaced (here a folder holding a file) stays as it was.
void TestAudioFileWriter::failedMoveKeepsPreviousResult()
{
    QVERIFY(QDir().mkpath(target_));
    writeFile(target_ + "/kept", "previous");
    {
        AudioFileWriter writer;
        QVERIFY(writer.open(target_, 48000, 2));
        QString error;
        QVERIFY(!writer.finish(&error));
        QCOMPARE(error, QStringLiteral("Could not move the audio file into place"));
        QCOMPARE(readAll(target_ + "/kept"), QByteArray("previous"));
        QVERIFY(!writer.finish(&error));
        QCOMPARE(error, QStringLiteral("Audio writer is not open"));
    }
    QVERIFY(!QFile::exists(target_ + ".part"));
    QCOMPARE(readAll(target_ + "/kept"), QByteArray("previous"));
}

QTEST_GUILESS_MAIN(TestAudioFileWriter)
#include "tst_audiofilewriter.moc"
