// ReadBlock: the buffer a file is read into block by block, aligned to the page. The kernel
// copies out of the page cache up to three times slower into a buffer that starts off a cache
// line (as a large malloc block does, 16 bytes past a page), and for a file read once and
// checksummed that copy is most of the time.
#pragma once

#include <cstddef>
#include <memory>

namespace dos {

class ReadBlock {
 public:
  explicit ReadBlock(std::size_t size);

  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  struct Release {
    void operator()(char* bytes) const;
  };
  std::unique_ptr<char[], Release> bytes_;
  std::size_t size_ = 0;
};

}  // namespace dos
