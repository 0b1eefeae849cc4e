/*
 * Turns the built-in catalogs of effects, templates, transitions, fonts, stickers, shapes and
 * emoji into QVariant lists. The catalog getters walk their catalog in order and build one map per
 * entry, while the category getters mostly pass through categoryRows. The string keys are the
 * contract with whoever reads the rows, so renaming one breaks readers without a compile error. No
 * controller state is read, and the rows are built anew on each call.
 */
#include "controller/AppController.h"

#include "controller/AppControllerCatalogsInternal.h"

#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"
#include "addons/EmojiCatalog.h"
#include "addons/FontCatalog.h"
#include "addons/StickerCatalog.h"
#include "addons/TransitionCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "model/ShapeCatalog.h"

#include <QSet>

namespace ornik {

// Shared by video effects, audio effects and transitions, so parameters have the same row shape in
// all three. Rows keep the order of the specs, and an entry without parameters gives an empty
// list.
QVariantList paramRows(const QList<EffectParamSpec>& specs)
{
    QVariantList rows;
    rows.reserve(specs.size());
    for (const EffectParamSpec& spec : specs) {
        rows.append(QVariantMap{
            {QStringLiteral("key"), spec.key},
            {QStringLiteral("label"), spec.label},
            {QStringLiteral("min"), spec.minValue},
            {QStringLiteral("max"), spec.maxValue},
            {QStringLiteral("default"), spec.defaultValue},
            {QStringLiteral("isBoolean"), spec.isBool},
        });
    }
    return rows;
}

// Builds an id-to-label lookup, so that fontCatalog need not search the categories for each font.
// If an id occurs twice, the later label replaces the earlier.
QHash<QString, QString> fontCategoryLabels(const QList<std::pair<QString, QString>>& categories)
{
    QHash<QString, QString> labels;
    for (const auto& [id, label] : categories)
        labels.insert(id, label);
    return labels;
}

// Collects one thumbnail per distinct effect, in order of first use: the entry's own layers first,
// then those of its tracks. Layers A, B, A and a track with B, C give the pictures of A, B and C.
QStringList effectTemplateThumbnails(const EffectTemplateEntry& entry)
{
    QStringList thumbnails;
    QSet<QString> seen;
    const auto visit = [&](const QList<EffectTemplateLayer>& layers) {
        for (const EffectTemplateLayer& layer : layers) {
            // Duplicates are recognised by effect id, not by path, so two effects that share a
            // picture both add it.
            if (layer.effectId.isEmpty() || seen.contains(layer.effectId))
                continue;
            // An id the catalog does not know gives a null pointer; such a layer is passed over,
            // as is an effect without a picture.
            const EffectPresetEntry* effect = effectDefForId(layer.effectId);
            if (!effect || effect->thumbnailPath.isEmpty())
                continue;
            seen.insert(layer.effectId);
            thumbnails.append(effect->thumbnailPath);
        }
    };
    visit(entry.layers);
    for (const EffectTemplateTrack& track : entry.tracks)
        visit(track.layers);
    return thumbnails;
}

} // namespace ornik

using namespace ornik;

QVariantList AppController::effectCatalog() const
{
    QVariantList rows;
    // The ornik:: prefix is required: inside this method the plain name finds the member itself,
    // not the catalog function. The other getters that share a name with their catalog function
    // qualify it for the same reason.
    for (const EffectPresetEntry& entry : ornik::effectCatalog()) {
        // "label" and "displayName" carry the same text, so a reader may use either key. The audio
        // effect and template rows do likewise.
        rows.append(QVariantMap{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("label"), entry.displayName},
            {QStringLiteral("displayName"), entry.displayName},
            {QStringLiteral("category"), entry.category},
            {QStringLiteral("categoryLabel"), effectCategoryLabel(entry.category)},
            {QStringLiteral("compositorOnly"), entry.compositorOnly},
            {QStringLiteral("thumbnailPath"), entry.thumbnailPath},
            {QStringLiteral("params"), paramRows(entry.params)},
        });
    }
    return rows;
}

QVariantList AppController::effectCategories() const
{
    return categoryRows(ornik::effectCategories());
}

QVariantList AppController::audioEffectCatalog() const
{
    QVariantList rows;
    for (const AudioEffectEntry& entry : ornik::audioEffectCatalog()) {
        // The entry calls its list "parameters", but the row uses the key "params", so readers can
        // treat audio and video effects alike.
        rows.append(QVariantMap{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("label"), entry.displayName},
            {QStringLiteral("displayName"), entry.displayName},
            {QStringLiteral("category"), entry.category},
            {QStringLiteral("categoryLabel"), audioEffectCategoryLabel(entry.category)},
            {QStringLiteral("icon"), entry.icon},
            {QStringLiteral("thumbnailPath"), entry.thumbnailPath},
            {QStringLiteral("params"), paramRows(entry.parameters)},
        });
    }
    return rows;
}

QVariantList AppController::audioEffectCategories() const
{
    return categoryRows(ornik::audioEffectCategories());
}

QVariantList AppController::effectTemplateCatalog() const
{
    QVariantList rows;
    for (const EffectTemplateEntry& entry : ornik::effectTemplateCatalog()) {
        // Also supplies "effectCount" below, which is thus the number of distinct effects with a
        // picture, not of layers: three layers that use one effect count as 1.
        const QStringList thumbnails = effectTemplateThumbnails(entry);
        // Holds only the entry's direct layers, repeats included. Layers inside tracks appear in
        // the thumbnails but not here.
        QVariantList layers;
        for (const EffectTemplateLayer& layer : entry.layers)
            layers.append(QVariantMap{{QStringLiteral("effectId"), layer.effectId}});
        rows.append(QVariantMap{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("label"), entry.displayName},
            {QStringLiteral("displayName"), entry.displayName},
            {QStringLiteral("category"), entry.category},
            {QStringLiteral("categoryLabel"), effectTemplateCategoryLabel(entry.category)},
            {QStringLiteral("sync"), entry.sync},
            {QStringLiteral("thumbnailPath"), entry.thumbnailPath},
            {QStringLiteral("effectThumbnails"), thumbnails},
            {QStringLiteral("effectCount"), qint64(thumbnails.size())},
            {QStringLiteral("requiresSegmentation"), entry.requiresSegmentation},
            {QStringLiteral("layers"), layers},
        });
    }
    return rows;
}

QVariantList AppController::effectTemplateCategories() const
{
    return categoryRows(ornik::effectTemplateCategories());
}

QVariantList AppController::transitionKinds() const
{
    QVariantList rows;
    for (const TransitionPresetEntry& entry : transitionCatalog()) {
        // The id is stored under "kind" here, unlike the other catalogs with an id, which use
        // "id".
        rows.append(QVariantMap{
            {QStringLiteral("kind"), entry.id},
            {QStringLiteral("label"), entry.displayName},
            {QStringLiteral("category"), entry.category},
            {QStringLiteral("previewStripPath"), entry.previewStripPath},
            {QStringLiteral("previewFrames"), entry.previewFrames},
            {QStringLiteral("params"), paramRows(entry.params)},
        });
    }
    return rows;
}

QVariantList AppController::transitionCategories() const
{
    return categoryRows(ornik::transitionCategories());
}

QVariantList AppController::fontCatalog() const
{
    // The leading :: skips the member functions of the same name. Together with the
    // using-directive above, it finds functions declared globally or in ornik.
    const QHash<QString, QString> labels = fontCategoryLabels(::fontCategories());
    QVariantList rows;
    for (const FontFamilyEntry& entry : ::fontCatalog()) {
        // Copied one by one because a QVariantList holds QVariants, not ints.
        QVariantList weights;
        for (int weight : entry.weights())
            weights.append(weight);
        // A category missing from the lookup shows its raw id as the label, so no font is left
        // with an empty one.
        rows.append(QVariantMap{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("family"), entry.family},
            {QStringLiteral("qtFamily"), entry.qtFamily},
            {QStringLiteral("category"), entry.category},
            {QStringLiteral("categoryLabel"), labels.value(entry.category, entry.category)},
            {QStringLiteral("weights"), weights},
            {QStringLiteral("hasItalic"), entry.hasItalic()},
        });
    }
    return rows;
}

QVariantList AppController::fontCategories() const
{
    return categoryRows(::fontCategories());
}

// Rows carry the category id only; its label has to come from builtinStickerCategories.
QVariantList AppController::builtinStickers() const
{
    QVariantList rows;
    for (const StickerEntry& entry : stickers()) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("label"), entry.label},
            {QStringLiteral("category"), entry.category},
            {QStringLiteral("path"), entry.path},
        });
    }
    return rows;
}

QVariantList AppController::builtinStickerCategories() const
{
    return categoryRows(stickerCategories());
}

QVariantList AppController::builtinShapes() const
{
    QVariantList rows;
    for (const ShapeCatalogEntry& entry : shapeCatalog()) {
        // Of the entry's style only the kind is passed on, as text. A caller that needs the rest
        // of the style has to go back to the catalog with the id.
        rows.append(QVariantMap{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("label"), entry.label},
            {QStringLiteral("category"), entry.category},
            {QStringLiteral("kind"), shapeKindToString(entry.style.kind)},
        });
    }
    return rows;
}

QVariantList AppController::builtinShapeCategories() const
{
    return categoryRows(shapeCategories());
}

// These rows have no id: the "emoji" text itself is what tells entries apart, and "group" takes
// the place of a category.
QVariantList AppController::emojiCatalog() const
{
    QVariantList rows;
    for (const EmojiEntry& entry : ornik::emojiCatalog()) {
        rows.append(QVariantMap{
            {QStringLiteral("emoji"), entry.emoji},
            {QStringLiteral("glyphs"), entry.glyphs},
            {QStringLiteral("name"), entry.name},
            {QStringLiteral("group"), entry.group},
            {QStringLiteral("keywords"), entry.keywords},
        });
    }
    return rows;
}

// Returns plain names and not category rows, unlike the category getters above.
QStringList AppController::emojiGroups() const
{
    return ornik::emojiGroups();
}

QString AppController::emojiFontFamily() const
{
    // Without ornik:: this would call itself without end.
    return ornik::emojiFontFamily();
}
