/*
 * Pins down what the scene types promise to code that passes them around: their starting values,
 * copying between threads, and their names and round trips as Qt meta types. Comparisons of whole
 * objects rely on the types' equality operators. Nothing is drawn and no GL context is needed,
 * since a texture frame is only an id and a size here.
 */
#include "render/FrameCompositor.h"
#include "render/GpuFrameTexture.h"
#include "render/GpuScene.h"

#include <QtTest>

#include <thread>

using namespace ornik;

class TestGpuScene : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void crossesThreadsByValue();
    void metaTypeNames();
};

void TestGpuScene::defaults()
{
    const GpuScene scene;
    // A default QSize is -1 x -1 and counts as invalid. The layer's nv12Size further down differs:
    // it starts at 0 x 0.
    QCOMPARE(scene.canvasSize, QSize(-1, -1));
    QCOMPARE(scene.backgroundColor, QColor(Qt::black));
    QVERIFY(!scene.backgroundBlur);
    QCOMPARE(scene.backgroundBlurRadius, 20.0);
    QVERIFY(scene.backgroundImage.isNull());
    QVERIFY(scene.items.isEmpty());

    const GpuItem item;
    QCOMPARE(item.blendMode, ornik::BlendMode::Normal);
    QVERIFY(!item.isTransition);
    QVERIFY(item.transitionId.isEmpty());
    QCOMPARE(item.transitionDef, nullptr);
    QCOMPARE(item.progress, 0.0);
    QCOMPARE(item.transitionTimeUs, ornik::TimeUs(0));
    QVERIFY(item.transitionParams.isEmpty());
    QCOMPARE(item.layer, GpuLayer {});

    const GpuLayer layer;
    QCOMPARE(layer.opacity, 1.0);
    QCOMPARE(layer.mask, ornik::Mask {});
    QCOMPARE(layer.mask.shape, ornik::MaskShape::None);
    // Centre and size are fractions of the picture, so these defaults span 0.2 to 0.8 on both axes
    // once a shape is chosen. Until then the shape None means that no mask applies.
    QCOMPARE(layer.mask.x, 0.5);
    QCOMPARE(layer.mask.y, 0.5);
    QCOMPARE(layer.mask.w, 0.6);
    QCOMPARE(layer.mask.h, 0.6);
    QCOMPARE(layer.nv12Size, QSize(0, 0));
    QVERIFY(!layer.valid);
    QVERIFY(layer.image.isNull() && layer.nv12.isEmpty());

    const FrameCompositor::RenderOptions options;
    QCOMPARE(options.scale, 1.0);
    QCOMPARE(options.maxEchoFrames, -1);
    QCOMPARE(options.readAheadUs, qint64(0));
    QVERIFY(options.excludedClipId.isEmpty());
    QCOMPARE(FrameCompositor {}.project, nullptr);

    const GpuFrameTexture texture;
    QCOMPARE(texture.textureId, GLuint(0));
    QCOMPARE(texture.size, QSize(-1, -1));
    QVERIFY(texture.isNull());
}

// A scene filled on one thread reads back equal on another.
void TestGpuScene::crossesThreadsByValue()
{
    GpuScene built;
    // The thread writes to `built` through a reference, without a lock. That is sound only because
    // join() comes before any other use of `built`, and the second thread is joined the same way
    // before `copy` is read.
    std::thread builder([&] {
        GpuScene s;
        s.canvasSize = QSize(640, 360);
        s.backgroundBlur = true;
        s.backgroundImage = QImage(8, 8, QImage::Format_RGBA8888);
        s.backgroundImage.fill(Qt::red);
        GpuItem item;
        item.layer.image = QImage(4, 4, QImage::Format_RGBA8888);
        item.layer.image.fill(Qt::green);
        item.layer.valid = true;
        item.layer.width = 100;
        ornik::Effect fx;
        fx.name = "eq";
        item.layer.effects = { fx };
        item.layer.faces = { ornik::FaceAnchors {} };
        s.items = { item, GpuItem {} };
        // The local scene dies with the lambda. The images in `built` stay valid because QImage
        // shares its pixels by reference count.
        built = s;
    });
    builder.join();

    GpuScene copy;
    std::thread reader([&] { copy = built; });
    reader.join();
    QCOMPARE(copy, built);
    // Reading one pixel shows that the copy carries picture content and not just matching sizes.
    QCOMPARE(copy.items[0].layer.image.pixelColor(1, 1), QColor(Qt::green));
    QCOMPARE(copy.items.size(), 2);
}

// Options and frames travel through queued calls and signals under these names.
void TestGpuScene::metaTypeNames()
{
    // The name includes the namespace and the enclosing class, so moving or renaming a type
    // changes it and breaks lookups by the old string.
    QCOMPARE(QByteArray(QMetaType::fromType<FrameCompositor::RenderOptions>().name()),
        QByteArray("ornik::FrameCompositor::RenderOptions"));
    QCOMPARE(QByteArray(QMetaType::fromType<GpuFrameTexture>().name()), QByteArray("ornik::GpuFrameTexture"));

    FrameCompositor::RenderOptions options;
    options.scale = 0.5;
    options.excludedClipId = QStringLiteral("clip-7");
    const GpuFrameTexture frame { 12, QSize(640, 360) };
    // The round trip through QVariant is how a queued call carries its arguments. The id 12 needs
    // no real texture behind it, as the frame is copied as a plain value.
    QCOMPARE(QVariant::fromValue(options).value<FrameCompositor::RenderOptions>(), options);
    QCOMPARE(QVariant::fromValue(frame).value<GpuFrameTexture>(), frame);
}

QTEST_GUILESS_MAIN(TestGpuScene)
#include "tst_gpuscene.moc"
