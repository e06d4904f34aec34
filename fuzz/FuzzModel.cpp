// Fuzz target: model documents. A document either loads or is refused with a message; a loaded
// model saves to a document that loads to a model saving to the same text, and no host object
// outlives the models.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SilenceDebugOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const long live = FIHost::Model::LiveObjects();
  {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::unique_ptr<FIHost::Model> model = FIHost::LoadModel(text, error);
    if (!model) {
      FUZZ_CHECK_MSG(!error.empty(), "refused without a message");
    } else {
      FUZZ_CHECK_MSG(error.empty(), "loaded with a message: %s", error.c_str());
      FUZZ_CHECK(model->Root() != nullptr && model->Find("") == model->Root());
      const std::string saved = model->Save();
      std::unique_ptr<FIHost::Model> again = FIHost::LoadModel(saved, error);
      FUZZ_CHECK_MSG(again != nullptr, "saved document does not load: %s\n%s", error.c_str(),
                     saved.c_str());
      FUZZ_CHECK_MSG(again->Save() == saved, "saved document changed after loading:\n%s\n%s",
                     saved.c_str(), again->Save().c_str());
    }
  }
  FUZZ_CHECK_MSG(FIHost::Model::LiveObjects() == live, "host objects outlive the model");
  return 0;
}
