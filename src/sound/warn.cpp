/*
 * Lets one message through to stderr; the atomic exchange picks a single winner even among
 * threads.
 */
#include "sound/warn.h"

#include <atomic>
#include <cstdio>

namespace sound {

bool warn_once(std::string_view text) {
    static std::atomic<bool> told{false};
    if (told.exchange(true)) return false;
    std::fprintf(stderr, "sekuyado: %.*s\n", static_cast<int>(text.size()), text.data());
    return true;
}

}  // namespace sound
