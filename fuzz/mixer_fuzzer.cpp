// libFuzzer target for the whole color mixer (see mixer_session.hpp).
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "mixer_session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = tev::fuzz::checkMixerSession({data, size});
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        __builtin_trap();
    }
    return 0;
}
