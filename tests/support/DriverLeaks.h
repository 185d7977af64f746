#pragma once
// The GL driver keeps allocations of its own that it lets go of as it unloads, after the leak
// check has run; they are not ours to check. Tests wrap what makes or drops a GL context.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testing_support {

class IgnoreDriverLeaks {
  public:
    IgnoreDriverLeaks() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~IgnoreDriverLeaks() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    IgnoreDriverLeaks(const IgnoreDriverLeaks&) = delete;
    IgnoreDriverLeaks& operator=(const IgnoreDriverLeaks&) = delete;
};

}  // namespace testing_support
