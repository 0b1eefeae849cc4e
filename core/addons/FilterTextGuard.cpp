/*
 * Decides whether filter text made from outside data may join an FFmpeg graph, by matching it
 * against fixed tables and against the option lists that libavfilter itself publishes.
 * isProjectFilterText is the full check: it splits the text into a name and key=value pairs,
 * passes each pair to isAllowedOption, and then weighs the resulting picture size against the
 * canvas. isAllowedOption tries the size bound first, then the text option table, then the
 * option's FFmpeg type, and what none of them accepts is refused. isSingleFilter looks at syntax
 * alone, so passing it does not replace the full check. Nothing carries over between calls except
 * two constants built on first use, the number pattern and the set of available filters.
 */
#include "addons/FilterTextGuard.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
}

namespace ornik::FilterTextGuard {

namespace {

// Plain ASCII ranges rather than QChar::isLetterOrNumber, which would let in letters of other
// scripts. A name that passes therefore survives toLatin1 unchanged, and the byte comparisons with
// the tables and with FFmpeg's names rely on that.
bool isIdentifierChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

bool isControl(QChar c)
{
    // The category test adds the range 0x80 to 0x9f to the two ASCII tests.
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control;
}

// Picture filters with one input and one output that read and write nothing but frames: those the
// effects use, and plain colour, geometry, blur and sharpen filters. Each options list is checked too.
constexpr const char* kAllowedFilters[] = {
    // geometry
    "hflip", "vflip", "transpose", "rotate", "crop", "scale", "pad",
    // colour
    "eq", "hue", "negate", "colorbalance", "colorchannelmixer", "colorlevels", "colorcontrast", "colorcorrect",
    "colorize", "colortemperature", "vibrance", "exposure", "monochrome", "huesaturation", "curves", "chromashift",
    "rgbashift", "vignette", "noise", "edgedetect",
    // blur and sharpen
    "gblur", "boxblur", "avgblur", "smartblur", "dblur", "median", "unsharp", "cas",
};

// Options FFmpeg types as text that a listed filter may take: a plain number (expression options, given
// a constant), a colour, or one of a few words.
struct TextOptionRule
{
    enum Kind { Number, Colour, Words };
    const char* filter;
    const char* option;
    Kind kind;
    const char* words = nullptr; // Words: the values, separated by spaces
};

// FFmpeg holds these options as strings, a type valueOfType refuses, so an option missing here
// cannot be set even with a plain number. Names are compared exactly: each alias needs its own row
// ("w" and "width"), and hue's "h" and "H" are two different options.
constexpr TextOptionRule kTextOptions[] = {
    { "eq", "contrast", TextOptionRule::Number },
    { "eq", "brightness", TextOptionRule::Number },
    { "eq", "saturation", TextOptionRule::Number },
    { "eq", "gamma", TextOptionRule::Number },
    { "eq", "gamma_r", TextOptionRule::Number },
    { "eq", "gamma_g", TextOptionRule::Number },
    { "eq", "gamma_b", TextOptionRule::Number },
    { "eq", "gamma_weight", TextOptionRule::Number },
    { "hue", "h", TextOptionRule::Number },
    { "hue", "s", TextOptionRule::Number },
    { "hue", "H", TextOptionRule::Number },
    { "hue", "b", TextOptionRule::Number },
    { "boxblur", "luma_radius", TextOptionRule::Number },
    { "boxblur", "lr", TextOptionRule::Number },
    { "boxblur", "chroma_radius", TextOptionRule::Number },
    { "boxblur", "cr", TextOptionRule::Number },
    { "boxblur", "alpha_radius", TextOptionRule::Number },
    { "boxblur", "ar", TextOptionRule::Number },
    { "crop", "out_w", TextOptionRule::Number },
    { "crop", "w", TextOptionRule::Number },
    { "crop", "out_h", TextOptionRule::Number },
    { "crop", "h", TextOptionRule::Number },
    { "crop", "x", TextOptionRule::Number },
    { "crop", "y", TextOptionRule::Number },
    { "scale", "w", TextOptionRule::Number },
    { "scale", "width", TextOptionRule::Number },
    { "scale", "h", TextOptionRule::Number },
    { "scale", "height", TextOptionRule::Number },
    { "scale", "flags", TextOptionRule::Words,
        "fast_bilinear bilinear bicubic experimental neighbor area bicublin gauss sinc lanczos spline" },
    { "pad", "width", TextOptionRule::Number },
    { "pad", "w", TextOptionRule::Number },
    { "pad", "height", TextOptionRule::Number },
    { "pad", "h", TextOptionRule::Number },
    { "pad", "x", TextOptionRule::Number },
    { "pad", "y", TextOptionRule::Number },
    { "rotate", "angle", TextOptionRule::Number },
    { "rotate", "a", TextOptionRule::Number },
    { "rotate", "out_w", TextOptionRule::Number },
    { "rotate", "ow", TextOptionRule::Number },
    { "rotate", "out_h", TextOptionRule::Number },
    { "rotate", "oh", TextOptionRule::Number },
    { "rotate", "fillcolor", TextOptionRule::Colour },
    { "rotate", "c", TextOptionRule::Colour },
    { "vignette", "angle", TextOptionRule::Number },
    { "vignette", "a", TextOptionRule::Number },
    { "vignette", "x0", TextOptionRule::Number },
    { "vignette", "y0", TextOptionRule::Number },
};

// The options that give the width or the height of the picture a filter makes.
struct SizeOption
{
    const char* filter;
    const char* option;
    bool isWidth;
};

// Every pair listed here also has a Number row in kTextOptions. isProjectFilterText counts on this
// when it converts the value without testing it again, so a new row here needs one there.
constexpr SizeOption kSizeOptions[] = {
    { "scale", "w", true }, { "scale", "width", true }, { "scale", "h", false }, { "scale", "height", false },
    { "pad", "w", true }, { "pad", "width", true }, { "pad", "h", false }, { "pad", "height", false },
    { "crop", "w", true }, { "crop", "out_w", true }, { "crop", "h", false }, { "crop", "out_h", false },
    { "rotate", "ow", true }, { "rotate", "out_w", true }, { "rotate", "oh", false }, { "rotate", "out_h", false },
};

const SizeOption* sizeOptionOf(const QByteArray& filter, const QByteArray& key)
{
    for (const SizeOption& option : kSizeOptions) {
        if (filter == option.filter && key == option.option)
            return &option;
    }
    return nullptr;
}

// A side a size option asks for is within the bound (negative values, such as scale's -1 and -2 for
// "keep the aspect", count by their magnitude).
bool isBoundedSide(double side)
{
    // The bound is inclusive: 8192 passes, 8193 does not. A number too large for a double becomes
    // infinite and fails as well.
    return std::fabs(side) <= kMaxFilterSide;
}

// A decimal number as written by hand or by QVariant: sign, digits, point, exponent.
bool isNumber(const QByteArray& text)
{
    // Matches "5", "5.", ".5", "-1" and "1e3", but not "iw/2", "inf" or "0x10". This is what keeps
    // expressions out of the options that FFmpeg would evaluate. Compiled once and shared by later
    // calls.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(QString::fromLatin1(text)).hasMatch();
}

bool isColour(const QByteArray& text)
{
    // The parsed colour is thrown away; only whether FFmpeg can read the text matters. The length
    // of -1 makes it read up to the terminating zero, which QByteArray provides.
    uint8_t rgba[4];
    return av_parse_color(rgba, text.constData(), -1, nullptr) >= 0;
}

bool matchesTextRule(const TextOptionRule& rule, const QByteArray& value)
{
    switch (rule.kind) {
    case TextOptionRule::Number:
        return isNumber(value);
    case TextOptionRule::Colour:
        return isColour(value);
    case TextOptionRule::Words:
        // The value must equal one whole word of the list, so "bicubic" passes while
        // "bicubic+area" and "bi" do not.
        return QByteArray(rule.words).split(' ').contains(value);
    }
    // Reached only by a kind outside the enum, which is refused.
    return false;
}

// The option of that exact name in the filter's own class (named constants excluded), or null.
const AVOption* findOption(const AVClass* priv, const char* key)
{
    if (!priv)
        return nullptr;
    const AVOption* option = nullptr;
    // av_opt_next accepts the address of a class pointer in place of an object, so the options can
    // be listed without creating a filter. It starts from a null option and returns null after the
    // last one.
    while ((option = av_opt_next(&priv, option))) {
        // Named constants sit in the same list as the options, so without the type test a
        // constant's name could be taken for an option key.
        if (option->type != AV_OPT_TYPE_CONST && std::strcmp(option->name, key) == 0)
            return option;
    }
    return nullptr;
}

// A named constant of the option's unit.
bool isConstantOf(const AVClass* priv, const AVOption& option, const QByteArray& word)
{
    // The unit ties an option to its constants; an option without one has no named values.
    if (!option.unit)
        return false;
    const AVOption* constant = nullptr;
    while ((constant = av_opt_next(&priv, constant))) {
        if (constant->type == AV_OPT_TYPE_CONST && constant->unit && std::strcmp(constant->unit, option.unit) == 0
            && word == constant->name)
            return true;
    }
    return false;
}

// TooLarge is kept apart from Misfits, and TypeRefused from both, so that isAllowedOption can give
// a fitting reason for each.
enum class TypedValue { Fits, Misfits, TooLarge, TypeRefused };

// Whether the value fits an option of an accepted type; text, binary, dictionary, duration, format and
// layout options are refused whatever the value.
TypedValue valueOfType(const AVClass* priv, const AVOption& option, const QByteArray& value)
{
    const auto fits = [](bool ok) { return ok ? TypedValue::Fits : TypedValue::Misfits; };
    switch (option.type) {
    case AV_OPT_TYPE_INT:
    case AV_OPT_TYPE_INT64:
    case AV_OPT_TYPE_UINT64:
    case AV_OPT_TYPE_DOUBLE:
    case AV_OPT_TYPE_FLOAT:
        // Accepts transpose's dir as "1" or as "clock", a constant of its unit. Only the form is
        // tested, not the option's own range, and a fraction passes for an integer type too.
        return fits(isNumber(value) || isConstantOf(priv, option, value));
    case AV_OPT_TYPE_FLAGS: {
        // Constants joined with '+' (each may carry a leading + or -), or a number.
        if (isNumber(value))
            return TypedValue::Fits;
        // A leading '+' leaves an empty first word, which is skipped: "+a+-b" splits into "", "a"
        // and "-b", and the names looked up are "a" and "b".
        for (QByteArray word : value.split('+')) {
            if (word.startsWith('-'))
                word.remove(0, 1);
            if (!word.isEmpty() && !isConstantOf(priv, option, word))
                return TypedValue::Misfits;
        }
        return TypedValue::Fits;
    }
    case AV_OPT_TYPE_BOOL:
        // Only these four spellings pass, fewer than FFmpeg itself understands.
        return fits(value == "true" || value == "false" || value == "0" || value == "1");
    case AV_OPT_TYPE_COLOR:
        return fits(isColour(value));
    case AV_OPT_TYPE_IMAGE_SIZE: {
        int width = 0;
        int height = 0;
        // FFmpeg reads both "1280x720" and size names such as "hd720", so the bound is applied to
        // the parsed sides and not to the text.
        if (av_parse_video_size(&width, &height, value.constData()) < 0)
            return TypedValue::Misfits;
        return isBoundedSide(width) && isBoundedSide(height) ? TypedValue::Fits : TypedValue::TooLarge;
    }
    case AV_OPT_TYPE_VIDEO_RATE: {
        AVRational rate {};
        return fits(av_parse_video_rate(&rate, value.constData()) >= 0);
    }
    case AV_OPT_TYPE_RATIONAL: {
        const QList<QByteArray> parts = value.split('/');
        // "16/9" and "1.5" pass; "1/2/3" has too many parts, and "1/" fails on its empty second
        // part.
        return fits(parts.size() <= 2 && std::all_of(parts.cbegin(), parts.cend(), isNumber));
    }
    // A type without a case of its own ends up here, so types are accepted one by one.
    default:
        return TypedValue::TypeRefused;
    }
}

} // namespace

bool isIdentifier(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!isIdentifierChar(c))
            return false;
    }
    return true;
}

bool isPlainValue(QStringView text)
{
    // Empty text passes this loop; isAllowedOption tests for an empty value itself.
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
        case '\'':
        case ':':
        case ',':
        case ';':
        case '[':
        case ']':
        case '=':
            return false;
        default:
            if (isControl(c))
                return false;
        }
    }
    return true;
}

bool isSingleFilter(QStringView text, QString* name)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const QStringView filter = equals < 0 ? text : text.left(equals);
    if (!isIdentifier(filter))
        return false;
    // Unlike isPlainValue, this lets ':' and '=' through, since they separate the options:
    // "gblur=sigma=2:steps=1" passes with the name "gblur". The options themselves are not looked
    // up.
    if (equals >= 0) {
        for (QChar c : text.mid(equals + 1)) {
            switch (c.unicode()) {
            case '\\':
            case '\'':
            case ',':
            case ';':
            case '[':
            case ']':
                return false;
            default:
                if (isControl(c))
                    return false;
            }
        }
    }
    if (name)
        *name = filter.toString();
    return true;
}

bool isSourceOrSink(const QString& name)
{
    const AVFilter* filter = avfilter_get_by_name(name.toLatin1().constData());
    if (!filter)
        return false;
    // The pad count covers fixed pads only. A filter that creates its inputs or outputs at run
    // time can report 0, and the flag keeps it from being taken for a source or a sink.
    const bool noInputs = avfilter_filter_pad_count(filter, 0) == 0 && !(filter->flags & AVFILTER_FLAG_DYNAMIC_INPUTS);
    const bool noOutputs
        = avfilter_filter_pad_count(filter, 1) == 0 && !(filter->flags & AVFILTER_FLAG_DYNAMIC_OUTPUTS);
    return noInputs || noOutputs;
}

bool isAllowedFilter(const QString& name)
{
    // Filled on the first call, and C++ makes that initialization thread-safe. A listed filter
    // that this libavfilter build lacks is left out, and so refused like an unknown one.
    static const QSet<QString> allowed = [] {
        QSet<QString> names;
        for (const char* filter : kAllowedFilters) {
            if (avfilter_get_by_name(filter))
                names.insert(QString::fromLatin1(filter));
        }
        return names;
    }();
    return allowed.contains(name);
}

bool isRefusedForProject(const QString& name)
{
    return !isAllowedFilter(name);
}

bool isFileKey(QStringView key)
{
    return key.contains(QLatin1String("file"), Qt::CaseInsensitive);
}

bool isAllowedOption(const QString& filter, QStringView key, QStringView value, QString* reason)
{
    // Always returns false, so that a refusal can set the reason and leave the function in one
    // statement.
    const auto refuse = [&](const char* why) {
        if (reason)
            *reason = QStringLiteral("option '%1' %2").arg(key, QLatin1String(why));
        return false;
    };
    if (!isAllowedFilter(filter))
        return refuse("of a filter that is not allowed");
    if (!isIdentifier(key) || value.isEmpty() || !isPlainValue(value))
        return refuse("is not a plain key and value");
    const QByteArray filterName = filter.toLatin1();
    const QByteArray keyName = key.toLatin1();
    const QByteArray text = value.toUtf8();
    // Runs before the text rules, since a Number rule would accept 9000 as well as 90. A size that
    // is not a number passes on to its rule, which refuses it.
    if (sizeOptionOf(filterName, keyName) && isNumber(text) && !isBoundedSide(text.toDouble())) {
        if (reason)
            *reason = QStringLiteral("option '%1' asks for %2 pixels, more than %3 per side")
                          .arg(key, value, QString::number(kMaxFilterSide));
        return false;
    }
    // A row in the table settles the matter either way; the option's FFmpeg type is not consulted
    // after it.
    for (const TextOptionRule& rule : kTextOptions) {
        if (filterName == rule.filter && keyName == rule.option)
            return matchesTextRule(rule, text) ? true : refuse("has a value that is not allowed");
    }
    // Looks up the filter's own options only, so a key that FFmpeg accepts for filters in general
    // is refused unless the filter declares it too.
    const AVFilter* avFilter = avfilter_get_by_name(filterName.constData());
    const AVOption* option = avFilter ? findOption(avFilter->priv_class, keyName.constData()) : nullptr;
    if (!option)
        return refuse("is not an option of the filter");
    switch (valueOfType(avFilter->priv_class, *option, text)) {
    case TypedValue::Fits:
        return true;
    case TypedValue::Misfits:
        return refuse("has a value of another type");
    case TypedValue::TooLarge:
        // The figure repeats kMaxFilterSide as text and has to change together with it.
        return refuse("asks for a size of more than 8192 per side");
    case TypedValue::TypeRefused:
        break;
    }
    return refuse("is of a type that is not allowed");
}

bool isProjectFilterText(QStringView text, QString* name, QString* reason, qint64 canvasPixels)
{
    const auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const QString filter = (equals < 0 ? text : text.left(equals)).toString();
    if (!isIdentifier(filter))
        return refuse(QStringLiteral("filter name is not an identifier"));
    if (!isAllowedFilter(filter) || isSourceOrSink(filter))
        return refuse(QStringLiteral("filter '%1' is not allowed").arg(filter));
    double width = 0;
    double height = 0;
    if (equals >= 0) {
        const QByteArray filterName = filter.toLatin1();
        // Splitting at every ':' agrees with FFmpeg's reading because isPlainValue refuses the
        // quotes and backslashes that could hide one. A trailing '=' or ':' leaves an empty pair,
        // which has no key and is refused.
        for (QStringView pair : text.mid(equals + 1).split(QLatin1Char(':'))) {
            const qsizetype keyEnd = pair.indexOf(QLatin1Char('='));
            if (keyEnd < 0)
                return refuse(QStringLiteral("option without a key"));
            QString why;
            // The pair is cut at its first '='; a second one stays in the value, where
            // isPlainValue refuses it.
            if (!isAllowedOption(filter, pair.left(keyEnd), pair.mid(keyEnd + 1), &why))
                return refuse(why);
            // Aliases share one variable, and with repeated keys the last one counts.
            if (const SizeOption* size = sizeOptionOf(filterName, pair.left(keyEnd).toLatin1()))
                (size->isWidth ? width : height) = pair.mid(keyEnd + 1).toDouble();
        }
    }
    // A picture of both sides given: within a few times the canvas, so one effect cannot ask for a frame
    // far larger than anything the project shows.
    if (canvasPixels > 0 && width > 0 && height > 0 && width * height > double(kMaxCanvasAreaMultiple) * canvasPixels)
        return refuse(QStringLiteral("size %1 x %2 is more than %3 times the canvas area")
                          .arg(width)
                          .arg(height)
                          .arg(kMaxCanvasAreaMultiple));
    // Written only once the whole text has passed; after a refusal the caller's string is
    // unchanged.
    if (name)
        *name = filter;
    return true;
}

bool isProjectFilterText(QStringView text, QString* name)
{
    // Three arguments select the longer overload with canvasPixels at 0, so the canvas area is not
    // tested here.
    return isProjectFilterText(text, name, nullptr);
}

} // namespace ornik::FilterTextGuard
