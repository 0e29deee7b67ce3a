// Console output while no terminal draws display memory: Shift-JIS text in
// the locale's encoding on standard output, and the console's sequences as
// the host terminal knows them (only when standard output is a terminal).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class HostOutput {
 public:
  // Starts one write: looks whether standard output is a terminal.
  void Begin();
  void Text(uint8_t b);
  void Text(uint8_t lead, uint8_t trail);
  // A control sequence for the host terminal; dropped unless it is a terminal.
  void Control(std::string_view seq);
  bool IsTerminal() const { return tty_; }
  // Converts what is pending and writes it to standard output.
  void Flush();

 private:
  void ConvertText();

  bool tty_ = false;
  std::string sjis_;  // text not yet converted
  std::string out_;   // bytes for standard output
};

// Shift-JIS to the locale's encoding (UTF-8 unless the locale says other);
// characters it cannot show become '?' (U+FFFD in UTF-8).
std::string SjisToLocale(std::string_view sjis);

}  // namespace platform
