// The module instance handle as portable code sees it: the platform's HINSTANCE on Windows
// (the same type, so Windows code passes it straight to the API), an opaque pointer natively.
#pragma once

#if defined(_WIN32)
struct HINSTANCE__;
typedef HINSTANCE__* ModuleHandle;
#else
typedef void* ModuleHandle;
#endif
