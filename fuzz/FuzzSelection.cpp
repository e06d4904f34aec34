// Fuzz target: selection documents loaded from an iterator on the fixed model. A document is
// refused exactly when the SAX layer refuses it or its document element is not Selection; the
// loader never moves its base; every selected position is in the collection, is found there
// again by a refresh and by a restore of the collection's backup; no host object outlives the
// collections.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

using fuzzsupport::CollectionIteratorPtr;
using fuzzsupport::CollectionPtr;
using fuzzsupport::IteratorPtr;
using fuzzsupport::PathOf;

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
    IteratorPtr base(CreateBaseFIIterator(model.Root(), false));
    FUZZ_CHECK(base != nullptr);
    IteratorPtr before(base->Clone());
    int status = -1;
    CollectionPtr loaded(CreateFICollectionFromXelcfWithStatus(base.get(), text.c_str(), &status));
    FUZZ_CHECK(base->Compare(before.get()) == 0 && base->Depth() == 0);
    FUZZ_CHECK(PathOf(*base) == "R");
    const int expected = fuzzsupport::ExpectedReadStatus(text.c_str(), "Selection");
    FUZZ_CHECK_MSG(status == expected, "status %d, expected %d", status, expected);
    FUZZ_CHECK((loaded != nullptr) == (status == SAX_OK));
    if (!loaded) return 0;

    CollectionIteratorPtr at(loaded->CreateIterator());
    FUZZ_CHECK(at != nullptr);
    std::vector<std::string> paths;
    for (bool on = at->First(); on; on = at->Next()) {
      IteratorPtr position(at->CreateIterator());
      FUZZ_CHECK(position != nullptr);
      FUZZ_CHECK(loaded->IndexOf(position.get()) >= 0);
      paths.push_back(PathOf(*position));
    }
    FUZZ_CHECK(static_cast<int>(paths.size()) == loaded->GetCount());
    // The model has not changed: looking every node up again finds each one where it was.
    loaded->Refresh();
    std::size_t i = 0;
    for (bool on = at->First(); on; on = at->Next(), ++i) {
      IteratorPtr position(at->CreateIterator());
      FUZZ_CHECK(position != nullptr && i < paths.size());
      FUZZ_CHECK_MSG(PathOf(*position) == paths[i], "%s found again as %s", paths[i].c_str(),
                     PathOf(*position).c_str());
    }
    FUZZ_CHECK(i == paths.size());
    // Its backup, restored, holds the same nodes in the same order.
    CollectionPtr restored(CreateFICollection());
    FUZZ_CHECK(restored != nullptr);
    const std::string backup = fuzzsupport::BackupOf(*loaded);
    FUZZ_CHECK(restored->Restore(base.get(), backup.c_str()) == SAX_OK);
    CollectionIteratorPtr back(restored->CreateIterator());
    FUZZ_CHECK(back != nullptr);
    i = 0;
    for (bool on = back->First(); on; on = back->Next(), ++i) {
      IteratorPtr position(back->CreateIterator());
      FUZZ_CHECK_MSG(position != nullptr && i < paths.size(), "%s not restored from\n%s",
                     i < paths.size() ? paths[i].c_str() : "(more)", backup.c_str());
      FUZZ_CHECK_MSG(PathOf(*position) == paths[i], "%s restored as %s", paths[i].c_str(),
                     PathOf(*position).c_str());
    }
    FUZZ_CHECK(i == paths.size());
    back.reset();
    restored.reset();
    at.reset();
    FUZZ_CHECK(loaded->Release() == 0);
    static_cast<void>(loaded.release());
  }
  FUZZ_CHECK_MSG(FIHost::Model::LiveObjects() == live, "host objects outlive the collection");
  return 0;
}
