// Fuzz target: the static cursor reader (.cur/.ico) on any bytes. Promise: an error, or one
// picture within the size limit with its hot spot inside it.
#include "fuzz_check.h"
#include "resources/acon.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kadro::assets;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto cursor = readCursorFile(bytes, &error);
    if (!cursor) {
        KADRO_FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    KADRO_FUZZ_CHECK(!cursor->image.isNull());
    KADRO_FUZZ_CHECK(cursor->image.width() <= kMaxCursorSide && cursor->image.height() <= kMaxCursorSide);
    KADRO_FUZZ_CHECK(cursor->image.rect().contains(cursor->hotSpot));
    return 0;
}
