#pragma once
// Room database: the device image and everything that turns its bytes into meaning. The
// device database (blocks, unit list, live values), payload and .zelt codecs, panel display
// rules, input checks, range tables. May use views and link; never QtWidgets.
//
// Chief header of the device database layer.

#include "ConfigFile.h"
#include "Cp1251.h"
#include "DisplayTexts.h"
#include "EditView.h"
#include "HintView.h"
#include "ItemList.h"
#include "ItemListView.h"
#include "KeyCodes.h"
#include "LabelView.h"
#include "NumberText.h"
#include "PanelView.h"
#include "Payloads.h"
#include "Progzeltclass.h"
#include "Rgb.h"
#include "Servclass.h"
