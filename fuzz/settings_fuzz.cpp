// Fuzz target: the settings file's reader on any bytes. Promise: the bytes are refused, or the
// document they make is written out in a form that reads back the same (every key, every text),
// and a text set under any of its keys reads back as set.
#include "fuzz_check.h"
#include "preferences/settings_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kadro;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    SettingsDocument::Rejected why;
    auto doc = SettingsDocument::parse(bytes, &why);
    if (!doc) {
        KADRO_FUZZ_CHECK(why.line >= 0 && why.line <= int(bytes.count('\n') + bytes.count('\r')) + 1);
        return 0;
    }
    const QStringList keys = doc->keys();
    const auto again = SettingsDocument::parse(doc->toBytes());
    KADRO_FUZZ_CHECK(again.has_value());
    KADRO_FUZZ_CHECK(again->keys() == keys);
    for (const QString& k : keys) KADRO_FUZZ_CHECK(again->text(k) == doc->text(k));
    // A text of the input's own characters under each key (and a new one), read back as set.
    const QString value = QString::fromUtf8(bytes.left(64));
    for (const QString& k : keys + QStringList{QStringLiteral("Fuzz/Key")}) {
        if (k.isEmpty() || k.endsWith(u'/')) continue;
        doc->setText(k, value);
        KADRO_FUZZ_CHECK(doc->text(k) == value);
        const auto written = SettingsDocument::parse(doc->toBytes());
        KADRO_FUZZ_CHECK(written.has_value() && written->text(k) == value);
    }
    return 0;
}
