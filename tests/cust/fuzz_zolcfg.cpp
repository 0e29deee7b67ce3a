/*
 * Decodes one settings text and applies it to small in-memory images of the launcher and the main
 * program, each a settings block between guard bytes. A run that reports failure must leave its
 * image unchanged; a run that succeeds must stay inside the block, and the main block must still
 * hold well-formed strings and values. The first rule found broken is printed and aborts the
 * process.
 */
#include "fuzz_zolcfg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/configblock.h"
#include "cust/cfg_text.h"
#include "cust/patch_image.h"

namespace {

using zol::ConfigBlock;

[[noreturn]] void Broken(const char* rule) {
  std::fprintf(stderr, "FuzzZolCfg: %s\n", rule);
  std::abort();
}

// Searches within the slot only, so a slot without a NUL is reported without reading into the next
// one.
bool HasNul(const char* slot, size_t size) { return std::memchr(slot, 0, size) != nullptr; }

// Guard bytes around the block: a write outside it shows there.
constexpr size_t kGuard = 256;

// The two guards use different bytes, so a shift of the whole image by a byte shows as well.
std::string MainImage() {
  const ConfigBlock shipped = zol::ShippedConfig();
  return std::string(kGuard, '\xA5') + std::string(reinterpret_cast<const char*>(&shipped), sizeof shipped) +
         std::string(kGuard, '\x5A');
}

std::string LauncherImage() {
  std::string block(134, '\0');
  block.replace(0, 6, std::string("zol98\0", 6));
  // Low bytes of the three 16-bit words at 128, 130 and 132, which end the block at 134.
  block[128] = 3;
  block[130] = 1;
  block[132] = 1;
  return std::string(kGuard, '\xA5') + block + std::string(kGuard, '\x5A');
}

// Every string slot still ends inside itself, the pattern words have no
// high byte, and TreePath ends in a backslash when it holds anything.
void CheckBlock(const ConfigBlock& b) {
  // Six bytes, so the signature's closing NUL is checked too.
  if (std::memcmp(b.signature, "zol98", 6) != 0) Broken("signature changed");
  for (const char* slot : {b.Editor, b.Pack, b.Unpack, b.Viewer, b.ScrSaver})
    if (!HasNul(slot, zol::kCommandLen)) Broken("command slot without terminator");
  for (const auto& e : b.ExtTable)
    if (e[0] != 0 && !HasNul(e + 3, zol::kExtEntryLen - 3)) Broken("extension entry without terminator");
  for (const auto& m : b.MacroTable)
    if (!HasNul(m, zol::kMacroEntryLen)) Broken("macro entry without terminator");
  if (!HasNul(b.TreePath, zol::kTreePathLen)) Broken("TreePath without terminator");
  // The check above has to come first: strlen needs the NUL it finds.
  size_t n = std::strlen(b.TreePath);
  if (n > 0 && b.TreePath[n - 1] != '\\') Broken("TreePath without its backslash");
  for (uint16_t c : b.Colors)
    if (c > 0xFF) Broken("colour with a high byte");
  if (b.Attribute > 0xFF || b.ViewMode > 0xFF) Broken("Attribute or ViewMode with a high byte");
}

// `block` is the size of what lies between the guards; the image must hold at least 2 * kGuard +
// block bytes, since the rear guard is found by that offset.
void CheckGuards(const std::string& image, size_t block) {
  for (size_t i = 0; i < kGuard; ++i)
    if (image[i] != '\xA5' || image[kGuard + block + i] != '\x5A') Broken("write outside the block");
}

}  // namespace

int FuzzZolCfg(const uint8_t* data, size_t size) {
  const zol::CfgText cfg = zol::DecodeCfgText(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string msg;

  const std::string launcher_before = LauncherImage();
  std::string launcher = launcher_before;
  int code = zol::PatchLauncherImage(cfg, "ZOL.EXE", &launcher, &msg);
  if (code != zol::kCustDone && code != zol::kCustCommandOrLauncher) Broken("launcher: unexpected code");
  if (code != zol::kCustDone && launcher != launcher_before) Broken("launcher written although a reader failed");
  // The first 256 + 128 = 384 bytes cover the front guard and the block up to its first word.
  if (code == zol::kCustDone && launcher.compare(0, kGuard + 128, launcher_before, 0, kGuard + 128) != 0)
    Broken("launcher: bytes before its three words changed");
  CheckGuards(launcher, 134);
  if (code == zol::kCustDone && msg.size() != 0) Broken("launcher: a message without a failure");

  const std::string main_before = MainImage();
  std::string main = main_before;
  msg.clear();
  code = zol::PatchMainImage(cfg, "ZOLMAIN.EXE", &main, &msg);
  // Depends on the order of the kCust codes: those the main image may return lie between these
  // two.
  if (code != zol::kCustDone && (code < zol::kCustCommandOrLauncher || code > zol::kCustTreePath))
    Broken("main: unexpected code");
  if (code != zol::kCustDone) {
    if (main != main_before) Broken("main written although a reader failed");
    if (msg.empty()) Broken("main: a failure without a message");
    // The image is equal to the shipped one here, so there is no new block to check.
    return 0;
  }
  CheckGuards(main, sizeof(ConfigBlock));
  ConfigBlock b;
  // Copied out because the block's place in the string need not be aligned for a ConfigBlock.
  std::memcpy(&b, main.data() + kGuard, sizeof b);
  CheckBlock(b);
  return 0;
}
