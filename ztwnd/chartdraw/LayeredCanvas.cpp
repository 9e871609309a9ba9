#include "ztwnd/chartdraw/LayeredCanvas.h"

#include "platform/gdi/Surface.h"
#include "ztwnd/chartdraw/ChartColors.h"

CLayeredCanvas::~CLayeredCanvas() { Release(); }

void CLayeredCanvas::Init(CDC* target, int count) {
  Release();
  m_pTarget = target;
  m_vecLayers = std::vector<Layer>(count > 0 ? static_cast<std::size_t>(count) : 0);
}

CDC* CLayeredCanvas::Prepare(int index, const RECT& rect, bool& kept) {
  kept = false;
  if (index < 0 || index >= static_cast<int>(m_vecLayers.size())) return nullptr;
  Layer& layer = m_vecLayers[static_cast<std::size_t>(index)];
  if (layer.dc == nullptr) {
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateCompatibleDC(m_pTarget)) return nullptr;
    layer.dc = std::move(dc);
  }
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // A layer keeps its bitmap while its size holds: clearing it costs a
  // fill at most, where a new one would be made, zeroed and filled.
  if (layer.bitmap.GetSafeHandle() != nullptr && layer.width == width && layer.height == height) {
    kept = true;
    return layer.dc.get();
  }
  if (layer.bitmap.GetSafeHandle() != nullptr) {
    layer.dc->SelectObject(layer.original);
    layer.bitmap.DeleteObject();
  }
  layer.keyed = false;
  // A bitmap that cannot be made leaves the layer without one: what is
  // drawn there is lost and the composition leaves the layer out.
  if (!layer.bitmap.CreateCompatibleBitmap(m_pTarget, width, height)) return nullptr;
  HGDIOBJ previous = layer.dc->SelectObject(layer.bitmap.GetSafeHandle());
  if (layer.original == nullptr) layer.original = previous;
  layer.width = width;
  layer.height = height;
  return layer.dc.get();
}

CDC* CLayeredCanvas::LayerWithoutBitmap(int index) const {
  if (index < 0 || index >= static_cast<int>(m_vecLayers.size())) return nullptr;
  return m_vecLayers[static_cast<std::size_t>(index)].dc.get();
}

CDC* CLayeredCanvas::GetLayerDC(int index, const RECT& rect) {
  bool kept = false;
  CDC* dc = Prepare(index, rect, kept);
  if (dc == nullptr) return LayerWithoutBitmap(index);
  Layer& layer = m_vecLayers[static_cast<std::size_t>(index)];
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // The whole bitmap, whatever the rectangle's origin: it is composed from
  // (0, 0). An upper layer holds little ink: only its inked rows are filled.
  if (!kept || !layer.keyed || !zt::gdi::FillKeyedRows(dc->GetSafeHdc(), width, height, kCanvasKeyColor)) {
    dc->FillSolidRect(0, 0, width, height, kCanvasKeyColor);
  }
  layer.keyed = true;
  return dc;
}

CDC* CLayeredCanvas::GetLayerDC(int index, const RECT& rect, COLORREF ground) {
  bool kept = false;
  CDC* dc = Prepare(index, rect, kept);
  if (dc == nullptr) return LayerWithoutBitmap(index);
  m_vecLayers[static_cast<std::size_t>(index)].keyed = false;
  dc->FillSolidRect(0, 0, rect.right - rect.left, rect.bottom - rect.top, ground);
  return dc;
}

void CLayeredCanvas::Compose(const RECT& rect) {
  if (m_pTarget == nullptr) return;
  std::vector<HDC> layers;
  for (Layer& layer : m_vecLayers) {
    if (!layer.visible || layer.dc == nullptr || layer.bitmap.GetSafeHandle() == nullptr) continue;
    layers.push_back(layer.dc->GetSafeHdc());
  }
  // One pass from the layers to the target; where every layer shows the key,
  // the black of a fresh composition bitmap.
  zt::gdi::ComposeKeyedLayers(m_pTarget->GetSafeHdc(), rect.right - rect.left, rect.bottom - rect.top, layers.data(),
                              static_cast<int>(layers.size()), kCanvasKeyColor, RGB(0, 0, 0));
}

void CLayeredCanvas::SetLayerVisible(int index, bool visible) {
  if (index >= 0 && index < static_cast<int>(m_vecLayers.size())) {
    m_vecLayers[static_cast<std::size_t>(index)].visible = visible;
  }
}

void CLayeredCanvas::Release() {
  for (Layer& layer : m_vecLayers) {
    if (layer.dc != nullptr && layer.original != nullptr) layer.dc->SelectObject(layer.original);
    layer.bitmap.DeleteObject();
    layer.dc.reset();
    layer.width = layer.height = 0;
  }
  m_vecLayers.clear();
}
