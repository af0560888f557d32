#pragma once

// The parameters' IDs, as hosts and saved states know them.
namespace ParameterIDs
{
constexpr const char* enable = "dbEnable";
constexpr const char* gain = "dbMain";
} // namespace ParameterIDs
