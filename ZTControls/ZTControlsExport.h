// Export macro of ztcontrols (symbols are hidden by default).
#pragma once

#define ZTCONTROLS_API __attribute__((visibility("default")))
