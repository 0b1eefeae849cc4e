#include "model/SrtIO.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace ornik {

namespace {

constexpr TimeUs kUsPerHour = 3600LL * kUsPerSecond;

bool fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

const QRegularExpression& timestampExpression()
{
    // Up to three hour digits: the writer keeps every time within kMaxTimelineUs (999:59:59,999).
    static const QRegularExpression expression(QStringLiteral("^\\s*(\\d{1,3}):(\\d{2}):(\\d{2})[,.](\\d{1,3})\\s*$"));
    return expression;
}

const QRegularExpression& timingExpression()
{
    static const QRegularExpression expression(QStringLiteral("^\\s*(.+?)\\s*-->\\s*(.+?)\\s*(?:X1:.*)?$"));
    return expression;
}

bool readTimestamp(const QString& text, TimeUs* out)
{
    const QRegularExpressionMatch m = timestampExpression().match(text);
    if (!m.hasMatch())
        return false;
    const qint64 hours = m.captured(1).toLongLong();
    const qint64 minutes = m.captured(2).toLongLong();
    const qint64 seconds = m.captured(3).toLongLong();
    if (minutes >= 60 || seconds >= 60)
        return false;
    const qint64 millis = m.captured(4).leftJustified(3, QLatin1Char('0')).toLongLong();
    *out = hours * kUsPerHour + (minutes * 60 + seconds) * kUsPerSecond + millis * 1000;
    return true;
}

// The span a cue is stored or written with: times within 0..kMaxTimelineUs, an end after the start (a
// span that ends at or before its start lasts 1 ms, ending at the bound at the latest).
void boundSpan(TimeUs* start, TimeUs* end)
{
    *start = std::clamp<TimeUs>(*start, 0, kMaxTimelineUs);
    *end = std::clamp<TimeUs>(*end, 0, kMaxTimelineUs);
    if (*end <= *start) {
        *end = std::min(*start + 1000, kMaxTimelineUs);
        *start = *end - 1000;
    }
}

QString timestampText(TimeUs t)
{
    const auto field = [](qint64 v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); };
    return QStringLiteral("%1:%2:%3,%4")
        .arg(field(t / 3600000000LL, 2), field(t / 60000000 % 60, 2), field(t / 1000000 % 60, 2), field(t / 1000 % 1000, 3));
}

bool isBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

bool isIndexLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const QChar c : trimmed) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// A timing line whose two times both read: where a cue begins even without a blank line before it.
bool isCueTimingLine(const QString& line)
{
    if (!line.contains(QLatin1String("-->")))
        return false;
    const QRegularExpressionMatch m = timingExpression().match(line.trimmed());
    TimeUs unused = 0;
    return m.hasMatch() && readTimestamp(m.captured(1), &unused) && readTimestamp(m.captured(2), &unused);
}

// Puts a blank line before each cue that follows the previous one's text directly (files written
// without the blank line, or whose separator line holds spaces), so every cue is a block of its own.
// One pass that copies the lines: inserting into the list would move every later line once per cue.
QString separateCues(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QList<bool> blankBefore(lines.size(), false);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!isCueTimingLine(lines.at(i)))
            continue;
        const qsizetype first = isIndexLine(lines.at(i - 1)) ? i - 1 : i;
        if (first > 0 && !lines.at(first - 1).isEmpty())
            blankBefore[first] = true;
    }
    QString separated;
    separated.reserve(text.size() + blankBefore.count(true));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            separated += QLatin1Char('\n');
        if (blankBefore.at(i))
            separated += QLatin1Char('\n');
        separated += lines.at(i);
    }
    return separated;
}

// Latin-1 text whose bytes 0x80 to 0x9F, control characters no subtitle holds, are read as Windows
// writes them (code page 1252: curly quotes, dashes, the euro sign); its five unused bytes stay.
QString fromWindowsLatin1(const QByteArray& bytes)
{
    static constexpr char16_t kCp1252[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text) {
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            c = QChar(kCp1252[c.unicode() - 0x80]);
    }
    return text;
}

// The text of a subtitle file: UTF-8, UTF-16 or UTF-32 when a byte order mark says so, else UTF-8 and
// Latin-1 (as Windows writes it) when the bytes are no UTF-8.
QString decodeSubtitleBytes(const QByteArray& bytes)
{
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    if (marked && *marked != QStringConverter::Utf8) {
        QStringDecoder decoder(*marked);
        return decoder.decode(bytes);
    }
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar(QChar::ReplacementCharacter)))
        text = fromWindowsLatin1(bytes);
    return text;
}

} // namespace

bool parseSrt(const QString& input, QList<SubtitleCue>* out, QString* error)
{
    if (!out)
        return fail(error, "Missing output");
    QString text = input;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text = text.trimmed();
    if (text.isEmpty())
        return fail(error, "Subtitle file is empty");
    text = separateCues(text);

    QList<SubtitleCue> cues;
    const QStringList blocks = text.split(QLatin1String("\n\n"), Qt::SkipEmptyParts);
    for (const QString& block : blocks) {
        QStringList lines = block.split(QLatin1Char('\n'));
        while (!lines.isEmpty() && isBlank(lines.first()))
            lines.removeFirst();
        while (!lines.isEmpty() && isBlank(lines.last()))
            lines.removeLast();
        if (lines.isEmpty())
            continue;

        const qsizetype timingIndex = (lines.size() > 1 && isIndexLine(lines.first())) ? 1 : 0;
        const QRegularExpressionMatch m = timingExpression().match(lines.at(timingIndex).trimmed());
        if (!m.hasMatch())
            return fail(error, "Invalid subtitle timing line");
        SubtitleCue cue;
        if (!readTimestamp(m.captured(1), &cue.startUs) || !readTimestamp(m.captured(2), &cue.endUs))
            return fail(error, "Invalid subtitle timestamp");
        boundSpan(&cue.startUs, &cue.endUs);

        QStringList textLines = lines.mid(timingIndex + 1);
        while (!textLines.isEmpty() && isBlank(textLines.first()))
            textLines.removeFirst();
        while (!textLines.isEmpty() && isBlank(textLines.last()))
            textLines.removeLast();
        cue.text = textLines.join(QLatin1Char('\n'));
        cues.append(cue);
    }
    if (cues.isEmpty())
        return fail(error, "No subtitle cues found");
    sortSubtitleCues(cues);
    *out = cues;
    return true;
}

QString writeSrt(const QList<SubtitleCue>& input)
{
    QList<SubtitleCue> cues = input;
    sortSubtitleCues(cues);
    QString out;
    int number = 1;
    for (const SubtitleCue& cue : std::as_const(cues)) {
        if (cue.endUs <= cue.startUs && isBlank(cue.text))
            continue;
        TimeUs start = cue.startUs;
        TimeUs end = cue.endUs;
        boundSpan(&start, &end);
        // An empty line would end the block early and make the file unreadable.
        QStringList lines = cue.text.split(QLatin1Char('\n'));
        lines.removeIf([](const QString& line) { return isBlank(line); });
        out += QString::number(number) + QLatin1Char('\n') + timestampText(start) + QLatin1String(" --> ")
            + timestampText(end) + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1String("\n\n");
        ++number;
    }
    return out;
}

bool parseSrtFile(const QString& path, QList<SubtitleCue>* out, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, "Could not open subtitle file");
    return parseSrt(decodeSubtitleBytes(file.readAll()), out, error);
}

bool writeSrtFile(const QString& path, const QList<SubtitleCue>& cues, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, "Could not write subtitle file");
    const QByteArray bytes = writeSrt(cues).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, "Could not write subtitle file");
    return true;
}

} // namespace ornik
