/*
 * Checks a yes-or-no verdict on scenes built in memory; no frame is decoded or composed. Each data
 * row names one change and the verdict expected for it. The test function builds a fresh scene, a
 * planar video under a title picture, applies that change and asks the classifier once. A refusal
 * can be put down to the change because the first row checks that the unchanged scene is accepted.
 * Row, enumerator and switch case belong together, and the order of the enumerators decides what
 * the switch's default branch does with them.
 */
#include "addons/GpuEffectDefinition.h"
#include "media/Nv12Frame.h"
#include "render/PlanarSceneClassifier.h"

#include <QtTest>

#include <limits>

using namespace ornik;

namespace {

// Both sides are even because 4:2:0 chroma has one sample for 2 x 2 pixels: one 64 x 36 plane and
// two of 32 x 18, 3456 bytes together.
const QSize kCanvas(64, 36);

// Picture size and box both equal the canvas, so the layer starts out unscaled and covers
// everything; callers then alter what their case needs.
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
    // Items go from bottom to top. The test takes the first as the base and the last as the title,
    // so this order must stay.
    GpuScene scene;
    scene.canvasSize = kCanvas;
    GpuItem video;
    video.layer = planarVideo();
    GpuItem title;
    title.layer.image = QImage(20, 10, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has uninitialised pixels until it is filled.
    title.layer.image.fill(Qt::transparent);
    title.layer.x = 5;
    title.layer.y = 3;
    title.layer.width = 20;
    title.layer.height = 10;
    title.layer.valid = true;
    scene.items = {video, title};
    return scene;
}

// Order matters from ScaledVideo on: a later value without a case of its own in the outer switch
// gets an extra video on top of the title. An earlier value without one, such as None, leaves the
// scene unchanged.
enum Change { None, Crossfade, Faded, Hidden, Outside, PackageTransition, InvalidDefinition, Nv12Base, SmallBase,
              FadedBase, Blur, MaskedTitle, MatteTitle, GpuEffectTitle, FfmpegEffectTitle, RotatedTitle,
              MirroredTitle, MultiplyTitle, AddTitle, HalfPixel, Stretched, Brighter, VideoOnTop, OddCanvas,
              NoItems, TitleFirst, ScaledVideo, TinyVideo, Nv12Video, RotatedVideo, MirroredVideo, MaskedVideo,
              GpuEffectVideo, ScreenVideo, BrighterVideo, EndlessVideoBox, TransitionOnTop };

// The object is static because the scene keeps only a pointer to it, which is read after the
// switch case that stored it has ended.
const GpuEffectDefinition& validDefinition()
{
    static const GpuEffectDefinition definition = [] {
        GpuEffectDefinition d;
        d.valid = true;
        return d;
    }();
    return definition;
}

// Unlike validDefinition(), this leaves the valid flag at its default. Its row expects the
// transition to be judged like a crossfade that has no definition.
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
        // Rows cast the enumerator to int because the type streamed in, the column's type and the
        // one in QFETCH have to be the same.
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
        // In this row and the next the background matters to the result, through scaling or
        // through opacity, and the planar path is still expected to take the scene.
        QTest::newRow("video smaller than the canvas (scaled up over the background)") << int(SmallBase) << true;
        QTest::newRow("faded video over the background") << int(FadedBase) << true;
        QTest::newRow("blurred background") << int(Blur) << false;
        QTest::newRow("masked title") << int(MaskedTitle) << false;
        QTest::newRow("matte on the title") << int(MatteTitle) << false;
        QTest::newRow("GPU effect on the title") << int(GpuEffectTitle) << false;
        QTest::newRow("FFmpeg effect already in the title's pixels") << int(FfmpegEffectTitle) << true;
        QTest::newRow("rotated title") << int(RotatedTitle) << false;
        QTest::newRow("mirrored title") << int(MirroredTitle) << false;
        QTest::newRow("multiply title") << int(MultiplyTitle) << false;
        QTest::newRow("additive title") << int(AddTitle) << false;
        // Title pictures must lie on whole pixels and keep their own size, as this row and the
        // next show. Videos are held to neither: the row with a fractional position expects true.
        QTest::newRow("title at a half-pixel position") << int(HalfPixel) << false;
        QTest::newRow("title box larger than its picture") << int(Stretched) << false;
        QTest::newRow("title opacity above 1") << int(Brighter) << false;
        QTest::newRow("a second video on top") << int(VideoOnTop) << true;
        QTest::newRow("scaled video at 70 % at a fractional position") << int(ScaledVideo) << true;
        QTest::newRow("video box thinner than half a pixel (draws nothing)") << int(TinyVideo) << true;
        QTest::newRow("NV12 video on top") << int(Nv12Video) << false;
        QTest::newRow("rotated video on top") << int(RotatedVideo) << false;
        QTest::newRow("mirrored video on top") << int(MirroredVideo) << false;
        QTest::newRow("masked video on top") << int(MaskedVideo) << false;
        QTest::newRow("GPU effect on the video on top") << int(GpuEffectVideo) << false;
        QTest::newRow("screen-mode video on top") << int(ScreenVideo) << false;
        QTest::newRow("video on top at opacity above 1") << int(BrighterVideo) << false;
        QTest::newRow("video on top in an endless box") << int(EndlessVideoBox) << false;
        QTest::newRow("crossfade above the base") << int(TransitionOnTop) << false;
        QTest::newRow("odd canvas width") << int(OddCanvas) << false;
        QTest::newRow("no items") << int(NoItems) << false;
        QTest::newRow("title over the background") << int(TitleFirst) << true;
    }

    void isPlanarComposable()
    {
        QFETCH(int, change);
        QFETCH(bool, planar);
        GpuScene scene = titleScene();
        // Both references point into scene.items. A case that appends, removes or clears may
        // invalidate them, so it must not use them afterwards.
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
            // Only the bottom item is replaced; the title stays above the transition.
            base = transition;
            break;
        }
        case Faded: title.opacity = 0.5; break;
        case Hidden: title.opacity = 0.0; break;
        // The 20 x 10 title now spans x -7 to 13 and y 30 to 40, so it crosses the left and the
        // bottom edge of the 64 x 36 canvas, with 13 x 6 pixels left inside.
        case Outside: title.x = -7; title.y = 30; break;
        case Nv12Base: base.layer.nv12Layout = Nv12Frame::Layout::Nv12; break;
        // The box stays 64 x 36 while the picture is declared as 32 x 18, which makes it a video
        // enlarged twofold.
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
            // The two kinds have opposite verdicts: a GPU effect would still have to be run, while
            // an FFmpeg effect is already in the picture's pixels.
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
        // With a width of 63 the last chroma column would cover only half of its pixel pair.
        case OddCanvas: scene.canvasSize = QSize(63, 36); break;
        case NoItems: scene.items.clear(); break;
        case TitleFirst: scene.items.removeFirst(); break;
        // The same kind of crossfade is accepted as the bottom item; here it is third, above the
        // title, and must be refused.
        case TransitionOnTop: {
            GpuItem transition;
            transition.isTransition = true;
            transition.fromLayer = planarVideo();
            transition.toLayer = planarVideo();
            scene.items.append(transition);
            break;
        }
        default: {
            // Stops None here, so that it tests the untouched scene; the values that follow all
            // start from the inset built below.
            if (change < ScaledVideo)
                break;
            // The inset is about a third of the canvas, 21.3 x 12 at (30.25, 2.5), and lies wholly
            // inside it. ScaledVideo uses it as it is and expects true, so each refusal below
            // comes from the one property changed there.
            GpuItem video;
            video.layer = planarVideo();
            video.layer.x = 30.25;
            video.layer.y = 2.5;
            video.layer.width = 21.3;
            video.layer.height = 12;
            video.layer.opacity = 0.7;
            GpuLayer& layer = video.layer;
            switch (change) {
            // 0.4 is under half a pixel, so the box covers nothing. That counts as composable,
            // like a title at opacity 0.
            case TinyVideo: layer.width = 0.4; break;
            case Nv12Video: layer.nv12Layout = Nv12Frame::Layout::Nv12; break;
            case RotatedVideo: layer.rotation = 3.0; break;
            case MirroredVideo: layer.flipH = true; break;
            case MaskedVideo: layer.mask.shape = MaskShape::Rectangle; break;
            case GpuEffectVideo: {
                LayerEffect effect;
                effect.kind = LayerEffect::Kind::Gpu;
                layer.resolvedEffects.append(effect);
                break;
            }
            case ScreenVideo: video.blendMode = BlendMode::Screen; break;
            case BrighterVideo: layer.opacity = 1.2; break;
            // Infinity cannot be turned into a pixel count, and converting it to an integer is
            // undefined in C++, so such a box has to be refused beforehand.
            case EndlessVideoBox: layer.width = std::numeric_limits<double>::infinity(); break;
            default: break;
            }
            scene.items.append(video);
            break;
        }
        }
        QCOMPARE(PlanarSceneClassifier::isPlanarComposable(scene), planar);
    }
};

// Layers and QImage work without an application object, so none is created.
QTEST_APPLESS_MAIN(TestPlanarSceneClassifier)
#include "tst_planarsceneclassifier.moc"
