#pragma once

namespace ornik {

// Where a sound starts in an analysed signal, and how strongly.
struct AudioOnset
{
    double seconds = 0.0; // on the caller's time axis: the analysed range's start plus the offset in the signal
    float strength = 0.0f; // flux relative to the strongest onset of the same analysis, in (0, 1]

    bool operator==(const AudioOnset&) const = default;
};

} // namespace ornik
