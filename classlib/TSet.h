// Sets of a small enumeration (at most 64 members), one bit a member.
#pragma once

#include <cstdint>
#include <initializer_list>

// Keeps a set of enumeration values as bits of one 64-bit word, so union, difference and
// intersection are single bitwise steps. A member's numeric value is its bit position.
template <class E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> members) {
        for (E m : members) FBits |= Bit(m);
    }

    static constexpr TSet FromBits(uint64_t bits) {
        TSet s;
        s.FBits = bits;
        return s;
    }
    constexpr uint64_t Bits() const { return FBits; }

    constexpr bool Contains(E m) const { return (FBits & Bit(m)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    TSet& Include(E m) {
        FBits |= Bit(m);
        return *this;
    }
    TSet& Exclude(E m) {
        FBits &= ~Bit(m);
        return *this;
    }

    constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
    constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
    constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
    TSet& operator+=(TSet o) {
        FBits |= o.FBits;
        return *this;
    }
    TSet& operator-=(TSet o) {
        FBits &= ~o.FBits;
        return *this;
    }
    constexpr bool operator==(TSet o) const { return FBits == o.FBits; }
    constexpr bool operator!=(TSet o) const { return FBits != o.FBits; }
    // Subset test: true when no bit is left after removing o's, so the empty set is within any
    // set.
    constexpr bool operator<=(TSet o) const { return (FBits & ~o.FBits) == 0; }

private:
    // The 64-bit 1 lets values above 31 be shifted; m must lie in 0 to 63. A member of value 3
    // gives 8.
    static constexpr uint64_t Bit(E m) { return uint64_t(1) << static_cast<unsigned>(m); }
    uint64_t FBits = 0;
};
