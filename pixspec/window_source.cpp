/*
 * Serves a stream as consecutive windows, each with its CRC-32, in one of three modes chosen by
 * the constructor. The in-memory mode slices a view, and the Fill mode reads into own_ on each
 * call. In the split mode, Next reads even-numbered windows itself while a jthread reads the odd
 * ones into two alternating slots. Each slot's filled flag, guarded by mutex_ and signalled
 * through changed_, passes the window from the reader to the caller and back.
 */
#include "pixspec/window_source.h"

#include <algorithm>
#include <utility>

#include "dosservices/crc32.h"

namespace pixspec {

WindowSource::WindowSource(std::size_t window_size, Fill fill)
    : fill_(std::move(fill)), window_size_(window_size), own_(window_size) {}

WindowSource::WindowSource(std::size_t window_size, std::uint64_t length, ReadAt read_at)
    : read_at_(std::move(read_at)),
      window_size_(window_size),
      length_(length),
      own_(window_size),
      first_(window_size),
      second_(window_size) {
  reader_.emplace([this](const std::stop_token& stop) { ReadOddWindows(stop); });
}

WindowSource::WindowSource(std::size_t window_size, std::string_view in_memory)
    : in_memory_(in_memory), window_size_(window_size), length_(in_memory.size()), own_(0) {}

WindowSource::~WindowSource() {
  // Only a stop is requested here; the jthread's own destructor joins it, and the stop token wakes
  // a reader that is waiting for a slot to empty.
  if (reader_) reader_->request_stop();
}

void WindowSource::ReadOddWindows(const std::stop_token& stop) {
  const std::size_t size = own_.size();
  // Odd indices alternate slots through SlotOf: 1 goes to first_, 3 to second_, 5 to first_ again,
  // so the reader can fill one slot while the caller holds the other.
  for (std::uint64_t index = 1; index * size < length_; index += 2) {
    Slot& slot = SlotOf(index);
    {
      std::unique_lock lock(mutex_);
      // The wait returns false only when a stop is requested, and the thread then ends without
      // touching the slot.
      if (!changed_.wait(lock, stop, [&] { return !slot.filled; })) return;
    }
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, length_ - index * size));
    const std::size_t used = read_at_(index * size, slot.block.data(), want);
    const std::uint32_t crc = dos::Crc32Update(0, slot.block.data(), used);
    {
      std::lock_guard lock(mutex_);
      slot.used = used;
      slot.crc = crc;
      slot.filled = true;
    }
    changed_.notify_all();
    if (used < want) return;
  }
}

WindowSource::Window WindowSource::Next(std::size_t want) {
  want = std::min(want, window_size_);
  if (in_memory_) {
    const std::uint64_t at = in_memory_at_;
    const std::size_t used = static_cast<std::size_t>(std::min<std::uint64_t>(want, length_ - at));
    in_memory_at_ += used;
    const char* bytes = in_memory_->data() + at;
    return {bytes, used, dos::Crc32Update(0, bytes, used)};
  }
  if (!reader_) {
    const std::size_t used = fill_(own_.data(), want);
    return {own_.data(), used, dos::Crc32Update(0, own_.data(), used)};
  }
  if (held_ != nullptr) {
    {
      std::lock_guard lock(mutex_);
      // The window handed out last is released only on the following Next, because its bytes must
      // stay valid until then.
      held_->filled = false;
    }
    held_ = nullptr;
    changed_.notify_all();
  }
  const std::uint64_t index = next_index_++;
  // At or past the end, Next returns an empty window instead of waiting on a slot the reader will
  // never fill.
  if (index * own_.size() >= length_) return {own_.data(), 0, 0};
  if (index % 2 == 0) {
    const std::size_t used = read_at_(index * own_.size(), own_.data(), want);
    return {own_.data(), used, dos::Crc32Update(0, own_.data(), used)};
  }
  Slot& slot = SlotOf(index);
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return slot.filled; });
  }
  held_ = &slot;
  // The reader's CRC is reused when the whole slot is taken; a smaller want is summed again over
  // just that prefix.
  if (slot.used <= want) return {slot.block.data(), slot.used, slot.crc};
  return {slot.block.data(), want, dos::Crc32Update(0, slot.block.data(), want)};
}

}  // namespace pixspec
