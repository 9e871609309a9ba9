/*
 * Paints the inherited skin but leaves the window region uncut.
 */
#include "ZTControls/edit/InfoMationEdit.h"

IMPLEMENT_DYNAMIC(CInfoMationEdit, CEditEx)

CInfoMationEdit::CInfoMationEdit() = default;

CInfoMationEdit::~CInfoMationEdit() = default;

void CInfoMationEdit::CreateBrush() { PaintSkin(false); }
