/*
 * Converts a text style to a JSON object and back. Writing puts the fields under fixed keys, with
 * highlights and the accent as nested objects and the two animations flattened into prefixed keys.
 * Reading starts from a default-constructed style and replaces it field by field, mostly passing
 * the present value as the fallback, while enumerations take theirs from the from-text functions.
 * The two directions share no list of keys, so a key that is added or renamed must change in both.
 */
#include "model/JsonRead.h"
#include "model/ProjectJsonInternal.h"

#include <algorithm>

namespace ornik::detail {

namespace {

using json::colorText;
using L1 = QLatin1StringView;

// Enumerations read through their from-text function: a non-string gives the empty text, so the fallback.
template <typename E>
E enumValue(const QJsonObject& o, L1 key, E (*fromString)(const QString&))
{
    // An absent key takes the same path as a non-string. The result never depends on what the
    // field held before.
    return fromString(o.value(key).toString());
}

// Fills anim from six flat keys of o that begin with prefix: with "animIn" the kind comes from
// "animInKind" and the stagger from "animInStaggerUs". The prefix must be the one given to
// writeAnimation.
void readAnimation(const QJsonObject& o, const char* prefix, TextAnimation& anim)
{
    const QString p = QString::fromLatin1(prefix);
    const auto key = [&](const char* name) { return (p + QLatin1String(name)).toLatin1(); };
    // The key texts stay in named byte arrays because a QLatin1StringView only points at
    // characters and owns none. The arrays must outlive the views made from them below.
    const QByteArray kind = key("Kind"), duration = key("DurationUs"), ease = key("Ease"), unit = key("Unit"),
                     stagger = key("StaggerUs"), order = key("Order");
    // An absent kind sets None even if anim held another kind, whereas the two times pass the
    // value already in anim as their fallback. For a fresh TextAnimation the enumeration fallbacks
    // equal the field defaults.
    anim.kind = enumValue(o, L1(kind), textAnimKindFromString);
    anim.durationUs = json::wholeTime(o, L1(duration), anim.durationUs);
    anim.ease = enumValue(o, L1(ease), textEaseFromString);
    anim.unit = enumValue(o, L1(unit), textAnimUnitFromString);
    anim.staggerUs = json::wholeTime(o, L1(stagger), anim.staggerUs);
    anim.order = enumValue(o, L1(order), textAnimOrderFromString);
}

// Adds the six keys straight to o instead of nesting an object, so two animations can share o only
// under different prefixes.
void writeAnimation(QJsonObject& o, const char* prefix, const TextAnimation& anim)
{
    const QString p = QString::fromLatin1(prefix);
    o.insert(p + QLatin1String("Kind"), textAnimKindToString(anim.kind));
    // The cast picks one QJsonValue constructor. Where std::int64_t is long, a type other than
    // qint64, the call would otherwise be ambiguous.
    o.insert(p + QLatin1String("DurationUs"), qint64(anim.durationUs));
    o.insert(p + QLatin1String("Ease"), textEaseToString(anim.ease));
    o.insert(p + QLatin1String("Unit"), textAnimUnitToString(anim.unit));
    o.insert(p + QLatin1String("StaggerUs"), qint64(anim.staggerUs));
    o.insert(p + QLatin1String("Order"), textAnimOrderToString(anim.order));
}

} // namespace

// The same four keys serve the pill behind every word and the pill of an accented word;
// textStyleToJson calls this for both.
QJsonObject textHighlightToJson(const TextHighlight& h)
{
    return QJsonObject{{QStringLiteral("enabled"), h.enabled},
                       {QStringLiteral("color"), colorText(h.color)},
                       {QStringLiteral("padding"), h.padding},
                       {QStringLiteral("radius"), h.radius}};
}

// Works on a copy of base and offers base's own value as the fallback for each key, so an object
// holding only "radius" is meant to change the radius alone.
TextHighlight textHighlightFromJson(const QJsonObject& o, const TextHighlight& base)
{
    if (o.isEmpty())
        return base;
    TextHighlight h = base;
    h.enabled = json::boolean(o, L1("enabled"), base.enabled);
    h.color = json::color(o, L1("color"), base.color);
    h.padding = json::number(o, L1("padding"), base.padding);
    h.radius = json::number(o, L1("radius"), base.radius);
    return h;
}

// Writes every field, defaults included, so a saved style does not depend on the defaults in
// TextStyle staying as they are.
QJsonObject textStyleToJson(const TextStyle& s)
{
    const WordAccent& a = s.accent;
    // The accent is its own object because its "color", "outlineWidth" and "outlineColor" keys
    // also exist in the style and would collide on one level.
    const QJsonObject accent{{QStringLiteral("rule"), wordAccentRuleToString(a.rule)},
                             {QStringLiteral("n"), a.n},
                             {QStringLiteral("phase"), a.phase},
                             {QStringLiteral("colorEnabled"), a.colorEnabled},
                             {QStringLiteral("color"), colorText(a.color)},
                             {QStringLiteral("sizeScale"), a.sizeScale},
                             {QStringLiteral("outlineEnabled"), a.outlineEnabled},
                             {QStringLiteral("outlineWidth"), a.outlineWidth},
                             {QStringLiteral("outlineColor"), colorText(a.outlineColor)},
                             {QStringLiteral("highlight"), textHighlightToJson(a.highlight)}};
    // The weight goes out only as the number "fontWeight"; the "bold" key that the reader also
    // accepts is not written.
    QJsonObject o{{QStringLiteral("packId"), s.packId},
                  {QStringLiteral("fontFamily"), s.fontFamily},
                  {QStringLiteral("pixelSize"), s.pixelSize},
                  {QStringLiteral("fontWeight"), s.fontWeight},
                  {QStringLiteral("italic"), s.italic},
                  {QStringLiteral("color"), colorText(s.color)},
                  {QStringLiteral("align"), textAlignToString(s.align)},
                  {QStringLiteral("valign"), textVAlignToString(s.valign)},
                  {QStringLiteral("wordWrap"), s.wordWrap},
                  {QStringLiteral("lineHeight"), s.lineHeight},
                  {QStringLiteral("letterSpacing"), s.letterSpacing},
                  {QStringLiteral("outlineWidth"), s.outlineWidth},
                  {QStringLiteral("outlineColor"), colorText(s.outlineColor)},
                  {QStringLiteral("shadowEnabled"), s.shadowEnabled},
                  {QStringLiteral("shadowOffsetX"), s.shadowOffsetX},
                  {QStringLiteral("shadowOffsetY"), s.shadowOffsetY},
                  {QStringLiteral("shadowBlur"), s.shadowBlur},
                  {QStringLiteral("shadowOpacity"), s.shadowOpacity},
                  {QStringLiteral("shadowColor"), colorText(s.shadowColor)},
                  {QStringLiteral("glowEnabled"), s.glowEnabled},
                  {QStringLiteral("glowColor"), colorText(s.glowColor)},
                  {QStringLiteral("glowRadius"), s.glowRadius},
                  {QStringLiteral("glowOpacity"), s.glowOpacity},
                  {QStringLiteral("boxEnabled"), s.boxEnabled},
                  {QStringLiteral("boxColor"), colorText(s.boxColor)},
                  {QStringLiteral("boxPadding"), s.boxPadding},
                  {QStringLiteral("boxRadius"), s.boxRadius},
                  {QStringLiteral("wordHighlight"), textHighlightToJson(s.wordHighlight)},
                  {QStringLiteral("underlineEnabled"), s.underlineEnabled},
                  {QStringLiteral("underlineColor"), colorText(s.underlineColor)},
                  {QStringLiteral("underlineWidth"), s.underlineWidth},
                  {QStringLiteral("underlineOffset"), s.underlineOffset},
                  {QStringLiteral("accent"), accent}};
    // These keys land beside the style's own, kept apart by prefix: "animInKind" and
    // "animOutKind".
    writeAnimation(o, "animIn", s.animIn);
    writeAnimation(o, "animOut", s.animOut);
    return o;
}

// Nearly every fallback is the value s already holds, so the defaults live in the TextStyle
// initialisers and a changed default there also changes how a style lacking that key is read.
TextStyle textStyleFromJson(const QJsonObject& o)
{
    TextStyle s;
    if (o.isEmpty())
        return s;
    s.packId = json::string(o, L1("packId"), s.packId);
    s.fontFamily = json::string(o, L1("fontFamily"), s.fontFamily);
    s.pixelSize = json::integer(o, L1("pixelSize"), s.pixelSize);
    // A numeric weight wins over "bold" and is clamped, so 950 becomes 900 and 50 becomes 100.
    // Without "fontWeight", a false "bold" gives 400 and a true or absent one gives 700, the same
    // as the field's default.
    if (o.contains(L1("fontWeight")))
        s.fontWeight = std::clamp(json::integer(o, L1("fontWeight"), 700), 100, 900);
    else
        s.fontWeight = json::boolean(o, L1("bold"), true) ? 700 : 400;
    s.italic = json::boolean(o, L1("italic"), s.italic);
    s.color = json::color(o, L1("color"), s.color);
    s.align = enumValue(o, L1("align"), textAlignFromString);
    s.valign = enumValue(o, L1("valign"), textVAlignFromString);
    s.wordWrap = json::boolean(o, L1("wordWrap"), s.wordWrap);
    s.lineHeight = json::number(o, L1("lineHeight"), s.lineHeight);
    s.letterSpacing = json::number(o, L1("letterSpacing"), s.letterSpacing);
    s.outlineWidth = json::number(o, L1("outlineWidth"), s.outlineWidth);
    s.outlineColor = json::color(o, L1("outlineColor"), s.outlineColor);
    s.shadowEnabled = json::boolean(o, L1("shadowEnabled"), s.shadowEnabled);
    s.shadowOffsetX = json::number(o, L1("shadowOffsetX"), s.shadowOffsetX);
    s.shadowOffsetY = json::number(o, L1("shadowOffsetY"), s.shadowOffsetY);
    s.shadowBlur = json::number(o, L1("shadowBlur"), s.shadowBlur);
    s.shadowOpacity = json::number(o, L1("shadowOpacity"), s.shadowOpacity);
    s.shadowColor = json::color(o, L1("shadowColor"), s.shadowColor);
    s.glowEnabled = json::boolean(o, L1("glowEnabled"), s.glowEnabled);
    s.glowColor = json::color(o, L1("glowColor"), s.glowColor);
    s.glowRadius = json::number(o, L1("glowRadius"), s.glowRadius);
    s.glowOpacity = json::number(o, L1("glowOpacity"), s.glowOpacity);
    s.boxEnabled = json::boolean(o, L1("boxEnabled"), s.boxEnabled);
    s.boxColor = json::color(o, L1("boxColor"), s.boxColor);
    s.boxPadding = json::number(o, L1("boxPadding"), s.boxPadding);
    s.boxRadius = json::number(o, L1("boxRadius"), s.boxRadius);
    // The fallback is a fresh TextHighlight, which is disabled, so the pill has to be switched on
    // by the object itself.
    s.wordHighlight = textHighlightFromJson(json::object(o, L1("wordHighlight")), TextHighlight{});
    s.underlineEnabled = json::boolean(o, L1("underlineEnabled"), s.underlineEnabled);
    s.underlineColor = json::color(o, L1("underlineColor"), s.underlineColor);
    s.underlineWidth = json::number(o, L1("underlineWidth"), s.underlineWidth);
    s.underlineOffset = json::number(o, L1("underlineOffset"), s.underlineOffset);

    const QJsonObject a = json::object(o, L1("accent"));
    // An empty accent object leaves the defaults: rule None, n 2, phase 0.
    if (!a.isEmpty()) {
        WordAccent& accent = s.accent;
        accent.rule = enumValue(a, L1("rule"), wordAccentRuleFromString);
        accent.n = json::integer(a, L1("n"), accent.n);
        accent.phase = json::integer(a, L1("phase"), accent.phase);
        accent.colorEnabled = json::boolean(a, L1("colorEnabled"), accent.colorEnabled);
        accent.color = json::color(a, L1("color"), accent.color);
        accent.sizeScale = json::number(a, L1("sizeScale"), accent.sizeScale);
        accent.outlineEnabled = json::boolean(a, L1("outlineEnabled"), accent.outlineEnabled);
        accent.outlineWidth = json::number(a, L1("outlineWidth"), accent.outlineWidth);
        accent.outlineColor = json::color(a, L1("outlineColor"), accent.outlineColor);
        // The accent's pill takes nothing from wordHighlight; its fallback is again a fresh
        // TextHighlight.
        accent.highlight = textHighlightFromJson(json::object(a, L1("highlight")), TextHighlight{});
    }
    // Both read from o itself, not from a nested object, matching the flat keys that
    // writeAnimation produces.
    readAnimation(o, "animIn", s.animIn);
    readAnimation(o, "animOut", s.animOut);
    return s;
}

} // namespace ornik::detail
