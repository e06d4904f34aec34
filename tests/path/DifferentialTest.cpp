// Today's paths keep their meaning: a corpus of paths (the fuzz corpus, the test tables and
// generated ones), evaluated on fixed models, gives the same parse errors, the same node and the
// same argument as the answers kept beside it, which the evaluator wrote before the notation
// gained comparisons, keys, "[?", "**", "^" and the %% escape. Paths that use a text whose
// meaning changed on purpose (see docs/paths.md) are left out and counted.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FIHost.h"
#include "differential/PathAnswers.h"
#include "path/PathGrammar.h"

namespace {

using Token = FIParser::Token;

bool IsOp(const Token* token, char op) {
  return token && token->kind == Token::TOKEN_OPERATOR && token->op == op;
}
bool IsWord(const Token* token) {
  return token && token->kind == Token::TOKEN_STRING && !token->quoted;
}

bool IsCountText(const std::string& text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  std::size_t end = text.find_first_not_of("0123456789", i);
  if (end == i) return false;
  if (end != std::string::npos && text.find_first_not_of(" \t", end) != std::string::npos) {
    return false;
  }
  return text.size() - i < 11 && std::stoll(text.substr(i, end == std::string::npos ? end : end - i)) <= 2147483647LL;
}

bool IsDecimal(const std::string& text) {
  char* end = nullptr;
  if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string::npos) return false;
  std::strtod(text.c_str(), &end);
  return *end == '\0';
}

// Whether text uses one of the forms whose meaning changed: '<', '>' or '?' after a '[', a step
// "**" or "^", a count that is no whole number or a "#(", "!=", "=%" or a decimal number split
// by its full stop after '='.
bool UsesChangedForm(const std::string& text) {
  const std::size_t bracket = text.find('[');
  if (bracket != std::string::npos && text.find_first_of("<>?", bracket) != std::string::npos) {
    return true;
  }
  FIParser parser;
  parser = text;
  std::vector<Token*> tokens;
  while (Token* token = parser.NextToken()) tokens.push_back(token);
  auto at = [&](std::size_t i) -> Token* { return i < tokens.size() ? tokens[i] : nullptr; };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token* token = tokens[i];
    if (IsWord(token) && (std::string(token->text) == "**" || std::string(token->text) == "^")) {
      return true;
    }
    if (IsOp(token, '#')) {
      if (IsOp(at(i + 1), '(')) return true;
      Token* count = at(i + 1);
      if (count && count->kind == Token::TOKEN_STRING && !IsCountText(count->text)) return true;
    }
    if (IsOp(token, '!') && IsOp(at(i + 1), '=')) return true;
    if (IsOp(token, '=') && IsOp(at(i + 1), '%')) return true;
    if (IsOp(token, '=') && IsWord(at(i + 1)) && IsOp(at(i + 2), '.') && IsWord(at(i + 3)) &&
        IsDecimal(std::string(at(i + 1)->text) + "." + at(i + 3)->text)) {
      return true;
    }
  }
  return false;
}

TEST(Differential, TodaysPathsKeepTheirMeaning) {
  const std::string folder = std::string(FI_SOURCE_DIR) + "/tests/path/differential/";
  std::map<std::string, std::unique_ptr<FIHost::Model>> models;
  for (const char* name : {"small.xml", "plant.xml"}) {
    std::string error;
    models[name] = FIHost::LoadModelFile(folder + name, error);
    ASSERT_TRUE(models[name]) << name << ": " << error;
  }
  std::ifstream answers(folder + "answers.tsv");
  ASSERT_TRUE(answers) << "no answers file";
  int checked = 0;
  int changed = 0;
  int failures = 0;
  for (std::string line; std::getline(answers, line);) {
    const std::size_t modelEnd = line.find('\t');
    const std::size_t pathEnd = line.find('\t', modelEnd + 1);
    ASSERT_NE(pathEnd, std::string::npos) << line;
    const std::string model = line.substr(0, modelEnd);
    const std::string path = differential::Unescape(line.substr(modelEnd + 1, pathEnd - modelEnd - 1));
    if (UsesChangedForm(path)) {
      ++changed;
      continue;
    }
    ++checked;
    const std::string expected = line.substr(pathEnd + 1);
    const std::string actual = differential::AnswerFor(models.at(model)->Root(), path);
    if (actual != expected && ++failures <= 20) {
      ADD_FAILURE() << model << " " << differential::Escape(path) << "\n  kept:   " << expected
                    << "\n  now:    " << actual;
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(checked, changed);
  std::cout << "checked " << checked << " paths, left out " << changed << " of changed forms\n";
}

TEST(Differential, ChangedFormsAreRecognised) {
  struct {
    const char* path;
    bool changed;
  } cases[] = {{"a[b>1]", true},    {"a>b", false},     {"a[?b]", true},  {"a?[b]", false},
               {"a.**.b", true},    {"a.\"**\"", false}, {"^", true},      {"a#x", true},
               {"a# 2 ", false},    {"a#%x", false},     {"a#(k)", true},  {"a[b!=1]", true},
               {"a[b=%v]", true},   {"a[b=\"%v\"]", false}, {"a[b=1.5]", true},
               {"a[b=x.y]", false}, {"a.b[c=1]", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(UsesChangedForm(c.path), c.changed);
  }
}

}  // namespace
