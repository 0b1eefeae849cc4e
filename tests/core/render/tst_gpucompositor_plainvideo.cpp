/*
 * Builds one scene that counts as plain video, alters it in a single respect per data row, and
 * checks whether GpuCompositor::plainVideoLayer still finds the layer. Each row starts from a
 * fresh scene, so alterations never add up. A row names its change as an int, which the switch in
 * the test turns into an edit of the scene or its first layer. No application object is created,
 * so the decision has to come from the scene data alone.
 */
#include "media/Nv12Frame.h"
#include "render/GpuCompositor.h"

#include <QtTest>

using namespace ornik;

namespace {

const QSize kCanvas(64, 36);

// One opaque 64 x 36 NV12 video layer covering the canvas: the frame is the picture itself.
GpuScene plainScene()
{
    GpuScene scene;
    scene.canvasSize = kCanvas;
    GpuItem item;
    // NV12 stores a full-size luma plane and a half-size interleaved chroma plane, so 64 x 36
    // takes 2304 + 1152 = 3456 bytes. The ShortBytes row removes one of them.
    item.layer.nv12 = QByteArray(Nv12Frame::byteCountFor(kCanvas.width(), kCanvas.height()), '\x40');
    item.layer.nv12Size = kCanvas;
    item.layer.width = kCanvas.width();
    item.layer.height = kCanvas.height();
    item.layer.valid = true;
    scene.items = {item};
    return scene;
}

// What a row changes in the plain scene.
enum Change { None, Background, Moved, Smaller, Rotated, Mirrored, Faded, Masked, Matte, Multiply, Image, NvSmaller,
              Second, Transition, GpuEffect, ShortBytes };

// The reference points into scene.items and is good only until that list grows or is replaced. The
// rows that do either don't use it afterwards.
GpuLayer& layerOf(GpuScene& scene)
{
    return scene.items.first().layer;
}

} // namespace

// Which frames an export may take straight from the decoder, without a GL pass.
class TestGpuCompositorPlainVideo : public QObject
{
    Q_OBJECT

private slots:
    void plainVideoLayer_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("plain");

        QTest::newRow("the picture alone") << int(None) << true;
        // The opaque picture covers the whole canvas, so a background can't show and doesn't rule
        // the layer out.
        QTest::newRow("a blurred background behind it (hidden)") << int(Background) << true;
        QTest::newRow("moved by a pixel") << int(Moved) << false;
        QTest::newRow("box smaller than the canvas") << int(Smaller) << false;
        QTest::newRow("rotated") << int(Rotated) << false;
        QTest::newRow("mirrored") << int(Mirrored) << false;
        QTest::newRow("faded") << int(Faded) << false;
        QTest::newRow("masked") << int(Masked) << false;
        QTest::newRow("matte") << int(Matte) << false;
        QTest::newRow("multiply blend") << int(Multiply) << false;
        QTest::newRow("an RGBA picture") << int(Image) << false;
        QTest::newRow("decoded smaller than the canvas") << int(NvSmaller) << false;
        QTest::newRow("a second layer") << int(Second) << false;
        QTest::newRow("a transition") << int(Transition) << false;
        QTest::newRow("a GPU effect") << int(GpuEffect) << false;
        QTest::newRow("too few bytes") << int(ShortBytes) << false;
    }

    void plainVideoLayer()
    {
        QFETCH(int, change);
        QFETCH(bool, plain);
        GpuScene scene = plainScene();
        GpuLayer& layer = layerOf(scene);
        switch (change) {
        case Background:
            scene.backgroundBlur = true;
            scene.backgroundImage = QImage(8, 8, QImage::Format_RGBA8888);
            break;
        case Moved: layer.x = 1.0; break;
        case Smaller: layer.width = 32.0; break;
        case Rotated: layer.rotation = 90.0; break;
        case Mirrored: layer.flipH = true; break;
        case Faded: layer.opacity = 0.99; break;
        case Masked: layer.mask.shape = MaskShape::Ellipse; break;
        case Matte: layer.matteFrame = QImage(8, 8, QImage::Format_RGBA8888); break;
        case Multiply: scene.items.first().blendMode = BlendMode::Multiply; break;
        case Image:
            layer.nv12.clear();
            layer.image = QImage(kCanvas, QImage::Format_RGBA8888);
            break;
        // The buffer keeps its 3456 bytes, more than the 864 that 32 x 18 needs, so it is the size
        // and not a lack of data that rules this layer out.
        case NvSmaller: layer.nv12Size = QSize(32, 18); break;
        case Second: scene.items.append(scene.items.first()); break;
        // The layer is copied to both sides before the list is replaced, because the replacement
        // destroys the item that `layer` refers to.
        case Transition: {
            GpuItem transition;
            transition.isTransition = true;
            transition.fromLayer = layer;
            transition.toLayer = layer;
            scene.items = {transition};
            break;
        }
        case GpuEffect: {
            LayerEffect effect;
            effect.kind = LayerEffect::Kind::Gpu;
            layer.resolvedEffects.append(effect);
            break;
        }
        case ShortBytes: layer.nv12.chop(1); break;
        default: break;
        }
        const GpuLayer* found = GpuCompositor::plainVideoLayer(scene);
        QCOMPARE(found != nullptr, plain);
        // The result must be the address of the layer inside the scene, not of a copy, so it lives
        // only as long as the scene's list. constFirst() can't detach that list and move its
        // items.
        if (plain)
            QCOMPARE(found, &scene.items.constFirst().layer);
    }

    void noCanvasIsNeverPlain()
    {
        GpuScene scene = plainScene();
        scene.canvasSize = QSize(0, 36);
        QVERIFY(!GpuCompositor::plainVideoLayer(scene));
    }
};

QTEST_APPLESS_MAIN(TestGpuCompositorPlainVideo)
#include "tst_gpucompositor_plainvideo.moc"
