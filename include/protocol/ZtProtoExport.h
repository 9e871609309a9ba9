// Export macro of ztproto. The generated message code is exported as a whole
// (the library builds with default visibility); the macro marks our own
// functions beside it.
#pragma once

#define ZTPROTO_API __attribute__((visibility("default")))
