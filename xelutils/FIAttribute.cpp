// FIAttribute: storage, conversions, text forms and the total comparison of variant values.
#include "xel/FIAttribute.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Only space and tab count as blanks, so a line feed around a number, as in "12\n", makes
// ParseWhole and ParseReal fail.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Bounds of a text with its surrounding blanks removed.
struct Trimmed {
  const char* begin;
  const char* end;
};

// A text of nothing but blanks gives an empty range, begin equal to end, which the parsers reject
// as having no digits.
Trimmed Trim(const char* begin, const char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  return {begin, end};
}

// whole-number := blanks? sign? digit+ blanks?   Saturates at the bounds of long long.
bool ParseWhole(const char* begin, const char* end, long long& out) {
  // Examples: " -42 " gives -42, "12a", "", "-" and "+" give false, and "99999999999999999999"
  // gives the largest long long with true.
  Trimmed t = Trim(begin, end);
  const char* p = t.begin;
  bool negative = false;
  if (p < t.end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  if (p == t.end) return false;
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  long long value = 0;  // accumulated with the sign, so kMin is reachable
  bool saturated = false;
  for (; p < t.end; ++p) {
    if (*p < '0' || *p > '9') return false;
    const int digit = *p - '0';
    // After saturating, the loop keeps scanning so that a later non-digit still rejects the whole
    // text.
    if (saturated) continue;
    if (!negative) {
      // value * 10 + digit exceeds kMax exactly when value > (kMax - digit) / 10; with value
      // 922337203685477580, digit 7 still fits (giving kMax) while digit 8 saturates.
      if (value > (kMax - digit) / 10) { value = kMax; saturated = true; continue; }
      value = value * 10 + digit;
    } else {
      // Division truncates toward zero, so for kMin and digit 8 the bound is -922337203685477580
      // and that value times ten minus 8 lands exactly on kMin.
      if (value < (kMin + digit) / 10) { value = kMin; saturated = true; continue; }
      value = value * 10 - digit;
    }
  }
  out = value;
  return true;
}

// real := blanks? sign? (digits with optional fraction and exponent | "inf" | "nan") blanks?
bool ParseReal(const char* begin, const char* end, double& out) {
  Trimmed t = Trim(begin, end);
  const char* p = t.begin;
  bool negative = false;
  if (p < t.end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  // A second sign is not a literal (from_chars would accept "+-1" after our own '+').
  if (p == t.end || *p == '+' || *p == '-') return false;
  double value = 0.0;
  // from_chars takes no leading '+', which is why the sign is stripped above and applied
  // afterwards; "inf" and "nan" are accepted by the general format.
  auto [stop, ec] = std::from_chars(p, t.end, value, std::chars_format::general);
  // Trailing characters, as in "1.5x", make the text no number at all.
  if (stop != t.end) return false;
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: strtod on a bounded copy gives infinity or zero.
    std::string copy(p, t.end);
    value = std::strtod(copy.c_str(), nullptr);
  } else if (ec != std::errc()) {
    return false;
  }
  out = negative ? -value : value;
  return true;
}

// For example 3000000000 becomes the largest int rather than wrapping.
int ClampToInt(long long v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Truncates toward zero (-2.7 gives -2); the bounds are tested before the cast because casting an
// out-of-range double to int is undefined, and NaN gives 0.
int TruncateToInt(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return std::numeric_limits<int>::max();
  if (d <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}

// A number on its way into a comparison: an exact integer or a real.
struct Number {
  bool isReal;
  long long whole;
  double real;
};

// NaN sorts below every number and equal to another NaN, which keeps the order total: NaN against
// 1.0 gives 0 - 1 = -1.
int CompareReals(double a, double b) {
  const bool aNan = std::isnan(a);
  const bool bNan = std::isnan(b);
  if (aNan || bNan) return static_cast<int>(bNan) - static_cast<int>(aNan);
  return (a > b) - (a < b);
}

// Two whole numbers compare exactly; a mix goes through double, and from compare the whole part
// holds an int, which a double carries exactly.
int CompareNumbers(const Number& a, const Number& b) {
  if (!a.isReal && !b.isReal) return (a.whole > b.whole) - (a.whole < b.whole);
  const double x = a.isReal ? a.real : static_cast<double>(a.whole);
  const double y = b.isReal ? b.real : static_cast<double>(b.whole);
  return CompareReals(x, y);
}

// Sign of (real - whole), exactly: a double beyond 2^53 is not rounded to the integer's
// neighbour, nor the integer to the double's.
int CompareRealWithWhole(double real, long long whole) {
  // NaN sorts below any whole number, as in CompareReals.
  if (std::isnan(real)) return -1;
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (real >= kTwoTo63) return 1;
  if (real < -kTwoTo63) return -1;
  const auto truncated = static_cast<long long>(real);  // in range: |real| < 2^63 or -2^63
  // Equal integer parts are decided by the fraction's sign: 2.5 against 2 gives 1, and -2.5
  // against -2 gives -1.
  if (truncated != whole) return truncated < whole ? -1 : 1;
  const double fraction = real - static_cast<double>(truncated);
  return (fraction > 0) - (fraction < 0);
}

// Sign of (number - literal) for a whole-number literal of any length (ParseWhole has
// accepted it), exactly: a literal beyond the range of long long is not cut to its bounds.
int CompareWithWholeLiteral(const Number& number, const char* begin, const char* end) {
  Trimmed t = Trim(begin, end);
  const char* p = t.begin;
  bool negative = false;
  if (p < t.end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  while (p < t.end && *p == '0') ++p;
  const auto digits = static_cast<std::size_t>(t.end - p);
  if (digits == 0) negative = false;  // "-0" is 0
  if (digits <= 18) {  // below 10^18: exact as long long
    long long whole = 0;
    for (const char* d = p; d < t.end; ++d) whole = whole * 10 + (*d - '0');
    if (negative) whole = -whole;
    if (!number.isReal) return (number.whole > whole) - (number.whole < whole);
    return CompareRealWithWhole(number.real, whole);
  }
  // The literal's magnitude is at least 10^18: only a real as large can reach it.
  const int beyond = negative ? 1 : -1;  // a number of smaller magnitude is on this side
  if (!number.isReal) return beyond;
  const double real = number.real;
  if (std::isnan(real)) return -1;
  // A real of the opposite sign, or zero, or of magnitude under 1e18 is on the same side as any
  // smaller number.
  if (std::fabs(real) < 1e18 || (real < 0) != negative) return beyond;
  if (std::isinf(real)) return real > 0 ? 1 : -1;
  // A double this large is a whole number; "%.0f" writes all of its digits.
  char text[400];
  const int n = std::snprintf(text, sizeof text, "%.0f", std::fabs(real));
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof text) return beyond;
  const auto length = static_cast<std::size_t>(n);
  // Equal lengths of digit text compare like the numbers themselves, so length decides first: 1e19
  // prints 20 digits, which beats a 19-digit literal.
  int magnitude = (length > digits) - (length < digits);
  if (magnitude == 0) {
    const int r = std::memcmp(text, p, digits);
    magnitude = (r > 0) - (r < 0);
  }
  // For negative values the larger magnitude is the smaller number.
  return negative ? -magnitude : magnitude;
}

// Byte-wise comparison as unsigned bytes; a prefix sorts first.
int CompareBytes(const char* a, std::size_t aLen, const char* b, std::size_t bLen) {
  // memcmp orders by unsigned bytes, so "ab" against "abc" gives -1 from the length test.
  const std::size_t n = aLen < bLen ? aLen : bLen;
  if (n > 0) {
    const int r = std::memcmp(a, b, n);
    if (r != 0) return r < 0 ? -1 : 1;
  }
  return (aLen > bLen) - (aLen < bLen);
}

bool IsNumberType(FIAttribute::FT_TYPE t) {
  return t == FIAttribute::FT_INT || t == FIAttribute::FT_REAL;
}
bool IsTextType(FIAttribute::FT_TYPE t) {
  return t == FIAttribute::FT_STRING || t == FIAttribute::FT_TEXT;
}

}  // namespace

FIAttribute::FIAttribute(int value) noexcept : type_(FT_INT), int_(value) {}

FIAttribute::FIAttribute(double value) noexcept : type_(FT_REAL), real_(value) {}

FIAttribute::FIAttribute(const char* text) {
  // A null pointer leaves the members at their defaults rather than making an empty string.
  if (text != nullptr) {
    text_ = text;
    type_ = FT_STRING;
  }
}

FIAttribute::FIAttribute(const std::string& text) : type_(FT_STRING), text_(text) {}

FIAttribute::FIAttribute(FIAttribute&& other) noexcept
    : type_(other.type_),
      int_(other.int_),
      real_(other.real_),
      text_(std::move(other.text_)),
      numberValid_(other.numberValid_) {
  // The cached text of a number is carried over only when it is valid; the source is then cleared.
  if (numberValid_) std::memcpy(number_, other.number_, sizeof number_);
  other.Clear();
}

FIAttribute& FIAttribute::operator=(int value) {
  Clear();
  type_ = FT_INT;
  int_ = value;
  return *this;
}

FIAttribute& FIAttribute::operator=(double value) {
  Clear();
  type_ = FT_REAL;
  real_ = value;
  return *this;
}

FIAttribute& FIAttribute::operator=(const char* text) {
  if (text == nullptr) {
    Clear();
    return *this;
  }
  text_.assign(text);  // before the type changes: text may point into text_ itself
  type_ = FT_STRING;
  // The old numeric values and any cached text of a number no longer apply once the value is a
  // string.
  int_ = 0;
  real_ = 0.0;
  numberValid_ = false;
  return *this;
}

FIAttribute& FIAttribute::operator=(const std::string& text) {
  text_.assign(text);
  type_ = FT_STRING;
  int_ = 0;
  real_ = 0.0;
  numberValid_ = false;
  return *this;
}

FIAttribute& FIAttribute::operator=(const FIAttribute& other) {
  if (this == &other) return *this;
  text_.assign(other.text_);
  type_ = other.type_;
  int_ = other.int_;
  real_ = other.real_;
  numberValid_ = other.numberValid_;
  if (numberValid_) std::memcpy(number_, other.number_, sizeof number_);
  return *this;
}

FIAttribute& FIAttribute::operator=(FIAttribute&& other) noexcept {
  if (this == &other) return *this;
  text_ = std::move(other.text_);
  type_ = other.type_;
  int_ = other.int_;
  real_ = other.real_;
  numberValid_ = other.numberValid_;
  if (numberValid_) std::memcpy(number_, other.number_, sizeof number_);
  other.Clear();
  return *this;
}

void FIAttribute::Clear() {
  type_ = FT_NULL;
  int_ = 0;
  real_ = 0.0;
  text_.clear();
  numberValid_ = false;
}

int FIAttribute::FormatNumber(char* buf) const {
  int n = 0;
  if (type_ == FT_INT) {
    // "%.12lg" keeps 12 significant digits, so 0.1 + 0.2 prints "0.3" and 1e20 prints "1e+20"; a
    // null or text value writes the empty string.
    n = std::snprintf(buf, kNumberBuffer, "%d", int_);
  } else if (type_ == FT_REAL) {
    n = std::snprintf(buf, kNumberBuffer, "%.12lg", real_);
  }
  if (n < 0) n = 0;
  // snprintf returns the length it would have written, so n is cut to what fits in buf and the
  // terminator placed there.
  if (n >= kNumberBuffer) n = kNumberBuffer - 1;
  buf[n] = '\0';
  return n;
}

// A number becomes its printed form and null becomes empty text; FT_TEXT stays FT_TEXT, but every
// other kind becomes FT_STRING.
void FIAttribute::MakeText() {
  if (IsTextType(type_)) return;
  if (IsNumberType(type_)) {
    char buf[kNumberBuffer];
    const int n = FormatNumber(buf);
    text_.assign(buf, static_cast<std::size_t>(n));
  } else {
    text_.clear();
  }
  type_ = FT_STRING;
  int_ = 0;
  real_ = 0.0;
  numberValid_ = false;
}

FIAttribute& FIAttribute::Append(const char* text) {
  MakeText();
  if (text != nullptr) text_.append(text);
  return *this;
}

FIAttribute& FIAttribute::Append(const FIAttribute& other) {
  // MakeText would change other's type when other is this, so the self case converts once and
  // doubles the text: 12 becomes "1212".
  if (&other == this) {
    MakeText();
    text_.append(std::string(text_));
    return *this;
  }
  MakeText();
  if (IsTextType(other.type_)) {
    text_.append(other.text_);
  } else if (IsNumberType(other.type_)) {
    char buf[kNumberBuffer];
    const int n = other.FormatNumber(buf);
    text_.append(buf, static_cast<std::size_t>(n));
  }
  return *this;
}

FIAttribute& FIAttribute::Append(int value) {
  char buf[kNumberBuffer];
  // The number is formatted before MakeText so that appending 3 to the int 12 gives "123".
  const int n = std::snprintf(buf, sizeof buf, "%d", value);
  MakeText();
  text_.append(buf, static_cast<std::size_t>(n));
  return *this;
}

FIAttribute& FIAttribute::AppendChar(char c) {
  MakeText();
  text_.push_back(c);
  return *this;
}

bool FIAttribute::ChangeType(FT_TYPE type) {
  switch (type) {
    case FT_NULL:
      Clear();
      return true;
    case FT_INT: {
      // The value is read before Clear, which would zero it; from text "3.9" ParseWhole fails and
      // ParseReal gives 3.9, so the int is 3.
      const int v = ival();
      Clear();
      type_ = FT_INT;
      int_ = v;
      return true;
    }
    case FT_REAL: {
      const double v = dval();
      Clear();
      type_ = FT_REAL;
      real_ = v;
      return true;
    }
    case FT_STRING:
    case FT_TEXT:
      MakeText();
      type_ = type;
      return true;
  }
  return false;
}

int FIAttribute::compare(const FIAttribute& other) const {
  const bool aNull = type_ == FT_NULL;
  const bool bNull = other.type_ == FT_NULL;
  // Null sorts below every value and two nulls are equal.
  if (aNull || bNull) return static_cast<int>(bNull) - static_cast<int>(aNull);

  const bool aNumber = IsNumberType(type_);
  const bool bNumber = IsNumberType(other.type_);
  auto asNumber = [](const FIAttribute& v) {
    return Number{v.type_ == FT_REAL, v.int_, v.real_};
  };
  if (aNumber && bNumber) return CompareNumbers(asNumber(*this), asNumber(other));
  if (!aNumber && !bNumber) {
    // FT_STRING and FT_TEXT compare alike, byte by byte.
    return CompareBytes(text_.data(), text_.size(), other.text_.data(), other.text_.size());
  }

  // One number, one text: numerically when the text is a whole-number literal.
  const FIAttribute& number = aNumber ? *this : other;
  const FIAttribute& text = aNumber ? other : *this;
  // CompareWithWholeLiteral gives the sign of number minus text, so it is negated when this is the
  // text side.
  const int flip = aNumber ? 1 : -1;
  long long whole = 0;
  const char* tb = text.text_.data();
  // Numeric on purpose: the int 10 against "9" gives 1, where bytes would put "10" first, and " 10
  // " equals 10 because blanks are trimmed.
  if (ParseWhole(tb, tb + text.text_.size(), whole)) {
    return flip * CompareWithWholeLiteral(asNumber(number), tb, tb + text.text_.size());
  }
  char buf[kNumberBuffer];
  const int n = number.FormatNumber(buf);
  // Other text, such as "10.0", meets the number's printed form byte-wise: "10" is a prefix of it
  // and sorts first, while the real 2.5 equals "2.5".
  return flip * CompareBytes(buf, static_cast<std::size_t>(n), tb, text.text_.size());
}

const char* FIAttribute::c_str() const {
  if (IsTextType(type_)) return text_.c_str();
  if (IsNumberType(type_)) {
    if (!numberValid_) {
      // The printed form is cached in number_ until an assignment or Clear resets numberValid_.
      FormatNumber(number_);
      numberValid_ = true;
    }
    return number_;
  }
  return "";
}

int FIAttribute::ival() const {
  switch (type_) {
    case FT_INT:
      return int_;
    case FT_REAL:
      return TruncateToInt(real_);
    case FT_STRING:
    case FT_TEXT: {
      const char* b = text_.data();
      const char* e = b + text_.size();
      long long whole = 0;
      // Whole text is tried first so that "9999999999" clamps to the largest int exactly; "1e3"
      // falls through to ParseReal and gives 1000, and "abc" gives 0.
      if (ParseWhole(b, e, whole)) return ClampToInt(whole);
      double real = 0.0;
      if (ParseReal(b, e, real)) return TruncateToInt(real);
      return 0;
    }
    case FT_NULL:
      break;
  }
  return 0;
}

double FIAttribute::dval() const {
  switch (type_) {
    case FT_INT:
      return int_;
    case FT_REAL:
      return real_;
    case FT_STRING:
    case FT_TEXT: {
      double real = 0.0;
      // "12" parses as 12.0; text that is not a real gives 0.0, the same as a null value.
      if (ParseReal(text_.data(), text_.data() + text_.size(), real)) return real;
      return 0.0;
    }
    case FT_NULL:
      break;
  }
  return 0.0;
}

char* FIAttribute::stval(char* buf, int len) const {
  if (buf == nullptr || len <= 0) return buf;
  const char* src = "";
  std::size_t n = 0;
  char number[kNumberBuffer];
  if (IsTextType(type_)) {
    src = text_.data();
    n = text_.size();
  } else if (IsNumberType(type_)) {
    n = static_cast<std::size_t>(FormatNumber(number));
    src = number;
  }
  // At most len - 1 bytes are copied and the result is always terminated: "hello" with len 4 gives
  // "hel".
  const std::size_t room = static_cast<std::size_t>(len) - 1;
  if (n > room) n = room;
  if (n > 0) std::memmove(buf, src, n);  // buf may overlap our own text
  buf[n] = '\0';
  return buf;
}

int FIAttribute::stvallen() const {
  // The length excludes the terminator and is capped at the largest int; a number's length is
  // recomputed on each call rather than taken from the cache.
  if (IsTextType(type_)) {
    return text_.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(text_.size());
  }
  if (IsNumberType(type_)) {
    char number[kNumberBuffer];
    return FormatNumber(number);
  }
  return 0;
}
