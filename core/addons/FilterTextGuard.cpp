#include "addons/FilterTextGuard.h"

#include <QSet>

extern "C" {
#include <libavfilter/avfilter.h>
}

namespace ornik::FilterTextGuard {

namespace {

bool isIdentifierChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control;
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
    const bool noInputs = avfilter_filter_pad_count(filter, 0) == 0 && !(filter->flags & AVFILTER_FLAG_DYNAMIC_INPUTS);
    const bool noOutputs
        = avfilter_filter_pad_count(filter, 1) == 0 && !(filter->flags & AVFILTER_FLAG_DYNAMIC_OUTPUTS);
    return noInputs || noOutputs;
}

bool isRefusedForProject(const QString& name)
{
    // Plug-in loaders, and filters whose options open files, sockets or models.
    static const QSet<QString> refused {
        QStringLiteral("frei0r"),
        QStringLiteral("frei0r_src"),
        QStringLiteral("ladspa"),
        QStringLiteral("lv2"),
        QStringLiteral("movie"),
        QStringLiteral("amovie"),
        QStringLiteral("sendcmd"),
        QStringLiteral("asendcmd"),
        QStringLiteral("zmq"),
        QStringLiteral("azmq"),
        QStringLiteral("subtitles"),
        QStringLiteral("ass"),
        QStringLiteral("cover_rect"),
        QStringLiteral("find_rect"),
        QStringLiteral("arnndn"),
        QStringLiteral("sofalizer"),
        QStringLiteral("dnn_processing"),
        QStringLiteral("dnn_detect"),
        QStringLiteral("dnn_classify"),
        QStringLiteral("sr"),
        QStringLiteral("derain"),
        QStringLiteral("ocr"),
        QStringLiteral("vidstabtransform"),
        QStringLiteral("libvmaf"),
    };
    return refused.contains(name);
}

bool isFileKey(QStringView key)
{
    return key.contains(QLatin1String("file"), Qt::CaseInsensitive);
}

bool isProjectFilterText(QStringView text, QString* name)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const QString filter = (equals < 0 ? text : text.left(equals)).toString();
    if (!isIdentifier(filter) || isRefusedForProject(filter) || isSourceOrSink(filter))
        return false;
    if (equals >= 0) {
        for (QStringView pair : text.mid(equals + 1).split(QLatin1Char(':'))) {
            const qsizetype keyEnd = pair.indexOf(QLatin1Char('='));
            if (keyEnd < 0)
                return false;
            const QStringView key = pair.left(keyEnd);
            const QStringView value = pair.mid(keyEnd + 1);
            if (!isIdentifier(key) || isFileKey(key) || value.isEmpty() || !isPlainValue(value))
                return false;
        }
    }
    if (name)
        *name = filter;
    return true;
}

} // namespace ornik::FilterTextGuard
