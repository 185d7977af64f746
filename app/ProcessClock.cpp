/*
 * Takes the process's start time from Linux's /proc, counted in ticks since boot, and subtracts it
 * from the time since boot now. Each failure it checks for gives -1.
 */
#include "app/ProcessClock.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

double secondsSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses: fields are counted after the last ')'.
    auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // The first field after the command name is number 3, so counting starts there.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) {
            long ticks = sysconf(_SC_CLK_TCK);
            timespec now{};
            if (ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
            // With 100 ticks a second, 12345 ticks is 123.45 s after boot.
            double started = std::stod(field) / static_cast<double>(ticks);
            return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
        }
    return -1;
}
