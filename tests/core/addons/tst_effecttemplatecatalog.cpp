/*
 * Checks how template.json files become the process-wide effect template catalog: which templates,
 * tracks and layers are dropped, which defaults and limits apply, and how entries are ordered and
 * grouped. Layers refer to effects by id, so initTestCase() first fills the effect catalog with
 * one known effect, "glow", and any other id counts as unknown. Each reload replaces the whole
 * catalog, so the tests read the entries of one load before they start the next.
 */
#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"

#include "addons/CatalogTestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;

namespace {

using Categories = QList<QPair<QString, QString>>;

// The smallest layer the catalog accepts, provided the id is in the effect catalog.
QJsonObject layer(const QString& effectId)
{
    return QJsonObject { { "effectId", effectId } };
}

} // namespace

class TestEffectTemplateCatalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void droppedTemplates();
    void tracks();
    void duplicatesAndOrder();
    void values();
    void categories();

private:
    QString writeTemplate(const QString& relativeDir, const QByteArray& json);
    QString writeTemplate(const QString& relativeDir, const QJsonObject& manifest);
    const EffectTemplateEntry* only(const QString& relativeDir, const QByteArray& json);

    // Lives as long as the test object, unlike dir_, because the effect catalog is loaded from it
    // once for all tests.
    QTemporaryDir effects_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestEffectTemplateCatalog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(effects_.isValid());
    QVERIFY(test::writeJson(effects_.filePath("glow"), "effect.json",
        QJsonObject { { "backend", "compositor" }, { "id", "glow" } }));
    reloadEffectCatalog({ effects_.path() });
    // If "glow" were not known, every template below would lose its layers and the later failures
    // would point at the wrong place.
    QVERIFY(effectDefForId("glow"));
}

void TestEffectTemplateCatalog::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

QString TestEffectTemplateCatalog::writeTemplate(const QString& relativeDir, const QByteArray& json)
{
    const QString path = dir_->filePath(relativeDir);
    // Stops the run at once, since a template that was never written would look just like one the
    // catalog dropped.
    if (!test::writeFile(QDir(path).filePath("template.json"), json))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestEffectTemplateCatalog::writeTemplate(const QString& relativeDir, const QJsonObject& manifest)
{
    return writeTemplate(relativeDir, QJsonDocument(manifest).toJson(QJsonDocument::Compact));
}

// The catalog of a search folder holding only this template; null when it was dropped.
const EffectTemplateEntry* TestEffectTemplateCatalog::only(const QString& relativeDir, const QByteArray& json)
{
    // Each call gets a search folder of its own: "plain" is written to
    // single-plain/plain/template.json. Templates from earlier calls in the same test are
    // therefore not loaded again.
    writeTemplate("single-" + relativeDir + "/" + relativeDir, json);
    reloadEffectTemplateCatalog({ dir_->filePath("single-" + relativeDir) });
    const QList<EffectTemplateEntry>& catalog = effectTemplateCatalog();
    // The pointer leads into the global catalog, so callers finish with it before they call this
    // again.
    return catalog.size() == 1 ? &catalog.first() : nullptr;
}

void TestEffectTemplateCatalog::droppedTemplates()
{
    // Its only layer names an effect that is not loaded, so nothing is left to apply.
    const QString unknown = writeTemplate("p/unknown", QJsonObject { { "id", "u" }, { "layers", QJsonArray { layer("nope") } } });
    // The top-level layer is valid but does not save the template: once there are tracks, only
    // their layers count, and the single track is refused for its empty role.
    const QString badTrack = writeTemplate("p/track",
        QJsonObject { { "id", "t" }, { "tracks", QJsonArray { QJsonObject { { "role", "" } } } },
            { "layers", QJsonArray { layer("glow") } } });
    // The folder names fix the order of the log lines below: "track", "unknown", "zarray",
    // "zempty", "znoid". The order of writing plays no part.
    const QString array = writeTemplate("p/zarray", QByteArray("[]"));
    const QString empty = writeTemplate("p/zempty", QByteArray());
    const QString noId = writeTemplate("p/znoid", QJsonObject { { "layers", QJsonArray { layer("glow") } } });

    test::LogCapture log;
    reloadEffectTemplateCatalog({ dir_->filePath("p") });
    QVERIFY(effectTemplateCatalog().isEmpty());
    // The first two templates give two lines each, one for the part that was skipped and one for
    // the template that had nothing left. The last three fail before their layers are looked at.
    QCOMPARE(log.lines(),
        QStringList({
            QStringLiteral("warning: EffectTemplateCatalog: skip invalid track in %1").arg(badTrack),
            QStringLiteral("warning: EffectTemplateCatalog: skip %1: no valid layers remain after validation").arg(badTrack),
            QStringLiteral("warning: EffectTemplateCatalog: skip layer in %1 (unknown effect)").arg(unknown),
            QStringLiteral("warning: EffectTemplateCatalog: skip %1: no valid layers remain after validation").arg(unknown),
            QStringLiteral("warning: EffectTemplateCatalog: skip %1: invalid JSON: no error occurred").arg(array),
            QStringLiteral("warning: EffectTemplateCatalog: skip %1: empty template.json").arg(empty),
            QStringLiteral("warning: EffectTemplateCatalog: skip %1: template.json missing id").arg(noId),
        }));
}

void TestEffectTemplateCatalog::tracks()
{
    // Mixes valid parts with an unknown effect, a number among the layers and a string among the
    // tracks, so that one load shows what is dropped and what stays.
    const QString path = writeTemplate("p/cut",
        QJsonObject { { "id", "cut" },
            { "tracks",
                QJsonArray { QJsonObject { { "role", "foreground" }, { "opacity", 0.5 },
                                 { "layers", QJsonArray { layer("glow"), layer("nope"), 3 } },
                                 { "speedPulse", QJsonObject { { "peak", 2 } } } },
                    QJsonObject { { "role", "background" } }, "not a track" } },
            { "layers", QJsonArray { layer("glow"), layer("nope") } } });

    test::LogCapture log;
    reloadEffectTemplateCatalog({ dir_->filePath("p") });
    // Only the unknown effect inside the track is reported. The number 3 and the string "not a
    // track" are dropped in silence, and the top-level "nope" is never reached.
    QCOMPARE(log.lines(),
        QStringList { QStringLiteral("warning: EffectTemplateCatalog: skip layer in %1 track 'foreground' (unknown effect)")
                          .arg(path) });
    const EffectTemplateEntry* entry = effectTemplateForId("cut");
    QVERIFY(entry);
    QVERIFY(entry->layers.isEmpty()); // top-level layers are not read when there are tracks
    // A track without layers is kept as long as it has a role; here the other track supplies the
    // valid layer.
    QCOMPARE(entry->tracks.size(), 2);
    const EffectTemplateTrack& foreground = entry->tracks.at(0);
    QCOMPARE(foreground.role, QStringLiteral("foreground"));
    QCOMPARE(foreground.opacity, 0.5);
    QCOMPARE(foreground.layers.size(), 1);
    QCOMPARE(foreground.layers.first().effectId, QStringLiteral("glow"));
    // Giving a speedPulse object with a peak is enough to turn it on; there is no separate switch
    // in the manifest.
    QVERIFY(foreground.speedPulse.enabled);
    QCOMPARE(foreground.speedPulse.peak, 2.0);
    const EffectTemplateTrack& background = entry->tracks.at(1);
    QCOMPARE(background.role, QStringLiteral("background"));
    QVERIFY(background.layers.isEmpty());
    QCOMPARE(background.opacity, 1.0);
    QVERIFY(!background.speedPulse.enabled);
    QCOMPARE(entry->packageDir, path);
}

void TestEffectTemplateCatalog::duplicatesAndOrder()
{
    // A default QJsonValue is null, so leaving out the argument leaves the key out of the
    // manifest.
    const auto manifest = [](const QString& id, const QString& name, const QJsonValue& order = {}) {
        QJsonObject object { { "id", id }, { "displayName", name }, { "layers", QJsonArray { layer("glow") } } };
        if (!order.isNull())
            object.insert("order", order);
        return object;
    };
    // Written before "one/a" but visited after it, so this is the "hype" that gets ignored.
    writeTemplate("one/b", manifest("hype", "one/b"));
    writeTemplate("one/a", manifest("hype", "one/a"));
    // An order of 2.5 is not whole and counts as 0; otherwise this entry would come after "alpha"
    // and "hype".
    writeTemplate("one/z", manifest("Zed", "one/z", 2.5));
    writeTemplate("one/y", manifest("alpha", "one/y"));
    writeTemplate("one/x", manifest("late", "one/x", 4));
    // The -1 has no effect in the first load, because "alpha" was already taken from the earlier
    // search folder.
    writeTemplate("two/a", manifest("alpha", "two/a", -1));

    test::LogCapture log;
    reloadEffectTemplateCatalog({ dir_->filePath("one"), dir_->filePath("two") });
    QStringList names;
    for (const EffectTemplateEntry& entry : effectTemplateCatalog())
        names.append(entry.displayName);
    // The display names show which folder won. The three entries of order 0 are sorted by id with
    // case: "Zed", "alpha", "hype". Sorting by display name would have put "one/a" first. The
    // entry of order 4 is last.
    QCOMPARE(names, QStringList({ "one/z", "one/y", "one/a", "one/x" }));
    QCOMPARE(log.lines(),
        QStringList({
            QStringLiteral("debug: EffectTemplateCatalog: duplicate id 'hype' in %1 (ignored)").arg(dir_->filePath("one/b")),
            QStringLiteral("debug: EffectTemplateCatalog: duplicate id 'alpha' in %1 (ignored)").arg(dir_->filePath("two/a")),
        }));
    // Lookup by id is case-sensitive too.
    QVERIFY(!effectTemplateForId("HYPE"));

    // With the first folder gone its ids disappear, and the copy of "alpha" that was ignored
    // before is now the one loaded.
    reloadEffectTemplateCatalog({ dir_->filePath("two") });
    QVERIFY(!effectTemplateForId("hype"));
    QCOMPARE(effectTemplateForId("alpha")->displayName, QStringLiteral("two/a"));
}

void TestEffectTemplateCatalog::values()
{
    // Only the required keys are given, so the checks that follow list the defaults.
    const EffectTemplateEntry* plain = only("plain", R"({"id": "plain", "layers": [{"effectId": "glow"}]})");
    QVERIFY(plain);
    QCOMPARE(plain->displayName, QStringLiteral("plain"));
    QCOMPARE(plain->category, QStringLiteral("rhythm"));
    QCOMPARE(plain->sync, QStringLiteral("onset"));
    QVERIFY(!plain->requiresSegmentation);
    QVERIFY(!plain->speedPulse.enabled);
    // The numbers are filled in even though the pulse is off.
    QCOMPARE(plain->speedPulse.rest, 1.0);
    QCOMPARE(plain->speedPulse.peak, 0.4);
    QCOMPARE(plain->speedPulse.decayMs, 600);
    QCOMPARE(plain->clones.count, 0);
    QCOMPARE(plain->thumbnailPath, QString());
    QCOMPARE(plain->layers.first().pulse.enabled, false);

    // Tries odd but readable values: a string where a bool belongs, an empty sync, a partial
    // speedPulse, and pulses with and without a param.
    const EffectTemplateEntry* full = only("full", R"({"id": "full", "category": "Look & Feel", "sync": "",
        "requiresSegmentation": "true", "speedPulse": {"peak": 2}, "order": 3,
        "clones": {"count": 3, "opacity": ["x"], "scale": [0.5, 1]},
        "layers": [
            {"effectId": "glow", "params": {"amount": 2, "mode": "soft", "on": true},
             "pulse": {"param": "amount", "peak": 3}},
            {"effectId": "glow", "pulse": {"rest": 0.2, "peak": 0.9}},
            {"effectId": "glow", "pulse": {"param": "", "peak": 0.9}}
        ]})");
    QVERIFY(full);
    // The whole run " & " becomes one underscore.
    QCOMPARE(full->category, QStringLiteral("look_feel"));
    // This category has no label of its own, so the label is the id with its first letter raised.
    QCOMPARE(effectTemplateCategoryLabel(full->category), QStringLiteral("Look_feel"));
    QCOMPARE(full->order, 3);
    // An empty sync is kept as given; "onset" is used only when the key is missing.
    QCOMPARE(full->sync, QString());
    // The string "true" is not a JSON bool and reads as false.
    QVERIFY(!full->requiresSegmentation);
    QVERIFY(full->speedPulse.enabled);
    QCOMPARE(full->speedPulse.rest, 1.0);
    QCOMPARE(full->speedPulse.peak, 2.0);
    QCOMPARE(full->speedPulse.decayMs, 600);
    QCOMPARE(full->clones.count, 3);
    // An entry that is not a number becomes 0 and keeps its place in the list.
    QCOMPARE(full->clones.opacity, QList<double> { 0.0 });
    QCOMPARE(full->clones.scale, QList<double>({ 0.5, 1.0 }));
    QCOMPARE(full->layers.size(), 3);
    const EffectTemplateLayer& first = full->layers.at(0);
    QCOMPARE(first.params.value("amount"), QVariant(2.0));
    QCOMPARE(first.params.value("mode"), QVariant(QStringLiteral("soft")));
    QCOMPARE(first.params.value("on"), QVariant(true));
    QVERIFY(first.pulse.enabled);
    QCOMPARE(first.pulse.param, QStringLiteral("amount"));
    // A layer pulse rests at 0 and decays in 100 ms by default, where the speed pulse above has 1
    // and 600.
    QCOMPARE(first.pulse.rest, 0.0);
    QCOMPARE(first.pulse.peak, 3.0);
    QCOMPARE(first.pulse.decayMs, 100);
    // A pulse needs a param to act on. The second layer has none and the third an empty one, so
    // both stay off although they give a peak.
    QVERIFY(!full->layers.at(1).pulse.enabled);
    QVERIFY(!full->layers.at(2).pulse.enabled);

    // Has to exist before only() loads the template, in the very folder that only() will use for
    // "thumb".
    QVERIFY(test::writeFile(dir_->filePath("single-thumb/thumb/thumbnail.png"), "png"));
    const EffectTemplateEntry* thumb = only("thumb", R"({"id": "thumb", "category": "!!", "layers": [{"effectId": "glow"}]})");
    QVERIFY(thumb);
    QCOMPARE(thumb->thumbnailPath, dir_->filePath("single-thumb/thumb/thumbnail.png"));
    // Nothing usable is left of "!!", which gives "misc" and not the "rhythm" of a missing
    // category.
    QCOMPARE(thumb->category, QStringLiteral("misc"));
    QCOMPARE(effectTemplateCategoryLabel("misc"), QStringLiteral("Misc"));
    // Some ids have a fixed label, so the label cannot be worked out from the id.
    QCOMPARE(effectTemplateCategoryLabel("rhythm"), QStringLiteral("Hype"));
    QCOMPARE(effectTemplateCategoryLabel(QString()), QStringLiteral("Other"));

    // Clones within what an apply can make: no more than eight, each opaque at most and at most four
    // times the clip's size.
    const EffectTemplateEntry* many = only("many", R"({"id": "many", "layers": [{"effectId": "glow"}],
        "clones": {"count": 2147483647, "opacity": [1e308, -1e308, 0.5], "scale": [1e308, -0.0, -1e308, 2]}})");
    QVERIFY(many);
    QCOMPARE(many->clones.count, 8);
    // Each value is limited by itself, with length and order kept: 1e308 becomes 1, -1e308 becomes
    // 0, and 0.5 is in range and stays.
    QCOMPARE(many->clones.opacity, QList<double>({ 1.0, 0.0, 0.5 }));
    // The lower limit is 0. An input of -0.0 passes whichever sign it keeps, since the two zeros
    // compare equal.
    QCOMPARE(many->clones.scale, QList<double>({ 4.0, 0.0, 0.0, 2.0 }));
    // A negative count becomes 0 and does not cost the template its place.
    QCOMPARE(only("none", R"({"id": "none", "layers": [{"effectId": "glow"}], "clones": {"count": -5}})")->clones.count, 0);
}

void TestEffectTemplateCatalog::categories()
{
    writeTemplate("p/a", QJsonObject { { "id", "a" }, { "order", 1 }, { "layers", QJsonArray { layer("glow") } } });
    writeTemplate("p/b", QJsonObject { { "id", "b" }, { "order", 2 }, { "category", "look" }, { "layers", QJsonArray { layer("glow") } } });
    writeTemplate("p/c", QJsonObject { { "id", "c" }, { "order", 3 }, { "layers", QJsonArray { layer("glow") } } });
    reloadEffectTemplateCatalog({ dir_->filePath("p") });
    // Each category appears once, at the place of its first template: "a" and "c" share the
    // default, and "look" follows although it comes first in the alphabet.
    QCOMPARE(effectTemplateCategories(), Categories({ { "rhythm", "Hype" }, { "look", "Dreamy" } }));
}

// Catalogs and JSON need no GUI, so a core application will do.
QTEST_GUILESS_MAIN(TestEffectTemplateCatalog)
#include "tst_effecttemplatecatalog.moc"
