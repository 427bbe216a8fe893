/*
 * Looks up a parameter by name with a linear strcmp search; the first match is returned.
 */
#include "core/ToolInfo.h"

#include <cstring>

const TParamInfo* TToolInfo::Param(const char* name) const {
    for (std::size_t i = 0; i < ParamCount; ++i)
        if (std::strcmp(Params[i].Name, name) == 0)
            return &Params[i];
    return nullptr;
}
