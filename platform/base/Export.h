// Export macro of the platform base library (symbols are hidden by default).
#pragma once

#define ZTPLATFORMBASE_API __attribute__((visibility("default")))
