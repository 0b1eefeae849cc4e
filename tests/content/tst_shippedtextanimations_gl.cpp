// Every text animation on a text clip through the frame compositor (the export's own road), judged by
// what its name says: a quarter of the way in, the text is where, as large, as clear and as visible as
// the name promises, compared with the same text at rest; on the way out it carries the motion on.
#include "addons/EffectCatalog.h"
#include "render/FrameCompositor.h"
#include "render/GpuCompositor.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "NamedCases.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

using namespace ornik;
using namespace fctest;

namespace {

using namedcases::luma;

constexpr TimeUs kSecond = 1000000;
constexpr int kWidth = 480;
constexpr int kHeight = 270;
constexpr TimeUs kClip = 2 * kSecond;

// Where the light of a frame is: its sum, centroid and bounding box of pixels brighter than 40.
struct Light
{
    // Summed over the whole frame with no threshold, so faint pixels count here and in the
    // centroid but not in the box.
    double total = 0.0;
    QPointF centre;
    // Stays a null QRect of width 0 when no pixel is brighter than 40.
    QRect box;
    double detail = 0.0; // mean luma step between neighbours inside the box
};

// One pass gathers the sums and the extremes; a second, over the finished box, measures detail
// from each pixel to its right-hand neighbour.
Light lightOf(const QImage& image)
{
    Light light;
    double sx = 0.0, sy = 0.0;
    // Started inside out, so right >= left holds only once a pixel has passed the threshold.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double v = luma(image.pixel(x, y));
            light.total += v;
            sx += v * x;
            sy += v * y;
            if (v > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // A frame without light would divide by zero; its centroid stays at (0, 0) instead.
    if (light.total > 0)
        light.centre = QPointF(sx / light.total, sy / light.total);
    if (right >= left)
        light.box = QRect(QPoint(left, top), QPoint(right, bottom));
    double steps = 0.0;
    int n = 0;
    // x + 1 must stay inside the image, and the box's last row and column are left out. A null box
    // has bottom() at -1, so the loop does not start and detail is 0.
    for (int y = std::max(0, light.box.top()); y < std::min(image.height() - 1, light.box.bottom()); ++y) {
        for (int x = std::max(0, light.box.left()); x < std::min(image.width() - 1, light.box.right()); ++x) {
            steps += std::abs(luma(image.pixel(x, y)) - luma(image.pixel(x + 1, y)));
            ++n;
        }
    }
    light.detail = n > 0 ? steps / n : 0.0;
    return light;
}

struct Seen
{
    Light rest; // the text at rest, half way through the clip
    Light at; // at the case's time
    Light later; // a little after it
};

using Judge = namedcases::Judge<Seen>;
using namedcases::expect;

struct Case
{
    const char* name;
    QString id; // the animation's kind, as the text inspector names it
    TextAnimKind kind;
    bool out; // an out animation (else in)
    TextAnimUnit unit;
    TimeUs at; // from the clip's start (in) or before its end (out)
    Judge judge;
};

// About 1 when as much light is drawn as at rest. The floor of 1.0 keeps the divisor from being
// zero.
double visible(const Seen& s)
{
    return s.at.total / std::max(1.0, s.rest.total);
}

// A sign gives the direction from the resting place, with positive y downwards as in image rows; 0
// means the centroid must stay within 2 px on that axis. moved(0, 1) accepts an offset of (0.5,
// 12), since 12 > 4, and rejects (0.5, -12). An empty string is a pass, other text is the failure
// message.
Judge moved(double dxSign, double dySign)
{
    return [=](const Seen& s) {
        const double dx = s.at.centre.x() - s.rest.centre.x();
        const double dy = s.at.centre.y() - s.rest.centre.y();
        const bool ok = (dxSign == 0 ? std::abs(dx) < 2 : dx * dxSign > 8) && (dySign == 0 ? std::abs(dy) < 2 : dy * dySign > 4);
        return ok ? QString() : QStringLiteral("moved by %1, %2").arg(dx, 0, 'f', 1).arg(dy, 0, 'f', 1);
    };
}

Judge fadedTo(double low, double high)
{
    return [=](const Seen& s) { return expect(visible(s) > low && visible(s) < high, "share of the light", visible(s)); };
}

Judge both(Judge a, Judge b)
{
    return namedcases::both<Seen>(std::move(a), std::move(b));
}

// Compares the widths of the bright boxes, with exclusive bounds. A box 255 px wide against 300 at
// rest gives 0.85, which passes smaller(0.7, 0.95); the upper bound rejects text already at full
// size, the lower one text that is nearly gone.
Judge smaller(double low, double high)
{
    return [=](const Seen& s) {
        const double width = double(s.at.box.width()) / std::max(1, s.rest.box.width());
        return expect(width > low && width < high, "width share", width);
    };
}

// Built once on first use and then constant. movesAsNamed looks a row up by its index, so the data
// rows and the lookup must use this same table.
const std::vector<Case>& cases()
{
    static const std::vector<Case> table = [] {
        std::vector<Case> t;
        const auto add = [&t](Case c) { t.push_back(std::move(c)); };
        // Out cases count the same 100 ms back from the clip's end, so the bands for fade and pop
        // serve both directions.
        constexpr TimeUs q = 100000; // a quarter of the 400 ms animation
        const auto in = TextAnimUnit::Block;

        add({ "fade in fades", "fade", TextAnimKind::Fade, false, in, q, both(fadedTo(0.4, 0.75), moved(0, 0)) });
        add({ "slide up comes from below", "slideUp", TextAnimKind::SlideUp, false, in, q, moved(0, 1) });
        add({ "slide down comes from above", "slideDown", TextAnimKind::SlideDown, false, in, q, moved(0, -1) });
        add({ "slide left comes from the right", "slideLeft", TextAnimKind::SlideLeft, false, in, q, moved(1, 0) });
        add({ "slide right comes from the left", "slideRight", TextAnimKind::SlideRight, false, in, q, moved(-1, 0) });
        add({ "pop grows into place", "pop", TextAnimKind::Pop, false, in, q, both(smaller(0.7, 0.95), moved(0, 0)) });
        // With detail 10 and light 1000 at rest, a fade to 5 and 500 still gives a ratio of 1 and
        // fails; a blur to 2 and 500 gives 0.4 and passes.
        add({ "blur comes into focus", "blur", TextAnimKind::Blur, false, in, q, [](const Seen& s) {
                // Sharpness for the light drawn: a fade alone keeps it, a blur lowers it.
                const double sharpness = (s.at.detail / std::max(s.at.total, 1.0)) / (s.rest.detail / std::max(s.rest.total, 1.0));
                return expect(sharpness < 0.6, "sharpness against at rest", sharpness);
            } });
        add({ "rise comes up from below, growing", "rise", TextAnimKind::Rise, false, in, q,
            both(moved(0, 1), smaller(0.85, 0.99)) });
        // The narrow band around full light is what tells this from an entrance that also fades.
        add({ "bounce lands from below, already opaque", "bounce", TextAnimKind::Bounce, false, in, q,
            both(moved(0, 1), fadedTo(0.9, 1.1)) });
        // Compares two moments of the animation, not one with rest, and takes the absolute value
        // because the bob may be going either way.
        add({ "wave bobs", "wave", TextAnimKind::Wave, false, in, q, [](const Seen& s) {
                const double dy = s.later.centre.y() - s.at.centre.y();
                return expect(std::abs(dy) > 3, "bob", dy);
            } });
        // The left edge must already be where it is at rest, within 3 px, while the right edge is
        // still far short. The lower bound of 0.05 rejects a frame with nothing typed.
        add({ "typewriter per character types from the left", "typewriter", TextAnimKind::Typewriter, false,
            TextAnimUnit::Character, 130000, [](const Seen& s) {
                const double width = double(s.at.box.width()) / std::max(1, s.rest.box.width());
                const bool left = std::abs(s.at.box.left() - s.rest.box.left()) < 3;
                return expect(left && width > 0.05 && width < 0.4, "typed share", width);
            } });
        // While the second word lags, the light gathers on the first, which pulls the centroid
        // left of its resting place.
        add({ "fade in per word: the first word leads", "fade", TextAnimKind::Fade, false, TextAnimUnit::Word, 150000,
            [](const Seen& s) { return expect(s.at.centre.x() < s.rest.centre.x() - 8, "centre", s.at.centre.x() - s.rest.centre.x()); } });

        add({ "fade out fades", "fade", TextAnimKind::Fade, true, in, q, fadedTo(0.4, 0.75) });
        // The signs are the reverse of the in cases: text that came from below (+1) goes on past
        // its place and leaves above it (-1).
        add({ "slide up out leaves upwards", "slideUp", TextAnimKind::SlideUp, true, in, q, moved(0, -1) });
        add({ "slide down out leaves downwards", "slideDown", TextAnimKind::SlideDown, true, in, q, moved(0, 1) });
        add({ "slide left out leaves to the left", "slideLeft", TextAnimKind::SlideLeft, true, in, q, moved(-1, 0) });
        add({ "slide right out leaves to the right", "slideRight", TextAnimKind::SlideRight, true, in, q, moved(1, 0) });
        add({ "pop out shrinks", "pop", TextAnimKind::Pop, true, in, q, smaller(0.7, 0.95) });
        add({ "fade out per word: the last word stays longest", "fade", TextAnimKind::Fade, true, TextAnimUnit::Word,
            150000, [](const Seen& s) { return expect(s.at.centre.x() > s.rest.centre.x() + 8, "centre", s.at.centre.x() - s.rest.centre.x()); } });
        return t;
    }();
    return table;
}

// A null case draws the same text with no animation, which gives the reference. Otherwise only the
// in or the out slot is filled, so the other end of the clip cannot affect the result.
QImage render(const Case* c, TimeUs t)
{
    Clip text = boxed(clip(ClipType::Text, QStringLiteral("text"), 0, kClip), 40, 60, 400, 150);
    text.textContent = QStringLiteral("Move words");
    text.textStyle.pixelSize = 56; // one line
    text.textStyle.fontWeight = 800;
    if (c) {
        TextAnimation animation;
        animation.kind = c->kind;
        animation.unit = c->unit;
        (c->out ? text.textStyle.animOut : text.textStyle.animIn) = animation;
    }
    const Project p = project(kWidth, kHeight, { track(TrackType::Text, { text }) });
    FrameCompositor compositor;
    // The compositor is given a pointer, so the project has to outlive the compositeAt call.
    compositor.project = &p;
    return compositor.compositeAt(t).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestShippedTextAnimations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths away from the user's own folders, so it is set before
        // anything else here.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(GpuCompositor::isAvailable());
        // The shipped effects, as the program finds them beside itself: the text blur is one of them.
        reloadEffectCatalog({ QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath(QStringLiteral("effects")) });
    }

    // Walks the enum by number from Fade to Wave, so a kind added between them without a row in
    // the table fails here. It does not ask for both an in and an out row.
    void everyKindHasACase()
    {
        QSet<int> judged;
        for (const Case& c : cases())
            judged.insert(int(c.kind));
        for (int kind = int(TextAnimKind::Fade); kind <= int(TextAnimKind::Wave); ++kind)
            QVERIFY2(judged.contains(kind), qPrintable(QString::number(kind)));
    }

    void movesAsNamed_data()
    {
        namedcases::addRows(cases());
    }

    void movesAsNamed()
    {
        QFETCH(int, index);
        const Case& c = cases()[size_t(index)];
        Seen seen;
        seen.rest = lightOf(render(nullptr, kClip / 2));
        // The judges divide by the resting values, so a rest frame without light would make their
        // shares meaningless.
        QVERIFY(seen.rest.total > 0);
        const TimeUs t = c.out ? kClip - c.at : c.at;
        seen.at = lightOf(render(&c, t));
        // Only the wave judge reads this. For an out case at 1.9 s it falls at 2.1 s, past the end
        // of the clip, so an out judge cannot build on it.
        seen.later = lightOf(render(&c, t + 200000));
        const QString fault = c.judge(seen);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

ORNIK_GL_TEST_MAIN(TestShippedTextAnimations)
#include "tst_shippedtextanimations_gl.moc"
