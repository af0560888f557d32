// An instance's parameters, owned and found by identifier.
#pragma once

#include <memory>
#include <vector>

#include "AAX_IParameter.h"

// Deletes its parameters itself, so a pointer from either lookup dangles once RemoveAllParameters
// has run or the manager is gone. Being their sole owner, it can't be copied.
class AAX_CParameterManager
{
public:
    // Takes ownership.
    void AddParameter (AAX_IParameter* parameter);
    AAX_IParameter* GetParameterByID (AAX_CParamID identifier) const;
    int32_t NumParameters() const { return (int32_t) parameters.size(); }
    AAX_IParameter* GetParameter (int32_t index) const;
    void RemoveAllParameters() { parameters.clear(); }

private:
    std::vector<std::unique_ptr<AAX_IParameter>> parameters;
};
