#pragma once

#include <QList>
#include <QString>

// Small TrueType fonts made at test time (python3 with fontTools): every listed code point draws a
// filled square in the middle of its em, and the character map holds exactly those code points.
namespace TestFont {

// Writes the font to `path`; false with the tool's output in *error on failure.
bool make(const QString& path, const QString& family, const QList<char32_t>& codePoints, QString* error);

} // namespace TestFont
