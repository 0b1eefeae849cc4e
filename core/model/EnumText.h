#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace ornik::detail {

// Text forms of an enumeration whose members are 0..N-1, in value order. Lookups use static
// literals, so to-text allocates nothing.
template <typename E, std::size_t N>
struct EnumText
{
    std::array<QStringView, N> texts;
    E fallback;

    QString toString(E value) const
    {
        const int i = static_cast<int>(value);
        const QStringView text = (i >= 0 && i < int(N)) ? texts[std::size_t(i)] : texts[std::size_t(fallback)];
        return QString::fromRawData(text.data(), text.size());
    }

    E fromString(const QString& text) const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (text == texts[i])
                return static_cast<E>(i);
        }
        return fallback;
    }
};

} // namespace ornik::detail
