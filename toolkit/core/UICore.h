// Everything the program uses of the toolkit's portable core.
#pragma once

#include "toolkit/core/CButtonUI.h"
#include "toolkit/core/CContainerUI.h"
#include "toolkit/core/CControlUI.h"
#include "toolkit/core/CDialogBuilder.h"
#include "toolkit/core/CHorizontalLayoutUI.h"
#include "toolkit/core/CLabelUI.h"
#include "toolkit/core/CPaintManagerUI.h"
#include "toolkit/core/CProgressUI.h"
#include "toolkit/core/CSliderUI.h"
#include "toolkit/core/CTextUI.h"
#include "toolkit/core/CVerticalLayoutUI.h"
