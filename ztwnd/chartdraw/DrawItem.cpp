/*
 * Makes shared record sets and empties element lists by swapping, because clear() would keep the
 * storage.
 */
#include "ztwnd/chartdraw/DrawItem.h"

DrawItemPtr MakeDrawItemPtr(int kind) { return std::make_shared<CDrawItem>(kind); }

void ClearDrawElementList(std::vector<DrawElement>& elements) { std::vector<DrawElement>().swap(elements); }

void FreeDrawElements(std::vector<DrawElement>& elements) { ClearDrawElementList(elements); }
