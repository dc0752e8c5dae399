/*
 * Holds file reads in a page-aligned block from aligned operator new[], freed by the matching
 * aligned delete[]. A zero size still allocates one byte.
 */
#include "dosservices/read_block.h"

#include <new>

namespace dos {

namespace {
constexpr std::align_val_t kPage{4096};
}  // namespace

ReadBlock::ReadBlock(std::size_t size)
    : bytes_(static_cast<char*>(::operator new[](size == 0 ? 1 : size, kPage))), size_(size) {}

void ReadBlock::Release::operator()(char* bytes) const {
  ::operator delete[](bytes, kPage);
}

}  // namespace dos
