#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Readers shared by the speech model's JSON files ("vocab.json", "generation_config.json").
namespace ornik::WhisperJson {

// A token id: the value as a whole number from 0 to INT_MAX, else -1 (not a number, a fraction, a
// negative or out-of-range number).
int tokenId(const QJsonValue& value);

// The top-level object of the file at `path`: empty when the text is not a JSON object. *opened tells
// whether the file could be read at all.
QJsonObject readObject(const QString& path, bool* opened);

} // namespace ornik::WhisperJson
