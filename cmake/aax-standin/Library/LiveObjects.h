// How many instances and views of the library's effects live: a host may unload the library
// only when none does.
#pragma once

namespace AAXStandIn
{
void objectMade();
void objectGone();
int liveObjects();
} // namespace AAXStandIn
