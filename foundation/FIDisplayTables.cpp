// The two key/value tables that the host reads and writes through an iterator's or a
// collection's display part.
#include "FIFoundation.h"

FIDisplayTables::~FIDisplayTables() = default;

void FIDisplayTables::ClearTables() noexcept {
  tableA_.clear();
  tableB_.clear();
}

bool FIDisplayTables::SetA(std::uint32_t value, int key) {
  tableA_[key] = value;
  return true;
}

std::uint32_t FIDisplayTables::GetA(int key) {
  auto found = tableA_.find(key);
  return found == tableA_.end() ? 0 : found->second;
}

bool FIDisplayTables::SetB(std::uint32_t value, int key) {
  tableB_[key] = value;
  return true;
}

std::uint32_t FIDisplayTables::GetB(int key) {
  auto found = tableB_.find(key);
  return found == tableB_.end() ? 0 : found->second;
}
