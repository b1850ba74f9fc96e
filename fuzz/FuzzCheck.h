#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant is a finding: abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition, what)                                                                          \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "invariant broken: %s (%s)\n", what, #condition);                           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
