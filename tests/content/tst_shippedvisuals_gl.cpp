// Every shipped effect and transition on Mesa's software GL, at 160 x 90: each effect (GPU or FFmpeg
// kind) changes a detailed test frame through the renderer's own effect path; each transition gives its
// first picture at progress 0, its second at 1, and something other than a crossfade halfway.
#include "addons/EffectCatalog.h"
#include "addons/FilterTextGuard.h"
#include "addons/TransitionCatalog.h"
#include "model/Effect.h"
#include "model/Transition.h"
#include "render/EffectProcessor.h"
#include "render/GpuEffectExecutor.h"

#include "GlTestMain.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace ornik;

namespace {

// ORNIK_CONTENT_SOURCE_DIR must expand to a string literal, since QStringLiteral accepts nothing
// else; its "effects" and "transitions" folders are read in initTestCase.
const QString kContent = QStringLiteral(ORNIK_CONTENT_SOURCE_DIR);
constexpr int kWidth = 160;
constexpr int kHeight = 90;

// Bars of colour under a fine checker and a diagonal gradient: detail for blurs, colour for grades,
// bright and dark parts for thresholds.
QImage testFrame(int variant)
{
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Seven vertical bars whose three bits switch red, green and blue. Variant 3 moves the
            // colours on by 9 % 7 = 2 bars: at x = 100 the bar is 4 (blue) for variant 0 and 6
            // (green and blue) for variant 3.
            const int bar = (x * 7 / kWidth + variant * 3) % 7;
            const int r = (bar & 1) ? 230 : 30;
            const int g = (bar & 2) ? 210 : 40;
            const int b = (bar & 4) ? 220 : 50;
            const bool check = ((x / 4) + (y / 4) + variant) % 2 == 0;
            // The gradient gives -30 to 29 and the checker adds or takes 25, so shade spans about
            // -55 to 54. That carries 30 below 0 and 230 above 255, hence the clamping.
            const int shade = (x + y) * 60 / (kWidth + kHeight) - 30 + (check ? 25 : -25);
            image.setPixelColor(x, y,
                QColor(std::clamp(r + shade, 0, 255), std::clamp(g + shade, 0, 255), std::clamp(b + shade, 0, 255)));
        }
    }
    return image;
}

// Mean and largest absolute difference over the colour channels, in 8-bit steps.
struct Difference
{
    // The defaults are the worst possible result, so pictures that can't be compared fail an "at
    // most" check.
    double mean = 255.0;
    int largest = 255;
};

Difference difference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
    // Two null images have equal sizes, so the null test is needed as well; without it the mean
    // would divide by zero.
    if (x.size() != y.size() || x.isNull())
        return {};
    double sum = 0.0;
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 4; ++i) {
            // Alpha, the fourth byte, is skipped, which is why the mean divides by 3 channels and
            // not 4.
            if (i % 4 == 3)
                continue;
            const int step = std::abs(int(p[i]) - int(q[i]));
            sum += step;
            largest = std::max(largest, step);
        }
    }
    return {sum / (double(x.width()) * x.height() * 3.0), largest};
}

// The reference for a plain half-way mix, rounding halves up: 30 and 41 give 36. Both pictures
// must have the same size, as rows and bytes are read from `b` by the measures of `a`. Writing
// through scanLine detaches `out`, so the caller's `a` stays as it was.
QImage crossfade(const QImage& a, const QImage& b)
{
    QImage out = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage other = b.convertToFormat(QImage::Format_RGBA8888);
    for (int row = 0; row < out.height(); ++row) {
        uchar* p = out.scanLine(row);
        const uchar* q = other.constScanLine(row);
        for (int i = 0; i < out.width() * 4; ++i)
            p[i] = uchar((int(p[i]) + int(q[i]) + 1) / 2);
    }
    return out;
}

} // namespace

// Both tests take one row per catalogue entry, so a newly added package is covered without a
// change here. The rows are built after initTestCase has filled the catalogues.
class TestShippedVisuals : public QObject
{
    Q_OBJECT

    // Every output of the run, labelled, for a contact sheet written at the end when the test command
    // names an artefact folder (ORNIK_TEST_ARTIFACTS_DIR).
    QList<QPair<QString, QImage>> sheet_;

private slots:
    void initTestCase()
    {
        QVERIFY(GpuEffectExecutor::ensureContext());
        reloadEffectCatalog({QDir(kContent).filePath(QStringLiteral("effects"))});
        reloadTransitionCatalog({QDir(kContent).filePath(QStringLiteral("transitions"))});
        // The row count of the tests follows the catalogues, so a short load would only mean fewer
        // rows; these minimums turn it into a failure.
        QVERIFY(effectCatalog().size() >= 20);
        QVERIFY(transitionCatalog().size() >= 12);
    }

    void cleanupTestCase()
    {
        const QString folder = qEnvironmentVariable("ORNIK_TEST_ARTIFACTS_DIR");
        if (folder.isEmpty() || sheet_.isEmpty())
            return;
        constexpr int kColumns = 6;
        constexpr int kLabel = 14;
        // Rounds up so that a part-filled last row gets its space: 13 pictures make (13 + 5) / 6 =
        // 3 rows.
        const int rows = int((sheet_.size() + kColumns - 1) / kColumns);
        QImage page(kColumns * kWidth, rows * (kHeight + kLabel), QImage::Format_RGB32);
        page.fill(Qt::black);
        QPainter painter(&page);
        painter.setPen(Qt::white);
        for (qsizetype i = 0; i < sheet_.size(); ++i) {
            // Cells fill from left to right, then down: picture 8 goes to column 2 of row 1, at
            // (320, 104), with its label in the 14 pixels below it.
            const QPoint corner(int(i % kColumns) * kWidth, int(i / kColumns) * (kHeight + kLabel));
            painter.drawImage(corner, sheet_.at(i).second);
            painter.drawText(QRect(corner + QPoint(2, kHeight), QSize(kWidth - 4, kLabel)), Qt::AlignLeft,
                             sheet_.at(i).first);
        }
        painter.end();
        QDir().mkpath(folder);
        QVERIFY(page.save(QDir(folder).filePath(QStringLiteral("shipped-visuals.png"))));
    }

    void effectsChangeTheFrame_data()
    {
        QTest::addColumn<QString>("id");
        for (const EffectPresetEntry& entry : effectCatalog())
            QTest::newRow(qPrintable(entry.id)) << entry.id;
    }

    // Through the renderer's effect path at 0.25 s, with the package's defaults.
    void effectsChangeTheFrame()
    {
        QFETCH(QString, id);
        const EffectPresetEntry* entry = effectDefForId(id);
        QVERIFY(entry);
        Effect effect;
        effect.name = entry->displayName;
        effect.catalogId = id;
        if (!entry->isGpu) {
            // The FFmpeg kind stays inside the allow-list.
            const QString text = buildFilterGraphForEffect(effect, entry);
            QString name;
            QString reason;
            QVERIFY2(FilterTextGuard::isProjectFilterText(text, &name, &reason), qPrintable(text + QStringLiteral(": ") + reason));
        }
        const QImage input = testFrame(0);
        const QImage output = EffectProcessor::applyEffects(input, {effect}, 250000, {});
        // Must come before the difference is taken: a wrong size would count as a change of 255
        // and pass the check below.
        QCOMPARE(output.size(), input.size());
        // Added before the check, so an effect that changes too little still appears on the sheet.
        sheet_.append({id, output});
        const double change = difference(input, output).mean;
        // The mean is over the whole frame, so an effect confined to 5% of the pixels has to move
        // them by more than 40 steps on average.
        QVERIFY2(change > 2.0, qPrintable(QStringLiteral("mean difference %1").arg(change)));
    }

    void transitionsRunFromFirstToSecond_data()
    {
        QTest::addColumn<QString>("id");
        for (const TransitionPresetEntry& entry : transitionCatalog())
            QTest::newRow(qPrintable(entry.id)) << entry.id;
    }

    void transitionsRunFromFirstToSecond()
    {
        QFETCH(QString, id);
        const TransitionPresetEntry* entry = transitionDefForId(id);
        QVERIFY(entry);
        QVERIFY(entry->gpuDefinition.valid);
        Transition transition;
        transition.kind = id;
        const QMap<QString, QVariant> params = resolvedTransitionParameters(transition, *entry);
        const QImage from = testFrame(0);
        const QImage to = testFrame(3);
        const GpuEffectExecutor& gpu = GpuEffectExecutor::instance();
        // Runs the transition at one progress with its time argument held at 0. A failed run
        // becomes a null image, which the start check reports by name and which the end check sees
        // as 255, far over its limit.
        const auto at = [&](double progress) {
            bool ok = false;
            const QImage picture = gpu.apply(id, entry->gpuDefinition, {from, to}, params, 0, progress, &ok);
            return ok ? picture : QImage();
        };
        const QImage start = at(0.0);
        QVERIFY2(!start.isNull(), "the pipeline did not run");
        // The largest difference is used here, not the mean, so even one pixel that is 3 steps off
        // fails; 2 steps are allowed for rounding.
        const int offStart = difference(start, from).largest;
        QVERIFY2(offStart <= 2, qPrintable(QString::number(offStart)));
        const int offEnd = difference(at(1.0), to).largest;
        QVERIFY2(offEnd <= 2, qPrintable(QString::number(offEnd)));
        const QImage middle = at(0.5);
        sheet_.append({id + QStringLiteral(" 0.5"), middle});
        // A transition that merely dissolves would land close to 0 here, whatever its name.
        const double fromCrossfade = difference(middle, crossfade(from, to)).mean;
        QVERIFY2(fromCrossfade > 4.0, qPrintable(QStringLiteral("mean difference %1").arg(fromCrossfade)));
    }
};

// Because the Q_OBJECT class is declared in a source file, its generated .moc has to be included
// after the class.
ORNIK_GL_TEST_MAIN(TestShippedVisuals)
#include "tst_shippedvisuals_gl.moc"
