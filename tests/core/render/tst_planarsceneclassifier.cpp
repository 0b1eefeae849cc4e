#include "addons/GpuEffectDefinition.h"
#include "media/Nv12Frame.h"
#include "render/PlanarSceneClassifier.h"

#include <QtTest>

using namespace ornik;

namespace {

const QSize kCanvas(64, 36);

GpuLayer planarVideo()
{
    GpuLayer layer;
    layer.nv12 = QByteArray(Nv12Frame::byteCountFor(kCanvas.width(), kCanvas.height()), '\x50');
    layer.nv12Size = kCanvas;
    layer.nv12Layout = Nv12Frame::Layout::Planar;
    layer.width = kCanvas.width();
    layer.height = kCanvas.height();
    layer.valid = true;
    return layer;
}

// A 20 x 10 picture at (5, 3) over a planar video layer.
GpuScene titleScene()
{
    GpuScene scene;
    scene.canvasSize = kCanvas;
    GpuItem video;
    video.layer = planarVideo();
    GpuItem title;
    title.layer.image = QImage(20, 10, QImage::Format_ARGB32_Premultiplied);
    title.layer.image.fill(Qt::transparent);
    title.layer.x = 5;
    title.layer.y = 3;
    title.layer.width = 20;
    title.layer.height = 10;
    title.layer.valid = true;
    scene.items = {video, title};
    return scene;
}

enum Change { None, Crossfade, Faded, Hidden, Outside, PackageTransition, InvalidDefinition, Nv12Base, SmallBase,
              FadedBase, Blur, MaskedTitle, MatteTitle, GpuEffectTitle, FfmpegEffectTitle, RotatedTitle,
              MirroredTitle, MultiplyTitle, AddTitle, HalfPixel, Stretched, Brighter, VideoOnTop, OddCanvas,
              NoItems, TitleFirst };

const GpuEffectDefinition& validDefinition()
{
    static const GpuEffectDefinition definition = [] {
        GpuEffectDefinition d;
        d.valid = true;
        return d;
    }();
    return definition;
}

const GpuEffectDefinition& invalidDefinition()
{
    static const GpuEffectDefinition definition;
    return definition;
}

} // namespace

// Which export scenes may be composed in planar 4:2:0 on the CPU instead of on the GPU.
class TestPlanarSceneClassifier : public QObject
{
    Q_OBJECT

private slots:
    void isPlanarComposable_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("planar");

        QTest::newRow("title over video") << int(None) << true;
        QTest::newRow("title over a plain crossfade") << int(Crossfade) << true;
        QTest::newRow("title at half opacity") << int(Faded) << true;
        QTest::newRow("title at opacity 0 (draws nothing)") << int(Hidden) << true;
        QTest::newRow("title partly outside the canvas") << int(Outside) << true;
        QTest::newRow("crossfade with an invalid package definition") << int(InvalidDefinition) << true;
        QTest::newRow("package transition") << int(PackageTransition) << false;
        QTest::newRow("NV12 video") << int(Nv12Base) << false;
        QTest::newRow("video smaller than the canvas") << int(SmallBase) << false;
        QTest::newRow("faded video") << int(FadedBase) << false;
        QTest::newRow("blurred background") << int(Blur) << false;
        QTest::newRow("masked title") << int(MaskedTitle) << false;
        QTest::newRow("matte on the title") << int(MatteTitle) << false;
        QTest::newRow("GPU effect on the title") << int(GpuEffectTitle) << false;
        QTest::newRow("FFmpeg effect already in the title's pixels") << int(FfmpegEffectTitle) << true;
        QTest::newRow("rotated title") << int(RotatedTitle) << false;
        QTest::newRow("mirrored title") << int(MirroredTitle) << false;
        QTest::newRow("multiply title") << int(MultiplyTitle) << false;
        QTest::newRow("additive title") << int(AddTitle) << false;
        QTest::newRow("title at a half-pixel position") << int(HalfPixel) << false;
        QTest::newRow("title box larger than its picture") << int(Stretched) << false;
        QTest::newRow("title opacity above 1") << int(Brighter) << false;
        QTest::newRow("a second video on top") << int(VideoOnTop) << false;
        QTest::newRow("odd canvas width") << int(OddCanvas) << false;
        QTest::newRow("no items") << int(NoItems) << false;
        QTest::newRow("title without video under it") << int(TitleFirst) << false;
    }

    void isPlanarComposable()
    {
        QFETCH(int, change);
        QFETCH(bool, planar);
        GpuScene scene = titleScene();
        GpuItem& base = scene.items.first();
        GpuLayer& title = scene.items.last().layer;
        switch (change) {
        case Crossfade:
        case PackageTransition:
        case InvalidDefinition: {
            GpuItem transition;
            transition.isTransition = true;
            transition.fromLayer = planarVideo();
            transition.toLayer = planarVideo();
            transition.progress = 0.4;
            if (change == PackageTransition)
                transition.transitionDef = &validDefinition();
            if (change == InvalidDefinition)
                transition.transitionDef = &invalidDefinition();
            base = transition;
            break;
        }
        case Faded: title.opacity = 0.5; break;
        case Hidden: title.opacity = 0.0; break;
        case Outside: title.x = -7; title.y = 30; break;
        case Nv12Base: base.layer.nv12Layout = Nv12Frame::Layout::Nv12; break;
        case SmallBase: base.layer.nv12Size = QSize(32, 18); break;
        case FadedBase: base.layer.opacity = 0.9; break;
        case Blur:
            scene.backgroundBlur = true;
            scene.backgroundImage = QImage(8, 8, QImage::Format_RGBA8888);
            break;
        case MaskedTitle: title.mask.shape = MaskShape::Ellipse; break;
        case MatteTitle: title.matteFrame = QImage(8, 8, QImage::Format_RGBA8888); break;
        case GpuEffectTitle:
        case FfmpegEffectTitle: {
            LayerEffect effect;
            effect.kind = change == GpuEffectTitle ? LayerEffect::Kind::Gpu : LayerEffect::Kind::Ffmpeg;
            title.resolvedEffects.append(effect);
            break;
        }
        case RotatedTitle: title.rotation = 90.0; break;
        case MirroredTitle: title.flipV = true; break;
        case MultiplyTitle: scene.items.last().blendMode = BlendMode::Multiply; break;
        case AddTitle: scene.items.last().blendMode = BlendMode::Add; break;
        case HalfPixel: title.x = 5.5; break;
        case Stretched: title.width = 21; break;
        case Brighter: title.opacity = 1.5; break;
        case VideoOnTop: scene.items.append(base); break;
        case OddCanvas: scene.canvasSize = QSize(63, 36); break;
        case NoItems: scene.items.clear(); break;
        case TitleFirst: scene.items.removeFirst(); break;
        default: break;
        }
        QCOMPARE(PlanarSceneClassifier::isPlanarComposable(scene), planar);
    }
};

QTEST_APPLESS_MAIN(TestPlanarSceneClassifier)
#include "tst_planarsceneclassifier.moc"
