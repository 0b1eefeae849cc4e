#pragma once

#include "model/TextStyle.h"

#include <QList>
#include <QString>

namespace ornik {

// A built-in text style with its id (what a style's packId refers to) and the label shown to the user.
struct TextPreset
{
    QString id;
    QString label;
    TextStyle style; // packId stays empty; applying a preset is what sets it
};

// The 19 built-in presets in their fixed order. Built on the first call (thread-safe), never changed
// afterwards, alive until program exit; safe to read from any thread.
const QList<TextPreset>& textPresets();

// Style of the first preset whose id equals `id` exactly (case-sensitive), or null. The pointer stays
// valid for the life of the program; callers copy the style. Allocates nothing.
const TextStyle* textStyleForPresetId(const QString& id);

} // namespace ornik
