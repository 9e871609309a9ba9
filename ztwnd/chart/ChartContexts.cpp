/*
 * Replaces a map's contexts wholesale: kinds not listed in types are dropped.
 */
#include "ztwnd/chart/ChartContexts.h"

void ResetContexts(DrawContextMap& contexts, std::span<const DrawContext::DataType> types) {
  contexts.clear();
  for (DrawContext::DataType type : types) contexts[type] = std::make_shared<DrawContext>(type);
}
