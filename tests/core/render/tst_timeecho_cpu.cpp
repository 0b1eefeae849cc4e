/*
 * Checks the fallbacks used when no OpenGL context can be made. main selects a platform without
 * contexts before the application exists, and initTestCase confirms that the executor is
 * unavailable, on which the later tests depend. The tests then compare the time echo blended on
 * the CPU with expected pixel values, and check how the executor reports that it did nothing.
 */
#include "addons/GpuEffectDefinition.h"
#include "render/CompositorFrameHistory.h"
#include "render/GpuEffectExecutor.h"

#include "TimeEchoCases.h"
#include "WarningLog.h"

#include <QGuiApplication>

using namespace ornik;
using Mode = CompositorFrameHistory::EchoBlendMode;

// On a platform without OpenGL contexts the GL runtime is unavailable: the executor hands pictures back
// unchanged and the time echo blends with QPainter.
class TestTimeEchoCpu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        WarningLog warnings(QStringLiteral("GlRuntime: "));
        // If this fails, the test functions do not run, so a GPU result is not compared with the
        // CPU values.
        QVERIFY(!GpuEffectExecutor::instance().isAvailable());
    }

    void parseEchoBlendMode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        // Blanks around the name and its case are ignored. Names that are no echo mode, "multiply"
        // and the empty text, give 0, the same as "normal".
        QTest::newRow("screen with blanks") << " Screen " << 2;
        QTest::newRow("add in capitals") << "ADD" << 1;
        QTest::newRow("multiply") << "multiply" << 0;
        QTest::newRow("normal") << "normal" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void parseEchoBlendMode()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QCOMPARE(int(CompositorFrameHistory::parseEchoBlendMode(text)), mode);
    }

    void timeEchoOnCpu_data() { timeecho::addRows(); }
    void timeEchoOnCpu()
    {
        QFETCH(Mode, mode);
        QFETCH(double, decay);
        QFETCH(int, cpuRed);
        const QImage result = CompositorFrameHistory::applyTimeEcho(timeecho::threeFrames(), decay, mode);
        QCOMPARE(result.size(), QSize(8, 6));
        QCOMPARE(result.format(), QImage::Format_RGBA8888);
        const QColor pixel = result.pixelColor(4, 3);
        // Allows the small rounding differences of blending; alpha is compared exactly, as the
        // result must stay opaque.
        QVERIFY2(timeecho::near(pixel.red(), cpuRed), qPrintable(QString::number(pixel.red())));
        QCOMPARE(pixel.alpha(), 255);
        // The frames themselves are untouched.
        QCOMPARE(timeecho::threeFrames().at(2).pixelColor(0, 0).red(), 40);
    }

    void timeEchoOnCpuSkipsWhatItCannotUse()
    {
        const auto red = [](const QImage& image) { return image.pixelColor(0, 0).red(); };
        // The middle frame has another size and is left out: the expected red is 100 + 40 = 140,
        // without its 60.
        QList<QImage> frames { timeecho::solid(100), timeecho::solid(60, QSize(4, 4)), timeecho::solid(40) };
        QImage result = CompositorFrameHistory::applyTimeEcho(frames, 0.5, Mode::Add);
        QCOMPARE(result.size(), QSize(8, 6));
        QVERIFY(timeecho::near(red(result), 140));
        // With no usable frame, whether the list is empty or holds null images, the result is
        // null.
        QVERIFY(CompositorFrameHistory::applyTimeEcho({ QImage(), QImage(), QImage() }, 0.5, Mode::Add).isNull());
        QVERIFY(CompositorFrameHistory::applyTimeEcho({}, 0.5, Mode::Add).isNull());
        // Another format comes back as RGBA8888.
        QImage argb(8, 6, QImage::Format_ARGB32);
        argb.fill(QColor(10, 20, 30));
        result = CompositorFrameHistory::applyTimeEcho({ argb }, 0.5, Mode::Normal);
        QCOMPARE(result.format(), QImage::Format_RGBA8888);
        QCOMPARE(result.pixelColor(0, 0), QColor(10, 20, 30));
    }

    void executorWithoutGpu()
    {
        GpuEffectDefinition definition;
        GpuEffectPass pass;
        pass.fragmentSource = QStringLiteral("void main() {}");
        definition.passes = { pass };
        // Marked valid by hand, so the missing GPU, and not a rejected definition, is what stops
        // the effect.
        definition.valid = true;
        const QImage image = timeecho::solid(10);
        GpuEffectExecutor& executor = GpuEffectExecutor::instance();
        // An equal cache key means the very same image data comes back, not a redrawn copy.
        QCOMPARE(executor.applyChain({ { "x", &definition, {} } }, image, 0).cacheKey(), image.cacheKey());
        // Starts as true, so the check below proves that apply itself sets it to false.
        bool ok = true;
        QCOMPARE(executor.apply("x", definition, { image }, {}, 0, 0.0, &ok).cacheKey(), image.cacheKey());
        QVERIFY(!ok);
        // Here the missing GPU shows as a null image, unlike apply, which returns its input.
        QVERIFY(executor.blendTimeEcho(timeecho::threeFrames(), 0.5, 1).isNull());
    }
};

int main(int argc, char* argv[])
{
    // No OpenGL contexts on this platform.
    qputenv("QT_QPA_PLATFORM", "minimal");
    QGuiApplication app(argc, argv);
    TestTimeEchoCpu test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_timeecho_cpu.moc"
