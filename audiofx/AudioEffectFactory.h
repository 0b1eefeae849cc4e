#pragma once

#include "ChainProcessor.h"

#include <QString>
#include <QStringList>

#include <memory>

// The 26 audio effect chains that audio-effect packages name by processor id. The registry is
// built once, on first use, and read-only afterwards: all three functions may be called from any
// thread. Each chain returned is independent, owned by the caller and used by one thread at a time.
namespace ornik::audiofx {

// A new, unprepared chain for the id (exact, case-sensitive); empty for an unknown id. An
// allocation failure while building passes to the caller with nothing leaked.
std::unique_ptr<ChainProcessor> createProcessor(const QString& id);

// Whether the id names a chain. One hash lookup.
bool hasProcessor(const QString& id);

// Every id, sorted by UTF-16 code units.
QStringList processorIds();

} // namespace ornik::audiofx
