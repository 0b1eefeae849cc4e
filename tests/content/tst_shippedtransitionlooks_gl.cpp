// Every shipped transition between two pictures through the frame compositor (the export's own road),
// judged by what its name and parameters say at its start, its middle and its end: a dip passes through
// its colour, an iris opens from the centre, a blur or pixelation is strongest half way, a zoom
// magnifies, a spin turns as many times as it says, and a parameter at its zero end leaves only the
// plain mix. No transition plays both clips' sound at full level at once.
#include "addons/TransitionCatalog.h"
#include "model/Transition.h"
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

using namespace ornik;
using namespace fctest;

namespace {

using namedcases::luma;
using namedcases::difference;

constexpr TimeUs kSecond = 1000000;
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// The first picture: red and dark under a fine checker; the second: blue and light under a coarser one.
QImage picture(bool second)
{
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int cell = second ? 8 : 2;
            const int check = ((x / cell + y / cell) % 2 == 0) ? 30 : -30;
            const int ramp = x * 40 / kWidth;
            image.setPixel(x, y, second ? qRgb(40 + check / 2, 90 + ramp, 200 + check / 2)
                                        : qRgb(190 + check, 50 + ramp + check / 2, 40));
        }
    }
    return image;
}

// Eight sectors of 45 degrees about the centre, each its own colour, sector 0 starting at 3 o'clock
// and the sectors following clockwise on screen.
const QRgb kSectorColours[8] = { qRgb(230, 40, 40), qRgb(240, 160, 30), qRgb(230, 230, 40), qRgb(40, 200, 60),
    qRgb(40, 200, 220), qRgb(40, 70, 230), qRgb(160, 50, 220), qRgb(240, 240, 240) };

double sectorAngle(int sector)
{
    return (sector + 0.5) * M_PI / 4.0;
}

QImage sectorPicture()
{
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            double angle = std::atan2(y + 0.5 - kHeight / 2.0, x + 0.5 - kWidth / 2.0);
            if (angle < 0)
                angle += 2 * M_PI;
            image.setPixel(x, y, kSectorColours[int(angle / (M_PI / 4.0)) % 8]);
        }
    }
    return image;
}

// The sector whose colour is nearest to `c`.
int sectorOf(QRgb c)
{
    int best = 0;
    int bestDistance = 0;
    for (int i = 0; i < 8; ++i) {
        const QRgb s = kSectorColours[i];
        const int d = std::abs(qRed(c) - qRed(s)) + std::abs(qGreen(c) - qGreen(s)) + std::abs(qBlue(c) - qBlue(s));
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

struct Region
{
    double x0, y0, x1, y1;
};

constexpr Region kWhole { 0, 0, 1, 1 };
constexpr Region kCentre { 0.42, 0.4, 0.58, 0.6 };
constexpr Region kCorner { 0, 0, 0.08, 0.12 };

QRect rectOf(const QImage& image, Region r)
{
    return QRect(QPoint(int(r.x0 * image.width()), int(r.y0 * image.height())),
        QPoint(int(r.x1 * image.width()) - 1, int(r.y1 * image.height()) - 1));
}

// Mean red and blue over a region.
QPair<double, double> redBlue(const QImage& image, Region region)
{
    const QRect rect = rectOf(image, region);
    double red = 0.0, blue = 0.0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            red += qRed(image.pixel(x, y));
            blue += qBlue(image.pixel(x, y));
        }
    }
    const double n = double(rect.width()) * rect.height();
    return { red / n, blue / n };
}

bool showsFirst(const QImage& image, Region region)
{
    const auto [red, blue] = redBlue(image, region);
    return red > 150 && blue < 80;
}

bool showsSecond(const QImage& image, Region region)
{
    const auto [red, blue] = redBlue(image, region);
    return blue > 170 && red < 80;
}

double meanLuma(const QImage& image)
{
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += luma(image.pixel(x, y));
    return sum / (double(image.width()) * image.height());
}

double detail(const QImage& image)
{
    double sum = 0.0;
    for (int y = 0; y + 1 < image.height(); ++y) {
        for (int x = 0; x + 1 < image.width(); ++x) {
            const double here = luma(image.pixel(x, y));
            sum += std::abs(here - luma(image.pixel(x + 1, y))) + std::abs(here - luma(image.pixel(x, y + 1)));
        }
    }
    return sum / (double(image.width() - 1) * (image.height() - 1));
}

// Share of neighbouring pixel pairs (across and down) that are equal: a pixelated picture has many.
double flatShare(const QImage& image)
{
    int equal = 0, pairs = 0;
    for (int y = 0; y + 1 < image.height(); ++y) {
        for (int x = 0; x + 1 < image.width(); ++x) {
            equal += (image.pixel(x, y) == image.pixel(x + 1, y)) + (image.pixel(x, y) == image.pixel(x, y + 1));
            pairs += 2;
        }
    }
    return double(equal) / pairs;
}

QImage crossfade(const QImage& a, const QImage& b, double weight)
{
    QImage out(a.size(), QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const auto mix = [weight](int u, int v) { return int(std::lround(u + (v - u) * weight)); };
            out.setPixel(x, y, qRgb(mix(qRed(p), qRed(q)), mix(qGreen(p), qGreen(q)), mix(qBlue(p), qBlue(q))));
        }
    }
    return out;
}

// The frame of the transition at `progress`, and the two pictures as the compositor shows them alone.
struct Seen
{
    QImage first;
    QImage second;
    QImage at; // at the case's progress
};

using Judge = namedcases::Judge<Seen>;
using namedcases::expect;

struct Case
{
    const char* name;
    QString id;
    QVariantMap params;
    double progress;
    Judge judge;
};

Judge plainMix(double weight, double within = 2.5)
{
    return [=](const Seen& s) {
        const double off = difference(s.at, crossfade(s.first, s.second, weight));
        return expect(off < within, "away from the plain mix", off);
    };
}

Judge notPlainMix(double weight)
{
    return [=](const Seen& s) {
        const double off = difference(s.at, crossfade(s.first, s.second, weight));
        return expect(off > 4, "plain mix", off);
    };
}

Judge lessDetail(double factor)
{
    return [=](const Seen& s) {
        const double mixed = detail(crossfade(s.first, s.second, 0.5));
        return expect(detail(s.at) < factor * mixed, "detail", detail(s.at));
    };
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = [] {
        std::vector<Case> t;
        const auto add = [&t](Case c) { t.push_back(std::move(c)); };

        add({ "dip_black is black half way", "dip_black", {}, 0.5,
            [](const Seen& s) { return expect(meanLuma(s.at) < 3, "mean", meanLuma(s.at)); } });
        add({ "dip_black darkens the first picture", "dip_black", {}, 0.25, [](const Seen& s) {
                const double share = meanLuma(s.at) / meanLuma(s.first);
                return expect(std::abs(share - 0.5) < 0.06, "share of the first", share);
            } });
        add({ "dip_white is white half way", "dip_white", {}, 0.5,
            [](const Seen& s) { return expect(meanLuma(s.at) > 252, "mean", meanLuma(s.at)); } });
        add({ "iris opens from the centre", "iris", {}, 0.4, [](const Seen& s) {
                return expect(showsSecond(s.at, kCentre) && showsFirst(s.at, kCorner), "centre blue",
                    redBlue(s.at, kCentre).second);
            } });
        add({ "iris softness 0 has a hard edge", "iris", { { "softness", 0.0 } }, 0.5, [](const Seen& s) {
                // Every pixel is one picture or the other.
                int mixed = 0;
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x) {
                        const QRgb c = s.at.pixel(x, y);
                        if (c != s.first.pixel(x, y) && c != s.second.pixel(x, y))
                            ++mixed;
                    }
                }
                return expect(mixed < kWidth + kHeight, "mixed pixels", mixed);
            } });
        add({ "blur_through blurs half way", "blur_through", {}, 0.5, lessDetail(0.6) });
        add({ "blur_through radius 0 is the plain mix", "blur_through", { { "radius", 0.0 } }, 0.5, plainMix(0.5) });
        add({ "pixelate is blocky half way", "pixelate", {}, 0.5,
            [](const Seen& s) { return expect(flatShare(s.at) > 0.9, "flat pairs", flatShare(s.at)); } });
        add({ "pixelate shows the first before half way", "pixelate", {}, 0.45,
            [](const Seen& s) { return expect(showsFirst(s.at, kWhole), "not the first", redBlue(s.at, kWhole).second); } });
        add({ "pixelate shows the second after half way", "pixelate", {}, 0.55,
            [](const Seen& s) { return expect(showsSecond(s.at, kWhole), "not the second", redBlue(s.at, kWhole).first); } });
        add({ "zoom_in magnifies the first picture", "zoom_in", { { "strength", 1.0 } }, 0.2, [](const Seen& s) {
                // At 1.2 x the first picture's checker squares are 2.4 pixels: less fine detail than at 1 x.
                const QImage head = s.at.copy(0, 0, kWidth, kHeight);
                return expect(detail(head) < 0.92 * detail(crossfade(s.first, s.second, 0.0)), "detail", detail(head));
            } });
        add({ "zoom_in strength 0 is a mix", "zoom_in", { { "strength", 0.0 } }, 0.5, plainMix(0.5) });
        add({ "spin turns the picture", "spin", {}, 0.25, notPlainMix(0.0) });
        add({ "spin with no turns still zooms through", "spin", { { "turns", 0.0 } }, 0.5, notPlainMix(0.5) });
        add({ "spin of half a turn ends upright", "spin", { { "turns", 0.5 } }, 1.0, [](const Seen& s) {
                return expect(difference(s.at, s.second) < 1.5, "away from the second", difference(s.at, s.second));
            } });
        add({ "ripple ripples", "ripple", {}, 0.5, notPlainMix(0.5) });
        add({ "ripple amplitude 0 is a mix", "ripple", { { "amplitude", 0.0 } }, 0.5, plainMix(0.5) });
        add({ "film_burn burns bright", "film_burn", {}, 0.5, [](const Seen& s) {
                const double mixed = meanLuma(crossfade(s.first, s.second, 0.5));
                return expect(meanLuma(s.at) > mixed + 30, "mean", meanLuma(s.at));
            } });
        add({ "film_burn heat 0 is a mix", "film_burn", { { "heat", 0.0 } }, 0.5, plainMix(0.5) });
        add({ "glitch_cut switches row by row", "glitch_cut", { { "amount", 0.0 } }, 0.5, [](const Seen& s) {
                // With no glitching each of its 24 bands of rows is wholly one picture (a row on a band's
                // edge, half way between two pixel rows, may hold both), and both pictures have bands.
                int firstRows = 0, secondRows = 0;
                for (int y = 0; y < kHeight; ++y) {
                    const QImage row = s.at.copy(0, y, kWidth, 1);
                    firstRows += showsFirst(row, kWhole);
                    secondRows += showsSecond(row, kWhole);
                }
                return expect(firstRows + secondRows >= kHeight - 12 && firstRows > 10 && secondRows > 10,
                    "rows of either picture", firstRows + secondRows);
            } });
        add({ "glitch_cut glitches", "glitch_cut", {}, 0.5, notPlainMix(0.5) });
        for (const char* id : { "dip_black", "dip_white", "iris", "blur_through", "pixelate", "zoom_in", "spin", "ripple",
                 "film_burn", "glitch_cut", "wipe_left", "wipe_right", "wipe_up", "wipe_down", "push_left", "slide_up" }) {
            add({ "starts on the first", id, {}, 0.0, [](const Seen& s) {
                    return expect(difference(s.at, s.first) < 1.5, "away from the first", difference(s.at, s.first));
                } });
            add({ "ends on the second", id, {}, 1.0, [](const Seen& s) {
                    return expect(difference(s.at, s.second) < 1.5, "away from the second", difference(s.at, s.second));
                } });
        }
        return t;
    }();
    return table;
}

} // namespace

class TestShippedTransitionLooks : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString first_;
    QString second_;

    static Clip still(const QString& id, TimeUs start, const QString& path)
    {
        return boxed(clip(ClipType::Image, id, start, 2 * kSecond, path), 0, 0, kWidth, kHeight);
    }

    // The first picture over [0, 2 s), the second over [1 s, 3 s), the transition over [1 s, 2 s).
    QImage render(const QString& kind, const QVariantMap& params, TimeUs at) const
    {
        return render(kind, params, at, first_, second_);
    }

    // The picture at `first` over [0, 2 s), at `second` over [1 s, 3 s), the transition over [1 s, 2 s).
    static QImage render(const QString& kind, const QVariantMap& params, TimeUs at, const QString& first,
        const QString& second)
    {
        Track video = track(TrackType::Video, { still("a", 0, first), still("b", kSecond, second) });
        if (!kind.isEmpty()) {
            Transition transition;
            transition.id = QStringLiteral("t");
            transition.fromClipId = QStringLiteral("a");
            transition.toClipId = QStringLiteral("b");
            transition.kind = kind;
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                transition.parameters.insert(it.key(), it.value());
            video.transitions = { transition };
        }
        const Project p = project(kWidth, kHeight, { video });
        FrameCompositor compositor;
        compositor.project = &p;
        return compositor.compositeAt(at).convertToFormat(QImage::Format_RGB32);
    }

    QImage alone(const QString& path) const
    {
        const Project p = project(kWidth, kHeight, { track(TrackType::Video, { still("a", 0, path) }) });
        FrameCompositor compositor;
        compositor.project = &p;
        return compositor.compositeAt(kSecond / 2).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORNIK_NO_VAAPI", "1");
        QVERIFY(dir_.isValid());
        first_ = dir_.filePath(QStringLiteral("first.png"));
        second_ = dir_.filePath(QStringLiteral("second.png"));
        QVERIFY(picture(false).save(first_));
        QVERIFY(picture(true).save(second_));
        QVERIFY(GpuCompositor::isAvailable());
        reloadTransitionCatalog({ QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath(QStringLiteral("transitions")) });
    }

    void everyTransitionHasACase()
    {
        QStringList ids;
        for (const TransitionPresetEntry& entry : transitionCatalog())
            ids.append(entry.id);
        const QStringList missing = namedcases::unjudged(cases(), ids);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void looksAsNamed_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < cases().size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(cases()[i].id, QString::fromUtf8(cases()[i].name))))
                << int(i);
    }

    void looksAsNamed()
    {
        QFETCH(int, index);
        const Case& c = cases()[size_t(index)];
        QVERIFY2(transitionDefForId(c.id), qPrintable(c.id));
        Seen seen;
        seen.first = alone(first_);
        seen.second = alone(second_);
        seen.at = render(c.id, c.params, kSecond + TimeUs(std::lround(c.progress * kSecond)) - (c.progress >= 1.0 ? 1 : 0));
        QCOMPARE(seen.at.size(), QSize(kWidth, kHeight));
        const QString fault = c.judge(seen);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void spinTurnsAsCounted_data()
    {
        QTest::addColumn<double>("turns");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("sectors"); // the turn so far, anticlockwise on screen, in eighths of a turn
        QTest::newRow("one turn, a quarter through") << 1.0 << 0.25 << 2;
        QTest::newRow("one turn, three quarters through") << 1.0 << 0.75 << 6;
        QTest::newRow("half a turn, a quarter through") << 0.5 << 0.25 << 1;
        QTest::newRow("three turns, a twelfth through") << 3.0 << 1.0 / 12 << 2;
    }

    // A picture of eight coloured sectors on both sides of a spin: a ring about the centre shows each
    // sector where the picture, turned so far, has brought it.
    void spinTurnsAsCounted()
    {
        QFETCH(double, turns);
        QFETCH(double, progress);
        QFETCH(int, sectors);
        const QString path = dir_.filePath(QStringLiteral("sectors.png"));
        QVERIFY(sectorPicture().save(path));
        const QImage frame = render(QStringLiteral("spin"), { { "turns", turns } },
            kSecond + TimeUs(std::lround(progress * kSecond)), path, path);
        QString seen;
        bool asCounted = true;
        for (int sector = 0; sector < 8; ++sector) {
            const double angle = sectorAngle(sector);
            const int x = int(std::lround(kWidth / 2.0 + 30 * std::cos(angle)));
            const int y = int(std::lround(kHeight / 2.0 + 30 * std::sin(angle)));
            const int shown = sectorOf(frame.pixel(x, y));
            seen += QString::number(shown);
            asCounted = asCounted && shown == (sector + sectors) % 8;
        }
        QVERIFY2(asCounted, qPrintable(QStringLiteral("sectors shown from 3 o'clock: %1").arg(seen)));
    }

    void rippleWavesAsCounted_data()
    {
        QTest::addColumn<double>("waves");
        QTest::newRow("2") << 2.0;
        QTest::newRow("3, as it comes") << 3.0;
        QTest::newRow("6") << 6.0;
    }

    // A picture whose red grows from left to right on both sides of a ripple, half way through: along
    // the row through the centre, the red shows where each pixel reads from, so the displacement
    // changes sign twice a wave. Right of the centre, between 0.05 and 0.45 of the frame's height away
    // (0.4 of the 0.5 the waves are counted over), that is 1.6 sign changes a wave.
    void rippleWavesAsCounted()
    {
        QFETCH(double, waves);
        QImage ramp(kWidth, kHeight, QImage::Format_RGBA8888);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ramp.setPixel(x, y, qRgb(x * 255 / (kWidth - 1), 100, 100));
        const QString path = dir_.filePath(QStringLiteral("ramp.png"));
        QVERIFY(ramp.save(path));
        const QImage frame = render(QStringLiteral("ripple"), { { "amplitude", 0.05 }, { "waves", waves } },
            kSecond + kSecond / 2, path, path);
        int changes = 0;
        int previous = 0;
        for (int x = kWidth / 2 + int(0.05 * kHeight); x <= kWidth / 2 + int(0.45 * kHeight); ++x) {
            const double shift = qRed(frame.pixel(x, kHeight / 2)) - x * 255.0 / (kWidth - 1);
            const int sign = shift > 2.0 ? 1 : shift < -2.0 ? -1 : 0;
            if (sign != 0 && previous != 0 && sign != previous)
                ++changes;
            if (sign != 0)
                previous = sign;
        }
        QVERIFY2(std::abs(changes - 1.6 * waves) <= 1.0, qPrintable(QStringLiteral("%1 sign changes").arg(changes)));
    }

    // Through every shipped transition the two clips' gains add up to at most 1, and the sound passes
    // from the first clip to the second.
    void soundsCrossOnce()
    {
        for (const TransitionPresetEntry& entry : transitionCatalog()) {
            for (int step = 0; step <= 20; ++step) {
                const auto [outgoing, incoming] = transitionAudioGains(entry.audioCurve, step / 20.0);
                QVERIFY2(outgoing + incoming <= 1.0 + 1e-9,
                    qPrintable(QStringLiteral("%1 at %2: %3 + %4").arg(entry.id).arg(step / 20.0).arg(outgoing).arg(incoming)));
            }
            const auto [startOut, startIn] = transitionAudioGains(entry.audioCurve, 0.0);
            const auto [endOut, endIn] = transitionAudioGains(entry.audioCurve, 1.0);
            QVERIFY2(startOut == 1.0 && startIn == 0.0 && endOut == 0.0 && endIn == 1.0, qPrintable(entry.id));
        }
    }

    // Each declared parameter's default lies in its range, and the parameter changes the middle of the
    // transition (or, for a circular range, its middle value does).
    void parametersAnswer_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("key");
        for (const TransitionPresetEntry& entry : transitionCatalog()) {
            for (const EffectParamSpec& spec : entry.params)
                QTest::newRow(qPrintable(entry.id + '.' + spec.key)) << entry.id << spec.key;
        }
    }

    void parametersAnswer()
    {
        QFETCH(QString, id);
        QFETCH(QString, key);
        const TransitionPresetEntry* entry = transitionDefForId(id);
        QVERIFY(entry);
        const auto spec = std::find_if(entry->params.cbegin(), entry->params.cend(),
            [&](const EffectParamSpec& s) { return s.key == key; });
        QVERIFY(spec != entry->params.cend());
        QVERIFY(spec->minValue < spec->maxValue);
        QVERIFY(spec->defaultValue >= spec->minValue && spec->defaultValue <= spec->maxValue);
        // A little before the middle, where every shipped transition still shows some of both pictures.
        const TimeUs at = kSecond + 2 * kSecond / 5;
        const QImage low = render(id, { { key, spec->minValue } }, at);
        const QImage middle = render(id, { { key, (spec->minValue + spec->maxValue) / 2 } }, at);
        const QImage high = render(id, { { key, spec->maxValue } }, at);
        const double moved = std::max(difference(low, high), difference(low, middle));
        QVERIFY2(moved > 0.5, qPrintable(QStringLiteral("the parameter moves the picture by %1").arg(moved)));
    }
};

ORNIK_GL_TEST_MAIN(TestShippedTransitionLooks)
#include "tst_shippedtransitionlooks_gl.moc"
