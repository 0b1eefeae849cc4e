/*
 * Runs GpuEffectExecutor on small solid pictures with shaders written here, and compares the
 * pixels that come back. It covers chains of effects, a single effect with several inputs, a
 * preset entry with a parameter, and the time echo, both directly and through
 * CompositorFrameHistory. Qt Test calls the slots in the order they are declared, and the first
 * one needs a process in which GL has not been started. The later slots share the same executor
 * instance.
 */
#include "addons/EffectPresetEntry.h"
#include "addons/GpuEffectDefinition.h"
#include "render/CompositorFrameHistory.h"
#include "render/GlRuntime.h"
#include "render/GpuEffectExecutor.h"

#include "GlTestMain.h"
#include "TimeEchoCases.h"
#include "WarningLog.h"

#include <QDir>
#include <QFile>

using namespace ornik;

namespace {

// Each test shader begins with these declarations, and its body writes fragColor. applyEntry()
// searches for the exact text of the `out` line to add a uniform, so a change of wording here
// would leave that uniform undeclared.
const QString kHeader = QStringLiteral("#version 330 core\nin vec2 v_texCoord;\nuniform sampler2D u_currentTexture;\n"
                                       "out vec4 fragColor;\n");

// A one-pass definition reading source 0 (and source 1 when `twoSources`) whose main() is `body`.
GpuEffectDefinition definition(const QString& body, bool twoSources = false)
{
    GpuEffectPass pass;
    pass.fragmentShaderFile = QStringLiteral("main.frag");
    pass.fragmentSource = kHeader + (twoSources ? QStringLiteral("uniform sampler2D u_texture1;\n") : QString())
        + QStringLiteral("void main() {\n") + body + QStringLiteral("\n}\n");
    GpuEffectPassInput source0;
    pass.inputs.append(source0);
    if (twoSources) {
        // The second input reads source 1, which the shader samples as u_texture1. The first input
        // keeps its default index and is sampled as u_currentTexture.
        GpuEffectPassInput source1;
        source1.sourceIndex = 1;
        pass.inputs.append(source1);
    }
    GpuEffectDefinition result;
    result.passes = { pass };
    // The flag is set by hand because the executor does not run a definition that isn't marked
    // valid, however good its shader is.
    result.valid = true;
    return result;
}

QImage solid(const QColor& color, QSize size = QSize(16, 8))
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(color);
    return image;
}

// One level of slack per channel covers the rounding of shader floats to bytes: 0.5 is 127.5 of
// 255 and may be stored as 127 or 128.
bool near(QRgb actual, const QColor& expected)
{
    return std::abs(qRed(actual) - expected.red()) <= 1 && std::abs(qGreen(actual) - expected.green()) <= 1
        && std::abs(qBlue(actual) - expected.blue()) <= 1 && std::abs(qAlpha(actual) - expected.alpha()) <= 1;
}

// Threads of this process named "OrnikGL".
int glThreadCount()
{
    // Linux lists a directory per thread under /proc/self/task, with the thread's name and a
    // newline in its `comm` file, hence the trim. Without /proc the list is empty and the count is
    // 0.
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "OrnikGL")
            ++count;
    }
    return count;
}

} // namespace

class TestGpuEffectExecutor : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: nothing has started the runtime yet.
    void emptyChainLeavesRuntimeAlone()
    {
        const QImage image = solid(Qt::red);
        const QImage result = GpuEffectExecutor::instance().applyChain({}, image, 0);
        // Equal cache keys mean the input picture itself came back, sharing its pixels, not an
        // equal copy.
        QCOMPARE(result.cacheKey(), image.cacheKey());
        QCOMPARE(glThreadCount(), 0);
        const GpuEffectDefinition invert = definition(QStringLiteral("fragColor = vec4(1.0) - texture(u_currentTexture, v_texCoord);"));
        // Here the step is usable but the picture is null, which also has to be answered without
        // starting the GL thread.
        QCOMPARE(GpuEffectExecutor::instance().applyChain({ { "x", &invert, {} } }, QImage(), 0), QImage());
        QCOMPARE(glThreadCount(), 0);
        // Asking for availability does start the runtime, so the count goes from 0 to 1. That also
        // proves that the zeros above weren't just a failure to find the thread.
        QVERIFY(GpuEffectExecutor::instance().isAvailable());
        QCOMPARE(glThreadCount(), 1);
    }

    void chainRunsValidStepsInOrder()
    {
        // invert, then red forced to 1: the order shows in red, the invert in green and blue.
        const GpuEffectDefinition invert = definition(
            QStringLiteral("vec4 c = texture(u_currentTexture, v_texCoord); fragColor = vec4(vec3(1.0) - c.rgb, c.a);"));
        const GpuEffectDefinition redOne
            = definition(QStringLiteral("vec4 c = texture(u_currentTexture, v_texCoord); fragColor = vec4(1.0, c.gba);"));
        GpuEffectDefinition notValid = redOne;
        notValid.valid = false;
        const GpuEffectDefinition broken = definition(QStringLiteral("this does not compile"));

        // Inverting gives (55, 205, 245), and forcing red then gives (255, 205, 245). The other
        // way round red would be forced first and then inverted to 0.
        const QImage image = solid(QColor(200, 50, 10, 255));
        // The log has to exist before the chain runs, or the message about the broken step would
        // be missed.
        WarningLog warnings(QStringLiteral("GlRuntime: "));
        const QList<GpuEffectExecutor::ChainStep> steps {
            { "test.null", nullptr, {} },
            { "test.invert", &invert, {} },
            { "test.invalid", &notValid, {} },
            { "test.broken", &broken, {} },
            { "test.red_one", &redOne, {} },
        };
        const QImage result = GpuEffectExecutor::instance().applyChain(steps, image, 0);
        QCOMPARE(result.size(), image.size());
        QCOMPARE(result.format(), QImage::Format_RGBA8888);
        for (int y = 0; y < result.height(); ++y) {
            for (int x = 0; x < result.width(); ++x)
                QVERIFY2(near(result.pixel(x, y), QColor(255, 205, 245, 255)), qPrintable(QString::number(result.pixel(x, y), 16)));
        }
        // The broken step passes its picture through and says so.
        QVERIFY(warnings.messages().join('\n').contains("test.broken"));
    }

    void applyFeedsInputsAsSources()
    {
        // red from source 0, green from source 1; a null second input reads as transparent.
        const GpuEffectDefinition mixTwo = definition(
            QStringLiteral("fragColor = vec4(texture(u_currentTexture, v_texCoord).r, "
                           "texture(u_texture1, v_texCoord).g, 0.5, 1.0);"),
            true);
        const QImage first = solid(QColor(120, 0, 0, 255));
        const QImage second = solid(QColor(0, 220, 0, 255), QSize(4, 4)); // stretched to the first's size
        // `ok` starts out false before the first successful call and is set to true before each
        // refused one, so a call that forgets to write it is noticed.
        bool ok = false;
        QImage result = GpuEffectExecutor::instance().apply("test.mix", mixTwo, { first, second }, {}, 0, 0.0, &ok);
        QVERIFY(ok);
        QCOMPARE(result.size(), first.size());
        QVERIFY(near(result.pixel(3, 3), QColor(120, 220, 128, 255)));

        // The missing second input costs only its own contribution: green falls from 220 to 0, red
        // and blue stay, and the run still counts as successful.
        result = GpuEffectExecutor::instance().apply("test.mix", mixTwo, { first, QImage() }, {}, 0, 0.0, &ok);
        QVERIFY(ok);
        QVERIFY(near(result.pixel(3, 3), QColor(120, 0, 128, 255)));

        // A null first input, no inputs or an invalid definition: the first input, not run.
        ok = true;
        QVERIFY(GpuEffectExecutor::instance().apply("test.mix", mixTwo, { QImage(), second }, {}, 0, 0.0, &ok).isNull());
        QVERIFY(!ok);
        ok = true;
        QVERIFY(GpuEffectExecutor::instance().apply("test.mix", mixTwo, {}, {}, 0, 0.0, &ok).isNull());
        QVERIFY(!ok);
        GpuEffectDefinition notValid = mixTwo;
        notValid.valid = false;
        ok = true;
        result = GpuEffectExecutor::instance().apply("test.mix", notValid, { first, second }, {}, 0, 0.0, &ok);
        QVERIFY(!ok);
        // A refused definition hands back the first input itself, so the caller still has a
        // picture to show.
        QCOMPARE(result.cacheKey(), first.cacheKey());
    }

    void applyEntry()
    {
        EffectPresetEntry entry;
        entry.id = QStringLiteral("test.uniform");
        entry.gpuDefinition = definition(QStringLiteral("fragColor = vec4(amount, 0.0, 0.0, 1.0);"));
        // The new uniform bears the same name as the key in the parameter map passed below. That
        // name is the link by which the value reaches the shader.
        entry.gpuDefinition.passes[0].fragmentSource.replace("out vec4 fragColor;", "out vec4 fragColor;\nuniform float amount;");
        const QImage image = solid(Qt::blue);

        // Not a GPU entry: unchanged.
        QCOMPARE(GpuEffectExecutor::instance().apply(entry, image, {}, 0).cacheKey(), image.cacheKey());
        // The definition was complete in the call above too, so it is this flag that decides
        // whether the entry runs. With amount 0.4 the red channel becomes 0.4 x 255 = 102.
        entry.isGpu = true;
        const QImage result = GpuEffectExecutor::instance().apply(entry, image, { { "amount", 0.4 } }, 0);
        QVERIFY(near(result.pixel(0, 0), QColor(102, 0, 0, 255)));
    }

    void timeEchoOnGpu_data() { timeecho::addRows(); }
    void timeEchoOnGpu()
    {
        QFETCH(CompositorFrameHistory::EchoBlendMode, mode);
        QFETCH(double, decay);
        QFETCH(int, gpuRed);
        // Through the executor and through the history, which takes the GPU path here.
        const QImage direct = GpuEffectExecutor::instance().blendTimeEcho(timeecho::threeFrames(), decay, int(mode));
        const QImage viaHistory = CompositorFrameHistory::applyTimeEcho(timeecho::threeFrames(), decay, mode);
        // Both routes are held to the same expected value, so neither can drift from the other
        // unnoticed.
        for (const QImage& result : { direct, viaHistory }) {
            QCOMPARE(result.size(), QSize(8, 6));
            QCOMPARE(result.format(), QImage::Format_RGBA8888);
            const QColor pixel = result.pixelColor(4, 3);
            QVERIFY2(timeecho::near(pixel.red(), gpuRed), qPrintable(QString::number(pixel.red())));
            QCOMPARE(pixel.alpha(), 255);
        }
    }

    void timeEchoOnGpuSkipsWhatItCannotUse()
    {
        const auto red = [](const QImage& image) { return image.pixelColor(0, 0).red(); };
        GpuEffectExecutor& executor = GpuEffectExecutor::instance();
        // A frame of another size in the middle is left out: 40 + 100.
        QImage result = executor.blendTimeEcho(
            { timeecho::solid(100), timeecho::solid(60, QSize(4, 4)), timeecho::solid(40) }, 0.5, 1);
        // The size of the result follows the newest frame, which comes first in the list. The 4 x
        // 4 frame neither contributes nor causes a failure.
        QCOMPARE(result.size(), QSize(8, 6));
        QVERIFY(timeecho::near(red(result), 140));
        // Null frames are skipped; the oldest usable one is the base.
        result = executor.blendTimeEcho({ timeecho::solid(100), timeecho::solid(60), QImage() }, 0.5, 1);
        // The base goes in at full strength despite the decay of 0.5: 60 + 100 = 160, where a
        // halved base would give 130.
        QVERIFY(timeecho::near(red(result), 160));
        // With no usable frame there is no size to render at, so lists that are empty or hold only
        // null pictures give a null picture, on this route and through the history below.
        QVERIFY(executor.blendTimeEcho({ QImage(), QImage() }, 0.5, 1).isNull());
        QVERIFY(executor.blendTimeEcho({}, 0.5, 1).isNull());
        QVERIFY(CompositorFrameHistory::applyTimeEcho({ QImage(), QImage() }, 0.5,
            CompositorFrameHistory::EchoBlendMode::Add).isNull());
        QVERIFY(CompositorFrameHistory::applyTimeEcho({}, 0.5, CompositorFrameHistory::EchoBlendMode::Add).isNull());
    }

    void timeEchoNormalShowsOlderFramesThroughTransparency()
    {
        // The newest frame is transparent on its right half: the echo shows there.
        QImage newest = timeecho::solid(100);
        for (int y = 0; y < newest.height(); ++y) {
            for (int x = 4; x < newest.width(); ++x)
                newest.setPixelColor(x, y, QColor(0, 0, 0, 0));
        }
        // The decay of 1.0 leaves the older frame undimmed, so its own 60 can be expected at x =
        // 6. At x = 1 the opaque newest frame hides it and 100 remains.
        const QImage result = CompositorFrameHistory::applyTimeEcho(
            { newest, timeecho::solid(60) }, 1.0, CompositorFrameHistory::EchoBlendMode::Normal);
        QVERIFY(timeecho::near(result.pixelColor(1, 1).red(), 100));
        QVERIFY(timeecho::near(result.pixelColor(6, 1).red(), 60));
    }
};

ORNIK_GL_TEST_MAIN(TestGpuEffectExecutor)
#include "tst_gpueffectexecutor_gl.moc"
