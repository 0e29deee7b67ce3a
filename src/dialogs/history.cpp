/*
 * Counts, fetches, stores and searches a field's past inputs in its part of an EMS page.
 * Operations map the page through a MappedArea, leave the byte work to the Area functions and
 * unmap on return. Until BindHistoryPage has run, they report no history. HistoryGet and
 * HistorySearch test positions against field->historyCount, so HistoryCount has to run before
 * them.
 */
#include "dialogs/history.h"

#include <cstring>
#include <string_view>

#include "dialogs/history_area.h"
#include "dialogs/history_page.h"
#include "ems/ems.h"
#include "platform/memory/memory.h"
#include "platform/sjis/sjis.h"

namespace zol {

HistoryKeyState g_HistoryKey;

namespace {

const EmsState* g_HistoryEms = nullptr;

bool HasHistory(const InputField& field) {
  // The area must lie wholly inside the page: offset 3E00h with size 512 ends exactly at 4000h and
  // still passes.
  return g_HistoryEms && g_HistoryEms->historyHandle >= 0 && field.historySize != 0 &&
         uint32_t(field.historyOffset) + field.historySize <= sizeof(HistoryPage);
}

// The field's area with the history page mapped for the lifetime of the object.
class MappedArea {
 public:
  explicit MappedArea(const InputField& field) {
    if (!HasHistory(field) || !EmsMapHistory(*g_HistoryEms)) return;
    mapped_ = true;
    area_ = {platform::FarPtr(g_HistoryEms->historyWindow) + field.historyOffset, field.historySize};
  }
  ~MappedArea() {
    if (mapped_) EmsUnmapHistory(*g_HistoryEms);
  }
  MappedArea(const MappedArea&) = delete;
  MappedArea& operator=(const MappedArea&) = delete;

  bool ok() const { return mapped_; }
  HistoryArea area() const { return area_; }

 private:
  bool mapped_ = false;
  HistoryArea area_{};
};

// An entry into a field's text buffer: never more than the field's width,
// and never half a double-byte character.
void CopyEntry(const InputField& field, char* text, const uint8_t* entry, int length) {
  std::string_view s(reinterpret_cast<const char*>(entry), size_t(length));
  size_t n = 0;
  while (n < s.size()) {
    size_t step = platform::SjisCharLen(s, n);
    // Tested before the step is taken: with width 5, a two-byte character at byte 4 would reach 6
    // and is left out whole.
    if (n + step > field.width) break;
    n += step;
  }
  std::memcpy(text, entry, n);
  text[n] = '\0';
}

// True while the line still begins with the stored key, so a repeated search keeps its key
// although a found entry has replaced the typed text.
bool KeyStarts(const char* text) {
  return g_HistoryKey.length != 0 &&
         std::strncmp(text, reinterpret_cast<const char*>(g_HistoryKey.bytes), g_HistoryKey.length) == 0 &&
         std::strlen(text) >= g_HistoryKey.length;
}

}  // namespace

void BindHistoryPage(const EmsState* ems) { g_HistoryEms = ems; }

int HistoryCount(InputField* field) {
  MappedArea m(*field);
  if (!m.ok()) {
    field->historyCount = 0;
    return 1;
  }
  field->historyCount = uint8_t(AreaCount(m.area()));
  return 0;
}

int HistoryGet(InputField* field, char* text, int n) {
  if (!HasHistory(*field)) return 1;
  if (n < 0 || n >= field->historyCount) return 2;
  MappedArea m(*field);
  if (!m.ok()) return 1;
  const uint8_t* entry;
  int length;
  if (!AreaEntry(m.area(), n, &entry, &length)) return 2;
  CopyEntry(*field, text, entry, length);
  return 0;
}

int HistoryAdd(InputField* field, const char* text) {
  if (!HasHistory(*field)) return 1;
  size_t length = std::strlen(text);
  if (length == 0) return -1;
  MappedArea m(*field);
  if (!m.ok()) return 1;
  // A length byte holds at most 255, so anything longer goes in as 256, which AreaAdd refuses.
  int count = AreaAdd(m.area(), text, int(length > 255 ? 256 : length));
  if (count < 0) return -1;
  field->historyCount = uint8_t(count);
  return 0;
}

int HistorySearch(InputField* field, char* text, int16_t* entry, int direction) {
  if (!HasHistory(*field)) return 1;
  int t = *entry + direction;
  if ((direction != -1 && direction != 1) || t < 0 || t >= field->historyCount) return 2;
  // Otherwise the line itself becomes the new key, cut to the key's ten bytes; an empty line
  // clears the key.
  if (!KeyStarts(text)) {
    size_t length = std::strlen(text);
    if (length > sizeof(g_HistoryKey.bytes)) length = sizeof(g_HistoryKey.bytes);
    g_HistoryKey.length = uint16_t(length);
    std::memcpy(g_HistoryKey.bytes, text, length);
    if (length == 0) return 3;
  }
  MappedArea m(*field);
  if (!m.ok()) return 1;
  int found = AreaFind(m.area(), reinterpret_cast<const char*>(g_HistoryKey.bytes), g_HistoryKey.length, t, direction);
  if (found >= 0) {
    const uint8_t* e;
    int length;
    AreaEntry(m.area(), found, &e, &length);
    // e points into the mapped page, so the copy must happen before m is destroyed.
    CopyEntry(*field, text, e, length);
    *entry = int16_t(found);
  }
  return 0;
}

}  // namespace zol
