// Everything the program uses of the window toolkit: the portable core and its Win32 layer.
#pragma once

#include "UICore.h"

#include "CWindowWnd.h"
#include "CWndShadow.h"
#include "WindowImplBase.h"
