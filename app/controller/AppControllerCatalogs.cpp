#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

QVariantList AppController::effectCatalog() const
{
    return {};
}

QVariantList AppController::effectCategories() const
{
    return {};
}

QVariantList AppController::audioEffectCatalog() const
{
    return {};
}

QVariantList AppController::audioEffectCategories() const
{
    return {};
}

QVariantList AppController::effectTemplateCatalog() const
{
    return {};
}

QVariantList AppController::effectTemplateCategories() const
{
    return {};
}

QVariantList AppController::transitionKinds() const
{
    return {};
}

QVariantList AppController::transitionCategories() const
{
    return {};
}

QVariantList AppController::fontCatalog() const
{
    return {};
}

QVariantList AppController::fontCategories() const
{
    return {};
}

QVariantList AppController::builtinStickers() const
{
    return {};
}

QVariantList AppController::builtinStickerCategories() const
{
    return {};
}

QVariantList AppController::builtinShapes() const
{
    return {};
}

QVariantList AppController::builtinShapeCategories() const
{
    return {};
}

QVariantList AppController::emojiCatalog() const
{
    return {};
}

QStringList AppController::emojiGroups() const
{
    return {};
}

QString AppController::emojiFontFamily() const
{
    return {};
}
