/*
 * Tests the effect pipeline from definition to pixels: small shaders run over solid-coloured
 * sources, and the colours they write show which uniforms, textures and buffers they were given.
 * The helpers build definitions with the shader text in memory; TestGlPipeline::run turns colours
 * into sources, runs the pipeline and returns the picture together with the pool counts. Compiled
 * effects are kept by id and framebuffers stay in the pool from one test to the next, so the tests
 * use ids of their own, and pool counts are compared only after an earlier run has filled the
 * pool.
 */
#include "addons/GpuEffectDefinition.h"
#include "render/GlImageUpload.h"
#include "render/GlPipeline.h"
#include "render/GlRuntime.h"

#include "GlTestMain.h"

#include <QTemporaryDir>

#include <cmath>
#include <limits>

// Lets a definition travel in a QVariant, which the _data functions need for their
// GpuEffectDefinition columns.
Q_DECLARE_METATYPE(ornik::GpuEffectDefinition)

using namespace ornik;
using namespace ornik::gl;

namespace {

// v_texCoord runs from 0 to 1 across the output, so x < 0.5 is the left half. The text is also
// part of the key expected in compileCachedBySourceKey.
const QString kHeader = QStringLiteral("#version 330 core\nin vec2 v_texCoord;\nout vec4 fragColor;\n");

// `kind` stays at its default, which stands for a source. The index is not checked here;
// sourceIndexBeyondSourcesReadsSourceZero passes one that is too large on purpose.
GpuEffectPassInput sourceInput(int index)
{
    GpuEffectPassInput input;
    input.sourceIndex = index;
    return input;
}

// The id is not compared with the definition's buffers, which lets undefinedBufferFailsPipeline
// name one that does not exist.
GpuEffectPassInput bufferInput(const QString& id)
{
    GpuEffectPassInput input;
    input.kind = GpuEffectPassInput::Kind::Buffer;
    input.bufferId = id;
    return input;
}

// The id refers to an entry of the definition's `textures`, which makeDefinition leaves empty, so
// the caller has to fill that list.
GpuEffectPassInput textureInput(const QString& id)
{
    GpuEffectPassInput input;
    input.kind = GpuEffectPassInput::Kind::Texture;
    input.textureId = id;
    return input;
}

// A pass whose shader is the header followed by `body`; it writes the canvas unless `outputBuffer` is set.
GpuEffectPass makePass(const QString& body, const QList<GpuEffectPassInput>& inputs = {},
    const QString& outputBuffer = {}, int passIndex = 0)
{
    // passIndex is whatever the caller gives and is not tied to the place in the list; passes made
    // with the default all carry 0. It also names the file: index 3 gives pass3.frag.
    GpuEffectPass pass;
    pass.passIndex = passIndex;
    pass.fragmentShaderFile = QStringLiteral("pass%1.frag").arg(passIndex);
    pass.fragmentSource = kHeader + body;
    pass.inputs = inputs;
    if (!outputBuffer.isEmpty()) {
        pass.outputKind = GpuEffectPass::OutputKind::Buffer;
        pass.outputBufferId = outputBuffer;
    }
    return pass;
}

GpuEffectDefinition makeDefinition(const QList<GpuEffectPass>& passes, const QList<GpuEffectBufferSpec>& buffers = {})
{
    GpuEffectDefinition definition;
    definition.passes = passes;
    definition.buffers = buffers;
    // Set even for a definition without passes, so this flag is not what makes a test's pipeline
    // fail.
    definition.valid = true;
    return definition;
}

// Output equals input, so a colour can be followed from a source through the buffers to the
// canvas.
const QString kCopyBody = QStringLiteral(
    "uniform sampler2D u_currentTexture;\nvoid main() { fragColor = texture(u_currentTexture, v_texCoord); }\n");

// The default tolerance of 1 absorbs the rounding of a shader's float to an 8-bit channel.
bool isNear(const QColor& actual, const QColor& expected, int tolerance = 1)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

QByteArray describe(const QColor& actual, const QColor& expected)
{
    // QVERIFY2 prints just the text it is given, so both colours are spelled out, with alpha
    // first.
    return QStringLiteral("got %1, expected %2")
        .arg(actual.name(QColor::HexArgb), expected.name(QColor::HexArgb))
        .toUtf8();
}

QColor grey(double value)
{
    // Rounds to the nearest level: 0.25 gives 64, 0.5 gives 128 and 0.75 gives 191. The value has
    // to lie in 0..1, since QColor takes no level outside 0..255.
    const int level = int(std::lround(value * 255.0));
    return QColor(level, level, level);
}

// init empties this before each test function and data row. A test that counts the warnings of a
// single run has to clear it again itself.
QStringList g_warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

// The warnings of ours (the runtime's), in order.
QStringList runtimeWarnings()
{
    // Qt can log warnings of its own; the prefix keeps those out of the counts and out of last().
    return g_warnings.filter(QRegularExpression(QStringLiteral("^GlRuntime: ")));
}

// What one pipeline run produced, read back on the GL thread.
struct RunResult
{
    // The start values describe a failure, so a lambda that never ran cannot pass for a good run.
    // Both pool counts would stay 0 and look equal, so a test that compares them also needs proof
    // that the run took place.
    bool ran = false; // exec ran
    bool empty = true; // the pipeline returned an empty target
    QSize size;
    QImage image;
    qsizetype poolBefore = 0; // before the sources were made
    qsizetype poolAfter = 0; // after the canvas and the sources went back to the pool
};

} // namespace

// The runtime is process-wide; every function leaves the pool holding what it found plus what it returned.
class TestGlPipeline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void standardUniforms_data();
    void standardUniforms();
    void renderScaleUniform_data();
    void renderScaleUniform();
    void sourcesReadLinearWhateverTheirPast();
    void parameterUniforms_data();
    void parameterUniforms();
    void passWithoutInputsSamplesSourceZero();
    void transitionUnits_data();
    void transitionUnits();
    void sourceIndexBeyondSourcesReadsSourceZero();
    void packageTextures();
    void undefinedBufferFailsPipeline_data();
    void undefinedBufferFailsPipeline();
    void scaledBufferFeedsNextPass();
    void framebuffersComeBackToPool();
    void canvasNeverWrittenIsFailure_data();
    void canvasNeverWrittenIsFailure();
    void compileFailuresRetried_data();
    void compileFailuresRetried();
    void compileCachedBySourceKey();

private:
    // Runs the definition over solid sources of `size` in the given colours.
    RunResult run(const QString& id, const GpuEffectDefinition& definition, const QList<QColor>& sourceColours,
        QSize size, const QMap<QString, QVariant>& parameters = {}, qint64 timeUs = 0, double progress = 0.0,
        double renderScale = 1.0);

    GlRuntime* rt = nullptr;
    QtMessageHandler previousHandler = nullptr;
};

void TestGlPipeline::initTestCase()
{
    rt = runtime();
    QVERIFY(rt->available());
    // Installed after the runtime has been obtained, so messages from its creation still reach the
    // normal output. The old handler is kept for cleanupTestCase.
    previousHandler = qInstallMessageHandler(collectWarnings);
}

void TestGlPipeline::init()
{
    g_warnings.clear();
}

void TestGlPipeline::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

RunResult TestGlPipeline::run(const QString& id, const GpuEffectDefinition& definition,
    const QList<QColor>& sourceColours, QSize size, const QMap<QString, QVariant>& parameters, qint64 timeUs,
    double progress, double renderScale)
{
    RunResult result;
    result.ran = rt->exec([&] {
        QOpenGLExtraFunctions* f = rt->functions();
        // Taken before the sources exist, so framebuffers made for them count as growth: with a
        // cold pool poolAfter ends up larger, with a warm one the two are equal.
        result.poolBefore = rt->pooledTargetCount();
        std::vector<GlTarget> sources;
        for (const QColor& colour : sourceColours) {
            QImage image(size, QImage::Format_RGBA8888);
            image.fill(colour);
            sources.push_back(promoteImageToTarget(*rt, f, image, size));
        }
        // Filled in a second loop, because push_back can move the targets to new storage and
        // pointers taken while `sources` still grew could dangle. The pipeline only borrows the
        // sources; they are released below.
        std::vector<const GlTarget*> sourcePointers;
        for (const GlTarget& source : sources)
            sourcePointers.push_back(&source);

        GlTarget output
            = runPipeline(*rt, f, id, definition, sourcePointers, parameters, timeUs, progress, size, renderScale);
        // Recorded before the target is moved away. The release further down is unconditional, so
        // an empty target is handed to releaseTarget as well.
        result.empty = output.isEmpty();
        if (output.isValid()) {
            result.size = output.size;
            result.image = output.fbo->toImage(false).convertToFormat(QImage::Format_RGBA8888);
        }
        rt->releaseTarget(std::move(output));
        for (GlTarget& source : sources)
            rt->releaseTarget(std::move(source));
        result.poolAfter = rt->pooledTargetCount();
    });
    return result;
}

void TestGlPipeline::standardUniforms_data()
{
    QTest::addColumn<qint64>("timeUs");
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("frameIndex");
    QTest::addColumn<double>("expectedProgress");

    // The frame index counts 30 frames per second: 2.5 s is frame 75, and 1 s is frame 30.
    QTest::newRow("2.5 s") << qint64(2'500'000) << 0.5 << 2.5 << 75 << 0.5;
    // One microsecond before the start is frame -1, as the index rounds down, while the seconds
    // clamp to 0. Progress is held to 0..1, and NaN becomes 0.
    QTest::newRow("-1 us, progress 1.7") << qint64(-1) << 1.7 << 0.0 << -1 << 1.0;
    QTest::newRow("start, progress -0.2") << qint64(0) << -0.2 << 0.0 << 0 << 0.0;
    QTest::newRow("1 s, progress NaN") << qint64(1'000'000) << std::numeric_limits<double>::quiet_NaN() << 1.0 << 30
                                       << 0.0;
}

// The left half writes time, frame index and microseconds, the right half progress and resolution.
void TestGlPipeline::standardUniforms()
{
    QFETCH(qint64, timeUs);
    QFETCH(double, progress);
    QFETCH(double, seconds);
    QFETCH(int, frameIndex);
    QFETCH(double, expectedProgress);

    // Each value is scaled to fit a channel. 2.5 s becomes 0.25, level 64, and so does 2500000 us
    // divided by 1e7. The + 2 lifts frame -1 to level 1, since a negative colour would be clamped
    // to 0 and look like frame -2.
    const GpuEffectDefinition definition = makeDefinition({ makePass(QStringLiteral(
        "uniform float u_time;\nuniform int u_frameIndex;\nuniform float u_timeUs;\nuniform float u_progress;\n"
        "uniform vec2 u_resolution;\n"
        "void main() {\n"
        "  if (v_texCoord.x < 0.5)\n"
        "    fragColor = vec4(u_time / 10.0, float(u_frameIndex + 2) / 255.0, u_timeUs / 1.0e7, 1.0);\n"
        "  else\n"
        "    fragColor = vec4(u_progress, u_resolution.x / 255.0, u_resolution.y / 255.0, 1.0);\n"
        "}\n")) });
    const RunResult result
        = run(QStringLiteral("fx.standard"), definition, { Qt::white }, QSize(64, 32), {}, timeUs, progress);
    QVERIFY(result.ran);
    QVERIFY(!result.empty);
    QCOMPARE(result.size, QSize(64, 32));

    const QColor left = result.image.pixelColor(0, 0);
    // Microseconds are expected to clamp at 0 for a negative time, as the seconds do and the frame
    // index does not.
    const QColor expectedLeft(int(std::lround(seconds / 10.0 * 255.0)), frameIndex + 2,
        int(std::lround(double(qMax<qint64>(timeUs, 0)) / 1e7 * 255.0)));
    QVERIFY2(isNear(left, expectedLeft), describe(left, expectedLeft));
    // Compared exactly, because the tolerance of isNear would accept the neighbouring frame.
    QCOMPARE(left.green(), frameIndex + 2);
    const QColor right = result.image.pixelColor(63, 31);
    // The resolution is divided by 255 in the shader, so the channels hold the numbers 64 and 32
    // themselves.
    const QColor expectedRight(int(std::lround(expectedProgress * 255.0)), 64, 32);
    QVERIFY2(isNear(right, expectedRight), describe(right, expectedRight));
}

void TestGlPipeline::renderScaleUniform_data()
{
    QTest::addColumn<double>("renderScale");
    QTest::addColumn<double>("expected");
    QTest::newRow("quarter") << 0.25 << 0.25;
    QTest::newRow("whole") << 1.0 << 1.0;
    // A scale that is zero, negative or not finite has to reach the shader as 1.0, while 0.25
    // above passes unchanged and reads as level 64.
    QTest::newRow("zero") << 0.0 << 1.0;
    QTest::newRow("negative") << -0.5 << 1.0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 1.0;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0;
}

void TestGlPipeline::renderScaleUniform()
{
    QFETCH(double, renderScale);
    QFETCH(double, expected);
    const GpuEffectDefinition definition = makeDefinition({ makePass(
        QStringLiteral("uniform float u_renderScale;\nvoid main() { fragColor = vec4(vec3(u_renderScale), 1.0); }\n")) });
    const RunResult result
        = run(QStringLiteral("fx.renderscale"), definition, { Qt::white }, QSize(8, 8), {}, 0, 0.0, renderScale);
    QVERIFY(!result.empty);
    const QColor actual = result.image.pixelColor(4, 4);
    QVERIFY2(isNear(actual, grey(expected)), describe(actual, grey(expected)));
}

// A pooled framebuffer keeps the filtering its last user set; a pass reads its sources linearly anyway,
// so a sample between two texels is their mix, not whichever is nearer.
void TestGlPipeline::sourcesReadLinearWhateverTheirPast()
{
    // Samples at x = 0.5, midway between the two texel centres at 0.25 and 0.75. Linear filtering
    // mixes black and white to about level 128; nearest would give 0 or 255.
    const GpuEffectDefinition definition = makeDefinition({ makePass(QStringLiteral(
        "uniform sampler2D u_currentTexture;\n"
        "void main() { fragColor = texture(u_currentTexture, vec2(0.5, v_texCoord.y)); }\n")) });
    QColor seen;
    QVERIFY(rt->exec([&] {
        QOpenGLExtraFunctions* f = rt->functions();
        QImage image(2, 2, QImage::Format_RGBA8888);
        image.fill(Qt::black);
        image.setPixelColor(1, 0, Qt::white);
        image.setPixelColor(1, 1, Qt::white);
        GlTarget source = promoteImageToTarget(*rt, f, image, image.size());
        // Plays the earlier user that left nearest filtering on this texture. Unbinding it
        // afterwards means the pipeline has to bind the source itself.
        f->glBindTexture(GL_TEXTURE_2D, source.texture());
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        f->glBindTexture(GL_TEXTURE_2D, 0);
        GlTarget output = runPipeline(*rt, f, QStringLiteral("fx.between"), definition, { &source }, {}, 0, 0.0, QSize(2, 2));
        if (output.isValid())
            seen = output.fbo->toImage(false).pixelColor(0, 0);
        rt->releaseTarget(std::move(output));
        rt->releaseTarget(std::move(source));
    }));
    // Tolerance 2 leaves room for the precision of the filter on top of rounding and is still far
    // from 0 and 255.
    QVERIFY2(isNear(seen, grey(0.5), 2), describe(seen, grey(0.5)));
}

void TestGlPipeline::parameterUniforms_data()
{
    QTest::addColumn<QString>("declaration"); // the uniform the shader declares
    QTest::addColumn<QString>("expression"); // the vec3 it writes
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QColor>("expected");

    // Dividing by 4 spreads the codes 0 to 4 over the range a channel can show: 2 reads as 0.5 and
    // 3 as 0.75.
    const QString scaled = QStringLiteral("vec3(%1 / 4.0)");
    QTest::newRow("colour text") << "vec3 tint"
                                 << "tint"
                                 << "tint" << QVariant(QStringLiteral("#ff8000")) << QColor(255, 128, 0);
    // Blend mode names reach the shader as numbers. Screen is 2, and 2 / 4 gives the expected 0.5;
    // multiply is 0.
    QTest::newRow("blendMode screen") << "float blendMode" << scaled.arg("blendMode") << "blendMode"
                                      << QVariant(QStringLiteral("screen")) << grey(0.5);
    QTest::newRow("blendMode multiply") << "float blendMode" << scaled.arg("blendMode") << "blendMode"
                                        << QVariant(QStringLiteral("multiply")) << grey(0.0);
    // `add` and `right` share code 1. The two arrays are read in step and the loop's 5 is their
    // length, so a new position changes all three.
    const char* const positions[] = { "add", "right", "top", "bottom", "random" };
    const double codes[] = { 1, 1, 2, 3, 4 };
    for (int i = 0; i < 5; ++i) {
        QTest::addRow("position %s", positions[i])
            << "float position" << scaled.arg("position") << "position" << QVariant(QString::fromLatin1(positions[i]))
            << grey(codes[i] / 4.0);
    }
    // A number given to a parameter that also takes words goes through as it is: 3.0 / 4 is 0.75.
    QTest::newRow("position as a number")
        << "float position" << scaled.arg("position") << "position" << QVariant(3.0) << grey(0.75);
    QTest::newRow("bool true") << "float flag"
                               << "vec3(flag)"
                               << "flag" << QVariant(true) << grey(1.0);
    QTest::newRow("number text") << "float amount"
                                 << "vec3(amount)"
                                 << "amount" << QVariant(QStringLiteral("0.25")) << grey(0.25);
    // Text that does not parse as a number has to arrive as 0 and must not fail the pass.
    QTest::newRow("text that is no number") << "float amount"
                                            << "vec3(amount)"
                                            << "amount" << QVariant(QStringLiteral("abc")) << grey(0.0);
    QTest::newRow("int") << "float amount"
                         << "vec3(amount)"
                         << "amount" << QVariant(0) << grey(0.0);
    QTest::newRow("double") << "float amount"
                            << "vec3(amount)"
                            << "amount" << QVariant(0.75) << grey(0.75);
    // Numbers no float holds arrive as the largest float of their sign, a text "nan" as 0: never as an
    // infinity or no number, which would spread through the effect's pixels.
    const QString finite = QStringLiteral("vec3(isinf(amount) || isnan(amount) ? 1.0 : 0.5 + sign(amount) / 4.0)");
    // `finite` writes white for an infinity or NaN and otherwise shows the sign: 0.75 for
    // positive, 0.25 for negative, 0.5 for zero. 1e308 is beyond the range of a float, so 0.75
    // means that it was limited and kept its sign.
    QTest::newRow("double 1e308") << "float amount" << finite << "amount" << QVariant(1e308) << grey(0.75);
    QTest::newRow("double -1e308") << "float amount" << finite << "amount" << QVariant(-1e308) << grey(0.25);
    QTest::newRow("text inf") << "float amount" << finite << "amount" << QVariant(QStringLiteral("inf")) << grey(0.75);
    QTest::newRow("text nan") << "float amount" << finite << "amount" << QVariant(QStringLiteral("nan")) << grey(0.5);

    // Reserved names keep the runtime's value (progress 0.25 at time 0) or their default 0.
    QTest::newRow("reserved u_texture2") << "float u_texture2"
                                         << "vec3(u_texture2)"
                                         << "u_texture2" << QVariant(1.0) << grey(0.0);
    // Not a numbered unit like u_texture2, yet a parameter must not set it either.
    QTest::newRow("reserved u_textureScale") << "float u_textureScale"
                                             << "vec3(u_textureScale)"
                                             << "u_textureScale" << QVariant(QStringLiteral("1")) << grey(0.0);
    // The parameter says 0.9, but the test runs at progress 0.25, and that is the value that has
    // to show.
    QTest::newRow("reserved u_progress") << "float u_progress"
                                         << "vec3(u_progress)"
                                         << "u_progress" << QVariant(0.9) << grey(0.25);
    QTest::newRow("reserved u_time") << "float u_time"
                                     << "vec3(u_time)"
                                     << "u_time" << QVariant(true) << grey(0.0);
    QTest::newRow("reserved u_timeUs") << "float u_timeUs"
                                       << "vec3(u_timeUs)"
                                       << "u_timeUs" << QVariant(0.5) << grey(0.0);
    // The scale of 1.0 that run uses by default has to win over the 0.5 given as a parameter.
    QTest::newRow("reserved u_renderScale") << "float u_renderScale"
                                            << "vec3(u_renderScale)"
                                            << "u_renderScale" << QVariant(0.5) << grey(1.0);
}

void TestGlPipeline::parameterUniforms()
{
    QFETCH(QString, declaration);
    QFETCH(QString, expression);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QColor, expected);

    // A single arg call with both values fills %1 and %2 in one pass, so nothing inside the
    // declaration can be taken for a placeholder.
    const GpuEffectDefinition definition = makeDefinition({ makePass(
        QStringLiteral("uniform %1;\nvoid main() { fragColor = vec4(%2, 1.0); }\n").arg(declaration, expression)) });
    // One id per row: every row starts from a freshly linked program.
    const QString id = QStringLiteral("fx.param.") + QString::fromUtf8(QTest::currentDataTag());
    // No uniform in the shader is called `unused`; such a parameter has to be skipped without
    // failing the pass.
    const QMap<QString, QVariant> parameters { { name, value }, { QStringLiteral("unused"), 1.0 } };
    const RunResult result = run(id, definition, { Qt::white }, QSize(8, 8), parameters, 0, 0.25);
    QVERIFY(!result.empty);
    const QColor actual = result.image.pixelColor(4, 4);
    QVERIFY2(isNear(actual, expected), describe(actual, expected));
}

void TestGlPipeline::passWithoutInputsSamplesSourceZero()
{
    // Two sources are given but the pass lists no inputs, so red shows that it fell back to the
    // first source and not the last.
    const RunResult result = run(
        QStringLiteral("fx.noinputs"), makeDefinition({ makePass(kCopyBody) }), { Qt::red, Qt::green }, QSize(16, 16));
    QVERIFY(!result.empty);
    QCOMPARE(result.image.pixelColor(8, 8), QColor(Qt::red));
}

void TestGlPipeline::transitionUnits_data()
{
    QTest::addColumn<QList<int>>("sourceIndices");
    // Each list holds the source index of every input, in input order. In the second row the first
    // input carries source 1, so u_fromTexture has to follow the source and not the position; in
    // the third row both sources appear twice.
    QTest::newRow("from, to") << QList<int> { 0, 1 };
    QTest::newRow("to, from") << QList<int> { 1, 0 };
    QTest::newRow("later inputs win") << QList<int> { 1, 0, 0, 1 };
}

// From on the left, to on the right, whichever units the inputs take.
void TestGlPipeline::transitionUnits()
{
    QFETCH(QList<int>, sourceIndices);
    QList<GpuEffectPassInput> inputs;
    for (int index : sourceIndices)
        inputs << sourceInput(index);
    const GpuEffectDefinition definition
        = makeDefinition({ makePass(QStringLiteral("uniform sampler2D u_fromTexture;\nuniform sampler2D u_toTexture;\n"
                                                   "void main() {\n"
                                                   "  fragColor = v_texCoord.x < 0.5 ? texture(u_fromTexture, "
                                                   "v_texCoord) : texture(u_toTexture, v_texCoord);\n"
                                                   "}\n"),
            inputs) });
    // Source 0, red, is the from side and source 1, green, the to side. Columns 2 and 29 of 32,
    // read below, lie well clear of the seam in the middle.
    const RunResult result
        = run(QStringLiteral("transition:sides"), definition, { Qt::red, Qt::green }, QSize(32, 8), {}, 0, 0.5);
    QVERIFY(!result.empty);
    QCOMPARE(result.image.pixelColor(2, 4), QColor(Qt::red));
    QCOMPARE(result.image.pixelColor(29, 4), QColor(Qt::green));
}

void TestGlPipeline::sourceIndexBeyondSourcesReadsSourceZero()
{
    // The run has a single source, so index 5 is out of range and must fall back to source 0
    // instead of failing the pass.
    const GpuEffectDefinition definition = makeDefinition({ makePass(kCopyBody, { sourceInput(5) }) });
    const RunResult result = run(QStringLiteral("fx.index5"), definition, { Qt::blue }, QSize(8, 8));
    QVERIFY(!result.empty);
    QCOMPARE(result.image.pixelColor(4, 4), QColor(Qt::blue));
}

// A package texture is bound on its unit; one whose file failed binds texture 0 and the pass still runs.
void TestGlPipeline::packageTextures()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QImage pattern(4, 4, QImage::Format_RGBA8888);
    pattern.fill(QColor(0, 0, 255));
    const QString patternPath = folder.filePath(QStringLiteral("pattern.png"));
    QVERIFY(pattern.save(patternPath));

    // The texture uniforms are numbered by input position: input 0 is the source, input 1 the
    // pattern as u_texture1 and input 2 the missing picture as u_texture2.
    GpuEffectDefinition definition = makeDefinition({ makePass(
        QStringLiteral("uniform sampler2D u_currentTexture;\nuniform sampler2D u_texture1;\n"
                       "uniform sampler2D u_texture2;\n"
                       "void main() {\n"
                       "  vec3 colour = v_texCoord.x < 0.5 ? texture(u_texture1, v_texCoord).rgb\n"
                       "      : texture(u_currentTexture, v_texCoord).rgb + texture(u_texture2, v_texCoord).rgb;\n"
                       "  fragColor = vec4(colour, 1.0);\n"
                       "}\n"),
        { sourceInput(0), textureInput(QStringLiteral("pattern")), textureInput(QStringLiteral("missing")) }) });
    // gone.png is never written to the folder, so loading it fails, while its entry in the
    // definition is as complete as that of the pattern.
    definition.textures
        = { GpuEffectTextureSpec { QStringLiteral("pattern"), QStringLiteral("pattern.png"), patternPath },
              GpuEffectTextureSpec { QStringLiteral("missing"), QStringLiteral("gone.png"),
                  folder.filePath(QStringLiteral("gone.png")) } };

    const RunResult result = run(QStringLiteral("fx.textures"), definition, { Qt::red }, QSize(16, 4));
    QVERIFY(!result.empty);
    QCOMPARE(result.image.pixelColor(2, 2), QColor(0, 0, 255));
    // The right half adds the missing texture to the red source. Sampling texture 0 yields black,
    // so pure red shows that the pass ran and that nothing else was left bound on that unit.
    QCOMPARE(result.image.pixelColor(13, 2), QColor(Qt::red));
}

void TestGlPipeline::undefinedBufferFailsPipeline_data()
{
    QTest::addColumn<GpuEffectDefinition>("definition");
    // Only `blur` is declared, and each row uses the unknown `nope` once, as an input or as an
    // output. The last pass writes the canvas in both, so the failure is not the one
    // canvasNeverWrittenIsFailure covers.
    const QList<GpuEffectBufferSpec> buffers { { QStringLiteral("blur"), 1.0 } };
    QTest::newRow("input") << makeDefinition({ makePass(kCopyBody, {}, QStringLiteral("blur")),
                                                 makePass(kCopyBody, { bufferInput(QStringLiteral("nope")) }) },
        buffers);
    QTest::newRow("output") << makeDefinition({ makePass(kCopyBody, {}, QStringLiteral("nope")),
                                                  makePass(kCopyBody, { bufferInput(QStringLiteral("blur")) }) },
        buffers);
}

void TestGlPipeline::undefinedBufferFailsPipeline()
{
    QFETCH(GpuEffectDefinition, definition);
    const QString id = QStringLiteral("fx.undefined.") + QString::fromUtf8(QTest::currentDataTag());
    // The first run leaves framebuffers of every size in the pool.
    run(id, definition, { Qt::red }, QSize(24, 24));
    const RunResult result = run(id, definition, { Qt::red }, QSize(24, 24));
    QVERIFY(result.ran);
    QVERIFY(result.empty);
    // Equal counts show that a pipeline given up midway still returned the framebuffers it had
    // taken.
    QCOMPARE(result.poolAfter, result.poolBefore);
    // Both runs add their warnings to the list, so only the final one is compared.
    QCOMPARE(runtimeWarnings().last(), QStringLiteral("GlRuntime: pass failed for %1 — passthrough").arg(id));
}

// A half-scale buffer of a 1921 x 1081 effect is 961 x 541; the next pass reads what the first wrote.
void TestGlPipeline::scaledBufferFeedsNextPass()
{
    // In the second pass u_resolution is expected to be the size of the buffer it reads, 961 x
    // 541, although it draws on the full canvas. A channel holds at most 255, so each size is
    // split by 256: 961 = 3 * 256 + 193 and 541 = 2 * 256 + 29.
    const GpuEffectDefinition definition = makeDefinition(
        { makePass(kCopyBody, {}, QStringLiteral("half"), 0),
            makePass(QStringLiteral("uniform sampler2D u_currentTexture;\nuniform vec2 u_resolution;\n"
                                    "void main() {\n"
                                    "  vec2 low = mod(u_resolution, 256.0) / 255.0;\n"
                                    "  vec2 high = floor(u_resolution / 256.0) / 255.0;\n"
                                    "  fragColor = v_texCoord.x < 0.5 ? vec4(low.x, high.x, low.y, 1.0)\n"
                                    "      : vec4(high.y, texture(u_currentTexture, v_texCoord).g, 0.0, 1.0);\n"
                                    "}\n"),
                { bufferInput(QStringLiteral("half")) }, {}, 1) },
        { { QStringLiteral("half"), 0.5 } });
    // Both sides are odd so that halving meets the rounding: 960.5 has to become 961, and 540.5
    // has to become 541.
    const RunResult result = run(QStringLiteral("fx.half"), definition, { Qt::green }, QSize(1921, 1081));
    QVERIFY(!result.empty);
    QCOMPARE(result.size, QSize(1921, 1081));
    QCOMPARE(result.image.pixelColor(10, 10), QColor(961 % 256, 961 / 256, 541 % 256));
    // 2 is the high part of 541, and 255 is the green that the first pass copied from the source
    // into the buffer.
    QCOMPARE(result.image.pixelColor(1900, 1000), QColor(541 / 256, 255, 0));
}

// A steady effect takes the same framebuffers every frame and gives every intermediate one back.
void TestGlPipeline::framebuffersComeBackToPool()
{
    // `a` is declared twice, at full and at half scale. The duplicate must not cost a framebuffer,
    // which would show as a pool that shrinks or keeps growing from frame to frame.
    const GpuEffectDefinition definition
        = makeDefinition({ makePass(kCopyBody, {}, QStringLiteral("a"), 0),
                             makePass(kCopyBody, { bufferInput(QStringLiteral("a")) }, QStringLiteral("b"), 1),
                             makePass(kCopyBody, { bufferInput(QStringLiteral("b")) }, {}, 2) },
            { { QStringLiteral("a"), 1.0 }, { QStringLiteral("b"), 0.25 }, { QStringLiteral("a"), 0.5 } });
    QList<qsizetype> poolCounts;
    // Frame 0 may add new framebuffers to the pool. From frame 1 on, a run has to find there all
    // that it needs and leave the count as it was.
    for (int frame = 0; frame < 4; ++frame) {
        const RunResult result = run(QStringLiteral("fx.steady"), definition, { Qt::red }, QSize(40, 20));
        QVERIFY(!result.empty);
        QCOMPARE(result.image.pixelColor(20, 10), QColor(Qt::red));
        poolCounts << result.poolAfter;
        if (frame > 0)
            QCOMPARE(result.poolAfter, result.poolBefore);
    }
    QCOMPARE(poolCounts, QList<qsizetype>(4, poolCounts.first()));

    // -1 means that the lambda never ran and 0 that the output was invalid, so a failed check
    // tells the two apart.
    qsizetype held = -1;
    qsizetype pooledWhileHeld = -1;
    qsizetype pooledAfter = -1;
    QVERIFY(rt->exec([&] {
        QOpenGLExtraFunctions* f = rt->functions();
        // The pool is warm by now, so the run makes nothing new and the count drops by exactly
        // what is still out. No sources are passed, which leaves the canvas as the only target the
        // caller holds.
        const qsizetype before = rt->pooledTargetCount();
        GlTarget output = runPipeline(*rt, f, QStringLiteral("fx.steady"), definition, {}, {}, 0, 0.0, QSize(40, 20));
        pooledWhileHeld = rt->pooledTargetCount() - before;
        held = output.isValid() ? 1 : 0;
        rt->releaseTarget(std::move(output));
        pooledAfter = rt->pooledTargetCount() - before;
    }));
    QCOMPARE(held, 1);
    QCOMPARE(pooledWhileHeld, -1); // only the canvas is out
    QCOMPARE(pooledAfter, 0);
}

void TestGlPipeline::canvasNeverWrittenIsFailure_data()
{
    QTest::addColumn<GpuEffectDefinition>("definition");
    // The pass itself can run, since its buffer is declared; the pipeline has to fail because no
    // pass writes the canvas.
    QTest::newRow("only pass writes a buffer") << makeDefinition(
        { makePass(kCopyBody, {}, QStringLiteral("scratch")) }, { { QStringLiteral("scratch"), 1.0 } });
    // compileCachedBySourceKey expects a definition without passes to compile as valid, so it is
    // the run that has to notice that nothing was drawn.
    QTest::newRow("no passes") << makeDefinition({}, { { QStringLiteral("scratch"), 1.0 } });
}

// Such a pipeline would hand out a pooled framebuffer holding another frame: it passes its input through.
void TestGlPipeline::canvasNeverWrittenIsFailure()
{
    QFETCH(GpuEffectDefinition, definition);
    const QString id = QStringLiteral("fx.nocanvas.") + QString::fromUtf8(QTest::currentDataTag());
    // Fills the pool so that the counts of the second run can be compared. Its warning is cleared
    // next, because exactly one is expected below.
    run(id, definition, { Qt::red }, QSize(12, 12));
    g_warnings.clear();
    const RunResult result = run(id, definition, { Qt::red }, QSize(12, 12));
    QVERIFY(result.empty);
    QCOMPARE(result.poolAfter, result.poolBefore);
    QCOMPARE(runtimeWarnings(), QStringList { QStringLiteral("GlRuntime: pass failed for %1 — passthrough").arg(id) });
}

void TestGlPipeline::compileFailuresRetried_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    // The shader uses a name it never declares, so it is rejected when compiled.
    QTest::newRow("fragment") << (kHeader + "void main() { fragColor = not_declared; }\n")
                              << "GlRuntime: fragment compile failed for fx.broken pass 3 (broken.frag): ";
    // A shader without main compiles on its own; the missing entry point comes to light when the
    // program is linked, which leads to the other message.
    QTest::newRow("link") << (kHeader + "void notMain() { fragColor = vec4(1.0); }\n")
                          << "GlRuntime: link failed for fx.broken pass 3: ";
}

// A pass that does not build fails every call, is reported on every call and replaces what the id held.
void TestGlPipeline::compileFailuresRetried()
{
    QFETCH(QString, source);
    QFETCH(QString, message);
    const QString id = QStringLiteral("fx.broken");
    // Built first, so the id already holds a working effect that the failure has to replace.
    const GpuEffectDefinition good = makeDefinition({ makePass(kCopyBody, {}, {}, 0) });
    // Index 3 although the pass stands second in its list: the messages have to quote passIndex
    // and not the position. The source and file name set by makePass are overwritten below.
    GpuEffectPass broken = makePass({}, {}, {}, 3);
    broken.fragmentShaderFile = QStringLiteral("broken.frag");
    broken.fragmentSource = source;
    // A pass that builds comes before the broken one, so the failure hits an effect that is
    // already partly built.
    const GpuEffectDefinition bad
        = makeDefinition({ makePass(kCopyBody, {}, QStringLiteral("x"), 0), broken }, { { QStringLiteral("x"), 1.0 } });

    QVERIFY(!run(id, good, { Qt::red }, QSize(8, 8)).empty);
    // The second call has to build again and give the same two warnings; a remembered failure
    // would drop the first of them. The list is cleared per call because init runs once per data
    // row.
    for (int call = 0; call < 2; ++call) {
        g_warnings.clear();
        const RunResult result = run(id, bad, { Qt::red }, QSize(8, 8));
        QVERIFY(result.ran);
        QVERIFY(result.empty);
        const QStringList warnings = runtimeWarnings();
        // The compile or link message comes first, then the notice that the pipeline passes its
        // input through.
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings.at(0).startsWith(message), qPrintable(warnings.at(0)));
        QVERIFY(warnings.at(0).size() > message.size()); // the program log follows
        QCOMPARE(warnings.at(1), QStringLiteral("GlRuntime: pass failed for fx.broken — passthrough"));
    }

    quint64 builtBefore = 0;
    quint64 builtAfter = 0;
    const CompiledEffect* compiled = nullptr;
    QVERIFY(rt->exec([&] {
        builtBefore = rt->compiledProgramCount();
        // `good` was built at the start of the test. Had that entry outlived the failures, nothing
        // would be built here; the expected difference of 1 is its single pass.
        compiled = rt->compile(id, good);
        builtAfter = rt->compiledProgramCount();
    }));
    QVERIFY(compiled);
    QCOMPARE(builtAfter - builtBefore, quint64(1)); // the failure left nothing cached
}

void TestGlPipeline::compileCachedBySourceKey()
{
    const QString id = QStringLiteral("fx.cache");
    // Buffer `x` is not declared, and compiling is still expected to succeed: an unknown buffer
    // matters only when the pipeline runs.
    const GpuEffectDefinition first = makeDefinition(
        { makePass(kCopyBody, {}, QStringLiteral("x"), 0), makePass(kCopyBody, { bufferInput("x") }, {}, 1) });
    // The added line is a shader comment. It changes nothing that is drawn, but it does change the
    // text the key is made of.
    const GpuEffectDefinition second = makeDefinition({ makePass(kCopyBody + QStringLiteral("// changed\n")) });
    const GpuEffectDefinition empty = makeDefinition({});

    QList<quint64> built;
    const CompiledEffect* firstEntry = nullptr;
    const CompiledEffect* again = nullptr;
    // The program pointers are kept as addresses to compare. Later compiles of the same id replace
    // the entry, so they must not be dereferenced after that.
    const QOpenGLShaderProgram* firstProgram = nullptr;
    const QOpenGLShaderProgram* againProgram = nullptr;
    QString sourceKey;
    bool emptyValid = false;
    size_t emptyPasses = 99;
    QVERIFY(rt->exec([&] {
        built << rt->compiledProgramCount();
        firstEntry = rt->compile(id, first);
        firstProgram = firstEntry ? firstEntry->passes.at(1).program.get() : nullptr;
        // Copied while this entry is still the current one for the id, for the same reason.
        sourceKey = firstEntry ? firstEntry->sourceKey : QString();
        built << rt->compiledProgramCount();
        again = rt->compile(id, first);
        againProgram = again ? again->passes.at(1).program.get() : nullptr;
        built << rt->compiledProgramCount();
        // An id keeps one entry, so alternating between two definitions rebuilds each time: one
        // program for `second` and two for `first`, in both rounds.
        for (int round = 0; round < 2; ++round) {
            rt->compile(id, second);
            built << rt->compiledProgramCount();
            rt->compile(id, first);
            built << rt->compiledProgramCount();
        }
        if (const CompiledEffect* entry = rt->compile(QStringLiteral("fx.empty"), empty)) {
            emptyValid = entry->valid;
            emptyPasses = entry->passes.size();
        }
    }));
    QVERIFY(firstEntry);
    // The key is the full source of each pass in order, followed by # and the number of passes.
    QCOMPARE(sourceKey, kHeader + kCopyBody + kHeader + kCopyBody + QStringLiteral("#2"));
    QCOMPARE(again, firstEntry);
    QCOMPARE(againProgram, firstProgram);
    // From a start of n the totals are n + 2 after the first compile and still n + 2 after the
    // repeat, which is the cache hit. The rounds then add 1 and 2 in turn: n + 3, n + 5, n + 6, n
    // + 8.
    QCOMPARE(built,
        (QList<quint64> {
            built[0], built[0] + 2, built[0] + 2, built[0] + 3, built[0] + 5, built[0] + 6, built[0] + 8 }));
    QVERIFY(emptyValid);
    // The 99 it starts from shows that the zero was read from an entry and is not a leftover.
    QCOMPARE(emptyPasses, size_t(0));
}

ORNIK_GL_TEST_MAIN(TestGlPipeline)
#include "tst_glpipeline_gl.moc"
