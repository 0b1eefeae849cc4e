#pragma once

#include "model/TimeUs.h"

#include <QString>

// Display text of a media length in whole seconds (truncated): "" for 0 or less, "MM:SS" below one
// hour ("03:07"), "H:MM:SS" from one hour on ("1:02:03").
QString assetDurationText(ornik::TimeUs durationUs);
