// Fuzz target: backup text restored into a collection over the fixed model. A restore reports
// the reader's status, or that the document is not a backup (either leaves the collection as it
// was); a restored collection's backup restores, into a new collection and into the same one,
// to a collection with the same backup. At the end no host object may outlive the collections.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

using fuzzsupport::BackupOf;
using fuzzsupport::CollectionIteratorPtr;
using fuzzsupport::CollectionPtr;
using fuzzsupport::IteratorPtr;

// Reads every selected element of c through a collection iterator.
void Walk(FICollection& c) {
  CollectionIteratorPtr at(c.CreateIterator());
  FUZZ_CHECK(at != nullptr);
  int count = 0;
  for (bool on = at->First(); on; on = at->Next()) {
    FIAttribute value;
    at->GetAttribute(FIAttribute("value"), value);
    IteratorPtr position(at->CreateIterator());
    ++count;
  }
  FUZZ_CHECK_MSG(count <= c.GetCount(), "walked %d of %d", count, c.GetCount());
}

// The backup text with every list position replaced by its rank among the positions written.
// Selected elements whose nodes were not found count in the positions but are not written, so a
// backup may skip numbers that the backup of its restored collection no longer skips.
std::string WithRankedPositions(const std::string& text) {
  static const std::string kLoc = " loc=\"";
  std::vector<long> positions;
  for (std::size_t at = text.find(kLoc); at != std::string::npos; at = text.find(kLoc, at + 1)) {
    positions.push_back(std::stol(text.substr(at + kLoc.size())));
  }
  std::vector<long> sorted = positions;
  std::sort(sorted.begin(), sorted.end());
  std::string out;
  std::size_t from = 0;
  std::size_t index = 0;
  for (std::size_t at = text.find(kLoc); at != std::string::npos; at = text.find(kLoc, at + 1)) {
    const std::size_t valueEnd = text.find('"', at + kLoc.size());
    const long rank =
        std::lower_bound(sorted.begin(), sorted.end(), positions[index++]) - sorted.begin();
    out += text.substr(from, at + kLoc.size() - from) + std::to_string(rank);
    from = valueEnd;
  }
  return out + text.substr(from);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SilenceDebugOutput();
  fuzzsupport::FixedModel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FIHost::Model& model = fuzzsupport::FixedModel();
  const long live = FIHost::Model::LiveObjects();
  {
    const std::string text(reinterpret_cast<const char*>(data), size);
    IteratorPtr anchor(CreateBaseFIIterator(model.Root(), false));
    CollectionPtr restored(CreateFICollection());
    FUZZ_CHECK(anchor && restored);
    const int status = restored->Restore(anchor.get(), text.c_str());
    FUZZ_CHECK_MSG(
        status == fuzzsupport::ExpectedReadStatus(text.c_str(), "CollectionBackup"),
        "status %d", status);
    if (status != SAX_OK) {
      FUZZ_CHECK(restored->GetCount() == 0);
      IteratorPtr rootPosition(restored->CreateRootIterator());
      FUZZ_CHECK(rootPosition == nullptr);
      return 0;
    }
    Walk(*restored);
    const std::string first = BackupOf(*restored);

    CollectionPtr again(CreateFICollection());
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(again->Restore(anchor.get(), first.c_str()) == SAX_OK);
    const std::string second = BackupOf(*again);
    FUZZ_CHECK_MSG(second == WithRankedPositions(first),
                   "backup changed after restoring it:\n%s\n%s", first.c_str(), second.c_str());
    // Selected elements whose nodes were not found are not written.
    FUZZ_CHECK(again->GetCount() <= restored->GetCount());

    FUZZ_CHECK(restored->Restore(anchor.get(), second.c_str()) == SAX_OK);
    FUZZ_CHECK_MSG(BackupOf(*restored) == second, "restoring into a full collection differs");
    FUZZ_CHECK(restored->GetCount() == again->GetCount());
  }
  FUZZ_CHECK_MSG(FIHost::Model::LiveObjects() == live, "host objects outlive the collections");
  return 0;
}
