// The shadow module record.
#include "toolkit/win32/CWndShadow.h"

HINSTANCE CWndShadow::s_hInstance = nullptr;

bool CWndShadow::Initialize(HINSTANCE instance)
{
    s_hInstance = instance;
    return instance != nullptr;
}
