// The content that comes with the program, read the way the program reads it: this test runs from the
// program's own folder (where the build places the content beside the executable), with a fresh home
// folder and none of the catalogs' environment variables, through the default search paths and the
// controller's catalogue views.
#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"
#include "addons/BuiltinFonts.h"
#include "addons/EmojiCatalog.h"
#include "addons/FontCatalog.h"
#include "addons/StickerCatalog.h"
#include "addons/TransitionCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "controller/AppController.h"
#include "model/TextPreset.h"

#include "app/ControllerFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;

namespace {

const char* const kVariables[] = {"ORNIK_EFFECTS_DIR", "ORNIK_TRANSITIONS_DIR", "ORNIK_TEMPLATES_DIR",
    "ORNIK_AUDIO_EFFECTS_DIR", "ORNIK_FONTS_DIR", "ORNIK_STICKERS_DIR", "ORNIK_EMOJI_FONT_DIR", "XDG_DATA_HOME",
    "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};

// Every category id of the rows, in first-seen order.
QStringList categoriesOf(const QVariantList& rows)
{
    QStringList ids;
    for (const QVariant& row : rows) {
        const QString category = row.toMap().value(QStringLiteral("category")).toString();
        if (!ids.contains(category))
            ids << category;
    }
    return ids;
}

} // namespace

class TestShippedCatalogs : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    ControllerFixture fixture;
    std::unique_ptr<AppController> c;
    QString programDir;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        for (const char* name : kVariables)
            qunsetenv(name);
        qputenv("HOME", QFile::encodeName(home.path()));
        QStandardPaths::setTestModeEnabled(true);
        programDir = QCoreApplication::applicationDirPath();
        QVERIFY(QFileInfo::exists(QDir(programDir).filePath(QStringLiteral("ornik"))));
        c = fixture.make();
    }

    void cleanupTestCase() { c.reset(); }

    // Every package comes from the program's folder, one sub-folder per kind.
    void packagesComeFromTheProgramFolder()
    {
        const auto inside = [&](const QString& path, const char* kind) {
            return QDir::cleanPath(path).startsWith(QDir(programDir).filePath(QLatin1String(kind)) + QLatin1Char('/'));
        };
        for (const EffectPresetEntry& entry : effectCatalog())
            QVERIFY2(inside(entry.gpuDefinition.packageDir, "effects"), qPrintable(entry.gpuDefinition.packageDir));
        for (const TransitionPresetEntry& entry : transitionCatalog())
            QVERIFY2(inside(entry.gpuDefinition.packageDir, "transitions"), qPrintable(entry.id));
        for (const EffectTemplateEntry& entry : effectTemplateCatalog())
            QVERIFY2(inside(entry.packageDir, "effect-templates"), qPrintable(entry.id));
        for (const AudioEffectEntry& entry : audioEffectCatalog())
            QVERIFY2(inside(entry.packageDir, "audio-effects"), qPrintable(entry.id));
        for (const StickerPack& pack : stickerPacks())
            QVERIFY2(inside(pack.packageDir, "stickers"), qPrintable(pack.packageDir));
    }

    void theControllerListsTheShippedCounts()
    {
        const QVariantList transitions = c->transitionKinds();
        QCOMPARE(transitions.size(), 16);
        QCOMPARE(categoriesOf(transitions),
                 QStringList({"basic", "geometric", "liquid", "glitch", "cinematic"}));
        QCOMPARE(c->transitionCategories().size(), 5);

        const QVariantList effects = c->effectCatalog();
        QCOMPARE(effects.size(), 22);
        int gpu = 0;
        for (const EffectPresetEntry& entry : effectCatalog())
            gpu += entry.isGpu ? 1 : 0;
        QCOMPARE(gpu, 18);
        QSet<QString> effectCategories;
        for (const QVariant& row : effects)
            effectCategories.insert(row.toMap().value(QStringLiteral("category")).toString());
        QCOMPARE(effectCategories, QSet<QString>({"glitch", "retro", "dreamy", "impact"}));

        QCOMPARE(c->effectTemplateCatalog().size(), 6);
        QCOMPARE(effectTemplateCategories().size(), 5);

        QCOMPARE(audioEffectCatalog().size(), 26);
        QStringList processors;
        for (const AudioEffectEntry& entry : audioEffectCatalog())
            processors << entry.processor;
        processors.sort();
        QCOMPARE(processors, audiofxProcessorIds());
        QCOMPARE(audioEffectCategories().size(), 4);

        QCOMPARE(c->builtinStickers().size(), 30);
        QCOMPARE(c->builtinStickerCategories().size(), 6);
    }

    // The fonts of the presets come with the program beside the font catalog, which stays empty on a
    // fresh installation: the font picker then lists the font database, where they are.
    void theBuiltinFontsAreRegistered()
    {
        QCOMPARE(fontCatalog().size(), 0);
        QCOMPARE(registerBuiltinFonts(), 7);
        QCOMPARE(registerBuiltinFonts(), 7);
        const QStringList families = QFontDatabase::families();
        QVERIFY(families.contains(QStringLiteral("Bebas Neue")));
        QVERIFY(families.contains(QStringLiteral("League Spartan")));
        QVERIFY(families.contains(QStringLiteral("Kaushan Script")));
        QCOMPARE(c->fontCatalog().size(), 0);
    }

    void everyPresetDrawsInItsFamily_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("drawnIn"); // where the system has no font of the preset's family
        QTest::addColumn<int>("weight");
        const auto row = [](const char* id, const char* family, int weight) {
            QTest::newRow(id) << QString::fromLatin1(id) << QString::fromLatin1(family) << weight;
        };
        row("title", "League Spartan", 800);
        row("subtitle", "Inter", 500);
        row("lower-third", "League Spartan", 700);
        row("quote", "DejaVu Serif", 500);
        row("handwritten", "Kaushan Script", 400);
        row("impact", "Bebas Neue", 700);
        row("neon", "Bebas Neue", 400);
        row("punchline", "Bebas Neue", 700);
        row("one-word-color", "League Spartan", 800);
        row("word-background", "Inter", 800);
        row("sentence-background", "League Spartan", 800);
        row("karaoke-pop", "League Spartan", 900);
        row("karaoke-highlight", "Inter", 800);
        row("mirage", "League Spartan", 800);
        row("underline", "League Spartan", 900);
        row("bulky", "League Spartan", 900);
        row("word-outline", "League Spartan", 900);
    }

    // A preset's family that is shipped draws in it at the preset's weight; one that is neither shipped
    // nor on the system draws in the shipped family of its character (a brush script for a brush script), or,
    // for a serif, in a serif.
    void everyPresetDrawsInItsFamily()
    {
        QFETCH(QString, id);
        QFETCH(QString, drawnIn);
        QFETCH(int, weight);
        QCOMPARE(registerBuiltinFonts(), 7);
        const TextStyle* style = textStyleForPresetId(id);
        QVERIFY(style);
        const bool onTheSystem = QFontDatabase::hasFamily(style->fontFamily);
        const QFontInfo info(fontForStyle(*style, 64));
        QCOMPARE(info.family(), onTheSystem ? style->fontFamily : drawnIn);
        QCOMPARE(info.weight(), weight);
        QCOMPARE(info.pixelSize(), 64);
    }

    // The emoji pack is the colour bitmap font: the picker lists every group, an emoji clip gets a picture.
    void theEmojiFontDrawsEmoji()
    {
        QCOMPARE(c->emojiFontFamily(), QStringLiteral("Noto Color Emoji"));
        QCOMPARE(c->emojiGroups().size(), 9);
        QVERIFY(c->emojiCatalog().size() > 1800);
        const QString path = emojiImagePath(QStringLiteral("\U0001F600"));
        QVERIFY(path.startsWith(home.path()));
        const QImage picture(path);
        QCOMPARE(picture.size(), QSize(160, 160));
        const QColor centre = picture.pixelColor(80, 80);
        QVERIFY(centre.alpha() > 200);
        QVERIFY(centre.red() > 150 && centre.blue() < 120); // the yellow face, in colour
    }

private:
    static QStringList audiofxProcessorIds()
    {
        return {"autopan", "bandlimit", "bitcrush", "bitcrush_log", "chorus", "compressor", "crystalizer", "darklord",
                "deesser", "echo", "eq3", "flanger", "gate", "leveler", "limiter", "megaphone", "muffled", "phaser",
                "pitch", "stereowiden", "tape", "tremolo", "underwater", "vibrato", "vinyl", "walkie"};
    }
};

QTEST_MAIN(TestShippedCatalogs)
#include "tst_shippedcatalogs.moc"
