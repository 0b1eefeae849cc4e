// The tensor helpers of the speech engine's decoding, on the real runtime.
#include "ai/OrtRuntime.h"
#include "ai/WhisperTensors.h"

#include "OrtTestKit.h"

#include <QtTest>

#include <array>
#include <string>

using namespace ornik;

// Checks how decoder output names turn into cache input names, and when a tensor may be viewed as
// float32 over its own buffer. initTestCase loads the real runtime first, because the view tests
// build and read real ort::Value objects. The refusal tests cover a wrong integer type and the
// float16 caches that come out of a decoder run.
class TestWhisperTensors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void presentToPast_data();
    void presentToPast();
    void floatViewSharesTheData();
    void floatViewRefusesOtherTypes();
    void floatViewRefusesAFloat16Cache();
};

void TestWhisperTensors::initTestCase()
{
    // A failed check in initTestCase makes QtTest skip the test functions, so a missing runtime is
    // reported once.
    QVERIFY2(!OrtTestKit::realRuntimeFolder().isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
    // Set before ensureLoaded, so that the lookup already finds this folder.
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    QString error;
    QVERIFY2(ort::ensureLoaded(&error), qPrintable(error));
}

void TestWhisperTensors::presentToPast_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("cacheName");
    QTest::newRow("alone") << QByteArray("present") << QByteArray("past_key_values");
    // Only "present" at the very start of a name is replaced; the rest of the name, layer number
    // included, is kept. "logits.present" below stays as it is.
    QTest::newRow("layer") << QByteArray("present.0.decoder.key") << QByteArray("past_key_values.0.decoder.key");
    QTest::newRow("other prefix") << QByteArray("past.0") << QByteArray("past.0");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("inside") << QByteArray("logits.present") << QByteArray("logits.present");
}

void TestWhisperTensors::presentToPast()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, cacheName);
    QCOMPARE(WhisperTensors::presentToPast(name.toStdString()), cacheName.toStdString());
}

void TestWhisperTensors::floatViewSharesTheData()
{
    std::array<float, 6> data { 1, 2, 3, 4, 5, 6 };
    // The tensor lies over the array itself, so `data` has to outlive both the value and its view.
    // The dimensions multiply to the six elements: 1 * 2 * 3.
    ort::Value value = ort::Value::tensor(ort::cpuMemory(), data.data(), data.size(), { 1, 2, 3 });
    ort::Value view = WhisperTensors::floatView(value, ort::cpuMemory());
    const ort::Value::Shape shape = view.shape();
    QCOMPARE(shape.elementType, ort::elementTypeOf<float>());
    QCOMPARE(shape.dimensions, (std::vector<int64_t> { 1, 2, 3 }));
    QCOMPARE(shape.elementCount, size_t(6));
    // Equal addresses, not just equal numbers, show that nothing was copied.
    QCOMPARE(view.data<float>(), data.data());
}

void TestWhisperTensors::floatViewRefusesOtherTypes()
{
    std::array<int64_t, 2> ids { 50258, 50259 };
    ort::Value value = ort::Value::tensor(ort::cpuMemory(), ids.data(), ids.size(), { 1, 2 });
    QVERIFY_THROWS_EXCEPTION(ort::Exception, WhisperTensors::floatView(value, ort::cpuMemory()));
    // The check above settles that the call throws; this second call is there to read the message.
    try {
        WhisperTensors::floatView(value, ort::cpuMemory());
    } catch (const ort::Exception& e) {
        QCOMPARE(e.message(), QStringLiteral("Whisper model returned a non-float32 tensor"));
    }
}

// A decoder whose caches are float16: a float32 view of them would read twice their buffer's size.
void TestWhisperTensors::floatViewRefusesAFloat16Cache()
{
    QString error;
    const QString model = OrtTestKit::graph(QStringLiteral("whisper-decoder-fp16"), &error);
    QVERIFY2(!model.isEmpty(), qPrintable(error));
    ort::SessionOptions options;
    ort::Session session(ort::env(), model.toUtf8().constData(), options);
    const std::vector<std::string> inputNames = ort::sessionNames(session, true);
    const std::vector<std::string> outputNames = ort::sessionNames(session, false);
    std::array<int64_t, 3> ids { 50258, 50259, 50359 };
    // 80 * 3000 = 240000 elements, as the shape {1, 80, 3000} below demands.
    std::vector<float> state(80 * 3000, 0.25f);
    std::vector<ort::Value> inputs;
    // Inputs are matched to names by position: token ids first, encoder state second. The arrays
    // behind them must live until the run returns.
    inputs.push_back(ort::Value::tensor(ort::cpuMemory(), ids.data(), ids.size(), { 1, 3 }));
    inputs.push_back(ort::Value::tensor(ort::cpuMemory(), state.data(), state.size(), { 1, 80, 3000 }));
    const std::vector<const char*> in = ort::cstrs(inputNames);
    const std::vector<const char*> out = ort::cstrs(outputNames);
    std::vector<ort::Value> outputs = session.run(in.data(), inputs.data(), inputs.size(), out.data(), out.size());
    // The logits and four caches.
    QCOMPARE(outputs.size(), size_t(5));
    // The logits are float32 and viewable; every cache is refused.
    QCOMPARE(WhisperTensors::floatView(outputs[0], ort::cpuMemory()).shape().dimensions,
        (std::vector<int64_t> { 1, 3, 51865 }));
    // Starts at 1 to pass over the logits. The type is checked first, so the refusal is known to
    // meet a float16 tensor.
    for (size_t i = 1; i < outputs.size(); ++i) {
        QCOMPARE(outputs[i].shape().elementType, int(ort::capi::kElementFloat16));
        QVERIFY_THROWS_EXCEPTION(ort::Exception, WhisperTensors::floatView(outputs[i], ort::cpuMemory()));
    }
}

QTEST_GUILESS_MAIN(TestWhisperTensors)
#include "tst_whispertensors.moc"
