#pragma once
// Seconds since the process was started by the system (loading included), for start-up figures.
// Good to the system's clock tick (10 ms); negative when the system does not say.

double secondsSinceProcessStart();
