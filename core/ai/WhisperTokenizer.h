#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace ornik {

// Turns text token ids of the speech model back into text. The vocabulary ("vocab.json") maps byte-level
// pieces, written with the byte-to-character table of the GPT-2 family, to token ids.
//
// Threads: `load` writes, `decode` only reads; the engine loads once before any decoding.
class WhisperTokenizer
{
public:
    // Reads "vocab.json" at `path`, replacing what an earlier load held. False (and empty) when the file
    // cannot be read, is not a JSON object or holds no entry with a usable id.
    bool load(const QString& path);
    bool isLoaded() const { return loaded_; }

    // The text of `ids`: the bytes of every text token (0 to 50256) that has an entry, joined, then read
    // as UTF-8 (invalid sequences become U+FFFD). Other ids are skipped. Keeps the pieces' leading space.
    QString decode(const std::vector<int>& ids) const;

private:
    bool loaded_ = false;
    QHash<int, QByteArray> tokenBytes_;
};

} // namespace ornik
