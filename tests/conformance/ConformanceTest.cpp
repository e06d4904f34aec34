// Every standalone XML 1.0 document of the W3C conformance suite through the SAX layer: it
// accepts and refuses exactly what a plain expat parse with the same settings does, delivers the
// same elements, attributes and text, reports the same error line, keeps its handler chain
// consistent, and the readers built on it refuse what it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConformanceSuite.h"
#include "FICollection.h"
#include "FIHost.h"
#include "PlainExpat.h"
#include "XelUtils.h"

namespace conformance {
namespace {

// What the handlers of one parse saw.
struct ChainLog {
  EventList events;
  std::vector<std::string> problems;  // routing faults; empty when the chain stayed consistent
  int severeErrors = 0;
  int openElements = 0;  // taken and not yet ended
  int liveHandlers = 0;
};

// Takes every element and adds one of its kind for the elements nested in it, checking that
// it only ever has one element open and hears of text and ends only for that element.
class ChainHandler : public ElementHandler {
 public:
  explicit ChainHandler(ChainLog& log) : log_(log) { ++log_.liveHandlers; }
  ~ChainHandler() override { --log_.liveHandlers; }

  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator&) override {
    if (open_)
      log_.problems.push_back(std::string("offered <") + name + "> inside <" + name_ + ">");
    std::vector<std::pair<std::string, std::string>> list;
    for (int i = 0; i < attributes.Count(); ++i)
      list.emplace_back(attributes.Name(i), attributes.Value(i));
    AppendStart(log_.events, name, list);
    open_ = true;
    name_ = name;
    ++log_.openElements;
    AddHandler(new ChainHandler(log_));
    return true;
  }
  void HandleText(const char* text, std::size_t length) override {
    if (!open_) log_.problems.push_back("text without an open element");
    AppendText(log_.events, std::string(text, length));
  }
  void HandleEndElement(const char* name) override {
    if (!open_ || name_ != name) {
      log_.problems.push_back(std::string("end of <") + name + "> while <" + name_ + "> is open");
    }
    AppendEnd(log_.events, name);
    open_ = false;
    --log_.openElements;
  }
  void ExtraElement(const char* name, const SAXAttributes&, const SAXLocator&) override {
    log_.problems.push_back(std::string("<") + name + "> reported as not taken");
  }
  void SevereError(const char*, const SAXLocator&) override { ++log_.severeErrors; }

 private:
  ChainLog& log_;
  bool open_ = false;
  std::string name_;
};

class ChainTop : public TopHandler {
 public:
  explicit ChainTop(ChainLog& log) : TopHandler(new ChainHandler(log)), log_(log) {}
  void ExtraElement(const char* name, const SAXAttributes&, const SAXLocator&) override {
    log_.problems.push_back(std::string("document element <") + name + "> not taken");
  }
  void SevereError(const char*, const SAXLocator&) override { ++log_.severeErrors; }

 private:
  ChainLog& log_;
};

struct LayerOutcome {
  int status = -1;
  int errorLine = 0;
  std::string message;
  ChainLog log;
};

// pieceSize 0 feeds the document whole.
void ParseWithLayer(const std::string& bytes, std::size_t pieceSize, LayerOutcome& out) {
  {
    SAXContentHandlerImpl reader(new ChainTop(out.log));
    out.status = pieceSize == 0 ? reader.Parse(bytes)
                                : reader.ParseInPieces(bytes.data(), bytes.size(), pieceSize);
    out.errorLine = reader.ErrorLine();
    out.message = reader.ErrorMessage();
  }
}

class ConformanceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    suite_ = FindSuite();
    if (suite_.empty()) return;
    documents_ = StandaloneXml10Documents(suite_, manifestError_);
  }

  void SetUp() override {
    if (suite_.empty()) {
      GTEST_SKIP() << "XML conformance suite not installed (scripts/setup.sh unpacks it into "
                      "build/xmlconf; FI_XMLCONF_DIR names another place)";
    }
    ASSERT_TRUE(manifestError_.empty()) << manifestError_;
    // The 2013 suite holds well over a thousand such documents; far fewer means a bad read.
    ASSERT_GT(documents_.size(), 1000u);
  }

  // Every document's bytes, or a failed test when one cannot be read.
  template <class Check>
  void ForEachDocument(Check check) {
    for (const SuiteDocument& document : documents_) {
      SCOPED_TRACE(document.id + " (" + document.type + ") " + document.path);
      std::string bytes;
      ASSERT_TRUE(ReadFile(document.path, bytes));
      check(document, bytes);
      if (HasFatalFailure()) return;
    }
  }

  static std::string suite_;
  static std::string manifestError_;
  static std::vector<SuiteDocument> documents_;
};

std::string ConformanceTest::suite_;
std::string ConformanceTest::manifestError_;
std::vector<SuiteDocument> ConformanceTest::documents_;

TEST_F(ConformanceTest, SaxLayerDecidesAndDeliversAsExpat) {
  int accepted = 0;
  int againstSuite = 0;  // documents where expat's verdict differs from the suite's class
  ForEachDocument([&](const SuiteDocument& document, const std::string& bytes) {
    const PlainOutcome expected = ParseWithPlainExpat(bytes);
    accepted += expected.accepted ? 1 : 0;
    const bool wellFormed = document.type != "not-wf";
    againstSuite += expected.accepted != wellFormed ? 1 : 0;

    for (std::size_t pieceSize : {std::size_t{0}, std::size_t{1}}) {
      SCOPED_TRACE(pieceSize == 0 ? "whole" : "one byte at a time");
      LayerOutcome got;
      ParseWithLayer(bytes, pieceSize, got);
      EXPECT_EQ(got.log.liveHandlers, 0) << "handlers outlive the reader";
      EXPECT_TRUE(got.log.problems.empty()) << got.log.problems.front();
      if (expected.accepted) {
        ASSERT_EQ(got.status, SAX_OK) << got.message;
        EXPECT_EQ(got.log.severeErrors, 0);
        EXPECT_EQ(got.log.openElements, 0);
        EXPECT_EQ(got.log.events, expected.events);
      } else {
        EXPECT_EQ(got.status, SAX_MALFORMED) << got.message;
        EXPECT_FALSE(got.message.empty());
        EXPECT_EQ(got.errorLine, expected.errorLine);
        EXPECT_EQ(got.log.severeErrors, 1);
      }
    }
  });
  // Well-formed documents of the suite are read as ISO-8859-1 whatever they declare, so some
  // (UTF-16 ones, for instance) are refused; the count says how far that goes.
  RecordProperty("documents", static_cast<int>(documents_.size()));
  RecordProperty("accepted", accepted);
  RecordProperty("verdictOtherThanSuite", againstSuite);
  std::printf("%zu standalone XML 1.0 documents, %d accepted, %d judged otherwise than the suite\n",
              documents_.size(), accepted, againstSuite);
}

// The model, backup and selection readers read through the same layer: each refuses exactly the
// documents it refuses, and a refusal leaves nothing behind.
TEST_F(ConformanceTest, ReadersRefuseWhatTheLayerRefuses) {
  const long live = FIHost::Model::LiveObjects();
  std::string error;
  std::unique_ptr<FIHost::Model> fixed = FIHost::LoadModel("<Model name=\"R\"/>", error);
  ASSERT_TRUE(fixed) << error;
  FIIterator* base = CreateBaseFIIterator(fixed->Root(), false);
  FICollection* collection = CreateFICollection();
  ASSERT_TRUE(base && collection);
  const long during = FIHost::Model::LiveObjects();
  ForEachDocument([&](const SuiteDocument&, const std::string& bytes) {
    const bool wellFormed = ParseWithPlainExpat(bytes).accepted;
    std::unique_ptr<FIHost::Model> model = FIHost::LoadModel(bytes, error);
    if (!wellFormed) {
      EXPECT_EQ(model, nullptr);
    }
    EXPECT_EQ(model == nullptr, !error.empty()) << error;
    model.reset();

    // The readers take the text up to its first NUL byte, as C strings.
    const std::string text(bytes.c_str());
    const bool textWellFormed = ParseWithPlainExpat(text).accepted;
    // A well-formed document is read whole; one of another kind is then refused as such.
    const int status = collection->Restore(base, text.c_str());
    EXPECT_EQ(status == SAX_OK || status == SAX_WRONG_DOCUMENT, textWellFormed) << status;
    if (status != SAX_OK) {
      EXPECT_EQ(collection->GetCount(), 0);
    }
    int selectionStatus = SAX_OK;
    FICollection* selection =
        CreateFICollectionFromXelcfWithStatus(base, text.c_str(), &selectionStatus);
    EXPECT_EQ(selectionStatus == SAX_OK || selectionStatus == SAX_WRONG_DOCUMENT, textWellFormed)
        << selectionStatus;
    EXPECT_EQ(selection != nullptr, selectionStatus == SAX_OK);
    if (selection != nullptr) selection->Release();
    collection->Clear();
    EXPECT_EQ(FIHost::Model::LiveObjects(), during);
  });
  collection->Release();
  DeleteFIIterator(base);
  fixed.reset();
  EXPECT_EQ(FIHost::Model::LiveObjects(), live);
}

}  // namespace
}  // namespace conformance
