/*
 * Reads the process's own status file afresh on each call and converts the wanted field from
 * kilobytes to megabytes.
 */
#include "engine/core/ResidentMemory.h"

#include <fstream>
#include <string>

namespace engine {
namespace {

double statusFieldMb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        // The key must include the colon, as the whole first word is compared.
        if (name == key) {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

}  // namespace

double ResidentMemory::currentMb() {
    return statusFieldMb("VmRSS:");
}

double ResidentMemory::peakMb() {
    return statusFieldMb("VmHWM:");
}

}  // namespace engine
