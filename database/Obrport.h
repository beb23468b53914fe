#pragma once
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
