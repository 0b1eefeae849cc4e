#pragma once

#include <cstdint>

namespace ornik {

// Stable 16-bit hash of a word or unit index (0..65535): the same value for an index in every text and
// every frame. Used by the "randomStable" accent rule and the "random" animation order.
std::uint16_t textIndexHash(int index);

} // namespace ornik
