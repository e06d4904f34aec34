// Plain line input, and the choice between it and libedit.
#include "LineInput.h"

namespace fiq {
namespace {

class PlainInput : public LineInput {
 public:
  PlainInput(std::istream& in, std::ostream& out, bool prompt)
      : in_(in), out_(out), prompt_(prompt) {}

  bool Read(const std::string& prompt, std::string& line) override {
    if (prompt_) {
      out_ << prompt;
      out_.flush();
    }
    if (!std::getline(in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

 private:
  std::istream& in_;
  std::ostream& out_;
  bool prompt_;
};

}  // namespace

std::unique_ptr<LineInput> MakePlainInput(std::istream& in, std::ostream& out, bool prompt) {
  return std::make_unique<PlainInput>(in, out, prompt);
}

std::unique_ptr<LineInput> MakeTerminalInput(std::istream& in, std::ostream& out,
                                             Completer completer) {
#ifdef FIQ_HAVE_LIBEDIT
  (void)in;
  (void)out;
  return MakeEditLineInput(std::move(completer));
#else
  (void)completer;
  return MakePlainInput(in, out, true);
#endif
}

bool HaveLineEditing() {
#ifdef FIQ_HAVE_LIBEDIT
  return true;
#else
  return false;
#endif
}

}  // namespace fiq
