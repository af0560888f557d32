// The framework's wrapper includes this and uses nothing of it.
#pragma once
