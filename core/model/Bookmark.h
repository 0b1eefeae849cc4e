/*
 * A labelled point in time, compared by both fields.
 */
#pragma once

#include "model/TimeUs.h"

#include <QString>

namespace ornik {

struct Bookmark
{
    TimeUs timeUs = 0;
    QString label;

    bool operator==(const Bookmark&) const = default;
};

} // namespace ornik
