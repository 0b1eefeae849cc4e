/*
 * Mixes an index through two rounds of multiply and xor-shift, then keeps the low 16 bits.
 */
#include "render/TextIndexHash.h"

namespace ornik {

std::uint16_t textIndexHash(int index)
{
    std::uint64_t x = std::uint32_t(std::uint32_t(index) * 0x9E3779B1u);
    x *= 0xD6E8FEB86659FD93ull;
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ull;
    x ^= x >> 32;
    return std::uint16_t((x ^ 0x9E3779B9ull) & 0xFFFFu);
}

} // namespace ornik
