/*
 * Checks how GpuPackageParse::loadGpuPipeline() turns the "pipeline" member of a manifest into a
 * GpuEffectDefinition, and which message it gives for each kind of fault. init() lays out a small
 * package folder with good, empty and unreadable entries, and the tests build manifests that refer
 * to them. A call takes the manifest, the folder and the highest source index allowed, 0 for
 * effects and 1 for transitions, then fills the definition and the error text. Nothing is compiled
 * or decoded, so file contents matter only as text.
 */
#include "addons/GpuPackageParse.h"

#include "addons/CatalogTestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;

namespace {

// Has plain "\n" line endings, so reading it as text leaves it unchanged and it can be compared
// directly with the loaded source.
const QByteArray kShader = "#version 330 core\nvoid main() {}\n";

// Empty inputs or output are left out of the object altogether, so that a short call exercises the
// loader's defaults.
QJsonObject pass(const QString& shader, const QJsonArray& inputs = {}, const QJsonObject& output = {})
{
    QJsonObject object { { "fragmentShader", shader } };
    if (!inputs.isEmpty())
        object.insert("inputs", inputs);
    if (!output.isEmpty())
        object.insert("output", output);
    return object;
}

QJsonObject manifest(const QJsonObject& pipeline)
{
    return QJsonObject { { "id", "fx" }, { "pipeline", pipeline } };
}

// Malformed text gives an empty object without a message, which the loader would then report as a
// pipeline without passes.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestGpuPipeline : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void lonePass();
    void buffersTexturesAndLabels();
    void faults_data();
    void faults();

private:
    // The package folder of the current run. Paths and expected messages are built from it at run
    // time, as its name changes with each init().
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestGpuPipeline::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(test::writeFile(dir_->filePath("main.frag"), kShader));
    QVERIFY(test::writeFile(dir_->filePath("a.frag"), {}));
    // A folder with a shader's name: it is found when the path is resolved but cannot be opened,
    // which separates the "cannot open" fault from the "missing" one.
    QVERIFY(QDir(dir_->path()).mkdir("dir.frag"));
    // Plain text under an image name, enough because loading only requires that the texture file
    // exists.
    QVERIFY(test::writeFile(dir_->filePath("grain.png"), "not decoded here"));
}

// A pass that names only its shader gets the rest by default: its position as passIndex, source
// texture 0 as the one input and the final image as output.
void TestGpuPipeline::lonePass()
{
    GpuEffectDefinition definition;
    // Filled in by the caller beforehand; the loader has to leave it as it is.
    definition.packageDir = dir_->path();
    QString error;
    const QJsonObject object = manifest(QJsonObject { { "passes", QJsonArray { pass("main.frag") } } });
    QVERIFY(GpuPackageParse::loadGpuPipeline(object, dir_->path(), 0, &definition, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(definition.valid);
    QCOMPARE(definition.packageDir, dir_->path());
    QCOMPARE(definition.passes.size(), 1);
    const GpuEffectPass& only = definition.passes.first();
    QCOMPARE(only.passIndex, 0);
    QCOMPARE(only.fragmentShaderFile, QStringLiteral("main.frag"));
    QCOMPARE(only.fragmentSource, QString::fromUtf8(kShader));
    QCOMPARE(only.inputs.size(), 1);
    QCOMPARE(only.inputs.first().kind, GpuEffectPassInput::Kind::SourceTexture);
    QCOMPARE(only.inputs.first().sourceIndex, 0);
    QCOMPARE(only.outputKind, GpuEffectPass::OutputKind::FinalImage);

    // An absolute shader path is used as it is.
    GpuEffectDefinition absolute;
    const QJsonObject absoluteObject
        = manifest(QJsonObject { { "passes", QJsonArray { pass(dir_->filePath("main.frag")) } } });
    // The package folder given here does not exist, so success proves that it plays no part for an
    // absolute path. The error pointer may be null.
    QVERIFY(GpuPackageParse::loadGpuPipeline(absoluteObject, QStringLiteral("/nonexistent"), 0, &absolute, nullptr));
}

void TestGpuPipeline::buffersTexturesAndLabels()
{
    // Loaded twice below, with only the highest source index changed. The second pass reads source
    // 1, which makes the same manifest wrong for an effect and right for a transition.
    const QJsonObject object = manifest(parse(R"({
        "intermediateBuffers": [ {"id": "half", "scale": 0.5}, {"id": "plain"}, {"id": "text", "scale": "2"} ],
        "textures": [ {"id": "grain", "file": "grain.png"} ],
        "passes": [
            {"fragmentShader": "main.frag", "passIndex": 7, "output": {"type": "buffer", "id": "half"}},
            {"fragmentShader": "main.frag",
             "inputs": [ {"type": "buffer", "id": "half"}, {"type": "texture", "id": "grain"},
                         {"type": "source_texture", "index": 1}, {"type": "source_texture"} ],
             "output": {"type": "canvas"}}
        ]})"));

    // Source 1 exists only for transitions.
    GpuEffectDefinition effect;
    QString error;
    QVERIFY(!GpuPackageParse::loadGpuPipeline(object, dir_->path(), 0, &effect, &error));
    QCOMPARE(error, QStringLiteral("source_texture index 1 out of range (0..0)"));
    QVERIFY(!effect.valid);
    // The first pass was complete and already added; the second failed at its third input and was
    // not. A caller must therefore look at valid, not at whether passes is empty.
    QCOMPARE(effect.passes.size(), 1); // what was read before the fault stays

    GpuEffectDefinition transition;
    QVERIFY2(GpuPackageParse::loadGpuPipeline(object, dir_->path(), 1, &transition, &error), qPrintable(error));
    QVERIFY(transition.valid);
    QCOMPARE(transition.buffers.size(), 3);
    QCOMPARE(transition.buffers.at(0).scale, 0.5);
    // A buffer without a scale has the full size, and so does the next one, whose quoted "2" does
    // not count as a number.
    QCOMPARE(transition.buffers.at(1).scale, 1.0);
    QCOMPARE(transition.buffers.at(2).scale, 1.0);
    QCOMPARE(transition.textures.size(), 1);
    // The name is kept as the manifest wrote it, next to the resolved path.
    QCOMPARE(transition.textures.first().file, QStringLiteral("grain.png"));
    QCOMPARE(transition.textures.first().path, dir_->filePath("grain.png"));

    // passIndex is a label: the passes keep their array order.
    QCOMPARE(transition.passes.size(), 2);
    QCOMPARE(transition.passes.at(0).passIndex, 7);
    QCOMPARE(transition.passes.at(0).outputKind, GpuEffectPass::OutputKind::Buffer);
    QCOMPARE(transition.passes.at(0).outputBufferId, QStringLiteral("half"));
    // Without a label, a pass takes its array position, 1, and does not count on from the 7 before
    // it.
    QCOMPARE(transition.passes.at(1).passIndex, 1);
    const QList<GpuEffectPassInput>& inputs = transition.passes.at(1).inputs;
    QCOMPARE(inputs.size(), 4);
    QCOMPARE(inputs.at(0).kind, GpuEffectPassInput::Kind::Buffer);
    QCOMPARE(inputs.at(0).bufferId, QStringLiteral("half"));
    QCOMPARE(inputs.at(1).kind, GpuEffectPassInput::Kind::Texture);
    QCOMPARE(inputs.at(1).textureId, QStringLiteral("grain"));
    QCOMPARE(inputs.at(2).sourceIndex, 1);
    // A source input without an index means source 0.
    QCOMPARE(inputs.at(3).sourceIndex, 0);
    QCOMPARE(transition.passes.at(1).outputKind, GpuEffectPass::OutputKind::FinalImage);
}

// Each row is meant to hold one fault in an otherwise loadable pipeline, so the message shows
// which check fired.
void TestGpuPipeline::faults_data()
{
    QTest::addColumn<QByteArray>("pipeline"); // the "pipeline" member; empty: none at all
    QTest::addColumn<int>("maxSourceIndex");
    QTest::addColumn<QString>("error"); // %DIR% stands for the package folder

    // Keeps the rows short and puts the values in the order of the columns above; a changed column
    // has to be changed here too.
    const auto row = [](const char* name, const char* pipeline, int maxSource, const char* error) {
        QTest::newRow(name) << QByteArray(pipeline) << maxSource << QString::fromUtf8(error);
    };
    row("buffer without id", R"({"intermediateBuffers": [{"scale": 1}], "passes": [{"fragmentShader": "main.frag"}]})",
        0, "intermediate buffer missing id");
    // A real zero is an error, unlike a missing or quoted scale, which becomes 1.
    row("scale 0", R"({"intermediateBuffers": [{"id": "b", "scale": 0}], "passes": [{"fragmentShader": "main.frag"}]})",
        0, "intermediate buffer scale must be > 0");
    row("scale -0.5",
        R"({"intermediateBuffers": [{"id": "b", "scale": -0.5}], "passes": [{"fragmentShader": "main.frag"}]})", 0,
        "intermediate buffer scale must be > 0");
    // A buffer covers at most four times the output's area: a scale of 1e308 sizes no buffer at all, one of
    // 8 a gigabyte for a 1080p frame.
    row("scale 2.5", R"({"intermediateBuffers": [{"id": "b", "scale": 2.5}], "passes": [{"fragmentShader": "main.frag"}]})",
        0, "intermediate buffer scale must be at most 2");
    row("scale 1e308",
        R"({"intermediateBuffers": [{"id": "b", "scale": 1e308}], "passes": [{"fragmentShader": "main.frag"}]})", 0,
        "intermediate buffer scale must be at most 2");
    row("texture without file", R"({"textures": [{"id": "t"}], "passes": [{"fragmentShader": "main.frag"}]})", 0,
        "texture needs both id and file");
    // init() creates grain.png but no noise.png. The message gives the name from the manifest, not
    // the full path.
    row("missing texture",
        R"({"textures": [{"id": "t", "file": "noise.png"}], "passes": [{"fragmentShader": "main.frag"}]})", 0,
        "missing texture file 'noise.png'");
    // A manifest without the member is reported in the same words as one with an empty list of
    // passes.
    row("no pipeline", "", 0, "pipeline has no passes");
    row("empty passes", R"({"passes": []})", 0, "pipeline has no passes");
    // The message counts by array position, so it says 0 although the pass is labelled 3.
    row("no shader", R"({"passes": [{"passIndex": 3}]})", 0, "pass 0 missing fragmentShader");
    row("missing shader", R"({"passes": [{"fragmentShader": "gone.frag"}]})", 0, "missing shader file 'gone.frag'");
    // Here the message comes from opening the file and so carries the full path.
    row("shader is a folder", R"({"passes": [{"fragmentShader": "dir.frag"}]})", 0, "cannot open %DIR%/dir.frag");
    // Reading an empty file succeeds, so the loader has to reject the empty text itself.
    row("empty shader", R"({"passes": [{"fragmentShader": "a.frag"}]})", 0, "empty shader 'a.frag'");
    row("effect source 1", R"({"passes": [{"fragmentShader": "main.frag", "inputs": [{"type": "source_texture", "index": 1}]}]})",
        0, "source_texture index 1 out of range (0..0)");
    // The upper end of the range in the message is the index passed in: with 1, sources 0 and 1
    // are valid and 2 is not.
    row("transition source 2", R"({"passes": [{"fragmentShader": "main.frag", "inputs": [{"type": "source_texture", "index": 2}]}]})",
        1, "source_texture index 2 out of range (0..1)");
    row("negative source", R"({"passes": [{"fragmentShader": "main.frag", "inputs": [{"type": "source_texture", "index": -1}]}]})",
        1, "source_texture index -1 out of range (0..1)");
    row("buffer input without id", R"({"passes": [{"fragmentShader": "main.frag", "inputs": [{"type": "buffer"}]}]})", 0,
        "buffer input missing id");
    // An id has to be declared in "intermediateBuffers"; this pipeline declares none. Textures
    // follow the same rule below.
    row("unknown buffer input", R"({"passes": [{"fragmentShader": "main.frag", "inputs": [{"type": "buffer", "id": "x"}]}]})",
        0, "pass references unknown buffer 'x'");
    row("texture input without id", R"({"passes": [{"fragmentShader": "main.frag", "inputs": [{"type": "texture"}]}]})", 0,
        "texture input missing id");
    row("unknown texture input", R"({"passes": [{"fragmentShader": "main.frag", "inputs": [{"type": "texture", "id": "x"}]}]})",
        0, "pass references unknown texture 'x'");
    // No buffer "b" is declared either, yet the type is what gets reported, so an unknown type is
    // refused before the id matters.
    row("input without type", R"({"passes": [{"fragmentShader": "main.frag", "inputs": [{"id": "b"}]}]})", 0,
        "unknown pass input type ''");
    // Type names are compared with case, for inputs here and for outputs in the last row.
    row("input type Buffer", R"({"passes": [{"fragmentShader": "main.frag", "inputs": [{"type": "Buffer", "id": "b"}]}]})", 0,
        "unknown pass input type 'Buffer'");
    // The final image is assumed for a lone pass, but not for one that another pass follows.
    row("first of two without output", R"({"passes": [{"fragmentShader": "main.frag"}, {"fragmentShader": "main.frag"}]})", 0,
        "pass 0 missing output");
    row("buffer output without id", R"({"passes": [{"fragmentShader": "main.frag", "output": {"type": "buffer"}}]})", 0,
        "buffer output missing id");
    row("unknown buffer output", R"({"passes": [{"fragmentShader": "main.frag", "output": {"type": "buffer", "id": "x"}}]})",
        0, "pass output references unknown buffer 'x'");
    row("output type Canvas", R"({"passes": [{"fragmentShader": "main.frag", "output": {"type": "Canvas"}}]})", 0,
        "unknown pass output type 'Canvas'");
}

void TestGpuPipeline::faults()
{
    QFETCH(QByteArray, pipeline);
    QFETCH(int, maxSourceIndex);
    QFETCH(QString, error);

    QJsonObject object { { "id", "fx" } };
    if (!pipeline.isEmpty()) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(pipeline, &parseError);
        // Stops a typing error in a row from being taken for the fault under test.
        QVERIFY2(document.isObject(), qPrintable(parseError.errorString()));
        object.insert("pipeline", document.object());
    }
    GpuEffectDefinition definition;
    definition.packageDir = dir_->path();
    QString actual;
    QVERIFY(!GpuPackageParse::loadGpuPipeline(object, dir_->path(), maxSourceIndex, &definition, &actual));
    // The folder's name is known only now, so the placeholder is filled in just before comparing.
    QCOMPARE(actual, error.replace(QStringLiteral("%DIR%"), dir_->path()));
    // A definition that failed must not be marked usable, whatever was read into it before the
    // fault.
    QVERIFY(!definition.valid);
}

QTEST_GUILESS_MAIN(TestGpuPipeline)
#include "tst_gpupipeline.moc"
