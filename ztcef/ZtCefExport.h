// Export macro of ztcef (symbols are hidden by default).
#pragma once

#define ZTCEF_API __attribute__((visibility("default")))
