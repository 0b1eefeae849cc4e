/*
 * Turns text styles into QVariantMaps and applies patches, maps that hold just the keys to change,
 * to a style. Word highlight, accent and the two animations are nested maps, each read by its own
 * helper, and a key the patch lacks leaves its field alone. textStylePatchIsFinite only inspects a
 * patch and applyTextStylePatch does not call it, so a caller that wants bad numbers refused must
 * ask first. Applying a patch also decides whether the style still counts as its preset, by the
 * keys the patch holds.
 */
#include "controller/AppControllerStylesInternal.h"

#include "controller/AppControllerInternal.h"
#include "controller/StylePatchRead.h"

#include "model/JsonRead.h"
#include "model/ValueRange.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace ornik {

namespace {

// Upper limits in seconds for a patch's "duration" and "stagger"; `seconds` applies them before
// the change to microseconds.
constexpr double kMaxAnimationDurationSeconds = 10.0;
constexpr double kMaxAnimationStaggerSeconds = 2.0;

// Keys a patch may hold alone and still leave the style counted as its preset.
const QStringList& layoutOnlyKeys()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList keys{QStringLiteral("align"), QStringLiteral("valign"), QStringLiteral("wordWrap")};
    return keys;
}

// The group `key` of the patch ("wordHighlight", "accent", ...) as a map; false when absent. A value
// that does not convert to a map gives an empty map, which changes nothing.
bool groupOf(const QVariantMap& patch, const char* key, QVariantMap* group)
{
    // When the key is absent `group` keeps what an earlier call put there. Callers share one map
    // over several calls, so they may read it only after a true result.
    const QVariant* value = stylepatch::find(patch, key);
    if (!value)
        return false;
    *group = value->toMap();
    return true;
}

// Whether each of `keys` that `patch` holds reads as a finite number.
bool numbersFinite(const QVariantMap& patch, std::initializer_list<const char*> keys)
{
    return std::all_of(keys.begin(), keys.end(), [&patch](const char* key) {
        const QVariant* value = stylepatch::find(patch, key);
        return !value || std::isfinite(value->toDouble());
    });
}

// Covers the two numeric keys of a highlight; "enabled" and "color" are not numbers.
bool highlightPatchIsFinite(const QVariantMap& patch)
{
    return numbersFinite(patch, {"padding", "radius"});
}

// Seconds from the patch, clamped to [0, maxSeconds], stored as whole microseconds (truncated).
void seconds(const QVariantMap& patch, const char* key, TimeUs& fieldUs, double maxSeconds)
{
    // Needed because the last line always writes: without this return a patch that has no such key
    // would set the field to 0.
    if (!stylepatch::find(patch, key))
        return;
    // A "duration" of 12.5 with a limit of 10 becomes 10.0 and is stored as 10000000. If the
    // conversion gives nothing, the field becomes 0.
    double value = 0.0;
    stylepatch::number(patch, key, value, 0.0, maxSeconds);
    fieldUs = secondsToUs(value).value_or(0);
}

// Serves both the style's word highlight and the highlight inside its accent, so the two accept
// the same keys and ranges.
void applyTextHighlightPatch(TextHighlight* highlight, const QVariantMap& patch)
{
    using namespace stylepatch;
    boolean(patch, "enabled", highlight->enabled);
    color(patch, "color", highlight->color);
    number(patch, "padding", highlight->padding, 0.0, kMaxCanvasPixels);
    number(patch, "radius", highlight->radius, 0.0, kMaxCanvasPixels);
}

// Shared by the entry and exit animations. Times come in as seconds but are kept in microseconds,
// so they go through `seconds` and not through `number`.
void applyTextAnimationPatch(TextAnimation* animation, const QVariantMap& patch)
{
    using namespace stylepatch;
    enumeration(patch, "kind", animation->kind, textAnimKindFromString);
    seconds(patch, "duration", animation->durationUs, kMaxAnimationDurationSeconds);
    enumeration(patch, "ease", animation->ease, textEaseFromString);
    enumeration(patch, "unit", animation->unit, textAnimUnitFromString);
    seconds(patch, "stagger", animation->staggerUs, kMaxAnimationStaggerSeconds);
    enumeration(patch, "order", animation->order, textAnimOrderFromString);
}

void applyWordAccentPatch(WordAccent* accent, const QVariantMap& patch)
{
    using namespace stylepatch;
    enumeration(patch, "rule", accent->rule, wordAccentRuleFromString);
    integer(patch, "n", accent->n, 1, 16);
    integer(patch, "phase", accent->phase, 0, 16);
    boolean(patch, "colorEnabled", accent->colorEnabled);
    color(patch, "color", accent->color);
    // The lower limit keeps the scale above 0: a patch value of 0 is stored as 0.25, and one of 10
    // as 4.0.
    number(patch, "sizeScale", accent->sizeScale, 0.25, 4.0);
    boolean(patch, "outlineEnabled", accent->outlineEnabled);
    number(patch, "outlineWidth", accent->outlineWidth, 0.0, kMaxCanvasPixels);
    color(patch, "outlineColor", accent->outlineColor);
    // The accent's highlight is patched in place, so a nested map with only "radius" leaves its
    // colour, padding and enabled state as they were.
    QVariantMap group;
    if (groupOf(patch, "highlight", &group))
        applyTextHighlightPatch(&accent->highlight, group);
}

// Uses the same keys that applyWordAccentPatch reads, so a map made here can come back as a patch.
// A key renamed in one place must be renamed in the other.
QVariantMap wordAccentToMap(const WordAccent& accent)
{
    return {
        {QStringLiteral("rule"), wordAccentRuleToString(accent.rule)},
        {QStringLiteral("n"), accent.n},
        {QStringLiteral("phase"), accent.phase},
        {QStringLiteral("colorEnabled"), accent.colorEnabled},
        {QStringLiteral("color"), json::colorText(accent.color)},
        {QStringLiteral("sizeScale"), accent.sizeScale},
        {QStringLiteral("outlineEnabled"), accent.outlineEnabled},
        {QStringLiteral("outlineWidth"), accent.outlineWidth},
        {QStringLiteral("outlineColor"), json::colorText(accent.outlineColor)},
        {QStringLiteral("highlight"), textHighlightToMap(accent.highlight)},
    };
}

} // namespace

// The colour leaves as text, the form that the "color" key of a highlight patch is read from.
QVariantMap textHighlightToMap(const TextHighlight& highlight)
{
    return {
        {QStringLiteral("enabled"), highlight.enabled},
        {QStringLiteral("color"), json::colorText(highlight.color)},
        {QStringLiteral("padding"), highlight.padding},
        {QStringLiteral("radius"), highlight.radius},
    };
}

// The division is done in double, so 250000 microseconds leave as 0.25 seconds; an integer
// division would give 0. These are the units applyTextAnimationPatch expects back.
QVariantMap textAnimationToMap(const TextAnimation& animation)
{
    return {
        {QStringLiteral("kind"), textAnimKindToString(animation.kind)},
        {QStringLiteral("duration"), double(animation.durationUs) / double(kUsPerSecond)},
        {QStringLiteral("ease"), textEaseToString(animation.ease)},
        {QStringLiteral("unit"), textAnimUnitToString(animation.unit)},
        {QStringLiteral("stagger"), double(animation.staggerUs) / double(kUsPerSecond)},
        {QStringLiteral("order"), textAnimOrderToString(animation.order)},
    };
}

// Holds the whole style, nested groups included. "packId" goes out for the reader's information
// only: applyTextStylePatch does not read it, and a full map applied as a patch clears the pack,
// since it holds more than layout keys.
QVariantMap textStyleToMap(const TextStyle& style)
{
    return {
        {QStringLiteral("packId"), style.packId},
        {QStringLiteral("fontFamily"), style.fontFamily},
        {QStringLiteral("pixelSize"), style.pixelSize},
        {QStringLiteral("fontWeight"), style.fontWeight},
        {QStringLiteral("italic"), style.italic},
        {QStringLiteral("color"), json::colorText(style.color)},
        {QStringLiteral("align"), textAlignToString(style.align)},
        {QStringLiteral("valign"), textVAlignToString(style.valign)},
        {QStringLiteral("wordWrap"), style.wordWrap},
        {QStringLiteral("lineHeight"), style.lineHeight},
        {QStringLiteral("letterSpacing"), style.letterSpacing},
        {QStringLiteral("outlineWidth"), style.outlineWidth},
        {QStringLiteral("outlineColor"), json::colorText(style.outlineColor)},
        {QStringLiteral("shadowEnabled"), style.shadowEnabled},
        {QStringLiteral("shadowOffsetX"), style.shadowOffsetX},
        {QStringLiteral("shadowOffsetY"), style.shadowOffsetY},
        {QStringLiteral("shadowBlur"), style.shadowBlur},
        {QStringLiteral("shadowOpacity"), style.shadowOpacity},
        {QStringLiteral("shadowColor"), json::colorText(style.shadowColor)},
        {QStringLiteral("glowEnabled"), style.glowEnabled},
        {QStringLiteral("glowColor"), json::colorText(style.glowColor)},
        {QStringLiteral("glowRadius"), style.glowRadius},
        {QStringLiteral("glowOpacity"), style.glowOpacity},
        {QStringLiteral("boxEnabled"), style.boxEnabled},
        {QStringLiteral("boxColor"), json::colorText(style.boxColor)},
        {QStringLiteral("boxPadding"), style.boxPadding},
        {QStringLiteral("boxRadius"), style.boxRadius},
        {QStringLiteral("wordHighlight"), textHighlightToMap(style.wordHighlight)},
        {QStringLiteral("underlineEnabled"), style.underlineEnabled},
        {QStringLiteral("underlineColor"), json::colorText(style.underlineColor)},
        {QStringLiteral("underlineWidth"), style.underlineWidth},
        {QStringLiteral("underlineOffset"), style.underlineOffset},
        {QStringLiteral("accent"), wordAccentToMap(style.accent)},
        {QStringLiteral("animIn"), textAnimationToMap(style.animIn)},
        {QStringLiteral("animOut"), textAnimationToMap(style.animOut)},
    };
}

// Checks the distances, that is the fields applyTextStylePatch bounds by kMaxCanvasPixels, at the
// top level and inside "wordHighlight", "accent" and the accent's own "highlight". It stops at the
// first value that is not finite and changes nothing.
bool textStylePatchIsFinite(const QVariantMap& patch)
{
    if (!numbersFinite(patch, {"letterSpacing", "outlineWidth", "shadowOffsetX", "shadowOffsetY", "shadowBlur",
                               "glowRadius", "boxPadding", "boxRadius", "underlineWidth", "underlineOffset"}))
        return false;
    QVariantMap group;
    if (groupOf(patch, "wordHighlight", &group) && !highlightPatchIsFinite(group))
        return false;
    if (groupOf(patch, "accent", &group)) {
        if (!numbersFinite(group, {"outlineWidth"}))
            return false;
        // A second map, because this highlight lies one level deeper and is read out of `group`,
        // which holds the accent here.
        QVariantMap highlight;
        if (groupOf(group, "highlight", &highlight) && !highlightPatchIsFinite(highlight))
            return false;
    }
    return true;
}

// Distances (spacing, widths, offsets, blur, padding, radii) stay within kMaxCanvasPixels either way.
void applyTextStylePatch(TextStyle& style, const QVariantMap& patch)
{
    using namespace stylepatch;
    text(patch, "fontFamily", style.fontFamily);
    // Sizes run from 8 to 800 pixels and weights from 100 to 900, so a style never gets a size of
    // 0 from a patch.
    integer(patch, "pixelSize", style.pixelSize, 8, 800);
    integer(patch, "fontWeight", style.fontWeight, 100, 900);
    boolean(patch, "italic", style.italic);
    color(patch, "color", style.color);
    enumeration(patch, "align", style.align, textAlignFromString);
    enumeration(patch, "valign", style.valign, textVAlignFromString);
    boolean(patch, "wordWrap", style.wordWrap);
    number(patch, "lineHeight", style.lineHeight, 0.5, 4.0);
    // Spacing and offsets may be negative, to tighten the letters or to shift left or up; widths,
    // blur, padding and radii start at 0.
    number(patch, "letterSpacing", style.letterSpacing, -kMaxCanvasPixels, kMaxCanvasPixels);
    number(patch, "outlineWidth", style.outlineWidth, 0.0, kMaxCanvasPixels);
    color(patch, "outlineColor", style.outlineColor);
    boolean(patch, "shadowEnabled", style.shadowEnabled);
    number(patch, "shadowOffsetX", style.shadowOffsetX, -kMaxCanvasPixels, kMaxCanvasPixels);
    number(patch, "shadowOffsetY", style.shadowOffsetY, -kMaxCanvasPixels, kMaxCanvasPixels);
    number(patch, "shadowBlur", style.shadowBlur, 0.0, kMaxCanvasPixels);
    number(patch, "shadowOpacity", style.shadowOpacity, 0.0, 1.0);
    color(patch, "shadowColor", style.shadowColor);
    boolean(patch, "glowEnabled", style.glowEnabled);
    color(patch, "glowColor", style.glowColor);
    number(patch, "glowRadius", style.glowRadius, 0.0, kMaxCanvasPixels);
    number(patch, "glowOpacity", style.glowOpacity, 0.0, 1.0);
    boolean(patch, "boxEnabled", style.boxEnabled);
    color(patch, "boxColor", style.boxColor);
    number(patch, "boxPadding", style.boxPadding, 0.0, kMaxCanvasPixels);
    number(patch, "boxRadius", style.boxRadius, 0.0, kMaxCanvasPixels);
    boolean(patch, "underlineEnabled", style.underlineEnabled);
    color(patch, "underlineColor", style.underlineColor);
    number(patch, "underlineWidth", style.underlineWidth, 0.0, kMaxCanvasPixels);
    number(patch, "underlineOffset", style.underlineOffset, -kMaxCanvasPixels, kMaxCanvasPixels);

    // Each group is merged into its present value, not put in its place: {"animIn": {"duration":
    // 1}} changes the length of the entry animation and keeps its kind, ease and order.
    QVariantMap group;
    if (groupOf(patch, "wordHighlight", &group))
        applyTextHighlightPatch(&style.wordHighlight, group);
    if (groupOf(patch, "accent", &group))
        applyWordAccentPatch(&style.accent, group);
    if (groupOf(patch, "animIn", &group))
        applyTextAnimationPatch(&style.animIn, group);
    if (groupOf(patch, "animOut", &group))
        applyTextAnimationPatch(&style.animOut, group);

    const QStringList& layoutKeys = layoutOnlyKeys();
    // Looks at the keys alone, not at whether a value changed. {"align"} keeps the pack, while
    // {"align", "color"} clears it even if the colour is the one already set. An empty patch
    // passes all_of and keeps the pack.
    const bool layoutOnly = std::all_of(patch.keyBegin(), patch.keyEnd(),
                                        [&layoutKeys](const QString& key) { return layoutKeys.contains(key); });
    if (!layoutOnly)
        style.packId.clear();
}

} // namespace ornik
