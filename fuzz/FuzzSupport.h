// Helpers shared by the fuzz targets: a quiet debug sink, a fixed model, iterator handles and
// a check that stops the run with a message when an expectation fails.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "FICollection.h"
#include "FIHost.h"
#include "FIIterator.h"
#include "FIPath.h"
#include "XelUtils.h"
#include "tests/support/Holders.h"

namespace fuzzsupport {

/// Stops the run (libFuzzer then saves the input) when cond is false.
#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

/// As FUZZ_CHECK, with a printf-style message (format and arguments) after the condition.
#define FUZZ_CHECK_MSG(cond, ...)                                                   \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::fprintf(stderr, __VA_ARGS__);                                            \
      std::fprintf(stderr, "\n");                                                   \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

/// Sends the library's debug text nowhere, so that dumps of fuzzed trees cost no output.
inline void SilenceDebugOutput() {
  FI::SetDebugSink([](const char*, void*) {}, nullptr, nullptr);
}

using testsupport::CollectionIteratorPtr;
using testsupport::CollectionPtr;
using testsupport::IteratorPtr;
using testsupport::PathPtr;

inline std::string BackupOf(FICollection& c) {
  FIAttribute out;
  c.Backup(out);
  return out.c_str();
}

/// The status of a plain read of text by the SAX layer with no handler taking anything: what
/// every reader built on the layer must agree with about well-formedness and limits.
inline int PlainReadStatus(const char* text) {
  SAXContentHandlerImpl reader(new TopHandler(nullptr));
  return reader.Parse(text, std::strlen(text));
}

/// The name of text's document element ("" when none is read), as the SAX layer delivers it.
inline std::string DocumentElementOf(const char* text) {
  class Recorder : public ElementHandler {
   public:
    explicit Recorder(std::string& name) : name_(name) {}
    bool HandleElement(const char* name, const SAXAttributes&, const SAXLocator&) override {
      if (name_.empty()) name_ = name;
      return false;
    }

   private:
    std::string& name_;
  };
  std::string name;
  SAXContentHandlerImpl reader(new TopHandler(new Recorder(name)));
  reader.Parse(text, std::strlen(text));
  return name;
}

/// The status of a reader of documents whose document element is `element`: the SAX layer's
/// verdict on well-formedness and limits, then SAX_WRONG_DOCUMENT for another document element.
inline int ExpectedReadStatus(const char* text, const char* element) {
  const int status = PlainReadStatus(text);
  if (status != SAX_OK) return status;
  return DocumentElementOf(text) == element ? SAX_OK : SAX_WRONG_DOCUMENT;
}

inline std::string PathOf(FIIterator& it) {
  std::string text(static_cast<std::size_t>(it.GetPathLength()) + 1, '\0');
  it.GetPath(&text[0], static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

/// The model the iterator targets walk: same-named siblings, keys (also among keyless
/// same-named siblings), aliases, reserved attributes, names with operator characters and
/// blanks, a link back to an ancestor and a link across the tree.
constexpr const char* kFixedModel = R"(<Model name="R" value="root">
  <Node name="A" id="7" type="K1" value="3" uom="kg">
    <Key value="2"/>
    <Node name="x" value="5" uom="kg"/>
    <Node name="B" value="b1" spec_value="1.5" spec_uom="m"/>
    <Alias name="bee" path="A.B"/>
  </Node>
  <Node name="A" type="K2" value="4">
    <Key value="3"/>
    <Key value="B"/>
    <Node name="B" value="b2"/>
    <Node name="y" value="9"/>
    <Node name="C">
      <Node name="D" value="deep"/>
      <Link target="A#1"/>
    </Node>
  </Node>
  <Node name="C" type="K1" value="-1e3"/>
  <Node name="*x" value="star"/>
  <Node name="a.b" value="dotted"/>
  <Node name="with blank " value=" "/>
  <Node name="E">
    <Link name="C" target="C"/>
    <Node name="F" value="f"/>
  </Node>
  <Node name="G" value="g0"/>
  <Node name="G" value="g1"><Key value="1"/></Node>
  <Node name="G" value="g2"/>
  <Alias name="al" path="A#1.B"/>
  <Alias name="deep" path="A#1.C.D"/>
</Model>)";

/// The fixed model, loaded once for the whole run (the targets leave it unchanged).
inline FIHost::Model& FixedModel() {
  static std::unique_ptr<FIHost::Model> model = [] {
    std::string error;
    std::unique_ptr<FIHost::Model> loaded = FIHost::LoadModel(kFixedModel, error);
    FUZZ_CHECK_MSG(loaded != nullptr, "fixed model: %s", error.c_str());
    return loaded;
  }();
  return *model;
}

}  // namespace fuzzsupport
