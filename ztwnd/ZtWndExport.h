// Export macro of the user-interface library ztwnd (symbols are hidden by
// default).
#pragma once

#define ZTWND_API __attribute__((visibility("default")))
