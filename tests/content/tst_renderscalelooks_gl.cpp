// Lengths in pixels (blur and glow radii, grain, blocks, kernels, feathers, text and shape strokes,
// shadows and paddings, boxes of clips smaller than the frame) are pixels of the project's frame: a
// frame composed at a reduced render scale, as the preview does, must look like the full-size frame the
// export writes, scaled down. Every case composes one frame through the frame compositor at scale 1,
// 1/2 and 1/4 and compares the reduced frames with the full one shrunk to their size.
#include "addons/EffectCatalog.h"
#include "addons/TransitionCatalog.h"
#include "render/FrameCompositor.h"
#include "render/GpuCompositor.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "NamedCases.h"
#include "TestFonts.h"
#include "TestMedia.h"

#include <QDir>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

using namespace ornik;
using namespace fctest;

namespace {

using namedcases::difference;

constexpr TimeUs kSecond = 1000000;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Soft shapes, hard edges, a 16-pixel checker, bright dots on dark and a grey ramp: every effect has
// something to act on at every scale, and no detail finer than a quarter-scale pixel.
QImage scenePicture(bool second)
{
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    image.fill(second ? QColor(30, 60, 110) : QColor(70, 40, 30));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (int y = 0; y < kHeight / 2; y += 16) {
        for (int x = 0; x < kWidth / 2; x += 16) {
            if ((x / 16 + y / 16) % 2 == 0)
                painter.fillRect(x, y, 16, 16, second ? QColor(200, 220, 90) : QColor(220, 220, 220));
        }
    }
    painter.setBrush(QColor(255, 255, 255));
    for (int i = 0; i < 6; ++i)
        painter.drawEllipse(QPointF(kWidth * 0.6 + i * 80, kHeight * 0.25), 12, 12);
    QLinearGradient ramp(0, kHeight / 2.0, kWidth, kHeight / 2.0);
    ramp.setColorAt(0, QColor(20, 20, 20));
    ramp.setColorAt(1, QColor(240, 200, 160));
    painter.fillRect(QRect(0, kHeight / 2, kWidth, kHeight / 2), ramp);
    painter.setBrush(second ? QColor(240, 80, 40) : QColor(40, 160, 240));
    painter.drawRect(QRect(kWidth / 2 - 100, kHeight / 2 - 60, 200, 200));
    return image;
}

// Mid grey under noise in 4-pixel squares: texture for a sharpener or a denoiser at every scale.
QImage grainPicture()
{
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    uint32_t seed = 7;
    for (int y = 0; y < kHeight; y += 4) {
        for (int x = 0; x < kWidth; x += 4) {
            seed = seed * 1664525u + 1013904223u;
            const int v = 128 + int(seed >> 26) - 32;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    image.setPixel(x + dx, y + dy, qRgb(v, v, v));
        }
    }
    return image;
}

struct Pictures
{
    QString first;
    QString second;
    QString grain;
    QString video; // 320 x 180, smaller than the project
};

struct Case
{
    const char* name;
    QString id;                                    // the effect or transition kind a row stands for
    std::function<Project(const Pictures&)> make;
    TimeUs at = kSecond / 2;
    double tolerance = 2.0;                        // mean difference allowed at every reduced scale
    bool layered = false; // the row's subject is its first (top) track, over the first picture: the row
                          // shows against the frame without that track, else against the frame without
                          // effects, transitions, masks and background
};

// `layer` on the top track over the first picture filling the frame.
std::function<Project(const Pictures&)> over(std::function<Clip(const Pictures&)> layer)
{
    return [layer](const Pictures& pictures) {
        return project(kWidth, kHeight,
            { track(TrackType::Video, { layer(pictures) }),
                track(TrackType::Video,
                    { boxed(clip(ClipType::Image, QStringLiteral("base"), 0, 2 * kSecond, pictures.first), 0, 0,
                        kWidth, kHeight) }) });
    };
}

// A text clip of two lines of Inter Bold 110 (27.5 pixels at a quarter, a size no font is made at) in a
// box off the pixel grid of every scale.
Clip text(const std::function<void(ornik::TextStyle&)>& style)
{
    Clip c = boxed(clip(ClipType::Text, QStringLiteral("text"), 0, 2 * kSecond), 141, 97, 1001, 523);
    c.textContent = QStringLiteral("Render scale\nlooks the same");
    c.textStyle.fontFamily = QStringLiteral("Inter");
    c.textStyle.pixelSize = 110;
    c.textStyle.fontWeight = 700;
    style(c.textStyle);
    return c;
}

Clip picture(const QString& id, TimeUs start, const QString& path)
{
    return boxed(clip(ClipType::Image, id, start, 2 * kSecond, path), 0, 0, kWidth, kHeight);
}

// The first picture filling the frame, with one catalog effect.
std::function<Project(const Pictures&)> withEffect(const QString& id, const QVariantMap& params, bool grain = false)
{
    return [id, params, grain](const Pictures& pictures) {
        Clip c = picture(QStringLiteral("a"), 0, grain ? pictures.grain : pictures.first);
        c.effects = { namedcases::catalogEffect(id, params) };
        return project(kWidth, kHeight, { track(TrackType::Video, { c }) });
    };
}

// The first picture over [0, 2 s), the second over [1 s, 3 s), the transition over [1 s, 2 s).
std::function<Project(const Pictures&)> withTransition(const QString& kind, const QVariantMap& params)
{
    return [kind, params](const Pictures& pictures) {
        Track video = track(TrackType::Video, { picture(QStringLiteral("a"), 0, pictures.first),
                                                  picture(QStringLiteral("b"), kSecond, pictures.second) });
        Transition transition;
        transition.id = QStringLiteral("t");
        transition.fromClipId = QStringLiteral("a");
        transition.toClipId = QStringLiteral("b");
        transition.kind = kind;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            transition.parameters.insert(it.key(), it.value());
        video.transitions = { transition };
        return project(kWidth, kHeight, { video });
    };
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = [] {
        std::vector<Case> t;
        t.push_back({ "soft glow radius", "soft_glow", withEffect("soft_glow", { { "radius", 8.0 }, { "intensity", 1.5 } }) });
        t.push_back({ "bloom radius", "bloom",
            withEffect("bloom", { { "radius", 8.0 }, { "threshold", 0.5 }, { "intensity", 4.0 } }) });
        t.push_back({ "gaussian blur radius", "builtin.effects.gaussian_blur",
            withEffect("builtin.effects.gaussian_blur", { { "u_blurRadius", 24.0 } }) });
        t.push_back({ "film grain size", "film_grain", withEffect("film_grain", { { "size", 8.0 }, { "amount", 1.0 } }),
            kSecond / 2, 4.0 });
        t.push_back({ "digital glitch blocks", "digital_glitch",
            withEffect("digital_glitch", { { "blockSize", 48.0 }, { "amount", 0.6 } }), kSecond / 2, 4.0 });
        t.push_back({ "scan lines", "scan_lines", withEffect("scan_lines", { { "intensity", 0.8 } }) });
        t.push_back({ "sharpen kernel", "sharpen", withEffect("sharpen", { { "luma_amount", 3.0 } }, true),
            kSecond / 2, 4.0 });
        t.push_back({ "denoise radius", "denoise",
            withEffect("denoise", { { "luma_radius", 5.0 }, { "luma_strength", 1.0 } }, true) });
        t.push_back({ "add-on filter graph sigma", "addon_graph_blur",
            withEffect("addon_graph_blur", { { "radius", 12.0 } }) });
        t.push_back({ "blur through radius", "blur_through", withTransition("blur_through", { { "radius", 12.0 } }),
            kSecond * 3 / 2 });
        t.push_back({ "pixelate blocks", "pixelate", withTransition("pixelate", { { "maxBlock", 48.0 } }),
            kSecond * 3 / 2 - kSecond / 10, 4.0 });
        // Soft edges, waves, rows and spots a share of the frame wide, whatever its size.
        t.push_back({ "wipe soft edge", "wipe_right", withTransition("wipe_right", { { "softness", 0.5 } }),
            kSecond * 3 / 2 - kSecond / 10 });
        t.push_back({ "downward wipe soft edge", "wipe_down", withTransition("wipe_down", { { "softness", 0.5 } }),
            kSecond * 3 / 2 - kSecond / 10 });
        t.push_back({ "iris soft edge", "iris", withTransition("iris", { { "softness", 0.5 } }), kSecond * 3 / 2 - kSecond / 10 });
        t.push_back({ "ripple waves", "ripple", withTransition("ripple", {}), kSecond * 3 / 2 - kSecond / 10 });
        t.push_back({ "glitch cut rows", "glitch_cut", withTransition("glitch_cut", { { "amount", 1.0 } }),
            kSecond * 3 / 2 - kSecond / 10 });
        t.push_back({ "film burn spots", "film_burn", withTransition("film_burn", { { "heat", 1.5 } }),
            kSecond * 3 / 2 - kSecond / 10 });
        t.push_back({ "mask feather", "", [](const Pictures& pictures) {
            Clip c = picture(QStringLiteral("a"), 0, pictures.first);
            c.mask.shape = MaskShape::Ellipse;
            c.mask.feather = 40.0;
            return project(kWidth, kHeight, { track(TrackType::Video, { c }) });
        } });
        t.push_back({ "blurred background", "", [](const Pictures& pictures) {
            Project p = project(kWidth, kHeight,
                { track(TrackType::Video,
                    { boxed(clip(ClipType::Image, QStringLiteral("a"), 0, 2 * kSecond, pictures.first), kWidth / 4.0,
                        kHeight / 4.0, kWidth / 2.0, kHeight / 2.0) }) });
            p.background.kind = 1;
            p.background.blurStrength = 40.0;
            return p;
        } });
        const auto textRow = [&t](const char* name, std::function<void(ornik::TextStyle&)> style) {
            t.push_back({ name, "", over([style](const Pictures&) { return text(style); }), kSecond / 2, 2.0, true });
        };
        // A clip smaller than the project in a box off the pixel grid of every scale.
        const auto smallRow = [&t](const char* name, ClipType type, QString Pictures::*path) {
            t.push_back({ name, "", over([type, path](const Pictures& pictures) {
                return boxed(clip(type, QStringLiteral("small"), 0, 2 * kSecond, pictures.*path), 101, 67, 333, 187);
            }), kSecond / 2, 2.0, true });
        };
        smallRow("small picture off the grid", ClipType::Image, &Pictures::second);
        smallRow("small video off the grid", ClipType::Video, &Pictures::video);
        t.push_back({ "mask off centre, turned", "", [](const Pictures& pictures) {
            Clip c = picture(QStringLiteral("a"), 0, pictures.first);
            c.mask.shape = MaskShape::Rectangle;
            c.mask.x = 0.31;
            c.mask.y = 0.62;
            c.mask.w = 0.35;
            c.mask.h = 0.3;
            c.mask.rotation = 25.0;
            return project(kWidth, kHeight, { track(TrackType::Video, { c }) });
        } });
        textRow("text outline and shadow", [](ornik::TextStyle& style) {
            style.outlineWidth = 8.0;
            style.outlineColor = QColor(20, 20, 200);
            style.shadowEnabled = true;
            style.shadowOffsetX = 10.0;
            style.shadowOffsetY = 14.0;
            style.shadowBlur = 16.0;
            style.shadowOpacity = 1.0;
        });
        textRow("text glow", [](ornik::TextStyle& style) {
            style.glowEnabled = true;
            style.glowRadius = 40.0;
            style.glowOpacity = 1.0;
            style.glowColor = QColor(255, 60, 200);
        });
        textRow("text box and word pills", [](ornik::TextStyle& style) {
            style.boxEnabled = true;
            style.boxPadding = 24.0;
            style.boxRadius = 18.0;
            style.wordHighlight.enabled = true;
            style.wordHighlight.padding = 10.0;
            style.wordHighlight.radius = 8.0;
        });
        t.push_back({ "shape stroke", "", over([](const Pictures&) {
            Clip c = boxed(shapeClip(QStringLiteral("shape"), 0, 2 * kSecond, QColor(240, 200, 40)), 213, 151, 501, 305);
            c.shapeStyle.kind = ornik::ShapeKind::Ellipse;
            c.shapeStyle.strokeStyle = ornik::ShapeStrokeStyle::Solid;
            c.shapeStyle.stroke = QColor(200, 30, 30);
            c.shapeStyle.strokeWidth = 16.0;
            return c;
        }), kSecond / 2, 2.0, true });
        return t;
    }();
    return table;
}

} // namespace

class TestRenderScaleLooks : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    Pictures pictures_;

    QImage render(const Project& p, TimeUs at, double scale) const
    {
        FrameCompositor compositor;
        compositor.project = &p;
        FrameCompositor::RenderOptions options;
        options.scale = scale;
        return compositor.compositeAt(at, options).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORNIK_NO_VAAPI", "1");
        QVERIFY(dir_.isValid());
        pictures_ = { dir_.filePath(QStringLiteral("first.png")), dir_.filePath(QStringLiteral("second.png")),
            dir_.filePath(QStringLiteral("grain.png")),
            TestMedia::make("renderscale_small.mp4",
                { "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30", "-t", "2", "-pix_fmt", "yuv420p" }) };
        QVERIFY(!pictures_.video.isEmpty());
        QVERIFY(TestFonts::registerInter());
        QVERIFY(scenePicture(false).save(pictures_.first));
        QVERIFY(scenePicture(true).save(pictures_.second));
        QVERIFY(grainPicture().save(pictures_.grain));
        QVERIFY(GpuCompositor::isAvailable());
        // Beside the shipped effects an add-on whose effect is an FFmpeg filter-graph template.
        const QString addons = dir_.filePath(QStringLiteral("addon-effects"));
        QVERIFY(writeFile(QDir(addons).filePath(QStringLiteral("addon_graph_blur/effect.json")),
            R"({"id": "addon_graph_blur", "backend": "libav", "displayName": "Graph Blur", "category": "dreamy",
                "graphTemplate": "gblur=sigma={{radius}}:steps=3",
                "parameters": [{"identifier": "radius", "displayName": "Radius", "minValue": 0, "maxValue": 40,
                                "defaultValue": 12}]})"));
        reloadEffectCatalog({ QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath(QStringLiteral("effects")),
            addons });
        reloadTransitionCatalog({ QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath(QStringLiteral("transitions")) });
        for (const Case& c : cases()) {
            if (!c.id.isEmpty())
                QVERIFY2(effectDefForId(c.id) || transitionDefForId(c.id), qPrintable(c.id));
        }
    }

    void reducedMatchesFull_data()
    {
        namedcases::addRows(cases());
    }

    void reducedMatchesFull()
    {
        QFETCH(int, index);
        const Case& c = cases()[size_t(index)];
        const Project p = c.make(pictures_);
        const QImage full = render(p, c.at, 1.0);
        QCOMPARE(full.size(), QSize(kWidth, kHeight));
        // The row proves something only when its effect shows at full size.
        Project plain = p;
        if (c.layered)
            plain.tracks.removeFirst();
        for (Track& track : plain.tracks) {
            track.transitions.clear();
            for (Clip& clip : track.clips) {
                clip.effects.clear();
                clip.mask = Mask();
            }
        }
        plain.background = ProjectBackground();
        const double shown = difference(full, render(plain, c.at, 1.0));
        QVERIFY2(shown > 3.0 * c.tolerance, qPrintable(QStringLiteral("the effect shows by only %1").arg(shown)));
        QString fault;
        for (const double scale : { 0.5, 0.25 }) {
            const QImage reduced = render(p, c.at, scale);
            QCOMPARE(reduced.size(), QSize(int(kWidth * scale), int(kHeight * scale)));
            const QImage shrunk = full.scaled(reduced.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const double d = difference(reduced, shrunk);
            qInfo("%s at %.2f: %.2f", c.name, scale, d);
            if (d > c.tolerance && fault.isEmpty())
                fault = QStringLiteral("at scale %1 the frame differs by %2").arg(scale).arg(d, 0, 'f', 2);
        }
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

ORNIK_GL_TEST_MAIN(TestRenderScaleLooks)
#include "tst_renderscalelooks_gl.moc"
