// Test-only counts of the framework's GDI owners.
#pragma once

// How many GDI objects and DCs the CGdiObject family holds now. A closed dialog that
// leaves these above where they were leaks.
long FrameworkGdiObjectCount();
long FrameworkDcCount();
