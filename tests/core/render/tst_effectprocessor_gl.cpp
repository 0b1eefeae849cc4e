/*
 * Runs lists of effects through EffectProcessor::applyEffects on a small black image and compares
 * the pixels with colours worked out by hand. The shaders are tiny packages that initTestCase
 * writes to a temporary directory and loads into the effect catalog, so it has to run before the
 * tests that name them by id. Each shader turns position, another channel or a uniform into a
 * colour, which makes the order of effects and the face values readable from the output.
 */
#include "addons/EffectCatalog.h"
#include "render/EffectProcessor.h"

#include "addons/TestPackageFiles.h"
#include "GlTestMain.h"

#include <QStandardPaths>
#include <QTemporaryDir>

using namespace ornik;

namespace {

Effect effect(const QString& catalogId, const QVariantMap& parameters = {}, const QString& name = {})
{
    Effect e;
    e.catalogId = catalogId;
    e.parameters = parameters;
    e.name = name;
    return e;
}

QImage black(QSize size = QSize(8, 2))
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(QColor(0, 0, 0, 255));
    return image;
}

// Compares every pixel with `expected(x)` (channels in 0..1 of the pixel centre's x), within one step.
template <typename Expected>
bool matches(const QImage& image, Expected expected, QByteArray* failure)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Taken at the pixel centre, where v_texCoord is interpolated: with 8 pixels u runs
            // from 0.0625 to 0.9375 and does not reach 0 or 1.
            const double u = (x + 0.5) / image.width();
            const QColor want = expected(u);
            const QColor got = image.pixelColor(x, y);
            // One step of slack absorbs the rounding to 8 bits. Alpha is not compared.
            if (std::abs(got.red() - want.red()) > 1 || std::abs(got.green() - want.green()) > 1
                || std::abs(got.blue() - want.blue()) > 1) {
                *failure = QStringLiteral("pixel %1,%2: got %3 %4 %5, expected %6 %7 %8")
                               .arg(x).arg(y)
                               .arg(got.red()).arg(got.green()).arg(got.blue())
                               .arg(want.red()).arg(want.green()).arg(want.blue())
                               .toUtf8();
                return false;
            }
        }
    }
    return true;
}

QColor unit(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

} // namespace

class TestEffectProcessorGl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(packages_.isValid());
        using test::writeGpuEffect;
        const QString root = packages_.path();
        const QString read = QStringLiteral("vec4 c = texture(u_currentTexture, v_texCoord);\n");
        // Each writes one channel from the picture position or from another channel, so order shows.
        QVERIFY(writeGpuEffect(root, "red_ramp", read + "fragColor = vec4(v_texCoord.x, c.g, c.b, c.a);"));
        // Reads red, so it depends on red_ramp having run: on plain black, where red is 0, it
        // would give full green everywhere instead of a falling ramp.
        QVERIFY(writeGpuEffect(root, "green_from_red", read + "fragColor = vec4(c.r, 1.0 - c.r, c.b, c.a);"));
        QVERIFY(writeGpuEffect(root, "blue_ramp", read + "fragColor = vec4(c.r, c.g, v_texCoord.x, c.a);"));
        QVERIFY(writeGpuEffect(root, "face_probe", "fragColor = vec4(u_faceValid, u_faceCenterX, u_faceCenterY, 1.0);",
            "uniform float u_faceValid;\nuniform float u_faceCenterX;\nuniform float u_faceCenterY;", true));
        QVERIFY(test::writeEffectManifest(root, "time_echo", { { "backend", "compositor" }, { "id", "time_echo" } }));
        // The root has to be filled before this call. The five ids are the four shaders and
        // time_echo; hflip is not among them, as the tests pass it by name with an empty catalog
        // id.
        reloadEffectCatalog({ root });
        QCOMPARE(effectPresetIds().size(), 5);
    }

    void keepsOrderAcrossBatches()
    {
        // chain (red ramp, green from red), graph (hflip), chain (blue ramp); the time echo is skipped
        // without splitting the chain.
        const QList<Effect> effects { effect("red_ramp"), effect("time_echo"), effect("green_from_red"),
            effect({}, {}, "hflip"), effect("blue_ramp") };
        const QImage result = EffectProcessor::applyEffects(black(), effects, 0, {});
        QCOMPARE(result.size(), QSize(8, 2));
        QByteArray failure;
        // At x = 0.0625 the first two shaders give red 0.0625 and green 0.9375, the flip brings in
        // the pixel from 0.9375 with those two swapped, and blue_ramp then writes 0.0625, which
        // makes (0.9375, 0.0625, 0.0625).
        QVERIFY2(matches(result, [](double x) { return unit(1.0 - x, x, x); }, &failure), failure.constData());

        // All GPU effects first, then the flip: blue would be mirrored too.
        const QList<Effect> reordered { effect("red_ramp"), effect("green_from_red"), effect("blue_ramp"),
            effect({}, {}, "hflip") };
        QVERIFY2(matches(EffectProcessor::applyEffects(black(), reordered, 0, {}),
                     [](double x) { return unit(1.0 - x, x, 1.0 - x); }, &failure),
            failure.constData());
    }

    void faceEffectsGetFaceUniforms()
    {
        FaceAnchors face;
        face.valid = true;
        face.center = QPointF(0.25, 0.75);
        QByteArray failure;
        // face_probe ignores the picture and writes the valid flag and the centre as red, green
        // and blue, so the expected colour is the anchor itself.
        QImage result = EffectProcessor::applyEffects(black(), { effect("face_probe", { { "faceIndex", 0 } }) }, 0, { face });
        QVERIFY2(matches(result, [](double) { return unit(1.0, 0.25, 0.75); }, &failure), failure.constData());
        // A face slot that does not exist is marked invalid (the anchors are then not set at all).
        result = EffectProcessor::applyEffects(black(), { effect("face_probe", { { "faceIndex", 3 } }) }, 0, { face });
        QCOMPARE(result.size(), QSize(8, 2));
        // Only red, the valid flag, is checked, because the centre has no defined value here.
        QCOMPARE(result.pixelColor(3, 1).red(), 0);
    }

private:
    // Removes its directory when the test object is destroyed, so the package files outlive every
    // test that uses them.
    QTemporaryDir packages_;
};

ORNIK_GL_TEST_MAIN(TestEffectProcessorGl)
#include "tst_effectprocessor_gl.moc"
