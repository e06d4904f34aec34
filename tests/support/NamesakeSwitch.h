// Switching the host's namesake cursors in tests that compare both ways of looking up
// same-named siblings (NamesakeSwitch.cpp sets the binary's starting state).
#pragma once

namespace testsupport {

/// Offers namesake cursors, or not, as the environment asked when the binary started
/// (FI_TEST_NAMESAKE_CURSORS=off: not).
void OfferNamesakeCursorsAsConfigured();

}  // namespace testsupport
