// FIParser: splits a path expression into operator and string tokens.
#include <algorithm>
#include <cstring>

#include "FIPath.h"
#include "path/FIPathNode.h"

namespace {

using Token = FIParser::Token;

// One of the twelve operator characters.
bool IsOperatorChar(char c) { return c != '\0' && std::strchr("%#'&!|()[].=", c) != nullptr; }

// Where the scan stands: inside square brackets '<' and '>' are comparison operators too, and a
// '?' right after '[' marks a condition that tries every node its path selects. Elsewhere the
// three are ordinary characters of a word.
struct ScanContext {
  int bracketDepth = 0;
  bool afterOpenBracket = false;

  bool IsOperator(char c) const {
    if (IsOperatorChar(c)) return true;
    if (bracketDepth > 0 && (c == '<' || c == '>')) return true;
    return afterOpenBracket && c == '?';
  }
  // Notes the token just read: an operator character, or 0 for a string.
  void Took(char op) {
    afterOpenBracket = op == '[';
    if (op == '[') ++bracketDepth;
    if (op == ']' && bracketDepth > 0) --bracketDepth;
  }
};

// Short expressions get their token list in one allocation; longer ones grow it as they go.
constexpr std::size_t kTokenReserve = 64;

}  // namespace

FIParser::FIParser() noexcept = default;

FIParser::FIParser(const FIAttribute& source) : source_(source) { Parse(); }

FIParser::FIParser(const FIParser& other) : source_(other.source_), position_(other.position_) {
  CopyTokens(other);
}

FIParser& FIParser::operator=(const FIParser& other) {
  if (this == &other) return *this;
  Clear();
  source_ = other.source_;
  position_ = other.position_;
  CopyTokens(other);
  return *this;
}

FIParser::~FIParser() { Clear(); }

FIParser& FIParser::operator=(int value) {
  source_ = value;
  Parse();
  return *this;
}

FIParser& FIParser::operator=(double value) {
  source_ = value;
  Parse();
  return *this;
}

FIParser& FIParser::operator=(const char* text) {
  source_ = text;
  Parse();
  return *this;
}

FIParser& FIParser::operator=(const std::string& text) {
  source_ = text;
  Parse();
  return *this;
}

void FIParser::Clear() {
  // The token list and the text store keep their memory for the next tokenizing; nothing in
  // them is reachable any more.
  tokens_.clear();
  textsUsed_ = 0;
  position_ = 0;
}

void FIParser::CopyTokens(const FIParser& other) {
  tokens_ = other.tokens_;
  textsUsed_ = 0;
  if (other.textsUsed_ > textsSize_) {
    texts_.reset(new char[other.textsUsed_]);
    textsSize_ = other.textsUsed_;
  }
  if (other.textsUsed_ > 0) std::memcpy(texts_.get(), other.texts_.get(), other.textsUsed_);
  textsUsed_ = other.textsUsed_;
  // Same offsets, this parser's store.
  for (Token& token : tokens_) {
    if (token.text) token.text = texts_.get() + (token.text - other.texts_.get());
  }
}

char* FIParser::AppendStringToken(std::size_t length) {
  char* text = texts_.get() + textsUsed_;
  textsUsed_ += length + 1;
  Token token;
  token.kind = Token::TOKEN_STRING;
  token.text = text;
  tokens_.push_back(token);
  return text;
}

void FIParser::Parse() {
  Clear();
  const FIAttribute::FT_TYPE type = source_.GetType();
  if (type == FIAttribute::FT_NULL) return;
  const char* text = source_.c_str();
  const std::size_t length = std::strlen(text);

  // Every string token consumes at least one character and stores its characters (never more
  // than it consumed) plus a NUL, so twice the length (and a little for a number) is enough.
  const std::size_t needed = 2 * length + 1;
  if (needed > textsSize_) {
    texts_.reset(new char[needed]);
    textsSize_ = needed;
  }

  if (type == FIAttribute::FT_INT || type == FIAttribute::FT_REAL) {
    // A number is one token, full stop and all.
    char* out = AppendStringToken(length);
    std::memcpy(out, text, length + 1);
    return;
  }
  if (type != FIAttribute::FT_STRING && type != FIAttribute::FT_TEXT) return;

  tokens_.reserve(std::min(length, kTokenReserve));
  const char* p = text;
  ScanContext context;
  while (*p) {
    const char c = *p;
    if (c == '"') {
      // Quoted string: "" stands for one quote; an unclosed string takes the rest of the text.
      char* out = texts_.get() + textsUsed_;
      char* start = out;
      ++p;
      while (*p) {
        if (*p == '"') {
          if (p[1] == '"') {
            *out++ = '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        *out++ = *p++;
      }
      *out = '\0';
      AppendStringToken(static_cast<std::size_t>(out - start));
      tokens_.back().quoted = true;
      context.Took(0);
    } else if (context.IsOperator(c)) {
      Token token;
      token.kind = Token::TOKEN_OPERATOR;
      token.op = c;
      tokens_.push_back(token);
      context.Took(c);
      ++p;
    } else {
      // A word runs up to the next operator character; blanks and quotes inside belong to it.
      context.Took(0);
      const char* end = p + 1;
      while (*end && !context.IsOperator(*end)) ++end;
      const std::size_t n = static_cast<std::size_t>(end - p);
      char* out = AppendStringToken(n);
      std::memcpy(out, p, n);
      out[n] = '\0';
      p = end;
    }
  }
}

FIPath* FIParser::CreatePath(FIAttribute& error) {
  return fi::core::ParsePath(*this, error).release();
}
