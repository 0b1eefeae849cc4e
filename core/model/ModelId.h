#pragma once

#include <QString>

namespace ornik {

// A new id for a project, asset, clip or link: a UUID as 36 lower-case characters without braces.
QString newModelId();

} // namespace ornik
