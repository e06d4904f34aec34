// The reader of a model document's <Solver> element: solver settings, steps and their messages.
#include "SolverDocument.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "SolverHook.h"

namespace FIHost::detail {

namespace {

// Upper bound of stepDelayMs in milliseconds; the refusal text at its check and the header's
// format notes quote the same 60000.
constexpr int kMaxStepDelayMs = 60000;

// The reader reports the message with the line where it stopped.
[[noreturn]] void Fail(const std::string& what, const SAXLocator&) {
  // Each refusal leaves the handler as a std::invalid_argument holding only the text, so nothing
  // after a Fail call runs.
  throw std::invalid_argument(what);
}

// A whole decimal integer in the int range, nothing else around it.
bool ParseInt(const char* text, int& out) {
  if (text == nullptr || *text == '\0') return false;
  // strtol sets errno on overflow but never clears it, so errno is reset first. The end test
  // refuses trailing text such as "12x", and the range test refuses "3000000000" where long is
  // wider than int.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

bool ParseReal(const char* text, double& out) {
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  // strtod also takes forms such as "inf" and "nan", so callers that need a finite value test for
  // it. An overflowing text such as "1e400" sets errno and is refused.
  const double value = std::strtod(text, &end);
  if (errno != 0 || *end != '\0') return false;
  out = value;
  return true;
}

// Refuses attributes other than the allowed ones, so that misspelt settings do not pass silently.
void CheckAttributeNames(const char* element, const SAXAttributes& attributes,
                         std::initializer_list<const char*> allowed, const SAXLocator& where) {
  // An empty allowed list, as <Check> passes, refuses every attribute.
  for (int i = 0; i < attributes.Count(); ++i) {
    bool known = false;
    for (const char* name : allowed) known = known || std::strcmp(attributes.Name(i), name) == 0;
    if (!known) {
      Fail(std::string("Unknown attribute \"") + attributes.Name(i) + "\" on <" + element + ">",
           where);
    }
  }
}

// Base of the handlers below: any element they do not take inside theirs is an error.
class StrictHandler : public ElementHandler {
 public:
  explicit StrictHandler(const char* element) : element_(element) {}
  void ExtraElement(const char* name, const SAXAttributes&, const SAXLocator& where) override {
    Fail(std::string("Unexpected element <") + name + "> in <" + element_ + ">", where);
  }

 private:
  const char* element_;
};

// Takes <Message> elements and appends them to a step's list (or to the checks when step < 0).
class MessageHandler : public StrictHandler {
 public:
  MessageHandler(std::shared_ptr<SolverSetup> setup, int step)
      : StrictHandler("Message"), setup_(std::move(setup)), step_(step) {}

  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& where) override {
    if (std::strcmp(name, "Message") != 0) return false;
    CheckAttributeNames("Message", attributes, {"severity", "system", "number"}, where);
    PlannedMessage message;
    // A missing severity reaches ParseSeverity as null and is refused; absent system and number
    // keep 0.
    if (!ParseSeverity(attributes.Find("severity"), message.severity)) {
      Fail("<Message> needs a severity: fatal, error, warning, information, trace or 0-4", where);
    }
    const char* system = attributes.Find("system");
    if (system != nullptr && !ParseInt(system, message.system)) {
      Fail("<Message> system must be an integer", where);
    }
    const char* number = attributes.Find("number");
    if (number != nullptr && !ParseInt(number, message.number)) {
      Fail("<Message> number must be an integer", where);
    }
    // Pushed before its text arrives: HandleText appends each chunk to the last message, so text
    // split across calls is joined.
    Target().push_back(std::move(message));
    return true;
  }

  void HandleText(const char* text, std::size_t length) override {
    std::vector<PlannedMessage>& list = Target();
    // Text seen before any <Message> of this list has no message to join and is dropped.
    if (!list.empty()) list.back().text.append(text, length);
  }

 private:
  std::vector<PlannedMessage>& Target() {
    // Looked up by index on each call instead of held as a reference, because pushing a later Step
    // can reallocate setup_->steps.
    return step_ < 0 ? setup_->checks : setup_->steps[static_cast<std::size_t>(step_)].messages;
  }

  std::shared_ptr<SolverSetup> setup_;
  int step_;
};

class StepHandler : public StrictHandler {
 public:
  explicit StepHandler(std::shared_ptr<SolverSetup> setup)
      : StrictHandler("Step"), setup_(std::move(setup)) {}

  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& where) override {
    if (std::strcmp(name, "Step") != 0) return false;
    CheckAttributeNames("Step", attributes, {"name"}, where);
    const char* stepName = attributes.Find("name");
    if (stepName == nullptr) Fail("<Step> needs a name", where);
    setup_->steps.push_back(SolverStep{stepName, {}});
    // The index of the step just pushed: the third <Step> gets 2, so its messages go to steps[2].
    AddHandler(new MessageHandler(setup_, static_cast<int>(setup_->steps.size() - 1)));
    return true;
  }

 private:
  std::shared_ptr<SolverSetup> setup_;
};

class CheckHandler : public StrictHandler {
 public:
  explicit CheckHandler(std::shared_ptr<SolverSetup> setup)
      : StrictHandler("Check"), setup_(std::move(setup)) {}

  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& where) override {
    if (std::strcmp(name, "Check") != 0) return false;
    CheckAttributeNames("Check", attributes, {}, where);
    // checkRead lives in the shared setup, so a second <Check> in the same <Solver> is refused.
    if (setup_->checkRead) Fail("<Solver> has more than one <Check>", where);
    setup_->checkRead = true;
    AddHandler(new MessageHandler(setup_, -1));
    return true;
  }

 private:
  std::shared_ptr<SolverSetup> setup_;
};

class SolverHandler : public StrictHandler {
 public:
  explicit SolverHandler(std::shared_ptr<SolverSetup> setup)
      : StrictHandler("Solver"), setup_(std::move(setup)) {}

  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& where) override {
    if (std::strcmp(name, "Solver") != 0) return false;
    // solverRead lives in the setup the handler was made with, so reading into a setup that
    // already holds a <Solver> also refuses.
    if (setup_->solverRead) Fail("A model document has at most one <Solver>", where);
    setup_->solverRead = true;
    CheckAttributeNames("Solver", attributes, {"timeStep", "stepDelayMs", "resultChain"}, where);
    if (const char* step = attributes.Find("timeStep")) {
      // ParseReal writes into timeStep before the tests; "0", "-1", "inf" and "nan" are refused,
      // and an absent attribute keeps 1.
      if (!ParseReal(step, setup_->timeStep) || !std::isfinite(setup_->timeStep) ||
          setup_->timeStep <= 0) {
        Fail("<Solver> timeStep must be a positive number", where);
      }
    }
    if (const char* delay = attributes.Find("stepDelayMs")) {
      // "-5" and "60001" are refused; an absent attribute keeps 0.
      if (!ParseInt(delay, setup_->stepDelayMs) || setup_->stepDelayMs < 0 ||
          setup_->stepDelayMs > kMaxStepDelayMs) {
        Fail("<Solver> stepDelayMs must be an integer from 0 to 60000", where);
      }
    }
    if (const char* mode = attributes.Find("resultChain")) {
      if (std::strcmp(mode, "caller") == 0) {
        setup_->resultChain = ResultChainMode::kCaller;
      } else if (std::strcmp(mode, "internal") == 0) {
        setup_->resultChain = ResultChainMode::kInternal;
      } else {
        Fail("<Solver> resultChain must be \"caller\" or \"internal\"", where);
      }
    }
    // Both readers share setup_, so steps and checks land in the same setup as the attributes read
    // here.
    AddHandler(new StepHandler(setup_));
    AddHandler(new CheckHandler(setup_));
    return true;
  }

 private:
  std::shared_ptr<SolverSetup> setup_;
};

}  // namespace

bool ParseSeverity(const char* text, FI::FIMessageSeverity& out) {
  if (text == nullptr) return false;
  // A name maps to its index in this list and a number to the same value, so "error" and "1" give
  // the same severity. Names are compared exactly.
  static const char* const kNames[] = {"fatal", "error", "warning", "information", "trace"};
  for (int i = 0; i < 5; ++i) {
    if (std::strcmp(text, kNames[i]) == 0) {
      out = static_cast<FI::FIMessageSeverity>(i);
      return true;
    }
  }
  int value = -1;
  // The range comes from FIMessageFatal and FIMessageTrace, so "5" or "-1" is refused.
  if (!ParseInt(text, value) || value < FI::FIMessageFatal || value > FI::FIMessageTrace) {
    return false;
  }
  out = static_cast<FI::FIMessageSeverity>(value);
  return true;
}

namespace {

void AppendText(const std::string& text, bool inAttribute, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += inAttribute ? "&quot;" : "\""; break;
      // A carriage return is always written as a reference, because a reader normalizes raw line
      // ends and the byte would not read back.
      case '\r': out += "&#13;"; break;
      // In an attribute, line ends and tabs would read back as blanks.
      case '\n': out += inAttribute ? "&#10;" : "\n"; break;
      case '\t': out += inAttribute ? "&#9;" : "\t"; break;
      default: out += c;
    }
  }
}

void AppendMessages(const std::vector<PlannedMessage>& messages, std::string& out) {
  static const char* const kNames[] = {"fatal", "error", "warning", "information", "trace"};
  for (const PlannedMessage& message : messages) {
    out += "      <Message severity=\"";
    // Indexed by severity, which ParseSeverity keeps within 0-4; a severity read as "1" is written
    // back by name as "error".
    out += kNames[message.severity];
    out += "\" system=\"" + std::to_string(message.system) + "\" number=\"" +
           std::to_string(message.number) + "\">";
    AppendText(message.text, false, out);
    out += "</Message>\n";
  }
}

}  // namespace

void WriteSolverElement(const SolverSetup& setup, std::string& out) {
  // Nothing is written when no <Solver> was read, so a model loaded without one is saved without
  // one.
  if (!setup.solverRead) return;
  char timeStep[40];
  // %.17g gives enough digits for the double to read back unchanged: 0.1 is written as
  // 0.10000000000000001.
  std::snprintf(timeStep, sizeof timeStep, "%.17g", setup.timeStep);
  out += "  <Solver timeStep=\"";
  out += timeStep;
  out += "\" stepDelayMs=\"" + std::to_string(setup.stepDelayMs) + "\" resultChain=\"";
  out += setup.resultChain == ResultChainMode::kInternal ? "internal" : "caller";
  out += "\">\n";
  // Tested by checkRead rather than by checks being empty, so an empty <Check> is written back as
  // an empty element.
  if (setup.checkRead) {
    out += "    <Check>\n";
    AppendMessages(setup.checks, out);
    out += "    </Check>\n";
  }
  for (const SolverStep& step : setup.steps) {
    out += "    <Step name=\"";
    AppendText(step.name, true, out);
    out += "\">\n";
    AppendMessages(step.messages, out);
    out += "    </Step>\n";
  }
  out += "  </Solver>\n";
}

ElementHandler* MakeSolverHandler(std::shared_ptr<SolverSetup>& setup) {
  // The setup is taken by reference so the caller keeps the one the handler fills; it is made here
  // when null.
  if (!setup) setup = std::make_shared<SolverSetup>();
  return new SolverHandler(setup);
}

}  // namespace FIHost::detail
