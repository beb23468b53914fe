#pragma once
// Room views: what the display rules need of a label, an edit field, a hint, a combo box and a
// module panel, and the widget-free colour value. Header-only interfaces in Qt Core terms: the
// database paints through them, the widgets of ui implement them, the command line and the tests
// use the in-memory item list. May use nothing of ours.

#include "EditView.h"
#include "HintView.h"
#include "ItemList.h"
#include "ItemListView.h"
#include "LabelView.h"
#include "PanelView.h"
#include "Rgb.h"
