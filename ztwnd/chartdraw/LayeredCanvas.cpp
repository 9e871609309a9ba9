#include "ztwnd/chartdraw/LayeredCanvas.h"

#include "ztwnd/chartdraw/ChartColors.h"

CLayeredCanvas::~CLayeredCanvas() { Release(); }

void CLayeredCanvas::Init(CDC* target, int count) {
  Release();
  m_pTarget = target;
  m_vecLayers = std::vector<Layer>(count > 0 ? static_cast<std::size_t>(count) : 0);
}

CDC* CLayeredCanvas::GetLayerDC(int index, const RECT& rect) {
  if (index < 0 || index >= static_cast<int>(m_vecLayers.size())) return nullptr;
  Layer& layer = m_vecLayers[static_cast<std::size_t>(index)];
  if (layer.dc == nullptr) {
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateCompatibleDC(m_pTarget)) return nullptr;
    layer.dc = std::move(dc);
  } else if (layer.bitmap.GetSafeHandle() != nullptr) {
    layer.dc->SelectObject(layer.original);
    layer.bitmap.DeleteObject();
  }
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // A bitmap that cannot be made leaves the layer without one: what is
  // drawn there is lost and the composition leaves the layer out.
  if (!layer.bitmap.CreateCompatibleBitmap(m_pTarget, width, height)) return layer.dc.get();
  HGDIOBJ previous = layer.dc->SelectObject(layer.bitmap.GetSafeHandle());
  if (layer.original == nullptr) layer.original = previous;
  // The whole bitmap, whatever the rectangle's origin: it is composed from (0, 0).
  layer.dc->FillSolidRect(0, 0, width, height, kCanvasKeyColor);
  return layer.dc.get();
}

void CLayeredCanvas::Compose(const RECT& rect) {
  if (m_pTarget == nullptr) return;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  CDC composed;
  if (!composed.CreateCompatibleDC(m_pTarget)) return;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(m_pTarget, width, height)) return;
  HGDIOBJ original = composed.SelectObject(bitmap.GetSafeHandle());
  for (Layer& layer : m_vecLayers) {
    if (!layer.visible || layer.dc == nullptr || layer.bitmap.GetSafeHandle() == nullptr) continue;
    composed.TransparentBlt(0, 0, width, height, layer.dc.get(), 0, 0, width, height, kCanvasKeyColor);
  }
  m_pTarget->BitBlt(0, 0, width, height, &composed, 0, 0, SRCCOPY);
  composed.SelectObject(original);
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
  }
  m_vecLayers.clear();
}
