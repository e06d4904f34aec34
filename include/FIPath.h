// Path expressions: the tokenizer FIParser, the parse-tree interface FIPath with its deleter, and
// the table of reserved attribute names.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "fi_export.h"
#include "xel/FIAttribute.h"

class FIIterator;
class FIPath;

/// Splits a path expression into tokens and hands them out one at a time.
///
/// The twelve operator characters "%#'&!|()[].=" each make an operator token; so do '<' and '>'
/// between square brackets, and '?' right after '['. A double quote at a token start opens a
/// quoted string ("" inside stands for one quote; a string left open runs to the end of the
/// text); anything else is a word running up to the next operator character.
/// Blanks are text. An integer source gives one string token "%d", a real one "%.12lg", a null
/// source no tokens. The tokenizer never reports an error.
class FI_EXPORT FIParser {
 public:
  /// One token. Clients read the fields directly; the parser owns the record and its text.
  struct Token {
    enum : int { TOKEN_NONE = 0, TOKEN_OPERATOR = 1, TOKEN_STRING = 2 };
    int kind = TOKEN_NONE;
    char op = 0;                 ///< the operator character; 0 in a string token
    const char* text = nullptr;  ///< NUL-terminated text of a string token; null for operators
    bool quoted = false;         ///< a string token written in double quotes
  };

  /// An empty parser: null source, no tokens.
  FIParser() noexcept;
  /// Copies the expression and tokenizes it.
  explicit FIParser(const FIAttribute& source);
  /// Copies source, position and every token; the copy's tokens are its own.
  FIParser(const FIParser& other);
  FIParser& operator=(const FIParser& other);
  ~FIParser();

  /// Each assigns the value as the new expression and tokenizes it again.
  FIParser& operator=(int value);
  FIParser& operator=(double value);
  FIParser& operator=(const char* text);  ///< a null pointer gives a null expression
  FIParser& operator=(const std::string& text);

  /// Tokenizes the expression anew; the position goes back to the first token.
  void Parse();

  /// The token at the position, moving past it; null at the end (the position stays).
  /// Borrowed: valid until the next tokenizing or the parser's end.
  Token* NextToken() {
    if (position_ < 0 || static_cast<std::size_t>(position_) >= tokens_.size()) return nullptr;
    return &tokens_[static_cast<std::size_t>(position_++)];
  }
  /// The token at position + offset without moving; null outside the list. Peek(0) is what
  /// NextToken would return, Peek(-1) what it returned last. Borrowed like NextToken's.
  Token* Peek(int offset) {
    long long index = static_cast<long long>(position_) + offset;
    if (index < 0 || static_cast<unsigned long long>(index) >= tokens_.size()) return nullptr;
    return &tokens_[static_cast<std::size_t>(index)];
  }

  /// Builds a parse tree from the tokens, starting at the current position. Always returns a new
  /// tree (never null), even on error; the caller releases it with DeleteFIPath. error must be
  /// null on entry; it stays null on success and otherwise receives a message that begins
  /// "Parse error, " and ends with the whole expression. Tokens are consumed as they are read.
  FIPath* CreatePath(FIAttribute& error);

  /// The expression being tokenized.
  const FIAttribute& GetSource() const { return source_; }

 protected:
  /// Releases every token and its text; the position goes back to 0.
  void Clear();

 private:
  // Copies other's tokens, pointing their texts into a copy of other's text store.
  void CopyTokens(const FIParser& other);
  // Appends a string token whose text is written into the text store by the caller.
  char* AppendStringToken(std::size_t length);

  FIAttribute source_;
  int position_ = 0;
  std::vector<Token> tokens_;
  // Every token text of one tokenizing, NUL-terminated one after another. Sized before scanning
  // so that it never moves while tokens point into it.
  std::unique_ptr<char[]> texts_;
  std::size_t textsSize_ = 0;
  std::size_t textsUsed_ = 0;
};

/// One step of a parsed path expression; the first step stands for the whole tree.
///
/// A tree is released only through Delete or DeleteFIPath on its first step.
class FI_EXPORT FIPath {
 public:
  FIPath(const FIPath&) {}
  FIPath& operator=(const FIPath&) { return *this; }

  /// Writes this step and everything after it to the debug output, one line per piece, each
  /// indented by indent blanks (at most 49 are drawn; a negative indent draws none).
  virtual void Dump(int indent) const = 0;
  /// Destroys this step with the rest of the chain, its conditions, their sub-paths and values.
  virtual void Delete() = 0;
  /// The following step, or null for the last one. Borrowed.
  virtual FIPath* GetNext() const = 0;
  /// The step name into out as a string: the name as written, or, for a step written with %,
  /// the value of the variable so named as context sees it (an empty string when it is unset or
  /// context is null). Returns out.
  virtual FIAttribute& GetStepName(FIIterator* context, FIAttribute& out) const = 0;
  /// The name as written; never null, empty when the step has none.
  virtual const char* GetRawName() const = 0;
  /// The tag stored by SetTag; never null, empty when unset.
  virtual const char* GetTag() const = 0;
  /// Stores a copy of text as the tag (null stores an empty tag).
  virtual void SetTag(const char* text) = 0;
  /// True when the step was written with a leading apostrophe.
  virtual bool IsQuoted() const = 0;

 protected:
  FIPath() = default;
  virtual ~FIPath() = default;
};

extern "C" {
/// Deletes a tree made by CreatePath; null is ignored.
FI_EXPORT void DeleteFIPath(FIPath* path);
}

/// The reserved attribute names of a model node, in this order: "id", "type", "value", "uom",
/// "spec_value", "spec_uom". Built when the library loads, destroyed when it unloads.
FI_EXPORT extern const FIAttribute FIKeywordAttributes[];
/// The number of entries of FIKeywordAttributes (6).
FI_EXPORT extern const int FIKeywordAttributesCount;
