// An 8.3 name held in place: a listing keeps one per entry, and a string
// object took 32 bytes of every entry for the 12 bytes a name has at most.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::dosimpl {

class ShortName {
 public:
  static constexpr size_t kMax = 12;  // "FILENAME.EXT"

  ShortName() = default;
  ShortName(std::string_view s) { Assign(s); }
  ShortName& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }

  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  const char* data() const { return text_; }
  const char* c_str() const { return text_; }
  void clear() { Assign({}); }
  std::string str() const { return std::string(text_, size_); }
  operator std::string_view() const { return std::string_view(text_, size_); }
  operator std::string() const { return str(); }
  friend bool operator==(const ShortName& a, const ShortName& b) {
    return std::string_view(a) == std::string_view(b);
  }

 private:
  // No 8.3 naming makes a longer name; one would leave the entry without a
  // name (as an entry past every alias number is) rather than cut it short.
  void Assign(std::string_view s) {
    size_ = s.size() <= kMax ? uint8_t(s.size()) : 0;
    if (size_ > 0) std::memcpy(text_, s.data(), size_);
    text_[size_] = '\0';
  }

  char text_[kMax + 1] = {};
  uint8_t size_ = 0;
};

}  // namespace platform::dosimpl
