// Leading-step splitting of path texts.
#include "StepText.h"

#include <cstring>

namespace FIHost::detail {
namespace {

constexpr const char* kOperators = "%#'&!|()[].=";

bool IsOperator(char c) { return c != '\0' && std::strchr(kOperators, c) != nullptr; }

// Reads a quoted string starting at the opening quote; appends its content (pairs of quotes
// stand for one) and returns the position after the closing quote (or the end).
const char* ReadQuoted(const char* p, std::string* content) {
  ++p;
  while (*p != '\0') {
    if (*p == '"') {
      if (p[1] != '"') return p + 1;
      if (content != nullptr) content->push_back('"');
      p += 2;
      continue;
    }
    if (content != nullptr) content->push_back(*p);
    ++p;
  }
  return p;
}

}  // namespace

LeadingStep SplitLeadingStep(const char* text) {
  LeadingStep step;
  const char* p = text;
  if (*p == '\'') ++p;
  // The name: a quoted string, a variable reference or a word.
  if (*p == '"') {
    p = ReadQuoted(p, &step.name);
  } else {
    if (*p == '%') step.name.push_back(*p++);
    while (*p != '\0' && !IsOperator(*p)) step.name.push_back(*p++);
  }
  // The rest of the step: count, conditions, argument.
  int depth = 0;
  bool tokenStart = true;
  while (*p != '\0') {
    const char c = *p;
    if (c == '.' && depth == 0) {
      step.length = static_cast<std::size_t>(p - text);
      step.rest = p + 1;
      return step;
    }
    if (c == '"' && tokenStart) {
      p = ReadQuoted(p, nullptr);
      tokenStart = true;  // a new token begins after the closing quote
      continue;
    }
    if (c == '[' || c == '(') ++depth;
    if ((c == ']' || c == ')') && depth > 0) --depth;
    tokenStart = IsOperator(c);
    ++p;
  }
  step.length = static_cast<std::size_t>(p - text);
  step.rest = nullptr;
  return step;
}

}  // namespace FIHost::detail
