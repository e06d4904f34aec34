// FIAttribute: the variant value (null, integer, real, string, text) that crosses every interface.
#pragma once

#include <string>

#include "xelutils_export.h"

/// A variant value. Types: 0 null, 1 integer, 2 real, 3 string, 4 text (a second string kind,
/// chosen before text is built by appending). Default construction and Clear() give null.
///
/// Conversions and comparison are total:
/// - the text form of an integer is "%d", of a real "%.12lg", of null the empty text;
/// - a whole-number literal is optional blanks, an optional sign, one or more decimal digits and
///   optional blanks, nothing else ("  -12 "); a real literal is the same with a fraction and/or
///   exponent ("3.5", "-1e3"), or "inf" or "nan" (the text forms of those reals); blanks are
///   spaces and tabs;
/// - ival() reads a whole-number literal (clamped to the int range), truncates a real literal or
///   a real towards zero (clamped; not-a-number gives 0), and is 0 for null and for any other
///   text; dval() reads either literal and is 0 for null and any other text;
/// - compare(): null equals only null and sorts first; two numbers compare numerically (integer
///   and real too; not-a-number equals itself and sorts below every other number); a number and
///   a text compare numerically when the text is a whole-number literal, otherwise the number's
///   text form and the text compare as texts; two texts (string or text, either kind) compare
///   byte-wise as unsigned bytes, a prefix first.
///
/// Numbers are stored without allocation; copying or comparing them allocates nothing, nor does
/// comparing two texts. c_str() of a number formats into a buffer inside the value, so one
/// number must not have c_str() called on it from two threads at once.
class XELUTILS_EXPORT FIAttribute {
 public:
  enum FT_TYPE { FT_NULL = 0, FT_INT = 1, FT_REAL = 2, FT_STRING = 3, FT_TEXT = 4 };

  FIAttribute() noexcept = default;
  FIAttribute(int value) noexcept;     // NOLINT(google-explicit-constructor): values convert freely
  FIAttribute(double value) noexcept;  // NOLINT(google-explicit-constructor)
  FIAttribute(const char* text);       // NOLINT(google-explicit-constructor): null pointer gives null
  FIAttribute(const std::string& text);  // NOLINT(google-explicit-constructor)
  FIAttribute(const FIAttribute& other) = default;
  /// The source is left null.
  FIAttribute(FIAttribute&& other) noexcept;
  ~FIAttribute() = default;

  FIAttribute& operator=(int value);
  FIAttribute& operator=(double value);
  FIAttribute& operator=(const char* text);  ///< a null pointer makes the value null
  FIAttribute& operator=(const std::string& text);
  FIAttribute& operator=(const FIAttribute& other);
  /// The source is left null.
  FIAttribute& operator=(FIAttribute&& other) noexcept;

  FT_TYPE GetType() const { return type_; }
  bool IsNull() const { return type_ == FT_NULL; }
  /// Makes the value null.
  void Clear();

  /// Appending turns the value into a string (text when it already is text) holding the old
  /// text form followed by the addition. A null pointer appends nothing; a value may be
  /// appended to itself.
  FIAttribute& Append(const char* text);
  FIAttribute& Append(const FIAttribute& other);
  FIAttribute& Append(int value);  ///< decimal digits
  FIAttribute& AppendChar(char c);

  /// Converts in place. To 1: ival(); to 2: dval(); to 3 or 4: the text form; to 0: Clear().
  /// Returns false for an unknown type (value unchanged).
  bool ChangeType(FT_TYPE type);

  /// Negative, zero or positive; 0 means equal (rules above).
  int compare(const FIAttribute& other) const;

  /// Text form of any type; never null (empty for null). Valid until the value changes.
  const char* c_str() const;
  int ival() const;
  double dval() const;
  /// Copies the text form into buf (len bytes), always NUL-terminated when len > 0, cut to
  /// len - 1 bytes when longer; nothing is written when buf is null or len <= 0. Returns buf.
  char* stval(char* buf, int len) const;
  /// Length of the text form in bytes.
  int stvallen() const;

 private:
  // Formats a number's text form into buf (at least kNumberBuffer bytes); returns its length.
  int FormatNumber(char* buf) const;
  // Turns the value into a string kind holding its text form (text stays text).
  void MakeText();

  static constexpr int kNumberBuffer = 32;

  FT_TYPE type_ = FT_NULL;
  int int_ = 0;
  double real_ = 0.0;
  std::string text_;  // the text of types 3 and 4; empty otherwise
  // Text form of a number, filled by c_str() on demand.
  mutable char number_[kNumberBuffer] = {};
  mutable bool numberValid_ = false;
};
