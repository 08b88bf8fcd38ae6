#pragma once
// The HTTP server of the fakes, for headers that also include the toolkit's: httplib.h brings in
// <windows.h>, whose macros rename the toolkit's methods (GetClassInfo and others) in headers
// included after this one.
#include <httplib.h>
#include <wx/msw/winundef.h>
