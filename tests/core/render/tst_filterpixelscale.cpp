/*
 * Checks effectAtRenderScale(), which returns an effect with its pixel lengths adapted to a
 * smaller render. One table feeds filters given by name, with their options before and after; the
 * other writes an add-on manifest to a temporary folder, loads it into the effect catalog and
 * checks the one parameter its template uses. Each _data function fills the rows that the test of
 * the same name fetches one at a time, so a new case is a new row.
 */
#include "render/FilterPixelScale.h"

#include "addons/EffectCatalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace ornik;

namespace {

// Leaves catalogId unset, so the name alone says which filter it is; the template test adds the id
// itself.
Effect filter(const QString& name, const QVariantMap& parameters)
{
    Effect effect;
    effect.name = name;
    effect.parameters = parameters;
    return effect;
}

} // namespace

// A filter's lengths in pixels follow the render scale within what the filter accepts; other options,
// other filters and lengths that are no plain number stay as written.
class TestFilterPixelScale : public QObject
{
    Q_OBJECT

private slots:
    void lengthsFollowTheScale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("parameters");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QVariantMap>("expected");

        // 13 * 0.5 = 6.5 goes to 7 and 9 * 0.5 = 4.5 to 5, the nearest odd numbers, and the amount
        // stays.
        QTest::newRow("unsharp halved to the nearest odd size")
            << "unsharp" << QVariantMap { { "luma_msize_x", 13 }, { "luma_msize_y", 9 }, { "luma_amount", 2.0 } }
            << 0.5 << QVariantMap { { "luma_msize_x", 7 }, { "luma_msize_y", 5 }, { "luma_amount", 2.0 } };
        // 5 * 0.3 = 1.5 is below the least size, 3, so the amount shrinks by the same ratio: 1.5 *
        // 1.5 / 3 = 0.75. The short names work alike: 9 * 0.25 = 2.25 is held at 3, and 1.0 * 2.25
        // / 3 = 0.75.
        QTest::newRow("unsharp held at 3 sharpens less")
            << "unsharp" << QVariantMap { { "luma_msize_x", 5 }, { "luma_msize_y", 5 }, { "luma_amount", 1.5 } }
            << 0.3 << QVariantMap { { "luma_msize_x", 3 }, { "luma_msize_y", 3 }, { "luma_amount", 0.75 } };
        QTest::newRow("unsharp short names")
            << "unsharp" << QVariantMap { { "lx", 9 }, { "ly", 9 }, { "la", 1.0 } } << 0.25
            << QVariantMap { { "lx", 3 }, { "ly", 3 }, { "la", 0.75 } };
        QTest::newRow("gblur sigma") << "gblur" << QVariantMap { { "sigma", 8.0 }, { "steps", 2 } } << 0.25
                                     << QVariantMap { { "sigma", 2.0 }, { "steps", 2 } };
        QTest::newRow("smartblur radius kept above its least")
            << "smartblur" << QVariantMap { { "luma_radius", 0.2 }, { "luma_strength", 1.0 } } << 0.25
            << QVariantMap { { "luma_radius", 0.1 }, { "luma_strength", 1.0 } };
        QTest::newRow("avgblur at least one pixel") << "avgblur" << QVariantMap { { "sizeX", 3 } } << 0.25
                                                     << QVariantMap { { "sizeX", 1 } };
        // A number given as text is scaled, 6 to 3. The expression is left alone, as its w and h
        // already shrink with the picture.
        QTest::newRow("boxblur number and expression")
            << "boxblur" << QVariantMap { { "luma_radius", QStringLiteral("6") }, { "chroma_radius", "min(w,h)/10" } }
            << 0.5 << QVariantMap { { "luma_radius", 3.0 }, { "chroma_radius", "min(w,h)/10" } };
        QTest::newRow("other filter") << "eq" << QVariantMap { { "brightness", 0.4 } } << 0.25
                                      << QVariantMap { { "brightness", 0.4 } };
        QTest::newRow("whole scale") << "gblur" << QVariantMap { { "sigma", 8.0 } } << 1.0
                                     << QVariantMap { { "sigma", 8.0 } };
        QTest::newRow("zero scale") << "gblur" << QVariantMap { { "sigma", 8.0 } } << 0.0
                                    << QVariantMap { { "sigma", 8.0 } };
        // NaN fails each ordered comparison, so a test such as scale <= 0 would let it through; it
        // too must leave the sigma as it was.
        QTest::newRow("NaN scale") << "gblur" << QVariantMap { { "sigma", 8.0 } }
                                   << std::numeric_limits<double>::quiet_NaN() << QVariantMap { { "sigma", 8.0 } };
    }

    // An add-on's filter-graph template: a parameter that fills a length option whole follows the scale.
    void templateLengthsFollowTheScale_data()
    {
        QTest::addColumn<QString>("graphTemplate");
        QTest::addColumn<double>("expected"); // the parameter "r" (4 as set) at scale 0.5

        QTest::newRow("gblur sigma") << "gblur=sigma={{r}}:steps=2" << 2.0;
        QTest::newRow("avgblur size, spaced") << "avgblur=sizeX = {{r}}" << 2.0;
        // 4 * 0.5 = 2 is held at the least odd size, 3.
        QTest::newRow("unsharp matrix held odd") << "unsharp=lx={{r}}:ly={{r}}" << 3.0;
        // Where the template computes with the parameter, gives it without an option name or uses
        // it as an angle, 4 stays 4.
        QTest::newRow("in an expression") << "boxblur=luma_radius={{r}}*2" << 4.0;
        QTest::newRow("by position") << "gblur={{r}}" << 4.0;
        QTest::newRow("not a length") << "hue=h={{r}}" << 4.0;
    }

    void templateLengthsFollowTheScale()
    {
        QFETCH(QString, graphTemplate);
        QFETCH(double, expected);
        QTemporaryDir dir;
        // QFile does not create folders, so the package folder comes first.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("graph")));
        QFile manifest(dir.filePath(QStringLiteral("graph/effect.json")));
        QVERIFY(manifest.open(QIODevice::WriteOnly));
        // The default of 1 differs from the 4 set below, so a result of 2 can come from the set
        // value alone.
        manifest.write(QStringLiteral(R"({"id": "graph", "backend": "libav", "graphTemplate": "%1",
            "parameters": [{"identifier": "r", "minValue": 0, "maxValue": 40, "defaultValue": 1}]})")
                           .arg(graphTemplate)
                           .toUtf8());
        // Closing flushes the manifest before the catalog reads it from disk. Each row reuses the
        // id "graph", so the reload must replace the former row's definition.
        manifest.close();
        reloadEffectCatalog({ dir.path() });
        QVERIFY(effectDefForId(QStringLiteral("graph")));

        Effect effect = filter(QStringLiteral("graph"), { { "r", 4.0 } });
        effect.catalogId = QStringLiteral("graph");
        QCOMPARE(effectAtRenderScale(effect, 0.5).parameters.value(QStringLiteral("r")).toDouble(), expected);
        QCOMPARE(effectAtRenderScale(effect, 1.0).parameters.value(QStringLiteral("r")).toDouble(), 4.0);
    }

    void lengthsFollowTheScale()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, parameters);
        QFETCH(double, scale);
        QFETCH(QVariantMap, expected);
        const Effect scaled = effectAtRenderScale(filter(name, parameters), scale);
        QCOMPARE(scaled.name, name);
        // Both key lists are sorted, so this also catches an option the scaling added, which the
        // loop over the expected keys would not see.
        QCOMPARE(scaled.parameters.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // Text equality covers expressions; the numeric check lets 7 and 7.0, or two values a
            // rounding error apart, count as equal.
            const QVariant value = scaled.parameters.value(it.key());
            QVERIFY2(value.toString() == it.value().toString()
                    || qAbs(value.toDouble() - it.value().toDouble()) < 1e-9,
                qPrintable(it.key() + QStringLiteral(": ") + value.toString()));
        }
    }
};

QTEST_GUILESS_MAIN(TestFilterPixelScale)
#include "tst_filterpixelscale.moc"
