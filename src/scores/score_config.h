#pragma once
// The constants of the score file's protection: the scramble key and the digest constants.
// They are build settings (see the CMake cache variables KADRO_SCRAMBLE_KEY and KADRO_DIGEST_*);
// every build that is to read the same score files must use the same values.
#include <array>
#include <cstdint>

namespace kadro {

inline constexpr int kDigestPasses = 10;
inline constexpr int kScrambleKeyLength = 14;
// The largest UTF-16 code unit the digest folds in.
inline constexpr std::int64_t kLargestCodeUnit = 0xFFFF;

struct DigestConstants {
    std::int32_t seed;
    std::int32_t factor;
    std::int32_t modulus;
    std::int32_t oddWeight;      // weight at odd positions (1, 3, ...), every pass
    std::int32_t evenWeightBase; // weight at even positions in the first pass
    std::int32_t evenWeightStep; // added to the even weight with each further pass

    // pass counts from 0.
    constexpr std::int32_t evenWeight(int pass) const { return evenWeightBase + pass * evenWeightStep; }

    constexpr std::int64_t largestWeight() const {
        std::int64_t w = oddWeight;
        for (int pass = 0; pass < kDigestPasses; ++pass)
            w = w > evenWeight(pass) ? w : std::int64_t{evenWeight(pass)};
        return w;
    }

    // The largest value w * c + f * a can take: the accumulator a is the seed or a remainder
    // below the modulus, c a code unit.
    constexpr std::int64_t largestIntermediate() const {
        const std::int64_t a = seed > modulus - 1 ? seed : modulus - 1;
        return largestWeight() * kLargestCodeUnit + std::int64_t{factor} * a;
    }
};

const DigestConstants& digestConstants();

// The 14 key bytes: the low 8 bits of the key text's UTF-16 code units.
const std::array<std::uint8_t, kScrambleKeyLength>& scrambleKey();

} // namespace kadro
