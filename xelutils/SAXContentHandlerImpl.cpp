// The SAX content handler: drives expat over a document and routes its events through the
// element-handler chain with an explicit stack.
#include "xel/XelSax.h"

#include <climits>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ExpatDocument.h"

namespace {

using FI::detail::AppendDocumentBytes;
using FI::detail::ClampLine;
using FI::detail::IsAscii;
using FI::detail::ReserveMore;

// Pieces handed to expat at once (its length argument is an int).
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

// A NUL-terminated name from expat as document bytes: the original when it is plain ASCII.
const char* NameBytes(const char* name, std::string& scratch) {
  const std::size_t n = std::strlen(name);
  if (IsAscii(name, n)) return name;
  scratch.clear();
  AppendDocumentBytes(name, n, scratch);
  return scratch.c_str();
}

std::string ToBytes(const char* s) {
  std::string out;
  AppendDocumentBytes(s, std::strlen(s), out);
  return out;
}

}  // namespace

struct SAXContentHandlerImpl::State {
  // One taken element that is open: who took it, and who is offered its nested elements.
  struct Frame {
    ElementHandler* taker;
    std::vector<ElementHandler*> candidates;
  };

  XML_Parser parser = nullptr;
  std::vector<std::unique_ptr<ElementHandler>>* owned = nullptr;
  std::vector<Frame> frames;  // frames[0]: the TopHandler with the root candidates
  int depth = 0;              // open elements, taken or skipped
  int skipDepth = 0;          // open elements of a skipped subtree
  int status = SAX_OK;
  std::string message;
  int line = 0;
  SAXAttributes attributes;
  std::string nameScratch;
  std::string textScratch;

  SAXLocator Locate() const {
    SAXLocator at;
    at.line = ClampLine(XML_GetCurrentLineNumber(parser));
    at.column = ClampLine(XML_GetCurrentColumnNumber(parser));
    return at;
  }

  // Records the first failure and stops expat; later events are ignored.
  void Fail(int failure, const char* text) noexcept {
    if (status != SAX_OK) return;
    status = failure;
    line = ClampLine(XML_GetCurrentLineNumber(parser));
    try {
      message = text;
    } catch (...) {
      message.clear();
    }
    XML_StopParser(parser, XML_FALSE);
  }

  // Turns the exception in flight into a failure status.
  void FailFromException() noexcept {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      Fail(SAX_NO_MEMORY, "out of memory");
    } catch (const std::exception& e) {
      try {
        Fail(SAX_HANDLER_FAILED, (std::string("handler failed: ") + e.what()).c_str());
      } catch (...) {
        Fail(SAX_HANDLER_FAILED, "handler failed");
      }
    } catch (...) {
      Fail(SAX_HANDLER_FAILED, "handler failed");
    }
  }

  void Start(const char* name, const char** atts) {
    if (++depth > kMaxDepth) {
      const std::string text =
          "elements nested deeper than " + std::to_string(kMaxDepth) + " levels";
      Fail(SAX_TOO_DEEP, text.c_str());
      return;
    }
    if (skipDepth > 0) {
      ++skipDepth;
      return;
    }
    const char* elementName = NameBytes(name, nameScratch);
    attributes.Clear();
    for (const char** a = atts; a != nullptr && a[0] != nullptr; a += 2) {
      attributes.Add(ToBytes(a[0]), ToBytes(a[1]));
    }
    const SAXLocator at = Locate();

    ElementHandler* taker = nullptr;
    // Index access: a candidate may not change this frame, but the loop stays valid anyway.
    for (std::size_t i = 0; i < frames.back().candidates.size(); ++i) {
      ElementHandler* candidate = frames.back().candidates[i];
      if (candidate->HandleElement(elementName, attributes, at)) {
        taker = candidate;
        break;
      }
    }
    if (taker == nullptr) {
      ++skipDepth;
      frames.back().taker->ExtraElement(elementName, attributes, at);
      return;
    }
    std::vector<ElementHandler*> added = taker->TakeAdded();
    try {
      ReserveMore(*owned, added.size());
    } catch (...) {
      for (ElementHandler* handler : added) delete handler;
      throw;
    }
    for (ElementHandler* handler : added) owned->emplace_back(handler);  // cannot throw now
    frames.push_back(Frame{taker, std::move(added)});
  }

  void End(const char* name) {
    --depth;
    if (skipDepth > 0) {
      --skipDepth;
      return;
    }
    if (frames.size() <= 1) return;
    ElementHandler* taker = frames.back().taker;
    frames.pop_back();
    taker->HandleEndElement(NameBytes(name, nameScratch));
  }

  void Text(const char* s, int length) {
    if (skipDepth > 0 || frames.size() <= 1 || length <= 0) return;
    const auto n = static_cast<std::size_t>(length);
    ElementHandler* taker = frames.back().taker;
    if (IsAscii(s, n)) {
      taker->HandleText(s, n);
      return;
    }
    textScratch.clear();
    AppendDocumentBytes(s, n, textScratch);
    taker->HandleText(textScratch.data(), textScratch.size());
  }
};

namespace {

using State = SAXContentHandlerImpl::State;

// expat callbacks: nothing may be thrown through the C parser.
void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** atts) {
  auto* state = static_cast<State*>(data);
  if (state->status != SAX_OK) return;
  try {
    state->Start(name, atts);
  } catch (...) {
    state->FailFromException();
  }
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  auto* state = static_cast<State*>(data);
  if (state->status != SAX_OK) return;
  try {
    state->End(name);
  } catch (...) {
    state->FailFromException();
  }
}

void XMLCALL OnText(void* data, const XML_Char* s, int length) {
  auto* state = static_cast<State*>(data);
  if (state->status != SAX_OK) return;
  try {
    state->Text(s, length);
  } catch (...) {
    state->FailFromException();
  }
}

// Used by expat releases without the amplification limits: entity declarations are refused.
void XMLCALL OnEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int,
                          const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
  static_cast<State*>(data)->Fail(SAX_MALFORMED, "entity declarations are not accepted");
}

}  // namespace

SAXContentHandlerImpl::SAXContentHandlerImpl(TopHandler* top) : top_(top) {}

SAXContentHandlerImpl::~SAXContentHandlerImpl() {
  // Most recent first: nested handlers go before the handlers that added them.
  while (!handlers_.empty()) handlers_.pop_back();
  top_.reset();
}

int SAXContentHandlerImpl::Parse(const char* text, std::size_t length) {
  return Run(text, length, kMaxPiece);
}

int SAXContentHandlerImpl::ParseInPieces(const char* text, std::size_t length,
                                         std::size_t pieceSize) {
  if (pieceSize == 0) pieceSize = 1;
  return Run(text, length, pieceSize < kMaxPiece ? pieceSize : kMaxPiece);
}

int SAXContentHandlerImpl::Run(const char* text, std::size_t length, std::size_t pieceSize) {
  if (parsing_) return SAX_INVALID_ARGUMENT;  // the running parse keeps its own message
  errorMessage_.clear();
  errorLine_ = 0;
  if (top_ == nullptr || text == nullptr) {
    errorMessage_ = top_ == nullptr ? "no handler" : "no text";
    return SAX_INVALID_ARGUMENT;
  }
  parsing_ = true;
  int status = SAX_OK;
  try {
    // Handlers given to the TopHandler so far are offered the document element.
    std::vector<ElementHandler*> added = top_->TakeAdded();
    try {
      ReserveMore(handlers_, added.size());
      ReserveMore(rootCandidates_, added.size());
    } catch (...) {
      for (ElementHandler* handler : added) delete handler;
      throw;
    }
    for (ElementHandler* handler : added) {
      handlers_.emplace_back(handler);
      rootCandidates_.push_back(handler);
    }

    // A UTF-8 byte-order mark would read as three ISO-8859-1 characters before the markup.
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
      text += 3;
      length -= 3;
    }

    FI::detail::ExpatParser expat(OnEntityDecl);
    const XML_Parser parser = expat.get();
    State state;
    state.parser = parser;
    state.owned = &handlers_;
    state.frames.push_back(State::Frame{top_.get(), rootCandidates_});

    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);

    XML_Status result = XML_STATUS_OK;
    std::size_t offset = 0;
    do {
      const std::size_t piece = length - offset < pieceSize ? length - offset : pieceSize;
      const bool last = offset + piece == length;
      result = XML_Parse(parser, text + offset, static_cast<int>(piece), last ? 1 : 0);
      offset += piece;
    } while (result == XML_STATUS_OK && offset < length);

    if (state.status == SAX_OK && result != XML_STATUS_OK) {
      const XML_Error code = XML_GetErrorCode(parser);
      const char* what = XML_ErrorString(code);
      state.status = code == XML_ERROR_NO_MEMORY ? SAX_NO_MEMORY : SAX_MALFORMED;
      state.message = what != nullptr ? what : "malformed document";
      state.line = ClampLine(XML_GetCurrentLineNumber(parser));
    }
    status = state.status;
    if (status != SAX_OK) {
      errorMessage_ = state.message;
      errorLine_ = state.line;
      // The handler of the innermost open taken element hears of the failure.
      try {
        SAXLocator at;
        at.line = state.line;
        at.column = ClampLine(XML_GetCurrentColumnNumber(parser));
        state.frames.back().taker->SevereError(errorMessage_.c_str(), at);
      } catch (...) {
        // The failure is already reported through the status.
      }
    }
  } catch (const std::bad_alloc&) {
    status = SAX_NO_MEMORY;
    errorMessage_ = "out of memory";
  } catch (...) {
    status = SAX_HANDLER_FAILED;
    errorMessage_ = "handler failed";
  }
  parsing_ = false;
  return status;
}
