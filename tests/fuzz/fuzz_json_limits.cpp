// The limits file of the least-cost formulation (読込, --limits).
#include <cstddef>
#include <cstdint>

#include "fuzz_json.h"
#include "planning/limitsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mavrel::planning;
    return mavrel::fuzz::CheckJsonReader(data, size, parseLimits, formatLimits);
}
