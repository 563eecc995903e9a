// The byte level of the channel-file format: little-endian numbers, texts,
// transitions and name blocks, written to a buffered file or a memory block
// and read from either.

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "scaw/sca_io.h"

namespace {

// What the output copies into its buffer before it writes; a longer block
// is written straight from where it lies, not copied.
constexpr std::size_t kFlushSize = 1 << 16;
// Into a file, page transitions are not copied: they are gathered with the
// buffer's runs, up to this many bytes and pieces a write (the system takes
// writes of megabytes for about half what it costs in writes of 64 KiB).
constexpr std::size_t kGatherBytes = std::size_t{1} << 21;
constexpr std::size_t kGatherPieces = 1024;
constexpr std::size_t kReadWindow = 1 << 16;
constexpr bool kLittleHost = std::endian::native == std::endian::little;

// A transition as its 8 stored bytes, whatever the host's byte order.
void encode_transition(const scf_transition& t, std::uint8_t* p) {
  sca_put_le(p, t.duration(), 6);
  sca_put_le(p + 6, static_cast<std::uint16_t>(t.level), 2);
}

scf_transition decode_transition(const std::uint8_t* p) {
  return sca_transition(sca_get_le(p, 6), static_cast<std::int16_t>(sca_get_le(p + 6, 2)));
}

}  // namespace

void sca_put_le(std::uint8_t* p, std::uint64_t v, int n) {
  // Bytes above the n-th are dropped: 0x1234 with n = 2 stores 34 12. n may be at most 8, since a
  // shift by 64 is undefined.
  for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t sca_get_le(const std::uint8_t* p, int n) {
  std::uint64_t v = 0;
  // Starts at the high byte, so 34 12 gives 0x12 and then 0x1234.
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// --- Output -------------------------------------------------------------------------------------------

sca_output::sca_output(ge_whole_file_writer* file) : file_(file) {
  // In memory the buffer may grow and move freely. Into a file it must not, because pieces_ holds
  // pointers into it; the reserved capacity is the limit bytes() checks against.
  if (file_ == nullptr) return;
  buf_.reserve(kFlushSize);
  pieces_.reserve(kGatherPieces);
}

void sca_output::bytes(const void* data, std::size_t n) {
  // After the first failure each call does nothing, so a caller can write a whole sequence and
  // look at error() once at the end.
  if (error_ != SCA_OK) return;
  const auto* p = static_cast<const std::uint8_t*>(data);
  if (file_ == nullptr) {
    buf_.insert(buf_.end(), p, p + n);
    return;
  }
  if (n >= kFlushSize) {
    if (!flush()) return;
    gather(p, n);
    // The piece points at the caller's memory, which need not outlive this call, so it is written
    // before returning.
    flush();
    return;
  }
  // The buffer never grows past what it reserved (the pieces point into
  // it), and the piece for these bytes is taken without a flush between.
  if ((buf_.size() + n > buf_.capacity() || pieces_.size() == kGatherPieces) && !flush()) return;
  // Where the new bytes will land. Taken before the insert, it stays valid because the check above
  // rules out a reallocation.
  const std::uint8_t* at = buf_.data() + buf_.size();
  buf_.insert(buf_.end(), p, p + n);
  if (!pieces_.empty()) {
    iovec& last = pieces_.back();
    // Bytes that directly follow the last piece extend it: a word and then a dword make one piece
    // of 6 bytes. After a page piece the addresses do not meet, and a new piece starts.
    if (static_cast<const std::uint8_t*>(last.iov_base) + last.iov_len == at) {
      last.iov_len += n;
      gathered_ += n;
      return;
    }
  }
  gather(at, n);
}

void sca_output::gather(const void* data, std::size_t n) {
  // A flush here also clears buf_. bytes() has therefore made room for a piece before it copies,
  // or the bytes it just added would be lost.
  if (pieces_.size() == kGatherPieces && !flush()) return;
  pieces_.push_back({const_cast<void*>(data), n});
  gathered_ += n;
  if (gathered_ >= kGatherBytes) flush();
}

void sca_output::word(std::uint32_t v) {
  std::uint8_t b[2];
  sca_put_le(b, v & 0xFFFF, 2);
  bytes(b, 2);
}

void sca_output::dword(std::uint32_t v) {
  std::uint8_t b[4];
  sca_put_le(b, v, 4);
  bytes(b, 4);
}

void sca_output::time(sca_time t) {
  std::uint8_t b[6];
  sca_put_le(b, t, 6);
  bytes(b, 6);
}

void sca_output::text(const std::string& s) {
  // The stored length counts the NUL, so 65534 characters give 65535, the most a word holds. "CLK"
  // becomes 04 00 43 4C 4B 00.
  if (s.size() > 65534) {
    fail(SCA_WRITE_FAILED);
    return;
  }
  word(static_cast<std::uint32_t>(s.size() + 1));
  bytes(s.c_str(), s.size() + 1);
}

void sca_output::section(std::uint16_t tag, std::uint64_t length) {
  // Checked before the tag goes out, so a refused section leaves no half-written head.
  if (length > 0xFFFFFFFFull) {
    fail(SCA_WRITE_FAILED);
    return;
  }
  word(tag);
  dword(static_cast<std::uint32_t>(length));
}

void sca_output::page_transitions(const scf_transition* list, std::size_t n) {
  // The list's memory serves as the stored form, which holds only on a little-endian host. Memory
  // output has no later write to gather for, so it takes the copying path below.
  if (kLittleHost && file_ != nullptr && error_ == SCA_OK && n > 0) {
    gather(list, n * sizeof(scf_transition));
    return;
  }
  transitions(list, n);
}

void sca_output::transitions(const scf_transition* list, std::size_t n) {
  if constexpr (kLittleHost) {
    // Relies on scf_transition lying in memory just as encode_transition stores it: 6 bytes of
    // duration, then 2 of level. A change to its layout would change the format.
    bytes(list, n * sizeof(scf_transition));
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      std::uint8_t b[8];
      encode_transition(list[i], b);
      bytes(b, 8);
    }
  }
}

bool sca_output::flush() {
  // For memory output buf_ is the result and must stay. This is true even after a failure, which
  // only error() shows.
  if (file_ == nullptr) return true;
  if (error_ != SCA_OK) return false;
  if (!pieces_.empty() && !file_->write(pieces_.data(), static_cast<int>(pieces_.size())))
    fail(SCA_WRITE_FAILED);
  // Pieces and buffer go together, since the pieces point into the buffer. clear() keeps the
  // capacity, so no new allocation follows.
  pieces_.clear();
  buf_.clear();
  gathered_ = 0;
  return error_ == SCA_OK;
}

// --- Input ---------------------------------------------------------------------------------------------

sca_input::sca_input(std::FILE* file, std::uint64_t size)
    : file_(file), size_(size), buf_(std::make_unique_for_overwrite<std::uint8_t[]>(kReadWindow)) {
  const long at = std::ftell(file);
  window_start_ = at > 0 ? static_cast<std::uint64_t>(at) : 0;
  // An empty window makes the first read call refill().
  base_ = ptr_ = end_ = buf_.get();
}

sca_input::sca_input(const std::uint8_t* data, std::size_t size)
    : size_(size), base_(data), ptr_(data), end_(data + size) {}

std::uint64_t sca_input::position() const { return window_start_ + static_cast<std::uint64_t>(ptr_ - base_); }

// Called only once the window is used up (ptr_ == end_). Moving window_start_ by the old window's
// length then leaves position() unchanged: 0 + 65536 becomes 65536 + 0.
bool sca_input::refill() {
  window_start_ += static_cast<std::uint64_t>(end_ - base_);
  const std::size_t got = std::fread(buf_.get(), 1, kReadWindow, file_);
  ptr_ = base_;
  end_ = base_ + got;
  return got != 0;
}

sca_error_code sca_input::bytes(void* out, std::size_t n) {
  // Tested before copying, so a request that is too long consumes nothing.
  if (n > remaining()) {
    ran_short_ = true;
    return remaining() == 0 ? SCA_END_OF_DATA : SCA_DAMAGED;
  }
  auto* dst = static_cast<std::uint8_t*>(out);
  while (n > 0) {
    // Reached when the file ends before the size given to the constructor; the bytes copied so far
    // stay consumed.
    if (ptr_ == end_ && (file_ == nullptr || !refill())) {
      ran_short_ = true;
      return SCA_DAMAGED;
    }
    // A read may span windows: with 4 of 10 bytes left, it copies 4, refills and copies 6.
    const std::size_t take = std::min<std::size_t>(n, static_cast<std::size_t>(end_ - ptr_));
    std::memcpy(dst, ptr_, take);
    ptr_ += take;
    dst += take;
    n -= take;
  }
  return SCA_OK;
}

sca_error_code sca_input::word(std::uint16_t* v) {
  std::uint8_t b[2];
  if (sca_error_code rc = bytes(b, 2)) return rc;
  *v = static_cast<std::uint16_t>(sca_get_le(b, 2));
  return SCA_OK;
}

sca_error_code sca_input::sword(std::int16_t* v) {
  std::uint16_t w = 0;
  if (sca_error_code rc = word(&w)) return rc;
  *v = static_cast<std::int16_t>(w);
  return SCA_OK;
}

sca_error_code sca_input::dword(std::uint32_t* v) {
  std::uint8_t b[4];
  if (sca_error_code rc = bytes(b, 4)) return rc;
  *v = static_cast<std::uint32_t>(sca_get_le(b, 4));
  return SCA_OK;
}

sca_error_code sca_input::time(sca_time* t) {
  std::uint8_t b[6];
  if (sca_error_code rc = bytes(b, 6)) return rc;
  *t = sca_get_le(b, 6);
  return SCA_OK;
}

sca_error_code sca_input::text(std::string* s) {
  std::uint16_t n = 0;
  if (sca_error_code rc = word(&n)) return rc;
  // Even an empty text stores its NUL, so its length is 1. This also keeps back() off an empty
  // string.
  if (n == 0) return SCA_DAMAGED;
  std::string raw(n, '\0');
  if (sca_error_code rc = bytes(raw.data(), n)) return rc;
  if (raw.back() != '\0') return SCA_DAMAGED;
  // Cuts at the first NUL, though all n bytes are consumed.
  raw.resize(std::strlen(raw.c_str()));
  *s = std::move(raw);
  return SCA_OK;
}

sca_error_code sca_input::name_block(std::uint64_t length, std::size_t count,
                                     std::vector<std::string>* names) {
  // Tested before the allocation, so a damaged length cannot demand a huge block.
  if (length > remaining()) {
    ran_short_ = true;
    return remaining() == 0 ? SCA_END_OF_DATA : SCA_DAMAGED;
  }
  std::string block(static_cast<std::size_t>(length), '\0');
  if (sca_error_code rc = bytes(block.data(), block.size())) return rc;
  names->clear();
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // With "A", NUL, "BC", NUL and count 2, the NULs are found at 1 and 4. Bytes after the last
    // counted name are ignored.
    const std::size_t nul = block.find('\0', at);
    if (nul == std::string::npos) return SCA_DAMAGED;
    names->push_back(block.substr(at, nul - at));
    at = nul + 1;
  }
  return SCA_OK;
}

sca_error_code sca_input::transitions(scf_transition* out, std::size_t n) {
  if constexpr (kLittleHost) {
    return bytes(out, n * sizeof(scf_transition));
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      std::uint8_t b[8];
      if (sca_error_code rc = bytes(b, 8)) return rc;
      out[i] = decode_transition(b);
    }
    return SCA_OK;
  }
}

sca_error_code sca_input::seek(std::uint64_t position) {
  // The end itself is allowed; the next read of one or more bytes there gives SCA_END_OF_DATA.
  if (position > size_) return SCA_SEEK_FAILED;
  if (file_ == nullptr) {
    ptr_ = base_ + position;
    return SCA_OK;
  }
  if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0) return SCA_SEEK_FAILED;
  window_start_ = position;
  // Drops the old window. With end_ at base_, the next refill() adds nothing to window_start_ and
  // reads from the new position.
  ptr_ = end_ = base_;
  return SCA_OK;
}
