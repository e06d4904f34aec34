// A plain expat parse of a document with the reader settings of the SAX layer, as the reference
// the SAX layer is compared with: the same outcome, the same events, the same error line.
#pragma once

#include <string>
#include <vector>

namespace conformance {

/// Element starts ("+name a=v b=w"), text ("#text", adjacent pieces joined) and element ends
/// ("-name"), in document order, names and text as document bytes.
using EventList = std::vector<std::string>;

/// Appends one event; a text piece right after a text event is joined to it.
void AppendStart(EventList& events, const std::string& name,
                 const std::vector<std::pair<std::string, std::string>>& attributes);
void AppendText(EventList& events, const std::string& text);
void AppendEnd(EventList& events, const std::string& name);

struct PlainOutcome {
  bool accepted = false;
  int errorLine = 0;
  EventList events;  ///< complete only when accepted
};

/// Parses bytes as the SAX layer reads documents: ISO-8859-1 whatever the document declares,
/// a leading UTF-8 byte-order mark dropped, no external entity or external DTD, the same entity
/// amplification limits, the whole text at once.
PlainOutcome ParseWithPlainExpat(const std::string& bytes);

}  // namespace conformance
