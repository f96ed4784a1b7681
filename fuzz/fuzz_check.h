#pragma once
// What the fuzz targets use to report a broken promise: a message and an abort, which
// libFuzzer records with the input that caused it.
#include <cstdio>
#include <cstdlib>

#define KADRO_FUZZ_CHECK(cond)                                                                   \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);        \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)
