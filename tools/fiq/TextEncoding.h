// Between the model document's encoding and the terminal's: names read from a document in one
// encoding print in the terminal's, and what the user types is turned back into the document's
// before paths are evaluated.
#pragma once

#include <string>

namespace fiq {

/// The encoding that the XML declaration at the start of text names ("UTF-8" when it names
/// none), in upper case.
std::string DeclaredEncoding(const std::string& text);

class TextEncoding {
 public:
  /// Between documentEncoding and the encoding of the locale's character type (LC_CTYPE, set
  /// by the caller). Nothing is converted when they agree, or when the locale's is plain ASCII
  /// (the C locale), which gives the document's bytes as they are.
  explicit TextEncoding(const std::string& documentEncoding);
  TextEncoding(const TextEncoding&) = delete;
  TextEncoding& operator=(const TextEncoding&) = delete;
  ~TextEncoding();

  /// Whether text is converted at all.
  bool Converts() const { return toTerminal_ != nullptr; }
  /// The encoding of what fiq prints: the terminal's when it converts, else the document's.
  const std::string& OutputEncoding() const { return Converts() ? terminal_ : document_; }
  const std::string& DocumentEncoding() const { return document_; }

  /// text (in the document's encoding) in the terminal's; a character the terminal's cannot
  /// show becomes '?'.
  std::string ToTerminal(const std::string& text) const;
  /// text typed in the terminal's encoding, in the document's. False, with out untouched,
  /// when it holds a character the document's encoding cannot carry or bytes that are not
  /// characters of the terminal's.
  bool FromTerminal(const std::string& text, std::string& out) const;

 private:
  std::string document_;
  std::string terminal_;
  void* toTerminal_ = nullptr;    // iconv_t
  void* fromTerminal_ = nullptr;  // iconv_t
};

}  // namespace fiq
