// Names a bundle resource: by file name, or by a number that stands for "bmpNNNNN.png".
#pragma once

#include "vstgui/vstguibase.h"

namespace VSTGUI
{

class CResourceDescription
{
  public:
    enum
    {
        kIntegerType,
        kStringType,
        kUnknownType
    };

    CResourceDescription() : type(kUnknownType) { u.name = nullptr; }
    CResourceDescription(int32 id) : type(kIntegerType) { u.id = id; }
    CResourceDescription(UTF8StringPtr name) : type(kStringType) { u.name = name; }

    int32 type;
    union
    {
        int32 id;
        UTF8StringPtr name;
    } u;
};

} // namespace VSTGUI
