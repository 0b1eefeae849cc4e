/*
 * Resolves an effect's parameters at a given time and turns them into FFmpeg filter text. The text
 * is built from the static values alone, so an animated effect goes through resolvedAt first and
 * the resulting copy is then written out. Each value is escaped twice, once for the option parser
 * and once for the graph parser around it.
 */
#include "model/Effect.h"

#include <QStringList>

namespace ornik {

namespace {

// ASCII letters, digits and underscore, at least one character; accented letters and other scripts
// are refused.
bool isFilterIdentifier(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

// First level: the option parser reads a value up to an unescaped ':'; quotes and backslashes are
// special, and blanks at either end are dropped unless escaped.
QString escapeOptionValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    // [first, last) is the part without outer blanks. For a value of blanks alone, first reaches
    // the end, so each blank counts as leading and gets a backslash.
    qsizetype first = 0;
    while (first < value.size() && value.at(first).isSpace())
        ++first;
    qsizetype last = value.size();
    while (last > first && value.at(last - 1).isSpace())
        --last;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('\'') || c == QLatin1Char(':') || i < first || i >= last)
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Second level: the graph parser splits filters at ',' and ';' and reads '[' ']' as link labels.
QString escapeGraphArgument(const QString& argument)
{
    QString out;
    out.reserve(argument.size() + 8);
    // Backslashes from the first level are doubled here: the value a:b becomes a\:b there and
    // a\\:b after this pass.
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case '\\': case '\'': case '[': case ']': case ',': case ';':
            out += QLatin1Char('\\');
            break;
        default:
            break;
        }
        out += c;
    }
    return out;
}

} // namespace

QVariant Effect::valueAt(const QString& key, TimeUs t) const
{
    const auto track = paramKeyframes.constFind(key);
    if (track != paramKeyframes.cend() && !track->keyframes.isEmpty())
        return QVariant(track->evaluateAt(t));
    return parameters.value(key);
}

Effect Effect::resolvedAt(TimeUs t) const
{
    Effect copy = *this;
    // Inserting also creates parameters that had no static value. The copy keeps its tracks, so
    // valueAt on it still follows the animation.
    for (auto it = paramKeyframes.cbegin(); it != paramKeyframes.cend(); ++it) {
        if (!it->keyframes.isEmpty())
            copy.parameters.insert(it.key(), QVariant(it->evaluateAt(t)));
    }
    return copy;
}

QString Effect::filterGraphString() const
{
    if (!isFilterIdentifier(name))
        return {};
    QStringList pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (!isFilterIdentifier(it.key()))
            continue;
        const QString text = it.value().toString();
        if (text.isEmpty())
            continue;
        pairs.append(it.key() + QLatin1Char('=') + escapeOptionValue(text));
    }
    if (pairs.isEmpty())
        return name;
    // Values are escaped before the join, so the ':' between pairs stays a separator. A filter
    // blur with radius 5 gives blur=radius=5.
    return name + QLatin1Char('=') + escapeGraphArgument(pairs.join(QLatin1Char(':')));
}

void detachEffect(Effect& effect)
{
    effect.parameters.detach();
    for (auto it = effect.parameters.begin(); it != effect.parameters.end(); ++it) {
        // A QVariant shares large payloads (strings, lists) implicitly; rebuild each from a deep copy.
        QVariant& value = it.value();
        if (value.typeId() == QMetaType::QString) {
            // This string still shares its characters with the old value; the constructor taking a
            // pointer and a length copies them.
            const QString text = value.toString();
            value = QVariant(QString(text.constData(), text.size()));
        } else {
            value.detach();
        }
    }
    effect.paramKeyframes.detach();
    // Detaching the outer map copies the tracks, but their key maps stay shared until each is
    // detached too.
    for (auto it = effect.paramKeyframes.begin(); it != effect.paramKeyframes.end(); ++it)
        it.value().keyframes.detach();
}

} // namespace ornik
