// The reserved attribute names of a model node, built when the library loads.
#include "FIPath.h"

const FIAttribute FIKeywordAttributes[] = {"id", "type", "value", "uom", "spec_value", "spec_uom"};
const int FIKeywordAttributesCount =
    static_cast<int>(sizeof FIKeywordAttributes / sizeof FIKeywordAttributes[0]);
