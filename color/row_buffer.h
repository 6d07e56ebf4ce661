// The temporary rows of a conversion: on the stack when small (single pixels from the
// compositing kernels take no heap), else from the runtime heap; freed on leaving.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/c_heap.h"

class RowBuffer {
 public:
  explicit RowBuffer(size_t bytes)
      : data_(bytes <= sizeof local_ ? local_ : static_cast<uint8_t*>(HeapAllocZeroed(bytes))) {}
  ~RowBuffer() {
    if (data_ != local_) HeapRelease(data_);
  }
  RowBuffer(const RowBuffer&) = delete;
  RowBuffer& operator=(const RowBuffer&) = delete;
  // Null when the heap had no block.
  uint8_t* get() const { return data_; }

 private:
  uint8_t local_[1024];
  uint8_t* data_;
};
