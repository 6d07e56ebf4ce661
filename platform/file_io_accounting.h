// Bookkeeping shared by both file implementations: the test hooks and the open count.
#pragma once

#include <cstdint>

// False once the hook's allowance for that operation is used up.
bool FileOperationAllowed(int32_t operation);
// The count a read may deliver under the read limit.
int32_t LimitedReadCount(int32_t count);
void CountOpenFile(int32_t delta);
