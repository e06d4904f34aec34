// FIAttribute: the variant value (null, integer, real, string, text) that crosses every interface.
#pragma once

#include <string>

#include "xelutils_export.h"

/// A variant value. Types: 0 null, 1 integer, 2 real, 3 string, 4 text (a second string kind,
/// chosen before text is built by appending). Default construction and Clear() give null.
///
/// Conversions and comparison are total:
/// - the text form of an integer is "%d", of a real "%.12lg", of null the empty text;
/// - ival() reads a text as a whole number (leading blanks and sign allowed, 0 when it is none),
///   truncates a real, and is 0 for null;
/// - compare(): null equals only null and sorts first; two numbers compare numerically (integer
///   and real too); a number and a text compare numerically when the text is a whole-number
///   literal, otherwise by text; two texts compare byte-wise (unsigned bytes).
class XELUTILS_EXPORT FIAttribute {
 public:
  enum FT_TYPE { FT_NULL = 0, FT_INT = 1, FT_REAL = 2, FT_STRING = 3, FT_TEXT = 4 };

  FIAttribute() noexcept = default;
  FIAttribute(int value);          // NOLINT(google-explicit-constructor): values convert freely
  FIAttribute(double value);       // NOLINT(google-explicit-constructor)
  FIAttribute(const char* text);   // NOLINT(google-explicit-constructor): null pointer gives null
  FIAttribute(const std::string& text);  // NOLINT(google-explicit-constructor)
  FIAttribute(const FIAttribute& other) = default;
  FIAttribute(FIAttribute&& other) noexcept;
  ~FIAttribute() = default;

  FIAttribute& operator=(int value);
  FIAttribute& operator=(double value);
  FIAttribute& operator=(const char* text);  ///< a null pointer makes the value null
  FIAttribute& operator=(const std::string& text);
  FIAttribute& operator=(const FIAttribute& other);
  FIAttribute& operator=(FIAttribute&& other) noexcept;

  FT_TYPE GetType() const { return type_; }
  bool IsNull() const { return type_ == FT_NULL; }
  void Clear();

  /// Appending turns the value into a string (text when it already is text) holding the old
  /// text form followed by the addition.
  FIAttribute& Append(const char* text);
  FIAttribute& Append(const FIAttribute& other);
  FIAttribute& Append(int value);  ///< decimal digits
  FIAttribute& AppendChar(char c);

  /// Converts in place. To 1: ival(); to 2: the real read from the text (0 when none); to 3 or 4:
  /// the text form; to 0: Clear(). Returns false for an unknown type (value unchanged).
  bool ChangeType(FT_TYPE type);

  /// Negative, zero or positive; 0 means equal (rules above).
  int compare(const FIAttribute& other) const;

  /// Text form of any type; never null (empty for null).
  const char* c_str() const;
  int ival() const;
  double dval() const;
  /// Copies the text form into buf (len bytes), always NUL-terminated when len > 0, never past
  /// len bytes. Returns buf.
  char* stval(char* buf, int len) const;
  /// Length of the text form.
  int stvallen() const;

 private:
  void FormatNumber() const;

  FT_TYPE type_ = FT_NULL;
  int int_ = 0;
  double real_ = 0.0;
  // Text of a string, or the cached text form of a number (filled on demand).
  mutable std::string text_;
  mutable bool textValid_ = false;
};
