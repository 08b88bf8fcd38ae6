#pragma once
// The HTTP server of the fakes, for headers that also include the toolkit's.
#include <httplib.h>
