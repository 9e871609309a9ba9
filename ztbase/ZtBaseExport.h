// Export macro of ztbase (symbols are hidden by default).
#pragma once

#define ZTBASE_API __attribute__((visibility("default")))
