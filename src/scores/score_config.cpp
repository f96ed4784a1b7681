// The only translation unit that sees the build settings of the score file.
#include "score_config.h"

#include "score_config_values.h"

#include <limits>

namespace kadro {

namespace {

constexpr char16_t kKeyText[] = u"" KADRO_SCRAMBLE_KEY;
static_assert(sizeof(kKeyText) / sizeof(kKeyText[0]) - 1 == kScrambleKeyLength,
              "KADRO_SCRAMBLE_KEY must have exactly 14 UTF-16 code units");

constexpr std::array<std::uint8_t, kScrambleKeyLength> makeKey() {
    std::array<std::uint8_t, kScrambleKeyLength> key{};
    for (int i = 0; i < kScrambleKeyLength; ++i)
        key[i] = static_cast<std::uint8_t>(kKeyText[i] & 0xFF);
    return key;
}

constexpr std::array<std::uint8_t, kScrambleKeyLength> kKey = makeKey();

constexpr bool noZeroByte() {
    for (const auto b : kKey)
        if (b == 0) return false;
    return true;
}
// A zero key byte would leave every 14th byte of the file in plain text.
static_assert(noZeroByte(), "KADRO_SCRAMBLE_KEY must not contain a code unit whose low byte is 0");

constexpr DigestConstants kDigest{
    KADRO_DIGEST_SEED,       KADRO_DIGEST_FACTOR,           KADRO_DIGEST_MODULUS,
    KADRO_DIGEST_ODD_WEIGHT, KADRO_DIGEST_EVEN_WEIGHT_BASE, KADRO_DIGEST_EVEN_WEIGHT_STEP};

static_assert(kDigest.modulus >= 10, "the digest modulus must allow every decimal digit");
static_assert(kDigest.factor > 0 && kDigest.oddWeight > 0 && kDigest.evenWeightBase > 0,
              "the digest factor and weights must be positive");
static_assert(kDigest.seed >= 0 && kDigest.evenWeightStep >= 0,
              "the digest seed and step must not be negative");
// The digest folds in 32-bit signed arithmetic; no intermediate may overflow it.
static_assert(kDigest.largestIntermediate() <= std::numeric_limits<std::int32_t>::max(),
              "the digest constants let w * c + f * a overflow a signed 32-bit integer");

} // namespace

const DigestConstants& digestConstants() {
    return kDigest;
}

const std::array<std::uint8_t, kScrambleKeyLength>& scrambleKey() {
    return kKey;
}

} // namespace kadro
