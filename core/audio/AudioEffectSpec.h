#pragma once

#include <QMap>
#include <QString>

namespace ornik {

// One audio effect of a clip as the effect rack runs it: the chain, its warm-up and its parameter
// values. A plain value.
struct AudioEffectSpec
{
    QString processor;
    int prerollMs = 0;
    QMap<QString, float> params; // one value per parameter the package declares

    bool operator==(const AudioEffectSpec&) const = default;
};

} // namespace ornik
