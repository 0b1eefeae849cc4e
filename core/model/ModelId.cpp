/*
 * Makes ids from random UUIDs, with no shared counter.
 */
#include "model/ModelId.h"

#include <QUuid>

namespace ornik {

QString newModelId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace ornik
