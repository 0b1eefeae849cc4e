#include "playback/AudioOutputThread.h"
#include "playback/AudioPlaybackIODevice.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtTest>

#include <memory>

// The audio output thread's end: the output, whose Qt objects the source device parents, is deleted
// before the device, also when the application object is already gone (as at process exit, where the
// thread takes no more tasks).
namespace {

struct OutputLog
{
    int deleted = 0;
    int deletedAfterItsChild = 0;
};

// Like the sink output: a Qt object parented to the device, deleted by the output itself.
class ChildOwningOutput : public AudioPlaybackOutput
{
public:
    ChildOwningOutput(int rate, QObject* parent, OutputLog* log)
        : child_(new QObject(parent))
        , rate_(rate)
        , log_(log)
    {
    }
    ~ChildOwningOutput() override
    {
        ++log_->deleted;
        if (child_)
            delete child_.data();
        else
            ++log_->deletedAfterItsChild;
    }
    int sampleRate() const override { return rate_; }
    void start(QIODevice*) override {}
    void stop() override {}
    qint64 processedUs() const override { return 0; }

private:
    QPointer<QObject> child_;
    int rate_;
    OutputLog* log_;
};

} // namespace

class TestAudioOutputThread : public QObject
{
    Q_OBJECT

private slots:
    void outputGoesBeforeTheDevice_data()
    {
        QTest::addColumn<bool>("applicationAlive");
        QTest::newRow("application alive") << true;
        QTest::newRow("application gone") << false;
    }

    void outputGoesBeforeTheDevice()
    {
        QFETCH(bool, applicationAlive);
        int argc = 1;
        char name[] = "tst_audiooutputthread";
        char* argv[] = {name, nullptr};
        auto app = std::make_unique<QCoreApplication>(argc, argv);
        OutputLog log;
        auto thread = std::make_unique<AudioOutputThread>(
            QStringLiteral("AudioOutputTest"), new AudioPlaybackIODevice([](float*, int frames) { return frames; }),
            [&log](int rate, QObject* parent) { return std::make_unique<ChildOwningOutput>(rate, parent, &log); });
        thread->ensureOutput(48000, AudioOutputThread::Handover::Wait);
        if (!applicationAlive)
            app.reset();
        thread.reset();
        app.reset();
        QCOMPARE(log.deleted, 1);
        QCOMPARE(log.deletedAfterItsChild, 0);
    }
};

QTEST_APPLESS_MAIN(TestAudioOutputThread)
#include "tst_audiooutputthread.moc"
