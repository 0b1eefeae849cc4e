// Every shipped effect through the frame compositor (the export's own road) on a picture that fills the
// canvas, judged by what its name and parameters say: a blur loses fine detail and keeps its mean, a
// grade moves the colour the named way, a parameter at its zero end leaves the picture alone, a timed
// effect changes at the stated rate.
#include "addons/EffectCatalog.h"
#include "render/FrameCompositor.h"
#include "render/GpuCompositor.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "NamedCases.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace ornik;
using namespace fctest;

namespace {

using namedcases::luma;
using namedcases::difference;

// TimeUs counts microseconds, so fractions of a second in the cases are whole-number divisions of
// this: kSecond / 8 is 125000.
constexpr TimeUs kSecond = 1000000;
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Eight colour bars from left to right, dark at the top and light at the bottom, under a fine checker:
// every side differs from its opposite, and there is detail, colour, shadow and highlight.
QImage detailPicture()
{
    // setPixel gets opaque colours from qRgb, so no transparency enters the later comparisons.
    // Each of the eight bars is 320 / 8 = 40 pixels wide.
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    static const QColor bars[] = { QColor(220, 40, 40), QColor(40, 200, 60), QColor(50, 70, 220), QColor(230, 210, 40),
        QColor(40, 200, 210), QColor(200, 60, 200), QColor(200, 200, 200), QColor(90, 90, 90) };
    for (int y = 0; y < kHeight; ++y) {
        // Runs from 0.25 in row 0 to exactly 1.0 in row 179. The bloom and teal_orange cases
        // depend on both ends being present in one picture.
        const double light = 0.25 + 0.75 * y / (kHeight - 1.0);
        for (int x = 0; x < kWidth; ++x) {
            const QColor& bar = bars[x * 8 / kWidth];
            // Halving x and y before adding them makes the checker's cells 2 by 2 pixels, each 14
            // levels above or below the bar's shaded colour.
            const int check = ((x / 2 + y / 2) % 2 == 0) ? 14 : -14;
            // The clamp matters at the dark end: a channel of 40 in the top row becomes 10, and a
            // dark cell takes it to -4, which would spill into the neighbouring channel's bits in
            // qRgb.
            const auto channel = [&](int v) { return std::clamp(int(v * light) + check, 0, 255); };
            image.setPixel(x, y, qRgb(channel(bar.red()), channel(bar.green()), channel(bar.blue())));
        }
    }
    return image;
}

// Middle grey under faint pixel noise: a denoiser has something to remove and no edge to keep.
QImage noisyPicture()
{
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    // The fixed seed gives the same noise on every run, so the thresholds of the cases meet the
    // same picture each time.
    uint32_t seed = 99;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Unsigned 32-bit arithmetic wraps round, which the generator relies on; a signed type
            // would overflow here.
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so v lies between 120 and 135. That is far from both
            // 0 and 255, so grain added to this picture has room to go either way without being
            // cut off and moving the mean.
            const int v = 128 + int(seed >> 28) - 8;
            image.setPixel(x, y, qRgb(v, v, v));
        }
    }
    return image;
}

// Regions are fractions, so they don't depend on the picture's size. rectOf turns them into
// pixels.
struct Region
{
    double x0, y0, x1, y1; // fractions of the frame
};

constexpr Region kWhole { 0, 0, 1, 1 };
constexpr Region kCentre { 0.4, 0.4, 0.6, 0.6 };
constexpr Region kCorners { 0, 0, 0.08, 0.12 }; // the top left corner; the picture's corners are alike
constexpr Region kTop { 0, 0, 1, 0.25 };
constexpr Region kBottom { 0, 0.75, 1, 1 };

QRect rectOf(const QImage& image, Region r)
{
    // QRect built from two points includes both, hence the -1 on the far corner. kTop on a 320 by
    // 180 picture becomes rows 0 to 44, and kBottom starts at row 135, so neighbouring regions
    // don't share a row. A region has to cover at least one whole pixel, since the means divide by
    // the rectangle's area.
    return QRect(QPoint(int(r.x0 * image.width()), int(r.y0 * image.height())),
        QPoint(int(r.x1 * image.width()) - 1, int(r.y1 * image.height()) - 1));
}

double meanLuma(const QImage& image, Region region = kWhole)
{
    const QRect rect = rectOf(image, region);
    double sum = 0.0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            sum += luma(image.pixel(x, y));
    return sum / (double(rect.width()) * rect.height());
}

// Mean of the channel (0 red, 1 green, 2 blue) over the region.
double meanChannel(const QImage& image, int channel, Region region = kWhole)
{
    const QRect rect = rectOf(image, region);
    double sum = 0.0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Any channel number other than 0 or 1 reads blue.
            sum += channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
        }
    }
    return sum / (double(rect.width()) * rect.height());
}

// Mean distance of each pixel from its own grey.
double chroma(const QImage& image)
{
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // The largest channel minus the smallest: a grey pixel gives 0, and (220, 40, 40)
            // gives 180.
            sum += std::max({ qRed(c), qGreen(c), qBlue(c) }) - std::min({ qRed(c), qGreen(c), qBlue(c) });
        }
    }
    return sum / (double(image.width()) * image.height());
}

// Fine detail: mean luma step between neighbouring pixels.
double detailOf(const QImage& image)
{
    double sum = 0.0;
    // The last row and column are left out because they have no lower or right neighbour. Each
    // remaining pixel adds its step to the right and its step down, so the result is the sum of
    // two mean steps, not their average.
    for (int y = 0; y + 1 < image.height(); ++y) {
        for (int x = 0; x + 1 < image.width(); ++x) {
            const double here = luma(image.pixel(x, y));
            sum += std::abs(here - luma(image.pixel(x + 1, y))) + std::abs(here - luma(image.pixel(x, y + 1)));
        }
    }
    return sum / (double(image.width() - 1) * (image.height() - 1));
}

double lumaSpread(const QImage& image)
{
    // The mean has to be known first, so the picture is read twice. The result is the standard
    // deviation of luma over all pixels.
    const double mean = meanLuma(image);
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += (luma(image.pixel(x, y)) - mean) * (luma(image.pixel(x, y)) - mean);
    return std::sqrt(sum / (double(image.width()) * image.height()));
}

// How far the picture is from its own mirror image.
double asymmetry(const QImage& image, bool leftRight)
{
    // mirrored takes the horizontal flag first and the vertical one second. Passing leftRight and
    // its opposite flips exactly one axis: true compares left with right, false compares top with
    // bottom.
    return difference(image, image.mirrored(leftRight, !leftRight));
}

// Mean distance of one channel from the same channel of `reference` moved right by `dx` pixels.
double channelShiftError(const QImage& image, const QImage& reference, int channel, int dx)
{
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The 20-pixel margin on both sides keeps x - dx inside the reference, so dx must stay
        // between -20 and 20. The picture must also be wider than 40 pixels, or n stays 0 and the
        // division has no meaning.
        for (int x = 20; x < image.width() - 20; ++x) {
            const QRgb p = image.pixel(x, y);
            const QRgb q = reference.pixel(x - dx, y);
            const auto pick = [channel](QRgb c) { return channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c); };
            sum += std::abs(pick(p) - pick(q));
            ++n;
        }
    }
    return sum / n;
}

// How much more blue than red the pixels whose luma before lies in [low, high) have gained.
double blueOverRedShift(const QImage& before, const QImage& after, double low, double high)
{
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QRgb b = before.pixel(x, y);
            // Pixels are chosen by their luma before the effect, so an effect that brightens or
            // darkens doesn't change which pixels are counted. The upper bound is exclusive: 256
            // is needed to take in full white.
            if (luma(b) < low || luma(b) >= high)
                continue;
            const QRgb a = after.pixel(x, y);
            // A pixel going from (50, 50, 50) to (40, 50, 70) adds (70 - 40) - (50 - 50) = 30. A
            // negative result means that red gained on blue.
            sum += (qBlue(a) - qRed(a)) - (qBlue(b) - qRed(b));
            ++n;
        }
    }
    // With no pixel in the range the answer is 0, which fails a case that asks for a shift above
    // 10 instead of passing it.
    return n > 0 ? sum / n : 0.0;
}

enum class Picture { Detail, Noisy };

// What a case sees: the picture without the effect and with it (and, for a timed effect, at a second
// time or with other values).
struct Seen
{
    QImage before;
    QImage after;
    // Stays a null image unless the case sets otherParams or otherAt, so a judge may read it only
    // in such a case.
    QImage other; // the `otherAt` / `otherParams` render, when the case names one
};

using Judge = namedcases::Judge<Seen>;
using namedcases::expect;

// The plain signature lets a case pass bare lambdas, which convert to Judge at the call.
Judge both(Judge a, Judge b)
{
    return namedcases::both<Seen>(std::move(a), std::move(b));
}

// The table fills these fields by position, so their order is part of every entry. The last two
// may be left out, and then no third render is made.
struct Case
{
    const char* name;
    QString id;
    QVariantMap params;
    TimeUs at;
    Picture picture;
    Judge judge;
    // Replaces params for the third render and isn't merged with them, so a case has to repeat the
    // values it wants kept, as the film_grain size case repeats its amount. An empty map means the
    // same values as params.
    QVariantMap otherParams = {};
    // Negative means no second time; 0 would be a real one.
    TimeUs otherAt = -1;
};


// `after` is `before` within a small encoding step.
Judge unchanged()
{
    // Both pictures go through the same compositor, so losses common to the two renders cancel out
    // and only the effect's own change is measured.
    return [](const Seen& s) { return expect(difference(s.before, s.after) < 1.0, "changed", difference(s.before, s.after)); };
}

// The default is three times the limit of unchanged(), so a difference between 1 and 3 satisfies
// neither judge.
Judge changed(double atLeast = 3.0)
{
    return [atLeast](const Seen& s) {
        return expect(difference(s.before, s.after) > atLeast, "too little change", difference(s.before, s.after));
    };
}

Judge sameMean(double within)
{
    return [within](const Seen& s) {
        // Kept signed so that a failure shows whether the picture became lighter or darker; only
        // its size is tested.
        const double moved = meanLuma(s.after) - meanLuma(s.before);
        return expect(std::abs(moved) < within, "mean moved", moved);
    };
}


// Compares the two renders that carry the effect, not the plain picture. Showing that the effect
// does anything at all is left to another judge, as in the shake case.
Judge otherDiffers(double atLeast = 3.0)
{
    return [atLeast](const Seen& s) {
        return expect(difference(s.after, s.other) > atLeast, "second render alike", difference(s.after, s.other));
    };
}

const std::vector<Case>& cases()
{
    // Built once, on the first call, and not altered afterwards. The test rows carry only an index
    // into this table, so the order and addresses of its entries must hold for the whole run.
    static const std::vector<Case> table = [] {
        std::vector<Case> t;
        const auto add = [&t](Case c) { t.push_back(std::move(c)); };

        // Blurs and denoisers: less detail, the same brightness.
        add({ "zoom_blur loses detail", "zoom_blur", { { "strength", 1.0 } }, 0, Picture::Detail,
            both([](const Seen& s) { return expect(detailOf(s.after) < 0.6 * detailOf(s.before), "detail kept", detailOf(s.after)); },
                sameMean(3.0)) });
        add({ "zoom_blur keeps the centre", "zoom_blur", { { "strength", 1.0 } }, 0, Picture::Detail, [](const Seen& s) {
                const double moved = std::abs(meanLuma(s.after, kCentre) - meanLuma(s.before, kCentre));
                return expect(moved < 4.0, "centre moved", moved);
            } });
        // Both values are given because either one can change the picture: the next case zooms
        // with no blur strength at all.
        add({ "zoom_blur at no strength and zoom 1", "zoom_blur", { { "strength", 0.0 }, { "zoom", 1.0 } }, 0,
            Picture::Detail, unchanged() });
        add({ "zoom_blur zoom 2 magnifies", "zoom_blur", { { "strength", 0.0 }, { "zoom", 2.0 } }, 0, Picture::Detail,
            [](const Seen& s) {
                // The middle half of the picture fills the frame: its left edge shows the third bar.
                const QRgb left = s.after.pixel(4, kHeight / 2);
                // At zoom 2 the frame shows source columns 80 to 239, so output column 4 comes
                // from about column 82, inside the third bar (80 to 119). The sample to compare
                // with is column 96 of the same bar. Without the zoom, column 4 would show the
                // first bar, where red is above blue, so the colour test would fail.
                const QRgb third = s.before.pixel(kWidth * 5 / 16 - 4, kHeight / 2);
                return expect(std::abs(luma(left) - luma(third)) < 20 && qBlue(left) > qRed(left), "left edge",
                    luma(left));
            } });
        add({ "Gaussian blur loses detail", "builtin.effects.gaussian_blur", {}, 0, Picture::Detail,
            both([](const Seen& s) { return expect(detailOf(s.after) < 0.4 * detailOf(s.before), "detail kept", detailOf(s.after)); },
                sameMean(1.5)) });
        // The first render uses radius 2 and the second radius 30. They are compared with each
        // other, so the case tests the parameter's direction and not only its presence.
        add({ "Gaussian blur grows with its radius", "builtin.effects.gaussian_blur", { { "u_blurRadius", 2.0 } }, 0,
            Picture::Detail,
            [](const Seen& s) { return expect(detailOf(s.other) < 0.8 * detailOf(s.after), "radius 30 as sharp", detailOf(s.other)); },
            { { "u_blurRadius", 30.0 } } });
        add({ "Gaussian blur radius 0 leaves it", "builtin.effects.gaussian_blur", { { "u_blurRadius", 0.0 } }, 0,
            Picture::Detail, unchanged() });
        add({ "denoise smooths noise", "denoise", {}, 0, Picture::Noisy,
            both([](const Seen& s) { return expect(detailOf(s.after) < 0.7 * detailOf(s.before), "noise kept", detailOf(s.after)); },
                sameMean(2.0)) });
        // Judged by the detail that is left and not by unchanged(): the noise spans only 16
        // levels, so even strong smoothing moves each pixel by little.
        add({ "denoise strength 0 leaves it", "denoise", { { "luma_strength", 0.0 } }, 0, Picture::Noisy,
            [](const Seen& s) { return expect(detailOf(s.after) > 0.9 * detailOf(s.before), "smoothed", detailOf(s.after)); } });
        add({ "denoise radius grows the smoothing", "denoise", { { "luma_radius", 0.1 } }, 0, Picture::Noisy,
            [](const Seen& s) { return expect(detailOf(s.other) < detailOf(s.after) - 0.5, "radius 5 no smoother", detailOf(s.other)); },
            { { "luma_radius", 5.0 } } });

        // Sharpening and grain: more detail, the same brightness.
        add({ "sharpen adds detail", "sharpen", {}, 0, Picture::Detail,
            both([](const Seen& s) { return expect(detailOf(s.after) > 1.2 * detailOf(s.before), "no sharper", detailOf(s.after)); },
                sameMean(3.0)) });
        add({ "sharpen amount 0 leaves it", "sharpen", { { "luma_amount", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "film_grain adds grain", "film_grain", { { "amount", 0.6 } }, 0, Picture::Noisy,
            both([](const Seen& s) { return expect(detailOf(s.after) > 1.5 * detailOf(s.before), "no grain", detailOf(s.after)); },
                sameMean(4.0)) });
        add({ "film_grain amount 0 leaves it", "film_grain", { { "amount", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "film_grain size coarsens it", "film_grain", { { "amount", 0.6 }, { "size", 1.0 } }, 0, Picture::Noisy,
            [](const Seen& s) { return expect(detailOf(s.other) < 0.6 * detailOf(s.after), "size 8 as fine", detailOf(s.other)); },
            { { "amount", 0.6 }, { "size", 8.0 } } });
        // The empty map keeps the same amount, so a difference can only come from the time, 0
        // against 0.1 s.
        add({ "film_grain moves", "film_grain", { { "amount", 0.6 } }, 0, Picture::Noisy, otherDiffers(), {}, kSecond / 10 });

        // Colour: grayscale, sepia, teal and orange, curves.
        add({ "grayscale has no colour", "grayscale", {}, 0, Picture::Detail,
            [](const Seen& s) { return expect(chroma(s.after) < 2.5, "chroma", chroma(s.after)); } });
        add({ "grayscale colour 1 keeps colour", "grayscale", { { "s", 1.0 } }, 0, Picture::Detail, unchanged() });
        add({ "grayscale keeps brightness", "grayscale", {}, 0, Picture::Detail, sameMean(6.0) });
        add({ "sepia is brown", "sepia", {}, 0, Picture::Detail, [](const Seen& s) {
                const double r = meanChannel(s.after, 0), g = meanChannel(s.after, 1), b = meanChannel(s.after, 2);
                // Each step has to exceed 10, so red ends more than 20 above blue on average. The
                // chroma limit rejects a picture that kept its own colours and was merely warmed.
                return expect(r > g + 10 && g > b + 10 && chroma(s.after) < 0.8 * chroma(s.before), "tone", r - b);
            } });
        add({ "sepia amount 0 leaves it", "sepia", { { "amount", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "teal_orange: teal shadows, orange highlights", "teal_orange", { { "amount", 1.0 } }, 0, Picture::Detail,
            [](const Seen& s) {
                const double shadows = blueOverRedShift(s.before, s.after, 0, 60);
                // Negated because orange means that red gains on blue. The weaker of the two
                // shifts is reported, as that is the one that fails.
                const double highlights = -blueOverRedShift(s.before, s.after, 190, 256);
                return expect(shadows > 10 && highlights > 10, "tint", std::min(shadows, highlights));
            } });
        add({ "teal_orange amount 0 leaves it", "teal_orange", { { "amount", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "colour_curves raises contrast", "colour_curves", {}, 0, Picture::Detail, [](const Seen& s) {
                return expect(lumaSpread(s.after) > 1.1 * lumaSpread(s.before), "spread", lumaSpread(s.after));
            } });

        // Light: bloom, soft glow, light leak, vignette, scan lines.
        add({ "bloom brightens highlights most", "bloom", {}, 0, Picture::Detail, [](const Seen& s) {
                const double top = meanLuma(s.after, kTop) - meanLuma(s.before, kTop);
                const double bottom = meanLuma(s.after, kBottom) - meanLuma(s.before, kBottom);
                // The top quarter of the picture is painted at 25 to 43 percent light and the
                // bottom quarter at 82 percent or more, so a gain at the bottom over twice that at
                // the top shows that the effect follows brightness. An even lift would fail.
                return expect(bottom > 5 && bottom > 2 * top, "bottom gain", bottom);
            } });
        add({ "bloom threshold 1 leaves it", "bloom", { { "threshold", 1.0 } }, 0, Picture::Detail, unchanged() });
        add({ "bloom intensity 0 leaves it", "bloom", { { "intensity", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "soft_glow brightens", "soft_glow", {}, 0, Picture::Detail,
            [](const Seen& s) { return expect(meanLuma(s.after) > meanLuma(s.before) + 5, "mean", meanLuma(s.after)); } });
        add({ "soft_glow intensity 0 leaves it", "soft_glow", { { "intensity", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "light_leak brightens", "light_leak", {}, 0, Picture::Detail,
            [](const Seen& s) { return expect(meanLuma(s.after) > meanLuma(s.before) + 3, "mean", meanLuma(s.after)); } });
        add({ "light_leak intensity 0 leaves it", "light_leak", { { "intensity", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "light_leak hue tints it", "light_leak", { { "hue", 0.0 } }, 0, Picture::Detail, otherDiffers(1.0),
            { { "hue", 0.5 } } });
        add({ "vignette darkens the corners only", "vignette", { { "amount", 1.0 } }, 0, Picture::Detail,
            [](const Seen& s) {
                const double corner = meanLuma(s.before, kCorners) - meanLuma(s.after, kCorners);
                const double centre = std::abs(meanLuma(s.before, kCentre) - meanLuma(s.after, kCentre));
                // The drop is judged as a share because this corner is dark to begin with: red is
                // about 55 of 255 in the top row. A fixed number of levels could be out of reach.
                return expect(corner > 0.6 * meanLuma(s.before, kCorners) && centre < 2.0, "corner drop", corner);
            } });
        add({ "vignette amount 0 leaves it", "vignette", { { "amount", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "vignette softness widens it", "vignette", { { "amount", 1.0 }, { "softness", 0.05 } }, 0, Picture::Detail,
            [](const Seen& s) { return expect(meanLuma(s.other) < meanLuma(s.after) - 3, "softer as bright", meanLuma(s.other)); },
            { { "amount", 1.0 }, { "softness", 0.75 } } });
        // Lines the frame can show: finer ones average to an even grey over each row.
        add({ "scan_lines darken in rows", "scan_lines", { { "lineCount", 60.0 } }, 0, Picture::Detail, [](const Seen& s) {
                // Row means of the output go up and down about lineCount / height times per row.
                double lowest = 1e9, highest = 0;
                // 60 lines over 180 rows repeat every 3 rows, so ten rows hold three whole periods
                // with both a light and a dark phase. Dividing by the same rows of the plain
                // picture removes its top-to-bottom gradient, and the floor of 1.0 keeps a black
                // row from dividing by zero.
                for (int y = 60; y < 70; ++y) {
                    const double row = meanLuma(s.after, { 0, y / double(kHeight), 1, (y + 1) / double(kHeight) })
                        / std::max(1.0, meanLuma(s.before, { 0, y / double(kHeight), 1, (y + 1) / double(kHeight) }));
                    lowest = std::min(lowest, row);
                    highest = std::max(highest, row);
                }
                return expect(meanLuma(s.after) < meanLuma(s.before) - 5 && highest - lowest > 0.2, "row swing", highest - lowest);
            } });
        add({ "scan_lines intensity 0 leaves it", "scan_lines", { { "intensity", 0.0 } }, 0, Picture::Detail, unchanged() });

        // Geometry: mirror, rgb split, shake, glitches.
        add({ "mirror left to right", "mirror", { { "horizontal", 1.0 }, { "vertical", 0.0 } }, 0, Picture::Detail,
            [](const Seen& s) {
                // Symmetry alone would also hold if the right half had been copied to the left.
                // Comparing the left half with the plain picture settles which side is the source.
                const double left = difference(s.after.copy(0, 0, kWidth / 2, kHeight), s.before.copy(0, 0, kWidth / 2, kHeight));
                return expect(asymmetry(s.after, true) < 1.0 && left < 1.0, "asymmetry", asymmetry(s.after, true));
            } });
        add({ "mirror top to bottom", "mirror", { { "horizontal", 0.0 }, { "vertical", 1.0 } }, 0, Picture::Detail,
            [](const Seen& s) {
                const double top = difference(s.after.copy(0, 0, kWidth, kHeight / 2), s.before.copy(0, 0, kWidth, kHeight / 2));
                return expect(asymmetry(s.after, false) < 1.0 && top < 1.0, "top half replaced", top);
            } });
        add({ "mirror off", "mirror", { { "horizontal", 0.0 }, { "vertical", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "rgb_split moves red and blue apart", "rgb_split", { { "amount", 2.0 }, { "angle", 0.0 } }, 0, Picture::Detail,
            [](const Seen& s) {
                // 2 % of the width per unit: 12.8 px here; green stays.
                const double green = channelShiftError(s.after, s.before, 1, 0);
                // A shift of -13 means that red moved left, and 13 below means that blue moved
                // right. The 0.2 pixel between 12.8 and 13 leaves some error, so these two limits
                // are looser than the one for green.
                const double red = channelShiftError(s.after, s.before, 0, -13);
                const double blue = channelShiftError(s.after, s.before, 2, 13);
                return expect(green < 1.5 && red < 4.0 && blue < 4.0, "shift error", std::max({ green, red, blue }));
            } });
        add({ "rgb_split amount 0 leaves it", "rgb_split", { { "amount", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "shake moves the picture", "shake", {}, 0, Picture::Detail, both(changed(), otherDiffers()), {}, kSecond / 5 });
        add({ "shake amount 0 leaves it", "shake", { { "amount", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "digital_glitch glitches", "digital_glitch", { { "amount", 0.8 } }, 0, Picture::Detail, changed() });
        add({ "digital_glitch amount 0 leaves it", "digital_glitch", { { "amount", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "pixel_sort drags light pixels", "pixel_sort", { { "threshold", 0.3 } }, 0, Picture::Detail,
            [](const Seen& s) { return expect(meanLuma(s.after) > meanLuma(s.before) + 3, "mean", meanLuma(s.after)); } });
        // A threshold of 1 and, below, a spread of 0 each have to switch the effect off on their
        // own.
        add({ "pixel_sort threshold 1 leaves it", "pixel_sort", { { "threshold", 1.0 } }, 0, Picture::Detail, unchanged() });
        add({ "pixel_sort spread 0 leaves it", "pixel_sort", { { "spread", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "vhs_tracking at nothing leaves it", "vhs_tracking", { { "amount", 0.0 }, { "noise", 0.0 } }, 0,
            Picture::Detail, unchanged() });
        add({ "vhs_tracking distorts", "vhs_tracking", {}, 0, Picture::Detail, changed() });

        // Timed: a flash at the start of each period, strobe switching at twice its rate.
        add({ "flash is white at its start", "flash", { { "amount", 1.0 }, { "rate", 1.0 } }, 0, Picture::Detail,
            [](const Seen& s) { return expect(meanLuma(s.after) > 250, "mean", meanLuma(s.after)); } });
        // 0.95 s is just before the end of a one-second period, the longest time the flash has had
        // to fade.
        add({ "flash has faded before the next", "flash", { { "amount", 1.0 }, { "rate", 1.0 } }, kSecond * 95 / 100,
            Picture::Detail, [](const Seen& s) { return expect(difference(s.before, s.after) < 3, "still lit", difference(s.before, s.after)); } });
        // At rate 2 a period lasts 0.5 s, so this moment is the start of the second flash and must
        // be as white as time 0.
        add({ "flash rate 2 flashes at half a second", "flash", { { "amount", 1.0 }, { "rate", 2.0 } }, kSecond / 2,
            Picture::Detail, [](const Seen& s) { return expect(meanLuma(s.after) > 250, "mean", meanLuma(s.after)); } });
        add({ "flash rate 0 holds its amount", "flash", { { "amount", 0.5 }, { "rate", 0.0 } }, kSecond * 95 / 100,
            Picture::Detail, [](const Seen& s) {
                // Half strength puts the mean halfway to white: a plain mean of 100 gives (100 +
                // 255) / 2 = 177.5. The time is the one at which a flash of rate 1 has faded, so a
                // flash that ignored rate 0 would fail here.
                const double washed = (meanLuma(s.before) + 255.0) / 2.0;
                return expect(std::abs(meanLuma(s.after) - washed) < 3, "mean", meanLuma(s.after));
            } });
        add({ "flash amount 0 leaves it", "flash", { { "amount", 0.0 } }, 0, Picture::Detail, unchanged() });
        add({ "strobe lights, then darkens", "strobe", { { "rate", 2.0 }, { "amount", 1.0 } }, kSecond / 8,
            Picture::Detail, [](const Seen& s) {
                // Rate 2 switches four times a second, so each phase lasts 0.25 s. The renders at
                // 0.125 s and 0.375 s fall in the middle of the lit and the dark phase, away from
                // the switching moments.
                return expect(meanLuma(s.after) > 250 && meanLuma(s.other) < 5, "dark phase", meanLuma(s.other));
            }, {}, kSecond * 3 / 8 });
        add({ "strobe amount 0 leaves it", "strobe", { { "amount", 0.0 } }, 0, Picture::Detail, unchanged() });
        return t;
    }();
    return table;
}

} // namespace

// Each looksAsNamed row takes one table entry, renders the picture without and with the effect,
// and hands the images to the entry's judge. parametersAnswer works from the catalogue alone and
// needs no table entry.
class TestShippedEffectLooks : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    // Paths of the two pictures inside dir_, set by initTestCase; render() uses them as the clip's
    // source.
    QString detail_;
    QString noisy_;

    // The frame at `at` of a clip showing the picture with `effects`, through the frame compositor.
    QImage render(Picture picture, const QList<Effect>& effects, TimeUs at) const
    {
        // The clip fills the canvas and lasts 2 s, so a case's times must stay below that; past
        // the end there would be no picture to judge.
        Clip c = boxed(clip(ClipType::Image, QStringLiteral("pic"), 0, 2 * kSecond,
                           picture == Picture::Detail ? detail_ : noisy_),
            0, 0, kWidth, kHeight);
        c.effects = effects;
        const Project p = project(kWidth, kHeight, { track(TrackType::Video, { c }) });
        FrameCompositor compositor;
        // The compositor holds only a pointer, so the project has to outlive the compositeAt call.
        // A new compositor for each render keeps its state from carrying over from one effect to
        // the next.
        compositor.project = &p;
        // One opaque format for every render, so pixel values can be compared directly.
        return compositor.compositeAt(at).convertToFormat(QImage::Format_RGB32);
    }


private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORNIK_NO_VAAPI", "1");
        QVERIFY(dir_.isValid());
        // PNG is lossless, so the checker and the noise reach the compositor as they were painted.
        detail_ = dir_.filePath(QStringLiteral("detail.png"));
        noisy_ = dir_.filePath(QStringLiteral("noisy.png"));
        QVERIFY(detailPicture().save(detail_));
        QVERIFY(noisyPicture().save(noisy_));

        // A failure here stops the whole run before any test function, so a machine without a
        // usable GPU reports a failure and not a skip.
        QVERIFY(GpuCompositor::isAvailable());
        // Loads the effects from the source tree. It has to happen before the tests, since their
        // rows, ids and definitions are read from this catalogue.
        reloadEffectCatalog({ QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath(QStringLiteral("effects")) });
    }

    void everyEffectHasACase()
    {
        // Guards the table against growth of the catalogue: a new effect without an entry in
        // cases() fails here with its id.
        const QStringList missing = namedcases::unjudged(cases(), effectPresetIds());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void looksAsNamed_data()
    {
        namedcases::addRows(cases());
    }

    void looksAsNamed()
    {
        QFETCH(int, index);
        const Case& c = cases()[size_t(index)];
        QVERIFY2(effectDefForId(c.id), qPrintable(c.id));
        Seen seen;
        // Rendered at the same time as the effect, so the two differ by the effect alone.
        seen.before = render(c.picture, {}, c.at);
        seen.after = render(c.picture, { namedcases::catalogEffect(c.id, c.params) }, c.at);
        QCOMPARE(seen.after.size(), QSize(kWidth, kHeight));
        if (!c.otherParams.isEmpty() || c.otherAt >= 0) {
            // Whatever the case leaves out is taken from the first render, so a case can vary the
            // values, the time or both.
            seen.other = render(c.picture, { namedcases::catalogEffect(c.id, c.otherParams.isEmpty() ? c.params : c.otherParams) },
                c.otherAt >= 0 ? c.otherAt : c.at);
        }
        // An empty string means that the case passed; otherwise it holds the text shown on
        // failure.
        const QString fault = c.judge(seen);
        if (!fault.isEmpty()) {
            const QString folder = qEnvironmentVariable("ORNIK_TEST_ARTIFACTS_DIR");
            // The picture is written before the QVERIFY2 below, which leaves the function when it
            // fails. Without the variable nothing is written. Spaces in the case name become
            // underscores in the file name.
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                seen.after.save(QDir(folder).filePath(QString::fromUtf8(c.name).replace(' ', '_') + ".png"));
            }
        }
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Each declared parameter's default lies in its range, and the parameter changes the picture.
    void parametersAnswer_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("key");
        for (const EffectPresetEntry& entry : effectCatalog()) {
            // One row per parameter, tagged with the effect and the key, as in "flash.rate".
            for (const EffectParamSpec& spec : entry.params)
                QTest::newRow(qPrintable(entry.id + '.' + spec.key)) << entry.id << spec.key;
        }
    }

    void parametersAnswer()
    {
        QFETCH(QString, id);
        QFETCH(QString, key);
        const EffectPresetEntry* entry = effectDefForId(id);
        QVERIFY(entry);
        const auto spec = std::find_if(entry->params.cbegin(), entry->params.cend(),
            [&](const EffectParamSpec& s) { return s.key == key; });
        QVERIFY(spec != entry->params.cend());
        // A range with equal ends is refused, as the renders below could then show no difference.
        QVERIFY2(spec->minValue < spec->maxValue, qPrintable(key));
        QVERIFY2(spec->defaultValue >= spec->minValue && spec->defaultValue <= spec->maxValue, qPrintable(key));
        // At 0.3 s, so that timed effects are away from their period's start.
        const TimeUs at = kSecond * 3 / 10;
        const QImage low = render(Picture::Detail, { namedcases::catalogEffect(id, { { key, spec->minValue } }) }, at);
        const QImage middle
            = render(Picture::Detail, { namedcases::catalogEffect(id, { { key, (spec->minValue + spec->maxValue) / 2 } }) }, at);
        const QImage high = render(Picture::Detail, { namedcases::catalogEffect(id, { { key, spec->maxValue } }) }, at);
        // A circular range (an angle, a hue) meets itself at its ends: then its middle differs.
        const double moved = std::max(difference(low, high), difference(low, middle));
        // Half the limit of unchanged(): a parameter with a faint effect passes, one that is
        // ignored doesn't. An angle whose two ends look alike still passes through its middle
        // value, because the larger of the two differences counts.
        QVERIFY2(moved > 0.5, qPrintable(QStringLiteral("ends differ by %1").arg(moved)));
    }
};

ORNIK_GL_TEST_MAIN(TestShippedEffectLooks)
#include "tst_shippedeffectlooks_gl.moc"
