// Two pictures joined by each shipped transition, exported through the exporter and read back by
// ffprobe and ffmpeg: the file has every frame, and the middle of the transition shows neither picture
// alone.
#include "addons/TransitionCatalog.h"
#include "render/Exporter.h"
#include "render/GpuCompositor.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "TestMedia.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

using namespace ornik;
using namespace fctest;

namespace {

constexpr TimeUs kSecond = 1000000;
constexpr int kWidth = 160;
constexpr int kHeight = 90;

QString probedFrameCount(const QString& path)
{
    bool ok = false;
    const QByteArray json = TestMedia::run(
        "ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_streams", "-of", "json", path}, &ok);
    const QJsonArray streams = QJsonDocument::fromJson(json).object().value("streams").toArray();
    return streams.isEmpty() ? QString() : streams.first().toObject().value("nb_read_frames").toString();
}

// The frame at `seconds` as RGB bytes.
QByteArray frameAt(const QString& path, double seconds)
{
    bool ok = false;
    return TestMedia::run("ffmpeg", {"-v", "error", "-ss", QString::number(seconds), "-i", path, "-frames:v", "1",
                                     "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                          &ok);
}

double meanDifference(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return 0.0;
    double sum = 0.0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += std::abs(int(uchar(a[i])) - int(uchar(b[i])));
    return sum / double(a.size());
}

Clip picture(const QString& id, TimeUs startUs, TimeUs durationUs, const QString& path)
{
    return boxed(clip(ClipType::Image, id, startUs, durationUs, path), 0, 0, kWidth, kHeight);
}

} // namespace

class TestShippedTransitionExport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString first_;
    QString second_;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORNIK_NO_VAAPI", "1");
        av_log_set_level(AV_LOG_ERROR);
        QVERIFY(dir_.isValid());
        first_ = TestMedia::make("shipped_first.png", {"-f", "lavfi", "-i", "testsrc2=size=160x90", "-frames:v", "1"});
        second_ = TestMedia::make("shipped_second.png",
                                  {"-f", "lavfi", "-i", "smptebars=size=160x90", "-frames:v", "1"});
        QVERIFY(!first_.isEmpty() && !second_.isEmpty());
        QVERIFY(GpuCompositor::isAvailable());
        reloadTransitionCatalog({QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath(QStringLiteral("transitions"))});
        QCOMPARE(transitionCatalog().size(), 16);
    }

    void exportsEveryFrame_data()
    {
        QTest::addColumn<QString>("kind");
        for (const TransitionPresetEntry& entry : transitionCatalog())
            QTest::newRow(qPrintable(entry.id)) << entry.id;
    }

    // [0, 2 s) and [1.5 s, 3.5 s) at 30 fps: 105 frames, the transition over [1.5 s, 2 s).
    void exportsEveryFrame()
    {
        QFETCH(QString, kind);
        Track video = track(TrackType::Video,
                            {picture("a", 0, 2 * kSecond, first_), picture("b", 3 * kSecond / 2, 2 * kSecond, second_)});
        Transition transition;
        transition.id = QStringLiteral("t");
        transition.fromClipId = QStringLiteral("a");
        transition.toClipId = QStringLiteral("b");
        transition.kind = kind;
        video.transitions = {transition};
        const Project p = project(kWidth, kHeight, {video});

        const QString out = dir_.filePath(kind + QStringLiteral(".mp4"));
        QString error;
        QVERIFY2(Exporter::run(p, Exporter::defaultSettings(), out, &error, {}), qPrintable(error));
        QCOMPARE(probedFrameCount(out), QStringLiteral("105"));

        const QByteArray before = frameAt(out, 1.0);
        const QByteArray middle = frameAt(out, 1.75);
        const QByteArray after = frameAt(out, 3.0);
        QCOMPARE(middle.size(), kWidth * kHeight * 3);
        QVERIFY2(meanDifference(middle, before) > 4.0, qPrintable(QString::number(meanDifference(middle, before))));
        QVERIFY2(meanDifference(middle, after) > 4.0, qPrintable(QString::number(meanDifference(middle, after))));
    }
};

ORNIK_GL_TEST_MAIN(TestShippedTransitionExport)
#include "tst_shippedtransitionexport_gl.moc"
