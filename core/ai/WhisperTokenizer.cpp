/*
 * Loading turns each vocabulary piece back into the raw bytes it stands for and files them by
 * token id, so that decoding is a lookup per id followed by a single UTF-8 conversion of the
 * joined bytes.
 */
#include "ai/WhisperTokenizer.h"

#include "ai/WhisperJson.h"
#include "ai/WhisperTokens.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace ornik {

namespace {

// Characters of the byte-level table: U+0000 to U+0143.
constexpr int kTableCharacters = 324;

// Character code to byte for the byte-level table: bytes 33-126, 161-172 and 174-255 stand for
// themselves, the other 68 bytes in increasing order for U+0100 to U+0143. -1 where no byte maps.
std::array<int, kTableCharacters> reverseByteTable()
{
    std::array<int, kTableCharacters> table;
    table.fill(-1);
    int next = 256;
    for (int byte = 0; byte < 256; ++byte) {
        const bool printable = (byte >= 33 && byte <= 126) || (byte >= 161 && byte <= 172) || byte >= 174;
        // The space, byte 32, is the 33rd byte without a character of its own and lands at 256 +
        // 32 = 288 (U+0120). After all 68 such bytes `next` is 324, the size of the table.
        table[printable ? byte : next++] = byte;
    }
    return table;
}

} // namespace

bool WhisperTokenizer::load(const QString& path)
{
    // Cleared before anything can fail, so an unsuccessful reload does not leave the former
    // vocabulary in use.
    loaded_ = false;
    tokenBytes_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return false;
    const std::array<int, kTableCharacters> bytes = reverseByteTable();
    const QJsonObject pieces = document.object();
    for (auto it = pieces.begin(); it != pieces.end(); ++it) {
        const int id = WhisperJson::tokenId(it.value());
        if (id < 0)
            continue;
        const QString piece = it.key();
        QByteArray pieceBytes;
        pieceBytes.reserve(piece.size());
        for (const QChar unit : piece) {
            const int code = unit.unicode();
            // A character outside the table is dropped from its piece; the rest of the piece is
            // still stored.
            if (code < kTableCharacters && bytes[code] >= 0)
                pieceBytes.append(char(bytes[code]));
        }
        tokenBytes_.insert(id, pieceBytes);
    }
    loaded_ = !tokenBytes_.isEmpty();
    return loaded_;
}

QString WhisperTokenizer::decode(const std::vector<int>& ids) const
{
    QByteArray text;
    for (const int id : ids) {
        if (id < 0 || id > WhisperTokens::kLastText)
            continue;
        const auto it = tokenBytes_.constFind(id);
        if (it != tokenBytes_.constEnd())
            text.append(it.value());
    }
    // Converted only once joined, because a character may be split between tokens: "é" is the
    // bytes C3 A9, and converting each half separately would give two replacement characters.
    return QString::fromUtf8(text);
}

} // namespace ornik
