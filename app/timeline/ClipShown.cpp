/*
 * Reads a clip's loosely typed map into a plain value through two small readers, one for text and
 * one for numbers.
 */
#include "timeline/ClipShown.h"

ClipShown ClipShown::of(const QVariantMap& clip)
{
    const auto text = [&](const char* key) { return clip.value(QLatin1String(key)).toString(); };
    // A missing or non-numeric entry reads as 0, just as missing text reads as an empty string.
    const auto number = [&](const char* key) { return clip.value(QLatin1String(key)).toDouble(); };
    ClipShown shown;
    shown.id = text("id");
    shown.name = text("name");
    shown.kind = text("kind");
    shown.path = text("path");
    shown.start = number("start");
    shown.duration = number("duration");
    shown.inPoint = number("inPoint");
    shown.outPoint = number("outPoint");
    shown.sourceDuration = number("sourceDuration");
    shown.fadeIn = number("fadeIn");
    shown.fadeOut = number("fadeOut");
    shown.filmstripPath = text("filmstripPath");
    shown.textContent = text("textContent");
    shown.linked = clip.value(QStringLiteral("linked")).toBool();
    // Only labels are kept, in order: an effect with label "Blur" and amount 3 is stored with
    // "Blur" alone.
    for (const QVariant& effect : clip.value(QStringLiteral("effects")).toList())
        shown.effects.append(QVariantMap{{QStringLiteral("label"), effect.toMap().value(QStringLiteral("label"))}});
    return shown;
}
