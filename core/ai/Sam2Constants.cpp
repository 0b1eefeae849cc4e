/*
 * Parses a model folder's constants.json and refuses a model whose shapes differ from the
 * compiled-in sizes. Both entry points load the text through one helper, which tells a file that
 * cannot be opened from one that does not parse. A full read checks the shapes first, then copies
 * the position table, and takes normalisation and variant last. A refused read can leave the table
 * partly replaced, so the members count only after a true result.
 */
#include "ai/Sam2Constants.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ornik {

namespace {

const char* const kConstantsFile = "constants.json";

// The top-level object of the file; `opened` tells whether it could be read at all. Text that does
// not parse gives an empty object.
QJsonObject readObject(const QString& folder, bool* opened)
{
    QFile file(QDir(folder).filePath(QLatin1String(kConstantsFile)));
    *opened = file.open(QIODevice::ReadOnly);
    return *opened ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

QString variantOf(const QJsonObject& constants)
{
    // A model named "sam2-hiera-tiny" gives "tiny"; a name without a dash comes back whole.
    return constants.value(QStringLiteral("model")).toString().section(QLatin1Char('-'), -1, -1);
}

// Replaces the first up to three values by the array's numbers; other entries keep their value.
void readTriple(const QJsonArray& values, std::array<float, 3>* triple)
{
    // An absent key arrives as an empty array, so the loop does not run and the defaults of the
    // struct stay in force.
    for (qsizetype i = 0; i < qsizetype(triple->size()) && i < values.size(); ++i) {
        if (values.at(i).isDouble())
            (*triple)[size_t(i)] = float(values.at(i).toDouble());
    }
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool Sam2Constants::read(const QString& folder, QString* error)
{
    bool opened = false;
    const QJsonObject constants = readObject(folder, &opened);
    if (!opened)
        return fail(error, QStringLiteral("SAM2 constants.json missing"));

    // A key that is absent or not an integer takes the required value.
    const struct
    {
        const char* key;
        int required;
    } shapes[] = { { "image_size", kImageSize }, { "feat_size", kFeatSize }, { "hidden_dim", kHiddenDim },
        { "mem_dim", kMemDim }, { "num_maskmem", kNumMaskMem }, { "max_object_pointers", kMaxObjectPointers } };
    for (const auto& shape : shapes) {
        if (constants.value(QLatin1String(shape.key)).toInt(shape.required) != shape.required)
            return fail(error, QStringLiteral("SAM2 model has unexpected shape constants"));
    }

    const QJsonArray rows = constants.value(QStringLiteral("memory_temporal_positional_encoding")).toArray();
    // An absent key or a value that is not an array counts as 0 rows and is refused here.
    if (rows.size() != kNumMaskMem) {
        return fail(error,
            QStringLiteral("SAM2 temporal positional encoding has %1 rows, expected %2")
                .arg(rows.size())
                .arg(kNumMaskMem));
    }
    temporalPositions.assign(size_t(kNumMaskMem) * kMemDim, 0.0f);
    for (int r = 0; r < kNumMaskMem; ++r) {
        const QJsonArray row = rows.at(r).toArray();
        if (row.size() != kMemDim)
            return fail(error, QStringLiteral("SAM2 temporal positional encoding row %1 is malformed").arg(r));
        // Row r starts at r * 64, so entry 5 of row 2 lands at index 133. An entry that is not a
        // number becomes 0.
        for (int i = 0; i < kMemDim; ++i)
            temporalPositions[size_t(r) * kMemDim + size_t(i)] = float(row.at(i).toDouble());
    }

    readTriple(constants.value(QStringLiteral("image_mean")).toArray(), &mean);
    readTriple(constants.value(QStringLiteral("image_std")).toArray(), &deviation);
    variant = variantOf(constants);
    return true;
}

QString Sam2Constants::variantInFolder(const QString& folder)
{
    bool opened = false;
    const QJsonObject constants = readObject(folder, &opened);
    return opened ? variantOf(constants) : QString();
}

} // namespace ornik
