// ValueOrder: how a condition compares the attribute it reads with its value.
#include "iterator/ValueOrder.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fi::core {

namespace {

// The number a value stands for: a number, or a text that is one decimal number and nothing
// else (no blanks, no hexadecimal, no infinity).
bool ReadNumber(const FIAttribute& value, double& number) {
  const FIAttribute::FT_TYPE type = value.GetType();
  if (type == FIAttribute::FT_INT) {
    number = value.ival();
    return true;
  }
  if (type == FIAttribute::FT_REAL) {
    number = value.dval();
    return !std::isnan(number);
  }
  if (type != FIAttribute::FT_STRING && type != FIAttribute::FT_TEXT) return false;
  const char* text = value.c_str();
  const std::size_t length = std::strlen(text);
  if (length == 0 || length != static_cast<std::size_t>(value.stvallen())) return false;
  for (const char* p = text; *p; ++p) {
    const bool allowed = (*p >= '0' && *p <= '9') || *p == '.' || *p == '-' || *p == '+' ||
                         *p == 'e' || *p == 'E';
    if (!allowed) return false;
  }
  char* end = nullptr;
  errno = 0;
  number = std::strtod(text, &end);
  return end == text + length && errno == 0;
}

int Order(const FIAttribute& a, const FIAttribute& b) {
  double x = 0;
  double y = 0;
  if (ReadNumber(a, x) && ReadNumber(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
  return a.compare(b);
}

}  // namespace

bool Compares(FIComparison op, const FIAttribute& value, const FIAttribute& expected) {
  if (value.IsNull() || expected.IsNull()) return false;
  switch (op) {
    case FIComparison::Equal:
      return value.compare(expected) == 0;
    case FIComparison::NotEqual:
      return value.compare(expected) != 0;
    case FIComparison::Less:
      return Order(value, expected) < 0;
    case FIComparison::LessEqual:
      return Order(value, expected) <= 0;
    case FIComparison::Greater:
      return Order(value, expected) > 0;
    case FIComparison::GreaterEqual:
      return Order(value, expected) >= 0;
  }
  return false;
}

}  // namespace fi::core
