#include "ztwnd/chart/ChartContexts.h"

void ResetContexts(DrawContextMap& contexts, std::span<const DrawContext::DataType> types) {
  contexts.clear();
  for (DrawContext::DataType type : types) contexts[type] = std::make_shared<DrawContext>(type);
}

std::shared_ptr<DrawContext> FindContext(const DrawContextMap& contexts, DrawContext::DataType type) {
  auto it = contexts.find(type);
  return it == contexts.end() ? nullptr : it->second;
}
