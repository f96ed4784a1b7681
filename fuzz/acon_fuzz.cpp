// Fuzz target: the animated cursor reader (RIFF ACON) on any bytes. Promise: an error, or
// frames and steps within the limits, every step naming a frame, every rate at least 1.
#include "fuzz_check.h"
#include "resources/acon.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kadro::assets;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto ani = readAcon(bytes, &error);
    if (!ani) {
        KADRO_FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    KADRO_FUZZ_CHECK(!ani->frames.isEmpty() && ani->frames.size() <= kMaxAconFrames);
    KADRO_FUZZ_CHECK(ani->hotSpots.size() == ani->frames.size());
    KADRO_FUZZ_CHECK(ani->steps() >= 1 && ani->steps() <= kMaxAconSteps);
    KADRO_FUZZ_CHECK(ani->rates.size() == ani->sequence.size());
    for (int i = 0; i < ani->steps(); ++i) {
        KADRO_FUZZ_CHECK(ani->sequence[i] >= 0 && ani->sequence[i] < ani->frames.size());
        KADRO_FUZZ_CHECK(ani->rates[i] >= 1 && ani->rates[i] <= kMaxAconRate);
    }
    for (qsizetype i = 0; i < ani->frames.size(); ++i) {
        KADRO_FUZZ_CHECK(!ani->frames[i].isNull());
        KADRO_FUZZ_CHECK(ani->frames[i].rect().contains(ani->hotSpots[i]));
    }
    return 0;
}
