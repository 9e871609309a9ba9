// Export macro of the browser-runtime library ztplatformweb (symbols are
// hidden by default).
#pragma once

#define ZTWEB_API __attribute__((visibility("default")))
