// CLayeredCanvas: the stack of memory bitmaps a chart window paints into
// and composes onto its device context. Layer 0 carries the background and
// the panes (the window fills it with "bg8"); higher layers carry the
// cross-hair, its labels and the legends and show only what was painted on
// them: every layer starts filled with the key colour 0xFDFDFD, which the
// composition treats as transparent. Each GetLayerDC clears the layer for
// a new paint, at the rectangle's size, so a resized window needs nothing
// more; a layer not taken keeps what was painted on it. A layer keeps its
// bitmap while its size holds, and the composition reads every layer once.
// UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Windows.h"
#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API CLayeredCanvas {
 public:
  CLayeredCanvas() = default;
  ~CLayeredCanvas();
  CLayeredCanvas(const CLayeredCanvas&) = delete;
  CLayeredCanvas& operator=(const CLayeredCanvas&) = delete;

  // Remembers the target and makes `count` empty, visible layers (none for
  // a count of 0 or less).
  void Init(CDC* target, int count);
  // The layer's context over a bitmap as large as the rectangle, filled
  // with the key colour; null for an index outside the layers.
  CDC* GetLayerDC(int index, const RECT& rect);
  // The same, filled with `ground` instead (a layer painted over whole).
  CDC* GetLayerDC(int index, const RECT& rect, COLORREF ground);
  // The visible layers in index order, the key colour left out, onto the
  // target at (0, 0) over the rectangle's size; black where every layer
  // shows the key (as a fresh composition bitmap would).
  void Compose(const RECT& rect);
  // A hidden layer is left out of the composition.
  void SetLayerVisible(int index, bool visible);
  // Frees every layer's bitmap and context.
  void Release();

 private:
  // The layer's context over a bitmap of the rectangle's size, kept when
  // the size holds; null for an index outside the layers.
  CDC* Prepare(int index, const RECT& rect, bool& kept);
  // Drawing there is lost: the context of a layer whose bitmap could not be made.
  CDC* LayerWithoutBitmap(int index) const;

  struct Layer {
    std::unique_ptr<CDC> dc;     // made at first use
    HGDIOBJ original = nullptr;  // the bitmap the context came with
    CBitmap bitmap;
    int width = 0;  // of the bitmap
    int height = 0;
    bool keyed = false;  // only the key, or rows of the key and ink, since the last fill
    bool visible = true;
  };

  CDC* m_pTarget = nullptr;
  std::vector<Layer> m_vecLayers;
};
