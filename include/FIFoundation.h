// Instance counters with their debug prints, and the display tables carried by iterators and
// collections.
#pragma once

#include <cstdint>
#include <map>

#include "fi_export.h"
#include "XelUtils.h"

extern "C" {
/// Writes the five instance-counter lines to the debug output.
FI_EXPORT void IterPrint();
/// Writes one counter line with indent blanks (at most 11) before the label.
FI_EXPORT void FIBPrint(const char* label, unsigned indent);
}

/// The display part of iterators and collections: two tables from int key to 32-bit value that
/// the host reads and writes while it serves a request made through the carrying object.
class FI_EXPORT FIDisplayTables : public FI::Display {
 public:
  FIDisplayTables() = default;
  /// Copies start with empty tables of their own.
  FIDisplayTables(const FIDisplayTables&) : FI::Display() {}
  FIDisplayTables& operator=(const FIDisplayTables&) { return *this; }
  ~FIDisplayTables() override;

  bool SetA(std::uint32_t value, int key) override;
  std::uint32_t GetA(int key) override;
  bool SetB(std::uint32_t value, int key) override;
  std::uint32_t GetB(int key) override;

 protected:
  /// Empties both tables, as a new copy's are.
  void ClearTables() noexcept;

 private:
  std::map<int, std::uint32_t> tableA_;
  std::map<int, std::uint32_t> tableB_;
};
