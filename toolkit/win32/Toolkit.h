// Everything the program uses of the window toolkit: the portable core and its Win32 layer.
#pragma once

#include "toolkit/core/UICore.h"

#include "toolkit/win32/CWindowWnd.h"
#include "toolkit/win32/CWndShadow.h"
#include "toolkit/win32/MessageLoop.h"
#include "toolkit/win32/WindowImplBase.h"
