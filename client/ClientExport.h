// Export macro of the client program's library (symbols are hidden by default).
#pragma once

#define ZTCLIENT_API __attribute__((visibility("default")))
