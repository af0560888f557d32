// The package description the library records while the plug-in describes itself.
#pragma once

#include <memory>

#include "AAX_ICollection.h"

namespace AAXStandIn
{
std::unique_ptr<AAX_ICollection> makeCollection();
} // namespace AAXStandIn
