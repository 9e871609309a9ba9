// CInfoMationEdit: the skinned edit of the info panels. It keeps every rule,
// notification and setter of CEditEx and paints the same look, but never
// cuts its window to the text rows, so a multi-line info text shows whole.
// UI thread only.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/edit/EditEx.h"

class ZTCONTROLS_API CInfoMationEdit : public CEditEx {
  DECLARE_DYNAMIC(CInfoMationEdit)

 public:
  CInfoMationEdit();
  ~CInfoMationEdit() override;

 protected:
  void CreateBrush() override;
};
