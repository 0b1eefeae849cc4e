/*
 * Rescales the pixel lengths among an effect's parameters to suit a picture drawn at another size.
 * effectAtRenderScale picks one of two paths: an effect with a filter-graph template has the
 * parameters behind its placeholders scaled, and another has its options looked up by filter and
 * option name. Both paths take each option's rounding and limits from one table. Values are read
 * from the parameters before scaling and written to a copy, so no length is scaled twice and the
 * caller's effect stays as it was.
 */
#include "render/FilterPixelScale.h"

#include "addons/EffectCatalog.h"
#include "addons/EffectPresetEntry.h"

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

// Each rule stands for one way to round and limit a scaled length; scaledValue holds the limits. A
// new option in the table below needs the rule whose range its filter accepts.
enum class Rule { OddKernel, SmartRadius, Sigma, Size, Radius };

struct PixelOption
{
    const char* filter;
    const char* option;
    Rule rule;
};

// Options measured in pixels, long and short spellings.
constexpr PixelOption kPixelOptions[] = {
    { "unsharp", "luma_msize_x", Rule::OddKernel }, { "unsharp", "luma_msize_y", Rule::OddKernel },
    { "unsharp", "chroma_msize_x", Rule::OddKernel }, { "unsharp", "chroma_msize_y", Rule::OddKernel },
    { "unsharp", "alpha_msize_x", Rule::OddKernel }, { "unsharp", "alpha_msize_y", Rule::OddKernel },
    { "unsharp", "lx", Rule::OddKernel }, { "unsharp", "ly", Rule::OddKernel }, { "unsharp", "cx", Rule::OddKernel },
    { "unsharp", "cy", Rule::OddKernel }, { "unsharp", "ax", Rule::OddKernel }, { "unsharp", "ay", Rule::OddKernel },
    { "smartblur", "luma_radius", Rule::SmartRadius }, { "smartblur", "lr", Rule::SmartRadius },
    { "smartblur", "chroma_radius", Rule::SmartRadius }, { "smartblur", "cr", Rule::SmartRadius },
    { "smartblur", "alpha_radius", Rule::SmartRadius }, { "smartblur", "ar", Rule::SmartRadius },
    { "gblur", "sigma", Rule::Sigma }, { "gblur", "sigmaV", Rule::Sigma },
    { "avgblur", "sizeX", Rule::Size }, { "avgblur", "sizeY", Rule::Size },
    { "boxblur", "luma_radius", Rule::Radius }, { "boxblur", "lr", Rule::Radius },
    { "boxblur", "chroma_radius", Rule::Radius }, { "boxblur", "cr", Rule::Radius },
    { "boxblur", "alpha_radius", Rule::Radius }, { "boxblur", "ar", Rule::Radius },
};

// The result's type follows the rule: whole numbers for OddKernel and Size, fractions for the
// others.
QVariant scaledValue(Rule rule, double value, double scale)
{
    const double scaled = value * scale;
    switch (rule) {
    case Rule::OddKernel: {
        // The nearest odd size; the filter takes 3 to 23.
        const double odd = 2.0 * std::round((scaled - 1.0) / 2.0) + 1.0;
        // A size of 13 at scale 0.5 gives 6.5, which becomes 7; a size of 5 at 0.25 gives 1.25,
        // which becomes 1 and is then raised to 3.
        return int(std::clamp(odd, 3.0, 23.0));
    }
    case Rule::SmartRadius:
        return std::clamp(scaled, 0.1, 5.0);
    case Rule::Sigma:
    case Rule::Radius:
        return std::max(0.0, scaled);
    case Rule::Size:
        return std::max(1, int(std::lround(scaled)));
    }
    return value;
}

// Reads a number under either spelling. The long name wins when both are present, and a value that
// is no finite number counts as absent, so the short name and then the fallback are tried.
double numberOf(const QVariantMap& values, const char* key, const char* shortKey, double fallback)
{
    for (const char* name : { key, shortKey }) {
        const auto found = values.constFind(QLatin1String(name));
        bool numeric = false;
        // Going through a string accepts numbers stored as text as well as numeric variants.
        const double value = found == values.constEnd() ? 0.0 : found.value().toString().toDouble(&numeric);
        if (numeric && std::isfinite(value))
            return value;
    }
    return fallback;
}

// An unsharp matrix cannot shrink below 3: one held larger than its scaled size sharpens coarser detail
// than the full-size one does, so its amount is cut by the ratio of the size it should have to 3.
void scaleUnsharpAmounts(const QVariantMap& values, double scale, ornik::Effect* scaled)
{
    struct Plane
    {
        const char *x, *sx, *y, *sy, *amount, *shortAmount;
        double defaultAmount;
    };
    static const Plane kPlanes[] = {
        { "luma_msize_x", "lx", "luma_msize_y", "ly", "luma_amount", "la", 1.0 },
        { "chroma_msize_x", "cx", "chroma_msize_y", "cy", "chroma_amount", "ca", 0.0 },
        { "alpha_msize_x", "ax", "alpha_msize_y", "ay", "alpha_amount", "aa", 0.0 },
    };
    // The share of the wanted size that a matrix of 3 stands for: 2 gives 0.67, and 3 or more
    // gives 1, which leaves the amount alone.
    const auto held = [](double wanted) { return std::clamp(wanted / 3.0, 0.0, 1.0); };
    for (const Plane& plane : kPlanes) {
        const double x = numberOf(values, plane.x, plane.sx, 5.0) * scale;
        const double y = numberOf(values, plane.y, plane.sy, 5.0) * scale;
        // The geometric mean joins the two axes. With the default 5 by 5 at scale 0.4 both sizes
        // become 2, so the factor is 0.67 and an amount of 1.0 becomes 0.67.
        const double factor = std::sqrt(held(x) * held(y));
        if (factor >= 1.0)
            continue;
        const double amount = numberOf(values, plane.amount, plane.shortAmount, plane.defaultAmount);
        // The amount goes back under the spelling the effect already uses, so that the long and
        // the short name do not both appear with different values.
        const QString key = values.contains(QLatin1String(plane.shortAmount)) && !values.contains(QLatin1String(plane.amount))
            ? QLatin1String(plane.shortAmount)
            : QLatin1String(plane.amount);
        // A zero amount stays zero at every factor, so no key is added for planes that are not
        // sharpened.
        if (amount != 0.0)
            scaled->parameters.insert(key, amount * factor);
    }
}

const PixelOption* pixelOption(const QString& filter, const QString& option)
{
    for (const PixelOption& known : kPixelOptions) {
        if (filter == QLatin1String(known.filter) && option == QLatin1String(known.option))
            return &known;
    }
    return nullptr;
}

// An add-on's filter-graph template ("gblur=sigma={{radius}}:steps=2"): each parameter that fills a
// length in pixels whole ("{{radius}}" as the value of sigma) follows the scale. Lengths written into
// the template as numbers and options given by position are left as written.
void scaleTemplateParameters(const QString& graphTemplate, const QVariantMap& values, double scale,
    ornik::Effect* scaled)
{
    // The first equals sign ends the filter name; later ones separate an option from its value. A
    // template without one has no options to scale.
    const qsizetype equals = graphTemplate.indexOf(QLatin1Char('='));
    if (equals < 0)
        return;
    const QString filter = graphTemplate.left(equals).trimmed();
    for (const QString& pair : graphTemplate.mid(equals + 1).split(QLatin1Char(':'))) {
        const qsizetype at = pair.indexOf(QLatin1Char('='));
        if (at < 0)
            continue;
        const QString value = pair.mid(at + 1).trimmed();
        // Only a value that is a placeholder from end to end passes, and the size check drops an
        // empty "{{}}". Text such as "{{a}}{{b}}" passes too, but yields the key "a}}{{b", which
        // the lookup below then has to find.
        if (!value.startsWith(QLatin1String("{{")) || !value.endsWith(QLatin1String("}}")) || value.size() <= 4)
            continue;
        const PixelOption* option = pixelOption(filter, pair.left(at).trimmed());
        const QString key = value.mid(2, value.size() - 4);
        const auto found = values.constFind(key);
        if (!option || found == values.constEnd())
            continue;
        bool numeric = false;
        const double number = found.value().toString().toDouble(&numeric);
        if (numeric && std::isfinite(number))
            scaled->parameters.insert(key, scaledValue(option->rule, number, scale));
    }
}

} // namespace

ornik::Effect effectAtRenderScale(const ornik::Effect& effect, double renderScale)
{
    // The comparison is negated so that NaN, which fails every comparison, is turned away along
    // with zero and negative scales.
    if (!(renderScale > 0.0) || !std::isfinite(renderScale) || renderScale == 1.0)
        return effect;
    const EffectPresetEntry* entry = effect.catalogId.isEmpty() ? nullptr : effectDefForId(effect.catalogId);
    if (entry && (entry->isGpu || entry->compositorOnly))
        return effect;
    if (entry && !entry->graphTemplate.isEmpty()) {
        ornik::Effect scaled = effect;
        scaleTemplateParameters(entry->graphTemplate, resolvedEffectParameters(effect, *entry), renderScale, &scaled);
        return scaled;
    }
    // Without a catalog entry, or with one that names no filter, the effect's own name is taken as
    // the filter name.
    const QString filter = entry && !entry->filterName.isEmpty() ? entry->filterName : effect.name;
    const QVariantMap values = entry ? resolvedEffectParameters(effect, *entry) : QVariantMap(effect.parameters);

    ornik::Effect scaled = effect;
    // The order of this call and the loop below does not matter: both read the unscaled sizes from
    // `values`, and they write different keys.
    if (filter == QLatin1String("unsharp"))
        scaleUnsharpAmounts(values, renderScale, &scaled);
    for (const PixelOption& option : kPixelOptions) {
        if (filter != QLatin1String(option.filter))
            continue;
        const auto found = values.constFind(QLatin1String(option.option));
        if (found == values.constEnd())
            continue;
        bool numeric = false;
        const double value = found.value().toString().toDouble(&numeric);
        // The result is stored under the spelling that was found. It is written even if only the
        // resolved parameters held the value, so the copy then carries it explicitly.
        if (numeric && std::isfinite(value))
            scaled.parameters.insert(found.key(), scaledValue(option.rule, value, renderScale));
    }
    return scaled;
}

} // namespace ornik
