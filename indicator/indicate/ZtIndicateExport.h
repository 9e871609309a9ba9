// Export macro of ztindicate (symbols are hidden by default).
#pragma once

#define ZTINDICATE_API __attribute__((visibility("default")))
