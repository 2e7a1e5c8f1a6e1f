// Everything the program uses of the toolkit's portable core.
#pragma once

#include "CButtonUI.h"
#include "CContainerUI.h"
#include "CControlUI.h"
#include "CDialogBuilder.h"
#include "CHorizontalLayoutUI.h"
#include "CLabelUI.h"
#include "CPaintManagerUI.h"
#include "CProgressUI.h"
#include "CSliderUI.h"
#include "CTextUI.h"
#include "CVerticalLayoutUI.h"
