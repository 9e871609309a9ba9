// A pane that reaches up into the quote panels.
#pragma once
#include "ztwnd/chartdraw/Other.h"
#include "ztwnd/infolayout/Layout.h"
#include "ztwnd/quote/Panel.h"
