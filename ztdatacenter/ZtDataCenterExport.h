// Export macro of ztdatacenter (symbols are hidden by default).
#pragma once

#define ZTDATACENTER_API __attribute__((visibility("default")))
