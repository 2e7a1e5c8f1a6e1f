// The shadow module record.
#include "CWndShadow.h"

HINSTANCE CWndShadow::s_hInstance = nullptr;

bool CWndShadow::Initialize(HINSTANCE instance)
{
    s_hInstance = instance;
    return instance != nullptr;
}
