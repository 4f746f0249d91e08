#pragma once
// Reads a fuzz input front to back as the choices of one run. An input that
// runs out reads as zeros, so every prefix of an input is a valid run and
// the mutator's cuts stay meaningful.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) noexcept : m_data(data), m_size(size) {}

    bool done() const noexcept { return m_at >= m_size; }

    std::uint8_t byte() noexcept { return done() ? 0 : m_data[m_at++]; }

    // One of n choices (0 when n is 0).
    std::size_t below(std::size_t n) noexcept { return n == 0 ? 0 : byte() % n; }

    bool flag() noexcept { return (byte() & 1) != 0; }

    template <class T>
    T raw() noexcept
    {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& b : bytes)
            b = byte();
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    // A length below 256, or with a leading 0xFF up to 65535, then that
    // many bytes as they are: any encoding, any length.
    std::string text()
    {
        std::size_t length = byte();
        if (length == 0xFF)
            length = raw<std::uint16_t>();
        std::string out;
        out.reserve(length);
        for (std::size_t i = 0; i < length && !done(); ++i)
            out += static_cast<char>(byte());
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace fuzz
