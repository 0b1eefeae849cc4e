// Every built-in text style preset on a text clip over a grey picture, through the frame compositor (the
// export's own road), judged by what its name says: where the text sits, which words carry the accent
// colour, pill or outline, whether a box, an underline or a glow is there, and how it comes in.
#include "addons/EffectCatalog.h"
#include "addons/BuiltinFonts.h"
#include "model/TextPreset.h"
#include "render/FrameCompositor.h"
#include "render/GpuCompositor.h"
#include "render/TextRaster.h"

#include "FrameCompositorFixtures.h"
#include "GlTestMain.h"
#include "NamedCases.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

using namespace ornik;
using namespace fctest;

namespace {

constexpr TimeUs kSecond = 1000000;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const QRect kBox(40, 100, 1200, 520);
const QColor kGrey(120, 120, 120);
const QString kText = QStringLiteral("one two three four five six");

struct Seen
{
    QImage rest; // half way through the clip
    QImage start; // 60 ms after the clip's start
    QImage late; // at 80 % of the clip
    QList<QRect> words; // where each word is drawn at rest
    QRect text; // all of them
    const TextStyle* style = nullptr;
};

using Judge = namedcases::Judge<Seen>;
using namedcases::expect;

struct Case
{
    const char* name;
    QString id;
    Judge judge;
};

int distance(QRgb a, const QColor& b)
{
    return std::max({ std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue()) });
}

// Share of the rect's pixels within `tolerance` of the colour.
double share(const QImage& image, const QRect& rect, const QColor& colour, int tolerance = 40)
{
    const QRect r = rect.intersected(image.rect());
    if (r.isEmpty())
        return 0.0;
    int near = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            near += distance(image.pixel(x, y), colour) <= tolerance;
    return double(near) / (double(r.width()) * r.height());
}

// Bounding box of what differs from the grey picture.
QRect drawnBox(const QImage& image)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (distance(image.pixel(x, y), kGrey) > 12) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right >= left ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

// Sum of the distances from the grey picture over the rect, and of the steps between neighbours: how
// much is drawn, and how sharply.
QPair<double, double> energyAndDetail(const QImage& image, const QRect& rect)
{
    const QRect r = rect.intersected(image.rect().adjusted(0, 0, -1, -1));
    double energy = 0.0, detail = 0.0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            energy += distance(c, kGrey);
            detail += std::abs(qGray(c) - qGray(image.pixel(x + 1, y))) + std::abs(qGray(c) - qGray(image.pixel(x, y + 1)));
        }
    }
    return { energy, detail };
}

// The words judged for the accent colour: at least `least` of the words in `accented` are the colour,
// at most a tenth of that in the others.
Judge wordsColoured(const QColor& colour, const QList<int>& accented, double least = 0.08)
{
    return [=](const Seen& s) {
        for (int k = 0; k < s.words.size(); ++k) {
            // Inside the word's own cell: its neighbours' pills stay out.
            const double part = share(s.rest, s.words.at(k).adjusted(12, 0, -12, 0), colour);
            const bool want = accented.contains(k);
            if (want ? part < least : part > least / 10)
                return QStringLiteral("word %1 has %2 of the accent colour").arg(k).arg(part, 0, 'f', 3);
        }
        return QString();
    };
}

Judge sitsLow()
{
    return [](const Seen& s) {
        const QRect drawn = drawnBox(s.rest);
        return expect(drawn.bottom() > kBox.bottom() - 60, "text bottom", drawn.bottom());
    };
}

Judge sitsLeft()
{
    return [](const Seen& s) { return expect(drawnBox(s.rest).left() < kBox.left() + 40, "text left", drawnBox(s.rest).left()); };
}

Judge comesIn(double atMostShare)
{
    return [=](const Seen& s) {
        const double now = energyAndDetail(s.start, s.text.adjusted(-80, -80, 80, 80)).first;
        const double rest = energyAndDetail(s.rest, s.text.adjusted(-80, -80, 80, 80)).first;
        return expect(now < atMostShare * rest, "drawn share at the start", now / std::max(rest, 1e-9));
    };
}

Judge movedAtStart(int dxSign, int dySign)
{
    return [=](const Seen& s) {
        const QRect now = drawnBox(s.start);
        const QPoint d = now.center() - drawnBox(s.rest).center();
        const bool ok = !now.isEmpty() && (dxSign == 0 || d.x() * dxSign > 10) && (dySign == 0 || d.y() * dySign > 5);
        return ok ? QString() : QStringLiteral("moved by %1, %2").arg(d.x()).arg(d.y());
    };
}

// A box of the colour around the text: a strip just inside the left edge of what is drawn shows it.
Judge boxed(const QColor& colour, int tolerance = 30)
{
    return [=](const Seen& s) {
        const QRect drawn = drawnBox(s.rest);
        const QRect strip(drawn.left() + 1, drawn.top() + drawn.height() / 3, 3, drawn.height() / 3);
        return expect(share(s.rest, strip, colour, tolerance) > 0.8, "box colour share at the edge",
            share(s.rest, strip, colour, tolerance));
    };
}

// A halo around the glyphs: at least `least` of the pixels of what is drawn lie between the grey picture and the text's
// own colour (for a cyan halo, bluer than red).
Judge halo(bool cyan, double least)
{
    return [=](const Seen& s) {
        const QRect drawn = drawnBox(s.rest);
        int glowing = 0, n = 0;
        for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
            for (int x = drawn.left(); x <= drawn.right(); ++x) {
                const QRgb c = s.rest.pixel(x, y);
                const int lift = qGray(c) - kGrey.lightness();
                glowing += lift > 10 && qGray(c) < 215 && (!cyan || qBlue(c) > qRed(c) + 20);
                ++n;
            }
        }
        return expect(double(glowing) / n > least, "halo share", double(glowing) / n);
    };
}

// Height of the run of dark pixels (a pill) in the column through the middle of the rect.
int darkRun(const QImage& image, const QRect& rect)
{
    const int x = rect.center().x();
    int run = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        run += qGray(image.pixel(x, y)) < 30;
    return run;
}

Judge both(Judge a, Judge b)
{
    return namedcases::both<Seen>(std::move(a), std::move(b));
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = [] {
        const QColor white(255, 255, 255);
        std::vector<Case> t;
        const auto add = [&t](Case c) { t.push_back(std::move(c)); };
        add({ "Title fades in", "title", both(comesIn(0.6), wordsColoured(white, { 0, 1, 2, 3, 4, 5 })) });
        add({ "Subtitle sits low on a dark box", "subtitle", both(sitsLow(), boxed(QColor(55, 55, 55))) });
        add({ "Lower third sits low and left on a box, sliding in from the left", "lower-third",
            both(both(sitsLow(), sitsLeft()), both(boxed(QColor(45, 45, 45)), movedAtStart(-1, 0))) });
        add({ "Caption sits low, outlined", "caption", both(sitsLow(), [](const Seen& s) {
                 return expect(share(s.rest, s.text, Qt::black, 30) > 0.03, "outline share", share(s.rest, s.text, Qt::black, 30));
             }) });
        add({ "Quote comes into focus", "quote", [](const Seen& s) {
                 // Blurred at the start: less sharp for what is drawn than at rest (a fade alone keeps the ratio).
                 const QRect around = s.text.adjusted(-40, -40, 40, 40);
                 const auto [startEnergy, startDetail] = energyAndDetail(s.start, around);
                 const auto [restEnergy, restDetail] = energyAndDetail(s.rest, around);
                 const double sharpness = (startDetail / std::max(startEnergy, 1.0)) / (restDetail / std::max(restEnergy, 1.0));
                 return expect(sharpness < 0.6, "sharpness at the start against at rest", sharpness);
             } });
        add({ "Impact pops in", "impact", [](const Seen& s) {
                 const QRect now = drawnBox(s.start);
                 return expect(now.width() < 0.95 * drawnBox(s.rest).width(), "width at the start", now.width());
             } });
        add({ "Pop is yellow", "pop", wordsColoured(QColor(0xFF, 0xD6, 0x40), { 0, 1, 2, 3, 4, 5 }) });
        add({ "Neon is cyan with a cyan glow", "neon",
            both(wordsColoured(QColor(0x78, 0xFF, 0xF5), { 0, 1, 2, 3, 4, 5 }, 0.05), halo(true, 0.05)) });
        add({ "Handwritten slides up", "handwritten", movedAtStart(0, 1) });
        add({ "Punchline's first word is red", "punchline", wordsColoured(QColor(0xFF, 0x2D, 0x2D), { 0 }) });
        add({ "One word colour: every third word", "one-word-color", wordsColoured(QColor(0xFF, 0x3B, 0x30), { 0, 3 }) });
        add({ "Word background: every other word on a pill", "word-background",
            wordsColoured(QColor(0xE6, 0x28, 0x28), { 0, 2, 4 }, 0.2) });
        add({ "Sentence background: dark text on a yellow box", "sentence-background",
            both(boxed(QColor(0xFF, 0xC4, 0x00)), wordsColoured(QColor(0x14, 0x14, 0x14), { 0, 1, 2, 3, 4, 5 })) });
        add({ "Karaoke pop: the spoken word is yellow and moves on", "karaoke-pop", [](const Seen& s) {
                 const QColor yellow(0xFF, 0xD4, 0x00);
                 int restWord = -1, lateWord = -1;
                 for (int k = 0; k < s.words.size(); ++k) {
                     if (share(s.rest, s.words.at(k), yellow) > 0.08)
                         restWord = k;
                     if (share(s.late, s.words.at(k).adjusted(-10, -10, 10, 10), yellow) > 0.05)
                         lateWord = k;
                 }
                 return expect(restWord >= 0 && lateWord > restWord, "spoken word later", lateWord);
             } });
        add({ "Karaoke highlight: a green pill moves on", "karaoke-highlight", [](const Seen& s) {
                 const QColor green(0x22, 0xC5, 0x5E);
                 int restWord = -1, lateWord = -1;
                 for (int k = 0; k < s.words.size(); ++k) {
                     if (share(s.rest, s.words.at(k), green) > 0.2)
                         restWord = k;
                     if (share(s.late, s.words.at(k), green) > 0.2)
                         lateWord = k;
                 }
                 return expect(restWord >= 0 && lateWord > restWord, "highlighted word later", lateWord);
             } });
        add({ "Mirage glows", "mirage", halo(false, 0.15) });
        add({ "Underline: a line under the text", "underline", [](const Seen& s) {
                 // A row below the last line's glyphs that is red across most of the line.
                 double best = 0.0;
                 for (int y = s.text.bottom() - 30; y < s.text.bottom() + 20; ++y)
                     best = std::max(best, share(s.rest, QRect(s.text.left(), y, s.text.width(), 1), QColor(0xE6, 0x28, 0x28)));
                 return expect(best > 0.5, "red share of the best row", best);
             } });
        add({ "Bulky: left, dark pills, a big first word", "bulky", both(sitsLeft(), [](const Seen& s) {
                 const double ratio = double(darkRun(s.rest, s.words.at(0))) / std::max(1, darkRun(s.rest, s.words.at(1)));
                 const double pill = share(s.rest, s.words.at(1), QColor(8, 8, 8), 20);
                 return expect(ratio > 1.2 && pill > 0.3, "first pill over second", ratio);
             }) });
        add({ "Word outline: every other word filled, the rest hollow", "word-outline", [](const Seen& s) {
                 for (int k = 0; k < s.words.size(); ++k) {
                     const QRect cell = s.words.at(k).adjusted(12, 0, -12, 0);
                     const double white = share(s.rest, cell, QColor(255, 255, 255), 30);
                     const double hollow = share(s.rest, cell, kGrey, 12);
                     if (k % 2 == 0 ? white < 0.25 : (white > 0.2 || hollow < 0.5))
                         return QStringLiteral("word %1: white %2, grey %3").arg(k).arg(white).arg(hollow);
                 }
                 return QString();
             } });
        return t;
    }();
    return table;
}

} // namespace

class TestShippedTextPresets : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString grey_;

    QImage render(const TextStyle& style, TimeUs t) const
    {
        Clip text = fctest::boxed(clip(ClipType::Text, QStringLiteral("text"), 0, 2 * kSecond), kBox.x(), kBox.y(),
            kBox.width(), kBox.height());
        text.textContent = kText;
        text.textStyle = style;
        const Clip picture = fctest::boxed(clip(ClipType::Image, QStringLiteral("grey"), 0, 2 * kSecond, grey_), 0, 0,
            kWidth, kHeight);
        const Project p = project(kWidth, kHeight, { track(TrackType::Text, { text }), track(TrackType::Video, { picture }) });
        FrameCompositor compositor;
        compositor.project = &p;
        return compositor.compositeAt(t).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir_.isValid());
        grey_ = writeStill(dir_.filePath(QStringLiteral("grey.png")), QSize(kWidth, kHeight), kGrey);
        QVERIFY(!grey_.isEmpty());
        QVERIFY(GpuCompositor::isAvailable());
        // The shipped effects, as the program finds them beside itself: the text blur is one of them.
        reloadEffectCatalog({ QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath(QStringLiteral("effects")) });
        // and the fonts that come with it, in which the presets draw.
        QCOMPARE(registerBuiltinFonts(QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath(QStringLiteral("builtin-fonts"))), 7);
    }

    void everyPresetHasACase()
    {
        QStringList ids;
        for (const TextPreset& preset : textPresets())
            ids.append(preset.id);
        const QStringList missing = namedcases::unjudged(cases(), ids);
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
        Seen seen;
        seen.style = textStyleForPresetId(c.id);
        QVERIFY2(seen.style, qPrintable(c.id));
        seen.rest = render(*seen.style, kSecond);
        seen.start = render(*seen.style, 60000);
        seen.late = render(*seen.style, 8 * kSecond / 5);

        // Where the words are, from the rasterizer's own word pictures.
        Clip text;
        text.type = ClipType::Text;
        text.textContent = kText;
        text.textStyle = *seen.style;
        text.textStyle.animIn = {};
        text.textStyle.animOut = {};
        QMap<int, QRect> words;
        for (const TextSpanRaster& span : rasterizeTextSpans(text, kText, QRectF(kBox), 1.0, TextAnimUnit::Word, -1)) {
            if (span.index >= 0)
                words[span.index] = words.value(span.index).united(span.rect.toAlignedRect());
        }
        seen.words = words.values();
        QCOMPARE(seen.words.size(), 6);
        for (const QRect& word : seen.words)
            seen.text = seen.text.united(word);
        const QString fault = c.judge(seen);
        if (!fault.isEmpty() && qEnvironmentVariableIsSet("ORNIK_TEST_ARTIFACTS_DIR")) {
            const QString folder = qEnvironmentVariable("ORNIK_TEST_ARTIFACTS_DIR");
            QDir().mkpath(folder);
            seen.rest.save(QDir(folder).filePath(c.id + QStringLiteral(".png")));
        }
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

ORNIK_GL_TEST_MAIN(TestShippedTextPresets)
#include "tst_shippedtextpresets_gl.moc"
