// Key rules shared by the choice loop and the option loop.
#pragma once
#include <cstdint>

namespace zol {

// An entry with `hotKey` and `flags` matches key number `key` under shift
// state `shift` when the numbers agree and either the entry ignores SHIFT or
// SHIFT is in the state the entry asks for. FFh never matches.
bool HotKeyMatches(uint8_t hotKey, uint8_t flags, uint8_t key, uint16_t shift);

// One step forward (+1) or back (-1) among `count` entries, wrapping at both ends.
int WrapStep(int index, int count, int delta);

}  // namespace zol
