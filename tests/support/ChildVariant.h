// The VARIANT by which IAccessible calls name one of an object's children (CHILDID_SELF: itself).
#pragma once

#include <windows.h>

#include <oleauto.h>

inline VARIANT ChildVariant(long id)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}
