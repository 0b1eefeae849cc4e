/*
 * Draws small scenes with GpuCompositor and compares single pixels or whole frames with values
 * worked out by hand, from plain backgrounds through blending, masks, transitions and effects to
 * target reuse and threads. The helpers wrap a solid picture in a layer, a layer in an item and
 * items in a scene, which a test passes to render or renderToTexture. initTestCase has to come
 * first, since it writes the effect packages and loads them into the shared catalog where later
 * tests look them up. The GL runtime is shared too, so mask and pool counts are checked against a
 * limit or an earlier reading, and read through exec.
 */
#include "addons/EffectCatalog.h"
#include "addons/GpuEffectDefinition.h"
#include "render/GlRuntime.h"
#include "media/Nv12Frame.h"
#include "render/GpuCompositor.h"
#include "render/LayerEffect.h"

#include "GlTestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <thread>

using namespace ornik;

namespace {

// Boxes and probe points below are literal numbers that assume this size, such as (319, 179) for
// the last pixel, so a new size means new probes.
const QSize kCanvas(320, 180);

// RGBA8888 is not premultiplied: white with alpha 128 stays (255, 255, 255, 128), which the
// half-transparent case in invalidOutgoingLayerStillTransitions depends on.
QImage solid(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

// The box is in canvas pixels and the picture is stretched to fill it, so an 8 x 8 solid picture
// can cover the whole canvas.
GpuLayer layerOf(const QImage& image, QRectF box, double opacity = 1.0)
{
    GpuLayer layer;
    layer.image = image;
    layer.x = box.x();
    layer.y = box.y();
    layer.width = box.width();
    layer.height = box.height();
    layer.opacity = opacity;
    // A layer left as constructed counts as missing, which invalidOutgoingLayerStillTransitions
    // uses, so the flag must be set for the picture to be drawn.
    layer.valid = true;
    return layer;
}

GpuItem plain(const GpuLayer& layer, BlendMode mode = BlendMode::Normal)
{
    GpuItem item;
    item.layer = layer;
    item.blendMode = mode;
    return item;
}

// Progress is passed on unclamped, so that crossfade can feed values outside 0..1. With no
// transitionDef set the item is drawn as a crossfade; transitionPipelineReplacesCrossfade fills
// that in itself.
GpuItem transition(const GpuLayer& from, const GpuLayer& to, double progress)
{
    GpuItem item;
    item.isTransition = true;
    item.fromLayer = from;
    item.toLayer = to;
    item.progress = progress;
    return item;
}

GpuScene sceneOf(const QList<GpuItem>& items, const QColor& background = Qt::black, QSize size = kCanvas)
{
    GpuScene scene;
    scene.canvasSize = size;
    scene.backgroundColor = background;
    scene.items = items;
    return scene;
}

// The tolerance takes up 8-bit rounding: half of 255 is 127.5 and may arrive as 127 or 128. Alpha
// is compared as well, so a frame that comes out translucent fails even when its colour is right.
bool isNear(const QColor& actual, const QColor& expected, int tolerance = 2)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

QByteArray describe(const QImage& image, QPoint at, const QColor& expected)
{
    const QColor actual = image.pixelColor(at);
    return QStringLiteral("at (%1, %2): got (%3, %4, %5, %6), expected (%7, %8, %9, %10)")
        .arg(at.x())
        .arg(at.y())
        .arg(actual.red())
        .arg(actual.green())
        .arg(actual.blue())
        .arg(actual.alpha())
        .arg(expected.red())
        .arg(expected.green())
        .arg(expected.blue())
        .arg(expected.alpha())
        .toUtf8();
}

// A macro, because QVERIFY2 returns from the function it stands in and reports that line. Points
// must lie inside the image: outside it Qt returns an invalid colour, which reads as opaque black.
// The image argument appears twice, so a render call passed here may run twice.
#define VERIFY_PIXEL(image, point, expected)                                                                           \
    QVERIFY2(isNear((image).pixelColor(point), (expected)), describe((image), (point), (expected)).constData())

QColor grey(int value)
{
    return QColor(value, value, value);
}

// In the transition test index 0 is the outgoing picture and index 1 the incoming one. The
// position in the pass's input list decides the sampler: the first is u_currentTexture, the second
// u_texture1.
GpuEffectPassInput sourceInput(int index)
{
    GpuEffectPassInput input;
    input.sourceIndex = index;
    return input;
}

// Number of mask textures the GL runtime holds.
int maskTextureCount()
{
    int count = 0;
    // The texture store belongs to the GL thread, so it is read inside exec. Writing to a local by
    // reference works because exec returns only after the lambda has finished.
    gl::runtime()->exec([&count] { count = int(gl::runtime()->textures().maskCount()); });
    return count;
}

qsizetype pooledTargets()
{
    // Starts at -1, which no real count can be, so a lambda that was not run does not look like an
    // empty pool.
    qsizetype count = -1;
    gl::runtime()->exec([&count] { count = gl::runtime()->pooledTargetCount(); });
    return count;
}

// Writes root/id/effect.json and, for the gpu backend, a one-pass pipeline with its pass.frag.
// Values in extra are kept, except that id is always overwritten, and so is pipeline for a gpu
// package. For another backend the shader argument is ignored. Returns false as soon as a
// directory or file cannot be written.
bool writePackage(const QString& root, const QString& id, const QJsonObject& extra, const QByteArray& shader)
{
    QDir dir(root);
    if (!dir.mkpath(id))
        return false;
    QJsonObject manifest = extra;
    manifest.insert("id", id);
    // Only a default: test_libav brings its own backend and therefore gets neither a pipeline nor
    // a shader file.
    if (!manifest.contains("backend"))
        manifest.insert("backend", "gpu");
    if (manifest.value("backend").toString() == QLatin1String("gpu")) {
        manifest.insert(
            "pipeline", QJsonObject { { "passes", QJsonArray { QJsonObject { { "fragmentShader", "pass.frag" } } } } });
        QFile shaderFile(dir.filePath(id + "/pass.frag"));
        // Comparing the byte count catches a short write as well as an error, where write returns
        // -1.
        if (!shaderFile.open(QIODevice::WriteOnly) || shaderFile.write(shader) != shader.size())
            return false;
    }
    QFile file(dir.filePath(id + "/effect.json"));
    const QByteArray json = QJsonDocument(manifest).toJson();
    // The QFile destructors flush and close both files before the caller goes on, so the catalog
    // reads complete files when it is loaded.
    return file.open(QIODevice::WriteOnly) && file.write(json) == json.size();
}

// GLSL wants #version ahead of everything but comments and white space, so this text goes first
// and a test appends its extra uniforms and main after it.
const QByteArray kShaderHead = "#version 330 core\nin vec2 v_texCoord;\nuniform sampler2D u_currentTexture;\n"
                               "out vec4 fragColor;\n";

} // namespace

// Qt Test runs the private slots in the order declared here, after initTestCase, and calls a slot
// once for each row of the _data slot of the same name.
class TestGpuCompositor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void background_data();
    void background();
    void normalLayer();
    void invisibleLayers_data();
    void invisibleLayers();
    void nv12WinsOverImage();
    void rotationTurnsClockwiseUndistorted();
    void flipMirrorsWithinTheBox();
    void blendFormulas_data();
    void blendFormulas();
    void addSaturates();
    void rectangleMaskFollowsTheBox();
    void matteRedChannelIsAlpha();
    void freeformPointEditChangesMask();
    void maskCacheIsBounded();
    void crossfade_data();
    void crossfade();
    void opaqueVideoDrawnStraight_data();
    void opaqueVideoDrawnStraight();
    void transitionPipelineReplacesCrossfade();
    void invalidOutgoingLayerStillTransitions();
    void backgroundBlurRadiusLimits();
    void backgroundBlurCoverFits();
    void layerEffects_data();
    void layerEffects();
    void sceneOutlivesCatalogReload();
    void presentTargetsRotate();
    void repeatedFramesReusePool();
    void concurrentCallersTakeTurns();

private:
    // A member rather than a local of initTestCase, because sceneOutlivesCatalogReload loads the
    // packages from it again. The directory is deleted along with the test object.
    QTemporaryDir effectsDir_;
};

// If a check fails here, Qt Test skips the test functions, so they can count on a working GL
// context and a filled catalog.
void TestGpuCompositor::initTestCase()
{
    QVERIFY(GpuCompositor::isAvailable());
    QVERIFY(effectsDir_.isValid());
    const QString root = effectsDir_.path();
    // Inverts red and shows the time in seconds / 4 in green.
    QVERIFY(writePackage(root, "test_invert", {},
        kShaderHead
            + "uniform float u_time;\nvoid main() { vec4 c = texture(u_currentTexture, v_texCoord);\n"
              "fragColor = vec4(1.0 - c.r, clamp(u_time / 4.0, 0.0, 1.0), c.b, c.a); }\n"));
    // The red channel carries u_faceValid, so 0 or 255 in red tells whether the shader was given a
    // valid face, while blue 255 shows that it ran at all.
    QVERIFY(writePackage(root, "test_face", { { "requires", "face" } },
        kShaderHead + "uniform float u_faceValid;\nvoid main() { fragColor = vec4(u_faceValid, 0.0, 1.0, 1.0); }\n"));
    // The shader is valid and paints solid green, yet layerEffects expects the layer's own colour
    // for this id. Green in the frame would mean the package was run as an ordinary effect.
    QVERIFY(
        writePackage(root, "time_echo", {}, kShaderHead + "void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n"));
    // not_a_thing is undeclared, so this shader cannot compile; layerEffects uses it to check that
    // the layer is then drawn without the effect.
    QVERIFY(writePackage(root, "test_broken", {}, kShaderHead + "void main() { fragColor = not_a_thing; }\n"));
    QVERIFY(writePackage(root, "test_libav", { { "backend", "libav" }, { "filterName", "negate" } }, {}));
    // Loading replaces what the catalog held before, which sceneOutlivesCatalogReload uses to
    // empty it.
    reloadEffectCatalog({ root });
    QVERIFY(effectDefForId("test_invert"));
    QVERIFY(effectDefForId("test_libav"));
    QVERIFY(effectDefForId("time_echo"));
}

void TestGpuCompositor::background_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("invalid is black") << QColor() << QColor(0, 0, 0);
    QTest::newRow("red") << QColor(255, 0, 0) << QColor(255, 0, 0);
    QTest::newRow("translucent stays opaque") << QColor(0, 0, 255, 40) << QColor(0, 0, 255);
}

// With no items only the background is drawn. The first and last pixels are probed so that a clear
// that misses an edge shows up.
void TestGpuCompositor::background()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, expected);
    const QImage image = GpuCompositor::render(sceneOf({}, colour));
    QCOMPARE(image.size(), kCanvas);
    QCOMPARE(image.format(), QImage::Format_RGBA8888);
    VERIFY_PIXEL(image, QPoint(0, 0), expected);
    VERIFY_PIXEL(image, QPoint(319, 179), expected);
}

// Blue at 0.5 over red gives 127.5 in both channels. The box covers x 100..199 and y 50..109; the
// probes sit one pixel inside two opposite corners and just outside the left and bottom edges, so
// a shifted or upside-down box fails.
void TestGpuCompositor::normalLayer()
{
    const QImage image = GpuCompositor::render(
        sceneOf({ plain(layerOf(solid({ 16, 16 }, Qt::blue), QRectF(100, 50, 100, 60), 0.5)) }, Qt::red));
    VERIFY_PIXEL(image, QPoint(101, 51), QColor(128, 0, 128));
    VERIFY_PIXEL(image, QPoint(198, 108), QColor(128, 0, 128));
    VERIFY_PIXEL(image, QPoint(98, 51), QColor(255, 0, 0));
    VERIFY_PIXEL(image, QPoint(150, 111), QColor(255, 0, 0));
}

void TestGpuCompositor::invisibleLayers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("width");
    QTest::newRow("opacity 0") << int(BlendMode::Normal) << 0.0 << 100.0;
    QTest::newRow("negative opacity") << int(BlendMode::Normal) << -0.5 << 100.0;
    // The box ends at x 0.4, before the centre of the first pixel at 0.5, so not even column 0 may
    // change.
    QTest::newRow("width 0.4") << int(BlendMode::Normal) << 1.0 << 0.4;
    QTest::newRow("add, opacity 0") << int(BlendMode::Add) << 0.0 << 100.0;
    QTest::newRow("add, width 0.4") << int(BlendMode::Add) << 1.0 << 0.4;
    QTest::newRow("multiply, opacity 0") << int(BlendMode::Multiply) << 0.0 << 100.0;
}

// The probe at x 50 lies inside the 100 wide boxes, and the one at x 0 is where a sliver of the
// 0.4 wide box would show.
void TestGpuCompositor::invisibleLayers()
{
    QFETCH(int, mode);
    QFETCH(double, opacity);
    QFETCH(double, width);
    const QImage image = GpuCompositor::render(
        sceneOf({ plain(layerOf(solid({ 8, 8 }, Qt::white), QRectF(0, 0, width, 180), opacity), BlendMode(mode)) },
            QColor(40, 80, 120)));
    VERIFY_PIXEL(image, QPoint(0, 90), QColor(40, 80, 120));
    VERIFY_PIXEL(image, QPoint(50, 90), QColor(40, 80, 120));
}

void TestGpuCompositor::nv12WinsOverImage()
{
    GpuLayer layer = layerOf(solid({ 16, 16 }, Qt::red), QRectF(0, 0, 320, 180));
    // 16 x 16 luma bytes plus 16 x 8 bytes of interleaved chroma make 16 * 24 = 384. Chroma 128 is
    // neutral, so the result is grey. Luma 128 is 128 in full range and (128 - 16) * 255 / 219,
    // about 130, in limited range; both are within the tolerance.
    layer.nv12 = QByteArray(16 * 24, char(128));
    layer.nv12Size = QSize(16, 16);
    const QImage image = GpuCompositor::render(sceneOf({ plain(layer) }));
    VERIFY_PIXEL(image, QPoint(160, 90), grey(128));
}

void TestGpuCompositor::rotationTurnsClockwiseUndistorted()
{
    // 400 x 200 picture, green with a red 40 x 20 marker in its top-left corner.
    QImage picture = solid({ 400, 200 }, Qt::green);
    // The temporary painter is destroyed at the end of the statement, which ends painting before
    // the picture is shared with a layer.
    QPainter(&picture).fillRect(0, 0, 40, 20, Qt::red);
    GpuLayer layer = layerOf(picture, QRectF(120, 140, 400, 200));
    // About the centre a clockwise turn maps (x, y) to (-y, x). The marker at x -200..-160, y
    // -100..-80 moves to x 80..100, y -200..-160, which is canvas x 400..420, y 40..80. The canvas
    // is not square on purpose: a turn in normalised coordinates would make the box about 267 wide
    // and 300 high.
    layer.rotation = 90;
    const QImage image = GpuCompositor::render(sceneOf({ plain(layer) }, Qt::black, QSize(640, 480)));

    // Box centre (320, 240): the turned box covers x 220..420, y 40..440.
    for (const QPoint inside : { QPoint(222, 240), QPoint(418, 240), QPoint(320, 42), QPoint(320, 438) })
        VERIFY_PIXEL(image, inside, QColor(0, 255, 0));
    // These lie three pixels beyond the edges, where antialiasing no longer reaches.
    for (const QPoint outside : { QPoint(217, 240), QPoint(423, 240), QPoint(320, 37), QPoint(320, 443) })
        VERIFY_PIXEL(image, outside, QColor(0, 0, 0));
    // The marker lands top-right: 20 wide, 40 high.
    VERIFY_PIXEL(image, QPoint(410, 60), QColor(255, 0, 0));
    VERIFY_PIXEL(image, QPoint(410, 85), QColor(0, 255, 0));
    VERIFY_PIXEL(image, QPoint(395, 60), QColor(0, 255, 0));
    // The marker would land here if the turned picture were mirrored left to right.
    VERIFY_PIXEL(image, QPoint(230, 60), QColor(0, 255, 0));
}

void TestGpuCompositor::flipMirrorsWithinTheBox()
{
    QImage picture = solid({ 64, 32 }, Qt::blue);
    QPainter(&picture).fillRect(0, 0, 32, 32, Qt::red);
    GpuLayer layer = layerOf(picture, QRectF(20, 20, 200, 100));
    const QImage unflipped = GpuCompositor::render(sceneOf({ plain(layer) }));
    VERIFY_PIXEL(unflipped, QPoint(40, 70), QColor(255, 0, 0));
    // The box spans x 20..220 with its middle at 120, so the probes at 40 and 200 trade colours.
    // Mirroring about the canvas instead would move the box to x 100..300 and cover the last probe
    // at 250.
    layer.flipH = true;
    const QImage flipped = GpuCompositor::render(sceneOf({ plain(layer) }));
    VERIFY_PIXEL(flipped, QPoint(40, 70), QColor(0, 0, 255));
    VERIFY_PIXEL(flipped, QPoint(200, 70), QColor(255, 0, 0));
    VERIFY_PIXEL(flipped, QPoint(250, 70), QColor(0, 0, 0));
}

void TestGpuCompositor::blendFormulas_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QColor>("canvas");
    QTest::addColumn<QColor>("layer");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QColor>("expected");
    // Three different channel values, so swapped channels would show. White is the neutral layer
    // for multiply and black for screen, hence the canvas colour comes back unchanged.
    const QColor d(64, 153, 230);
    QTest::newRow("multiply white") << int(BlendMode::Multiply) << d << QColor(Qt::white) << 1.0 << false << d;
    QTest::newRow("screen black") << int(BlendMode::Screen) << d << QColor(Qt::black) << 1.0 << false << d;
    // Overlay chooses its formula by the canvas value. Below one half it is 2 * canvas * layer: 2
    // * 0.25 * 0.5 = 0.25, so a mid-grey layer changes nothing.
    QTest::newRow("overlay 0.5 over 0.25")
        << int(BlendMode::Overlay) << grey(64) << grey(128) << 1.0 << false << grey(64);
    QTest::newRow("overlay 0.5 over 0.75")
        << int(BlendMode::Overlay) << grey(191) << grey(128) << 1.0 << false << grey(191);
    // Above one half it is 1 - 2 * (1 - canvas) * (1 - layer): 1 - 2 * 0.25 * 0.75 = 0.625, about
    // 159.
    QTest::newRow("overlay 0.25 over 0.75")
        << int(BlendMode::Overlay) << grey(191) << grey(64) << 1.0 << false << grey(159);
    QTest::newRow("darken") << int(BlendMode::Darken) << QColor(200, 50, 128) << QColor(100, 150, 128) << 1.0 << false
                            << QColor(100, 50, 128);
    QTest::newRow("lighten") << int(BlendMode::Lighten) << QColor(200, 50, 128) << QColor(100, 150, 128) << 1.0 << false
                             << QColor(200, 150, 128);
    // Opacity mixes the blended colour with the canvas: 0.5 * 0 + 0.5 * 255 = 127.5. In the screen
    // row below, 0.25 * 255 gives 64.
    QTest::newRow("multiply black at opacity 0.5")
        << int(BlendMode::Multiply) << grey(255) << grey(0) << 0.5 << false << grey(128);
    QTest::newRow("screen white at opacity 0.25")
        << int(BlendMode::Screen) << grey(0) << grey(255) << 0.25 << false << grey(64);
    QTest::newRow("multiply black, masked out")
        << int(BlendMode::Multiply) << grey(255) << grey(0) << 1.0 << true << grey(255);
}

void TestGpuCompositor::blendFormulas()
{
    QFETCH(int, mode);
    QFETCH(QColor, canvas);
    QFETCH(QColor, layer);
    QFETCH(double, opacity);
    QFETCH(bool, masked);
    QFETCH(QColor, expected);
    GpuLayer top = layerOf(solid({ 32, 32 }, layer), QRectF(0, 0, 160, 180), opacity);
    if (masked) {
        // Keeps only the picture's right quarter.
        top.mask.shape = MaskShape::Rectangle;
        // Mask positions are fractions of the picture and x is the centre: 0.875 with a width of
        // 0.25 spans 0.75..1.0, which is canvas x 120..160 in this box. The probe at 40 is cut
        // away and the one at 150 is kept.
        top.mask.x = 0.875;
        top.mask.w = 0.25;
        top.mask.h = 1.0;
    }
    const QImage image = GpuCompositor::render(sceneOf({ plain(top, BlendMode(mode)) }, canvas));
    VERIFY_PIXEL(image, QPoint(40, 90), expected);
    VERIFY_PIXEL(image, QPoint(240, 90), canvas); // outside the box
    // The layer's own colour is the right answer here only because the masked row multiplies over
    // white; a masked row with another canvas or mode would need its own expected value.
    if (masked)
        VERIFY_PIXEL(image, QPoint(150, 90), layer);
}

// The boxes overlap at x 100..200. Over black one layer gives 128, while in the overlap 128 + 128
// = 256 has to stop at 255 instead of wrapping to 0.
void TestGpuCompositor::addSaturates()
{
    const QImage half = solid({ 8, 8 }, grey(128));
    const QImage image = GpuCompositor::render(sceneOf({ plain(layerOf(half, QRectF(0, 0, 200, 180)), BlendMode::Add),
        plain(layerOf(half, QRectF(100, 0, 220, 180)), BlendMode::Add) }));
    VERIFY_PIXEL(image, QPoint(50, 90), grey(128));
    VERIFY_PIXEL(image, QPoint(150, 90), grey(255));
    VERIFY_PIXEL(image, QPoint(250, 90), grey(128));
}

void TestGpuCompositor::rectangleMaskFollowsTheBox()
{
    // Default rectangle: keeps x 40..160, y 20..80 of the 200 x 100 picture.
    GpuLayer layer = layerOf(solid({ 200, 100 }, Qt::blue), QRectF(60, 40, 200, 100));
    // With the box at (60, 40) the kept part is canvas x 100..220, y 60..120. Two probes lie 5
    // pixels inside opposite corners, the other two just outside the left and top edges.
    layer.mask.shape = MaskShape::Rectangle;
    QImage image = GpuCompositor::render(sceneOf({ plain(layer) }, Qt::red));
    VERIFY_PIXEL(image, QPoint(105, 65), QColor(0, 0, 255));
    VERIFY_PIXEL(image, QPoint(215, 115), QColor(0, 0, 255));
    VERIFY_PIXEL(image, QPoint(95, 90), QColor(255, 0, 0));
    VERIFY_PIXEL(image, QPoint(160, 50), QColor(255, 0, 0));

    // The kept part moves along to x 150..270, so (105, 65) turns from blue to red. A mask fixed
    // to the canvas would leave it blue.
    layer.x += 50;
    image = GpuCompositor::render(sceneOf({ plain(layer) }, Qt::red));
    VERIFY_PIXEL(image, QPoint(105, 65), QColor(255, 0, 0));
    VERIFY_PIXEL(image, QPoint(155, 65), QColor(0, 0, 255));

    // Turned by 90 degrees about (160, 90): the kept part spans x 130..190, y 30..150.
    layer.x -= 50;
    // (120, 90) was kept before the turn and (135, 35) was not, so both probes fail if the picture
    // turns without its mask.
    layer.rotation = 90;
    image = GpuCompositor::render(sceneOf({ plain(layer) }, Qt::red));
    VERIFY_PIXEL(image, QPoint(135, 35), QColor(0, 0, 255));
    VERIFY_PIXEL(image, QPoint(185, 145), QColor(0, 0, 255));
    VERIFY_PIXEL(image, QPoint(120, 90), QColor(255, 0, 0));
    VERIFY_PIXEL(image, QPoint(160, 25), QColor(255, 0, 0));
}

void TestGpuCompositor::matteRedChannelIsAlpha()
{
    QImage matte = solid({ 40, 20 }, Qt::black);
    // Pure red tells the channels apart: luminance would keep the left half only partly, and
    // alpha, 255 in the whole matte, would keep the right half too. The 40 x 20 matte is stretched
    // over the layer, so its left half covers x 0..160.
    QPainter(&matte).fillRect(0, 0, 20, 20, Qt::red);
    GpuLayer layer = layerOf(solid({ 16, 16 }, Qt::blue), QRectF(0, 0, 320, 180));
    layer.mask.shape = MaskShape::Matte;
    layer.matteFrame = matte;
    QImage image = GpuCompositor::render(sceneOf({ plain(layer) }, Qt::red));
    VERIFY_PIXEL(image, QPoint(40, 90), QColor(0, 0, 255));
    VERIFY_PIXEL(image, QPoint(280, 90), QColor(255, 0, 0));

    // Only the flag changes, so the same matte has to give the opposite halves.
    layer.mask.invert = true;
    image = GpuCompositor::render(sceneOf({ plain(layer) }, Qt::red));
    VERIFY_PIXEL(image, QPoint(40, 90), QColor(255, 0, 0));
    VERIFY_PIXEL(image, QPoint(280, 90), QColor(0, 0, 255));
}

void TestGpuCompositor::freeformPointEditChangesMask()
{
    // Points are fractions of the box. The first polygon ends at 0.5, canvas x 160, so x 220 is
    // outside; the edit widens it to the full box.
    GpuLayer layer = layerOf(solid({ 320, 180 }, Qt::white), QRectF(0, 0, 320, 180));
    layer.mask.shape = MaskShape::Freeform;
    layer.mask.points = { { 0.0, 0.0 }, { 0.5, 0.0 }, { 0.5, 1.0 }, { 0.0, 1.0 } };
    QImage image = GpuCompositor::render(sceneOf({ plain(layer) }));
    VERIFY_PIXEL(image, QPoint(100, 90), grey(255));
    VERIFY_PIXEL(image, QPoint(220, 90), grey(0));

    // Shape and number of points stay the same, so a cached mask recognised by those alone would
    // be reused and leave x 220 black.
    layer.mask.points[1] = { 1.0, 0.0 };
    layer.mask.points[2] = { 1.0, 1.0 };
    image = GpuCompositor::render(sceneOf({ plain(layer) }));
    VERIFY_PIXEL(image, QPoint(220, 90), grey(255));
}

void TestGpuCompositor::maskCacheIsBounded()
{
    GpuLayer layer = layerOf(solid({ 100, 100 }, Qt::white), QRectF(0, 0, 320, 180));
    layer.mask.shape = MaskShape::Rectangle;
    layer.mask.w = 0.2;
    layer.mask.h = 1.0;
    // Makes 100 different masks, with centres from 0.1 to 0.892. At a width of 0.2 they all stay
    // within the picture. The check after the loop says something only while the limit is below
    // 100.
    for (int i = 0; i < 100; ++i) {
        layer.mask.x = 0.1 + i * 0.008;
        GpuCompositor::render(sceneOf({ plain(layer) }));
    }
    QVERIFY(maskTextureCount() <= GpuCompositor::kMaskTextureLimit);

    layer.mask.x = 0.1; // evicted long ago
    // This mask keeps x 0..64. If a texture of one of the later masks were returned for it, (32,
    // 90) would be black.
    const QImage image = GpuCompositor::render(sceneOf({ plain(layer) }));
    VERIFY_PIXEL(image, QPoint(32, 90), grey(255));
    VERIFY_PIXEL(image, QPoint(100, 90), grey(0));
    QVERIFY(maskTextureCount() <= GpuCompositor::kMaskTextureLimit);
}

void TestGpuCompositor::crossfade_data()
{
    QTest::addColumn<QColor>("from");
    QTest::addColumn<QColor>("to");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QColor>("expected");
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    // Progress outside 0..1 acts like the nearer end; extrapolating the mix to 1.3 would push the
    // channels out of range.
    QTest::newRow("1.3 shows the incoming layer") << red << blue << 1.3 << blue;
    QTest::newRow("-0.5 shows the outgoing layer") << red << blue << -0.5 << red;
    QTest::newRow("midpoint is the linear mix") << red << blue << 0.5 << QColor(128, 0, 128);
    // Catches a dip in brightness. Drawing one picture at 0.7 and then the other at 0.3 over black
    // covers only 1 - 0.3 * 0.7 = 0.79, and green 200 would drop to 158.
    QTest::newRow("identical pictures at 0.3")
        << QColor(30, 200, 90) << QColor(30, 200, 90) << 0.3 << QColor(30, 200, 90);
    QTest::newRow("identical pictures at 0.5")
        << QColor(30, 200, 90) << QColor(30, 200, 90) << 0.5 << QColor(30, 200, 90);
}

void TestGpuCompositor::crossfade()
{
    QFETCH(QColor, from);
    QFETCH(QColor, to);
    QFETCH(double, progress);
    QFETCH(QColor, expected);
    // Both layers share this box, x 40..240, so the probe at 280 has to keep the background
    // throughout the fade.
    const QRectF box(40, 20, 200, 120);
    const QImage image = GpuCompositor::render(
        sceneOf({ transition(layerOf(solid({ 8, 8 }, from), box), layerOf(solid({ 8, 8 }, to), box), progress) }));
    VERIFY_PIXEL(image, QPoint(140, 80), expected);
    VERIFY_PIXEL(image, QPoint(280, 80), QColor(0, 0, 0));
}

namespace {

// A full-canvas NV12 layer of a luma ramp across and a chroma ramp down, decoded at `size`.
GpuLayer nv12Layer(QSize size, int seed)
{
    GpuLayer layer;
    layer.nv12Size = size;
    // The buffer is uninitialised, so the loops must write each byte: width * height of luma, then
    // half as many of chroma. That holds for even sizes only, such as 320 x 180 and 160 x 90.
    layer.nv12 = QByteArray(Nv12Frame::byteCountFor(size.width(), size.height()), Qt::Uninitialized);
    char* bytes = layer.nv12.data();
    for (int y = 0; y < size.height(); ++y) {
        // Luma stays in 16..235. The seed shifts the ramp and wraps it at 220, so two seeds give
        // different pictures: at x 0, seed 0 yields 16 and seed 97 yields 113.
        for (int x = 0; x < size.width(); ++x)
            bytes[y * size.width() + x] = char(16 + (x * 219 / size.width() + seed) % 220);
    }
    char* chroma = bytes + qsizetype(size.width()) * size.height();
    // Chroma has one row for two luma rows, and each row holds pairs of bytes, one pair for two
    // columns. The first byte changes down the picture and the second across it, so swapped bytes
    // or flipped rows alter the colours.
    for (int y = 0; y < size.height() / 2; ++y) {
        for (int x = 0; x < size.width(); x += 2) {
            chroma[y * size.width() + x] = char(16 + (y * 448 / size.height() + seed) % 224);
            chroma[y * size.width() + x + 1] = char(240 - (x * 224 / size.width()));
        }
    }
    layer.width = kCanvas.width();
    layer.height = kCanvas.height();
    layer.valid = true;
    return layer;
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    // Uses the bounds of the first image and four bytes a pixel for both, so callers compare the
    // sizes first. Going by scan line leaves out any padding at the row ends, and alpha counts
    // like the colours.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* rowA = a.constScanLine(y);
        const uchar* rowB = b.constScanLine(y);
        for (int i = 0; i < a.width() * 4; ++i)
            largest = std::max(largest, std::abs(int(rowA[i]) - int(rowB[i])));
    }
    return largest;
}

} // namespace

void TestGpuCompositor::opaqueVideoDrawnStraight_data()
{
    QTest::addColumn<bool>("isTransition");
    QTest::addColumn<QSize>("decodeSize");
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("tolerance");

    // Scaled up, the straight draw interpolates before converting to RGB and rounds once.
    QTest::newRow("one layer at canvas size") << false << kCanvas << 0.0 << 1;
    QTest::newRow("one layer decoded at half size") << false << QSize(160, 90) << 0.0 << 2;
    QTest::newRow("crossfade at 0.3") << true << kCanvas << 0.3 << 1;
    // At 0 and past the end one of the two pictures should not show at all, so these rows check
    // the ends of the range as well as a true mix.
    QTest::newRow("crossfade at 0") << true << kCanvas << 0.0 << 1;
    QTest::newRow("crossfade past its end") << true << kCanvas << 1.3 << 1;
}

// Opaque video pictures that cover the canvas are drawn straight onto it (a crossfade as the outgoing
// picture, then the incoming one at opacity p); the frame matches the one drawn through layer targets
// and isolated layers, which an opacity a hair below 1 forces, within a step or two.
void TestGpuCompositor::opaqueVideoDrawnStraight()
{
    QFETCH(bool, isTransition);
    QFETCH(QSize, decodeSize);
    QFETCH(double, progress);
    QFETCH(int, tolerance);
    // Everything but the opacity is the same between two calls, so a difference in the frames
    // comes from the way they were drawn. The red background would show up wherever a picture
    // failed to cover the canvas.
    const auto render = [&](double opacity) {
        GpuLayer from = nv12Layer(decodeSize, 0);
        GpuLayer to = nv12Layer(decodeSize, 97);
        from.opacity = opacity;
        to.opacity = opacity;
        const GpuItem item = isTransition ? transition(from, to, progress) : plain(from);
        return GpuCompositor::render(sceneOf({ item }, Qt::red));
    };
    const QImage straight = render(1.0);
    // 1e-6 lets through about 0.0003 of a colour step of the background, far too little to change
    // an 8-bit value, and it still differs from 1 in single precision.
    const QImage isolated = render(1.0 - 1e-6);
    QCOMPARE(straight.size(), kCanvas);
    QCOMPARE(isolated.size(), kCanvas);
    const int difference = largestDifference(straight, isolated);
    QVERIFY2(difference <= tolerance, qPrintable(QString::number(difference)));
}

void TestGpuCompositor::transitionPipelineReplacesCrossfade()
{
    GpuEffectPass pass;
    // No mix.frag is written anywhere: the shader text itself is handed over in fragmentSource.
    pass.fragmentShaderFile = "mix.frag";
    pass.fragmentSource = QString::fromLatin1(kShaderHead
        + "uniform sampler2D u_texture1;\nuniform float u_progress;\nvoid main() {\n"
          "vec4 a = texture(u_currentTexture, v_texCoord);\nvec4 b = texture(u_texture1, v_texCoord);\n"
          "fragColor = vec4(a.r, u_progress, b.b, 1.0); }\n");
    pass.inputs = { sourceInput(0), sourceInput(1) };
    GpuEffectDefinition definition;
    definition.passes = { pass };
    definition.valid = true;

    const QRectF whole(0, 0, 320, 180);
    GpuItem item = transition(layerOf(solid({ 8, 8 }, Qt::red), whole), layerOf(solid({ 8, 8 }, Qt::blue), whole), 0.5);
    item.transitionId = "transition:test_mix";
    // The item holds a pointer, so the definition must outlive the renders. The change to valid
    // further down reaches the item in the same way, without setting it again.
    item.transitionDef = &definition;
    QImage image = GpuCompositor::render(sceneOf({ item }));
    // Red 255 comes from the outgoing picture, green 128 from the progress of 0.5 and blue 255
    // from the incoming picture. Swapped inputs would give (0, 128, 0) and a crossfade (128, 0,
    // 128).
    VERIFY_PIXEL(image, QPoint(160, 90), QColor(255, 128, 255));

    // An invalid definition falls back to the crossfade.
    definition.valid = false;
    image = GpuCompositor::render(sceneOf({ item }));
    VERIFY_PIXEL(image, QPoint(160, 90), QColor(128, 0, 128));
}

void TestGpuCompositor::invalidOutgoingLayerStillTransitions()
{
    const QRectF whole(0, 0, 320, 180);
    // The missing picture counts as transparent: at 0.5 half of the red background remains and
    // half of the blue comes in.
    GpuLayer missing;
    QImage image = GpuCompositor::render(
        sceneOf({ transition(missing, layerOf(solid({ 8, 8 }, Qt::blue), whole), 0.5) }, Qt::red));
    VERIFY_PIXEL(image, QPoint(160, 90), QColor(128, 0, 128));

    // Premultiplied isolated layers are drawn as such: a half-transparent white layer at progress 1 over
    // black looks as it does outside a transition.
    const GpuLayer halfWhite = layerOf(solid({ 8, 8 }, Qt::white), whole, 0.5);
    // 255 * 0.5 gives 128. If the alpha were applied a second time while drawing the isolated
    // layer, the result would be 64.
    image = GpuCompositor::render(sceneOf({ transition(missing, halfWhite, 1.0) }));
    VERIFY_PIXEL(image, QPoint(160, 90), grey(128));
    image = GpuCompositor::render(sceneOf({ plain(halfWhite) }));
    VERIFY_PIXEL(image, QPoint(160, 90), grey(128));
    // Here the transparency comes from the picture's own alpha instead of the layer's opacity, and
    // has to give the same grey.
    const GpuLayer halfAlphaWhite = layerOf(solid({ 8, 8 }, QColor(255, 255, 255, 128)), whole);
    image = GpuCompositor::render(sceneOf({ transition(missing, halfAlphaWhite, 1.0) }));
    VERIFY_PIXEL(image, QPoint(160, 90), grey(128));
}

void TestGpuCompositor::backgroundBlurRadiusLimits()
{
    // A checkerboard of 4 x 4 cells, because a plain picture would look the same at any blur
    // radius.
    QImage picture(64, 36, QImage::Format_RGBA8888);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, ((x / 4 + y / 4) % 2) ? QColor(Qt::white) : QColor(Qt::darkBlue));
    }
    const auto blurred = [&picture](double radius) {
        GpuScene scene = sceneOf({});
        scene.backgroundBlur = true;
        scene.backgroundBlurRadius = radius;
        scene.backgroundImage = picture;
        return GpuCompositor::render(scene);
    };
    const QImage r64 = blurred(64);
    // Two null images compare equal, so without this check a failed render could pass the
    // comparison with radius 200.
    QVERIFY(!r64.isNull());
    // Exact equality shows that radii above 64 act as 64, and those below 1 as 1. The last check
    // makes sure that the radius has an effect at all.
    QCOMPARE(blurred(200), r64);
    const QImage r1 = blurred(1);
    QCOMPARE(blurred(0), r1);
    QCOMPARE(blurred(-3), r1);
    QVERIFY(r1 != r64);
}

void TestGpuCompositor::backgroundBlurCoverFits()
{
    QImage picture = solid({ 1000, 1000 }, Qt::green);
    QPainter(&picture).fillRect(0, 0, 1000, 300, Qt::red);
    // If the square were fitted inside the canvas instead of covering it, it would span x
    // 420..1500 and the blue background would show at x 0 and 1919.
    GpuScene scene = sceneOf({}, Qt::blue, QSize(1920, 1080));
    scene.backgroundBlur = true;
    // The smallest radius keeps the edge between red and green, at row 156, sharp enough for
    // probes 4 rows to either side.
    scene.backgroundBlurRadius = 1;
    scene.backgroundImage = picture;
    const QImage image = GpuCompositor::render(scene);
    QCOMPARE(image.size(), QSize(1920, 1080));
    // 300 rows scaled by 1.92 are 576, of which 420 are cropped: red covers rows 0..155.
    for (const int x : { 0, 960, 1919 }) {
        VERIFY_PIXEL(image, QPoint(x, 0), QColor(255, 0, 0));
        VERIFY_PIXEL(image, QPoint(x, 152), QColor(255, 0, 0));
        VERIFY_PIXEL(image, QPoint(x, 160), QColor(0, 255, 0));
        VERIFY_PIXEL(image, QPoint(x, 1079), QColor(0, 255, 0));
    }
}

void TestGpuCompositor::layerEffects_data()
{
    QTest::addColumn<QString>("catalogId");
    QTest::addColumn<bool>("withFace");
    QTest::addColumn<QColor>("expected");
    const QColor untouched(200, 0, 0);
    // Red 255 - 200 = 55. Two seconds divided by 4 is 0.5, so green is 128.
    QTest::newRow("gpu effect at the layer's time") << "test_invert" << false << QColor(55, 128, 0);
    QTest::newRow("empty catalog id") << "" << false << untouched;
    QTest::newRow("missing entry") << "not_installed" << false << untouched;
    QTest::newRow("non-gpu entry") << "test_libav" << false << untouched;
    QTest::newRow("time echo") << "time_echo" << false << untouched;
    QTest::newRow("shader fails: passes through") << "test_broken" << false << untouched;
    // A face effect still runs when no face is found, with u_faceValid at 0, so the layer is
    // replaced by blue and not left untouched.
    QTest::newRow("face effect, no face") << "test_face" << false << QColor(0, 0, 255);
    QTest::newRow("face effect, valid face") << "test_face" << true << QColor(255, 0, 255);
}

void TestGpuCompositor::layerEffects()
{
    QFETCH(QString, catalogId);
    QFETCH(bool, withFace);
    QFETCH(QColor, expected);
    GpuLayer layer = layerOf(solid({ 32, 32 }, QColor(200, 0, 0)), QRectF(0, 0, 320, 180));
    // In microseconds, while the shader's u_time is in seconds: this is 2.0 there.
    layer.localTimeUs = 2'000'000;
    Effect effect;
    effect.name = "effect";
    effect.catalogId = catalogId;
    layer.effects = { effect };
    if (withFace) {
        FaceAnchors face;
        face.valid = true;
        layer.faces = { face };
    }
    // The scene carries the effects as the frame compositor looks them up.
    layer.resolvedEffects = resolveLayerEffects(layer.effects);
    // Has to follow the lookup, since it works on the resolved list. In rows without a face the
    // list of faces is empty.
    withFaces(&layer.resolvedEffects, layer.faces);
    const QImage image = GpuCompositor::render(sceneOf({ plain(layer) }));
    VERIFY_PIXEL(image, QPoint(160, 90), expected);
}

// The GL thread reads the effects the scene carries, not the catalog: a scene built before the catalog
// is emptied draws as before.
void TestGpuCompositor::sceneOutlivesCatalogReload()
{
    GpuLayer layer = layerOf(solid({ 32, 32 }, QColor(200, 0, 0)), QRectF(0, 0, 320, 180));
    Effect effect;
    effect.catalogId = "test_invert";
    layer.effects = { effect };
    layer.resolvedEffects = resolveLayerEffects(layer.effects);
    const GpuScene scene = sceneOf({ plain(layer) });
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    reloadEffectCatalog({ empty.path() });
    // Runs even when a check below returns early, so that repeatedFramesReusePool finds
    // test_invert again. Declared after the empty directory, it also runs before that directory is
    // deleted.
    const auto restore = qScopeGuard([this] { reloadEffectCatalog({ effectsDir_.path() }); });
    QVERIFY(!effectDefForId("test_invert"));
    // Green is 0 here because the layer's time was left unset; 55 in red shows that the effect ran
    // although the catalog no longer knows it.
    VERIFY_PIXEL(GpuCompositor::render(scene), QPoint(160, 90), QColor(55, 0, 0));
}

void TestGpuCompositor::presentTargetsRotate()
{
    GpuScene scene = sceneOf(
        { plain(layerOf(solid({ 32, 32 }, QColor(10, 120, 230)), QRectF(50, 30, 100, 80))) }, QColor(250, 200, 20));
    const QImage rendered = GpuCompositor::render(scene);

    QList<GLuint> ids;
    for (int i = 0; i < 4; ++i) {
        // The targets take turns: three calls in a row give three textures and the fourth reuses
        // the first. A returned texture therefore keeps its picture only until the third call
        // after it.
        const GpuFrameTexture frame = GpuCompositor::renderToTexture(scene);
        QVERIFY(frame.textureId != 0);
        QCOMPARE(frame.size, kCanvas);
        ids << frame.textureId;
    }
    QCOMPARE(QSet<GLuint>(ids.begin(), ids.begin() + 3).size(), 3);
    QCOMPARE(ids.at(3), ids.at(0));

    QImage presented;
    // The framebuffers are read back inside exec, where the GL context is current. If no target
    // holds the texture, the image stays null and the comparison fails.
    gl::runtime()->exec([&] {
        for (int i = 0; i < gl::GlRuntime::kPresentTargetCount; ++i) {
            const gl::GlTarget& target = gl::runtime()->presentTarget(i);
            // toImage(false) leaves the rows in GL order, so equality with render means the target
            // holds the picture's top row first.
            if (target.texture() == ids.at(3))
                presented = target.fbo->toImage(false).convertToFormat(QImage::Format_RGBA8888);
        }
    });
    QCOMPARE(presented, rendered);
}

void TestGpuCompositor::repeatedFramesReusePool()
{
    // Combines mask, rotation, effect, two blend modes, transition and blurred background, so that
    // one frame needs many kinds of intermediate targets.
    QImage picture = solid({ 48, 48 }, Qt::yellow);
    GpuLayer masked = layerOf(picture, QRectF(10, 10, 200, 120), 0.8);
    masked.mask.shape = MaskShape::Ellipse;
    masked.rotation = 15;
    Effect effect;
    effect.catalogId = "test_invert";
    masked.effects = { effect };
    masked.resolvedEffects = resolveLayerEffects(masked.effects);
    GpuScene scene = sceneOf({ plain(masked, BlendMode::Overlay), plain(masked, BlendMode::Add),
        transition(masked, layerOf(picture, QRectF(0, 0, 320, 180)), 0.4) });
    scene.backgroundBlur = true;
    scene.backgroundImage = solid({ 64, 64 }, Qt::cyan);

    const QImage first = GpuCompositor::render(scene);
    // The first frame may add targets. From then on the count must stand still, as growth would
    // mean that a frame does not give back what it took.
    const qsizetype pooledAfterFirst = pooledTargets();
    for (int i = 0; i < 3; ++i) {
        // Exact equality also shows that what an earlier frame left in a reused target does not
        // come through.
        QCOMPARE(GpuCompositor::render(scene), first);
        QCOMPARE(pooledTargets(), pooledAfterFirst);
    }
    // Drawing to a texture may need targets that render does not, so it gets a starting count of
    // its own.
    GpuCompositor::renderToTexture(scene);
    const qsizetype pooledAfterPresent = pooledTargets();
    GpuCompositor::renderToTexture(scene);
    QCOMPARE(pooledTargets(), pooledAfterPresent);
}

void TestGpuCompositor::concurrentCallersTakeTurns()
{
    // A preview and an export composing different scenes at once each get their own frame.
    const GpuScene preview
        = sceneOf({ plain(layerOf(solid({ 8, 8 }, Qt::blue), QRectF(0, 0, 160, 180), 0.5)) }, Qt::red);
    const GpuScene exported = sceneOf(
        { plain(layerOf(solid({ 8, 8 }, Qt::white), QRectF(0, 0, 160, 180)), BlendMode::Multiply) }, grey(64));
    // Reference frames are made before the threads start, when nothing else is drawing. The scenes
    // differ visibly, so a frame delivered to the wrong caller cannot match.
    const QImage previewFrame = GpuCompositor::render(preview);
    const QImage exportFrame = GpuCompositor::render(exported);
    // The threads only count, and the main thread checks after joining, because a failed QCOMPARE
    // would merely return from the lambda.
    std::atomic<int> wrong { 0 };
    std::thread previewThread([&] {
        for (int i = 0; i < 20; ++i) {
            // Mixes drawing to a texture with reading a frame back, so both paths meet the other
            // thread's renders.
            if (GpuCompositor::renderToTexture(preview).textureId == 0)
                ++wrong;
            if (GpuCompositor::render(preview) != previewFrame)
                ++wrong;
        }
    });
    std::thread exportThread([&] {
        for (int i = 0; i < 20; ++i) {
            if (GpuCompositor::render(exported) != exportFrame)
                ++wrong;
        }
    });
    // Both joins come before the count is read and before the scenes and frames captured by
    // reference go out of scope.
    previewThread.join();
    exportThread.join();
    QCOMPARE(wrong.load(), 0);
}

ORNIK_GL_TEST_MAIN(TestGpuCompositor)
#include "tst_gpucompositor_gl.moc"
