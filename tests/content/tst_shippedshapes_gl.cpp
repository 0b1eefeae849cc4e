// Every shape of the catalog as a new shape clip draws it (its style, its box's aspect), through the
// frame compositor, judged by its name: how much of its box it fills, which mirror images it equals,
// and which way it points.
#include "model/ShapeCatalog.h"
#include "render/FrameCompositor.h"
#include "render/GpuCompositor.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "NamedCases.h"

#include <QStandardPaths>

#include <cmath>

using namespace ornik;
using namespace fctest;

namespace {

// Draws each catalog shape as a still frame, reads the shape's box back as a yes/no pixel mask and
// measures that mask. The data rows carry an index into cases(); drawsAsNamed looks up the case
// and its catalog entry, composes the frame, fills a Coverage and hands it to the case's Judge. A
// Judge returns an empty string when content and a fault text otherwise, so judges can be chained
// with all(). A separate test holds the table against the catalog's ids.
constexpr TimeUs kSecond = 1000000;
constexpr int kWidth = 640;
constexpr int kHeight = 360;
// Shared by the shapes; the width follows from the catalog's aspect. In a 360-row frame it leaves
// 60 rows free above and below. An aspect beyond 640 / 240, about 2.66, would push the box out of
// the frame that the mask is read from.
constexpr int kBoxHeight = 240;

// The shape's box as a mask: true where the shape is drawn.
struct Coverage
{
    int width = 0;
    int height = 0;
    // Row by row from the top, width * height entries; at() does no range check.
    std::vector<bool> on;

    bool at(int x, int y) const { return on[size_t(y) * width + x]; }

    double coverage() const
    {
        return double(std::count(on.begin(), on.end(), true)) / double(on.size());
    }

    // Share of the pixels that differ from the mirror image (left to right, or top to bottom).
    double asymmetry(bool leftRight) const
    {
        // A mismatched pair is counted from both of its ends: one stray pixel in a 240 x 240 box
        // gives 2 / 57600. The middle column of an odd width meets itself and adds nothing.
        int differ = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differ += at(x, y) != (leftRight ? at(width - 1 - x, y) : at(x, height - 1 - y));
        return double(differ) / double(on.size());
    }

    // Share of the pixels that differ from the picture turned half a turn.
    double halfTurnAsymmetry() const
    {
        int differ = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differ += at(x, y) != at(width - 1 - x, height - 1 - y);
        return double(differ) / double(on.size());
    }

    // Covered share of a band: a column band [x0, x1) or a row band [y0, y1), as fractions of the box.
    double band(double x0, double x1, double y0, double y1) const
    {
        int count = 0, total = 0;
        // The limits are cut down to whole pixels: 0.92 of 240 columns is 220.8, so the band
        // starts at column 220 and holds 20 columns. A band too thin to hold a pixel gives 0, not
        // a division by zero.
        for (int y = int(y0 * height); y < int(y1 * height); ++y) {
            for (int x = int(x0 * width); x < int(x1 * width); ++x) {
                count += at(x, y);
                ++total;
            }
        }
        return total > 0 ? double(count) / total : 0.0;
    }
};

using Judge = namedcases::Judge<Coverage>;
using namedcases::expect;

struct Case
{
    const char* name;
    QString id;
    Judge judge;
};

Judge fills(double low, double high)
{
    return [=](const Coverage& m) { return expect(m.coverage() >= low && m.coverage() <= high, "coverage", m.coverage()); };
}

// True compares left with right, false top with bottom. The 1 % allowance takes up uneven edge
// pixels.
Judge mirrored(bool leftRight)
{
    return [=](const Coverage& m) {
        return expect(m.asymmetry(leftRight) < 0.01, leftRight ? "left-right asymmetry" : "top-bottom asymmetry",
            m.asymmetry(leftRight));
    };
}

// Asks for more than 5 %, so a mask between 1 % and 5 % satisfies neither this nor mirrored().
Judge notMirrored(bool leftRight)
{
    return [=](const Coverage& m) {
        return expect(m.asymmetry(leftRight) > 0.05, leftRight ? "left-right symmetric" : "top-bottom symmetric",
            m.asymmetry(leftRight));
    };
}

Judge all(std::initializer_list<Judge> judges)
{
    // Copied because an initializer_list does not own its judges, while the returned lambda runs
    // long after the call. The first fault in list order is the one reported.
    std::vector<Judge> list(judges);
    return [list](const Coverage& m) {
        for (const Judge& j : list) {
            const QString fault = j(m);
            if (!fault.isEmpty())
                return fault;
        }
        return QString();
    };
}

// Points right: the right tenth is covered only about the middle height, the left tenth more widely.
Judge pointsRight()
{
    return [](const Coverage& m) {
        const double tip = m.band(0.92, 1.0, 0, 1);
        const double tail = m.band(0, 0.08, 0, 1);
        // Sum of the shares in the top and bottom fifths of the right end; near zero means the end
        // narrows to the middle. A rectangle already fails on tip < tail, as both are 1.
        const double tipEdge = m.band(0.92, 1.0, 0, 0.2) + m.band(0.92, 1.0, 0.8, 1.0);
        return expect(tip > 0.01 && tip < tail && tipEdge < 0.02, "tip coverage", tip);
    };
}

// Built on the first call and kept until the program ends, so references into it stay valid. A
// row's place in the table is the index that the test data carries.
const std::vector<Case>& cases()
{
    static const std::vector<Case> table = [] {
        // An ellipse covers pi / 4 of its bounding box whatever the aspect, so both round shapes
        // must land between about 0.765 and 0.805.
        constexpr double kQuarterPi = 0.78539816;
        std::vector<Case> t;
        const auto add = [&t](Case c) { t.push_back(std::move(c)); };
        add({ "rectangle fills its box", "rectangle", fills(0.98, 1.0) });
        add({ "rounded rectangle without a radius fills its box", "rounded-rectangle", fills(0.98, 1.0) });
        add({ "square fills its box", "square", fills(0.98, 1.0) });
        add({ "ellipse", "ellipse", all({ fills(kQuarterPi - 0.02, kQuarterPi + 0.02), mirrored(true), mirrored(false) }) });
        add({ "circle", "circle", all({ fills(kQuarterPi - 0.02, kQuarterPi + 0.02), mirrored(true), mirrored(false) }) });
        // Half the box alone would also fit a triangle on its tip. With the tip up, the top tenth
        // is about 5 % covered and the bottom tenth about 95 %; upside down the two swap.
        add({ "triangle points up", "triangle", all({ fills(0.47, 0.53), mirrored(true), [](const Coverage& m) {
                 return expect(m.band(0, 1, 0, 0.1) < 0.15 && m.band(0, 1, 0.9, 1) > 0.85, "top row", m.band(0, 1, 0, 0.1));
             } }) });
        // Half covered like the triangle above, but its left-right mirror image differs in about
        // half of the pixels.
        add({ "right triangle", "right-triangle", all({ fills(0.47, 0.53), notMirrored(true) }) });
        add({ "diamond", "diamond", all({ fills(0.47, 0.53), mirrored(true), mirrored(false) }) });
        add({ "pentagon", "pentagon", all({ fills(0.6, 0.8), mirrored(true), notMirrored(false) }) });
        add({ "hexagon", "hexagon", all({ fills(0.6, 0.9), mirrored(true), mirrored(false) }) });
        add({ "octagon", "octagon", all({ fills(0.68, 0.9), mirrored(true), mirrored(false) }) });
        // The slant breaks the left-right mirror, yet half a turn maps the outline onto itself,
        // which a trapezoid's would not.
        add({ "parallelogram", "parallelogram", all({ fills(0.5, 0.9), notMirrored(true), [](const Coverage& m) {
                 return expect(m.halfTurnAsymmetry() < 0.01, "half-turn asymmetry", m.halfTurnAsymmetry());
             } }) });
        add({ "trapezoid is narrower on top", "trapezoid", all({ fills(0.5, 0.9), mirrored(true), [](const Coverage& m) {
                 return expect(m.band(0, 1, 0, 0.1) < m.band(0, 1, 0.9, 1), "top row", m.band(0, 1, 0, 0.1));
             } }) });
        add({ "arrow points right", "arrow", all({ fills(0.3, 0.8), mirrored(false), pointsRight() }) });
        add({ "double arrow points both ways", "double-arrow", all({ fills(0.3, 0.8), mirrored(true), mirrored(false) }) });
        add({ "block arrow points right", "block-arrow", all({ fills(0.4, 0.9), mirrored(false), pointsRight() }) });
        // Cases with a coverage range alone still catch an empty or a completely filled box.
        add({ "curved arrow", "curved-arrow", fills(0.1, 0.8) });
        add({ "chevron points right", "chevron", all({ fills(0.3, 0.8), mirrored(false), notMirrored(true) }) });
        // The tail is what breaks the top-bottom mirror: a plain bubble would come out symmetric
        // and fail.
        add({ "speech bubble has a tail below", "speech-bubble", all({ fills(0.4, 0.95), notMirrored(false) }) });
        add({ "rounded bubble has a tail below", "speech-bubble-rect", all({ fills(0.5, 0.95), notMirrored(false) }) });
        add({ "thought bubble", "thought-bubble", fills(0.3, 0.95) });
        add({ "callout", "callout", all({ fills(0.5, 0.95), notMirrored(false) }) });
        add({ "star", "star", all({ fills(0.25, 0.55), mirrored(true), notMirrored(false) }) });
        add({ "burst", "burst", fills(0.25, 0.85) });
        add({ "lightning bolt", "lightning-bolt", all({ fills(0.15, 0.6), notMirrored(true) }) });
        add({ "cloud", "cloud", fills(0.4, 0.9) });
        add({ "heart", "heart", all({ fills(0.45, 0.85), mirrored(true), notMirrored(false) }) });
        add({ "cross", "cross", all({ fills(0.3, 0.7), mirrored(true), mirrored(false) }) });
        add({ "banner", "banner", all({ fills(0.4, 0.95), mirrored(true) }) });
        return t;
    }();
    return table;
}

} // namespace

class TestShippedShapes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A failure here keeps the remaining test functions from running, since none can draw
        // without the compositor.
        QVERIFY(GpuCompositor::isAvailable());
    }

    void everyShapeHasACase()
    {
        QStringList ids;
        for (const ShapeCatalogEntry& entry : shapeCatalog())
            ids.append(entry.id);
        const QStringList missing = namedcases::unjudged(cases(), ids);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void drawsAsNamed_data()
    {
        namedcases::addRows(cases());
    }

    void drawsAsNamed()
    {
        QFETCH(int, index);
        const Case& c = cases()[size_t(index)];
        const ShapeCatalogEntry* entry = shapeCatalogEntry(c.id);
        QVERIFY2(entry, qPrintable(c.id));
        // With an aspect of 1.5 the box is 360 wide and starts at (140, 60). Clip and mask use
        // this one rectangle, so mask pixel (0, 0) is the box's corner.
        const int boxWidth = int(std::lround(kBoxHeight * entry->aspect));
        const QRect box((kWidth - boxWidth) / 2, (kHeight - kBoxHeight) / 2, boxWidth, kBoxHeight);
        Clip shape = boxed(clip(ClipType::Shape, QStringLiteral("shape"), 0, kSecond), box.x(), box.y(), box.width(),
            box.height());
        shape.shapeStyle = entry->style;
        const Project p = project(kWidth, kHeight, { track(TrackType::Shape, { shape }) });
        FrameCompositor compositor;
        // The compositor holds a pointer, so the project has to outlive it.
        compositor.project = &p;
        const QImage frame = compositor.compositeAt(kSecond / 2).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(frame.size(), QSize(kWidth, kHeight));

        Coverage mask;
        mask.width = box.width();
        mask.height = box.height();
        mask.on.resize(size_t(mask.width) * mask.height);
        for (int y = 0; y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x) {
                // This c is the pixel and hides the case of the same name until the loop ends.
                const QRgb c = frame.pixel(box.x() + x, box.y() + y);
                // The strongest channel decides, so a shape in one pure colour counts as drawn.
                mask.on[size_t(y) * mask.width + x] = std::max({ qRed(c), qGreen(c), qBlue(c) }) > 100;
            }
        }
        // Nothing is drawn outside the box.
        int outside = 0;
        // The one-pixel rim around the box is left out of the count, as a soft edge may spill into
        // it.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                outside += !box.adjusted(-1, -1, 1, 1).contains(x, y) && qGray(frame.pixel(x, y)) > 100;
        QCOMPARE(outside, 0);
        const QString fault = c.judge(mask);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

ORNIK_GL_TEST_MAIN(TestShippedShapes)
#include "tst_shippedshapes_gl.moc"
