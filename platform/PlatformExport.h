// Export macro of the platform library ztplatform (window manager, MFC-shaped
// classes, GDI and the backends); symbols are hidden by default.
#pragma once

#define ZTPLATFORM_API __attribute__((visibility("default")))
