// Linked into the test binaries that look same-named siblings up: with
// FI_TEST_NAMESAKE_CURSORS=off in the environment the host offers no namesake cursors, so the
// same tests run the library's stepping way (CTest runs these binaries both ways).
#include "support/NamesakeSwitch.h"

#include <cstdlib>
#include <cstring>

#include "FIHost.h"

namespace testsupport {

void OfferNamesakeCursorsAsConfigured() {
  const char* setting = std::getenv("FI_TEST_NAMESAKE_CURSORS");
  FIHost::OfferNamesakeCursors(setting == nullptr || std::strcmp(setting, "off") != 0);
}

}  // namespace testsupport

namespace {

struct ConfiguredAtStart {
  ConfiguredAtStart() { testsupport::OfferNamesakeCursorsAsConfigured(); }
};

const ConfiguredAtStart kConfiguredAtStart;

}  // namespace
