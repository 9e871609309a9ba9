// Export macro of ztsimlib, the simulated servers that tests start in-process
// and the ztsim program wraps.
#pragma once

#define ZTSIM_API __attribute__((visibility("default")))
