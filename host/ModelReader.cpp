// Turns model documents into nodes, straight from expat's events: one frame per open element,
// the nodes built as their start tags arrive.
#include "ModelReader.h"

#include <climits>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <new>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ExpatDocument.h"
#include "KeyEntry.h"
#include "ModelEdits.h"
#include "ModelPath.h"
#include "ModelReaderChain.h"
#include "SolverHook.h"

namespace FIHost::detail {
namespace {

using FI::detail::AppendDocumentBytes;
using FI::detail::ClampLine;
using FI::detail::IsAscii;

// Elements nest at most as deep as the SAX reader allows.
constexpr int kMaxDepth = SAXContentHandlerImpl::kMaxDepth;

// Thrown to stop the reader at the first invalid element; the message is kept in the context.
struct ReadFailure : std::exception {
  const char* what() const noexcept override { return "invalid model document"; }
};

struct ReadContext {
  ModelCore* core = nullptr;
  bool fragment = false;
  std::shared_ptr<SolverSetup>* setup = nullptr;  // documents only
  ReadResult result;
  int lastLine = 0;                // line of the last element taken in a node
  const char* lastElement = "";  // its name (one of the element names of the format)

  // A named link of a document whose target the tree read so far does not hold: its entry is
  // a placeholder of the link's name until the whole document is read.
  struct PendingLink {
    HostNode* owner;
    std::size_t position;
    std::string target;
    std::string name;
    int line;
  };
  std::vector<PendingLink> pending;
  std::vector<FI::ObjectPtr<HostNode>> placeholders;  // released after the read, unlocked
  std::unordered_set<const HostNode*> placeholderSet;

  bool IsPlaceholder(const HostNode* node) const { return placeholderSet.count(node) > 0; }

  // Puts the targets of the pending links in place of their placeholders, in document order,
  // in one pass: a target path may lead through links read before, not through a link still
  // pending (Save writes paths along tree children only). Needs the model lock; the references
  // handed back by the lists go into replaced.
  void ResolvePending(std::vector<FI::ObjectPtr<HostNode>>& replaced) {
    for (const PendingLink& link : pending) {
      HostNode* found = FindLocked(result.top.get(), link.target);
      if (found == nullptr || IsPlaceholder(found)) {
        result.error = "line " + std::to_string(link.line) + ": <Link> target \"" + link.target +
                       "\" names no node";
        return;
      }
      if (found->NameLocked() != link.name) {
        result.error = "line " + std::to_string(link.line) + ": <Link> name \"" + link.name +
                       "\" differs from the name of its target \"" + found->NameLocked() + "\"";
        return;
      }
      replaced.push_back(link.owner->MutableChildrenLocked().Replace(
          link.position, FI::ObjectPtr<HostNode>::Retain(found)));
    }
  }

  [[noreturn]] void Fail(int line, const std::string& message) {
    result.error = "line " + std::to_string(line) + ": " + message;
    throw ReadFailure();
  }
};

// What an open element holds.
enum class Holds : unsigned char {
  kNodeContent,  // <Model> or <Node>: <Node>, <Key>, <Link>, <Alias> (and <Solver> in <Model>)
  kNothing,      // <Key>, <Link>, <Alias>
  kHandled,      // <Solver> or an element inside it: the solver's handlers take what it holds
};

struct Frame {
  HostNode* node;  // the node of a kNodeContent element
  Holds holds;
};

class Reader {
 public:
  Reader(ReadContext& context, XML_Parser parser) : context_(context), parser_(parser) {}

  bool Failed() const { return failed_; }

  void Start(const char* name, const char** atts) {
    if (++depth_ > kMaxDepth) {
      Stop("elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return;
    }
    if (skipDepth_ > 0) {
      ++skipDepth_;
      return;
    }
    const char* element = ElementBytes(name);
    const int line = ClampLine(XML_GetCurrentLineNumber(parser_));
    if (frames_.empty()) {
      TakeDocumentElement(element, atts, line);
      return;
    }
    const Frame frame = frames_.back();
    switch (frame.holds) {
      case Holds::kNodeContent:
        TakeNodeContent(frame.node, element, atts, line);
        return;
      case Holds::kNothing:
        context_.Fail(line, std::string("unexpected element <") + element + ">");
      case Holds::kHandled:
        if (chain_.Offer(element, HandlerAttributes(atts), Locator(line))) {
          frames_.push_back(Frame{nullptr, Holds::kHandled});
        } else {
          ++skipDepth_;
        }
        return;
    }
  }

  void End(const char* name) {
    --depth_;
    if (skipDepth_ > 0) {
      --skipDepth_;
      return;
    }
    if (frames_.empty()) return;
    const Holds holds = frames_.back().holds;
    frames_.pop_back();
    if (holds == Holds::kHandled) chain_.Close(ElementBytes(name));
  }

  void Text(const char* s, int length) {
    if (skipDepth_ > 0 || frames_.empty() || length <= 0) return;
    const auto n = static_cast<std::size_t>(length);
    if (frames_.back().holds == Holds::kHandled) {
      if (IsAscii(s, n)) {
        chain_.Text(s, n);
      } else {
        textScratch_.clear();
        AppendDocumentBytes(s, n, textScratch_);
        chain_.Text(textScratch_.data(), textScratch_.size());
      }
      return;
    }
    // Character data may only be layout between elements (any other byte is no layout in
    // either form of the text).
    for (std::size_t i = 0; i < n; ++i) {
      const char c = s[i];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        context_.Fail(context_.lastLine,
                      std::string("unexpected text after <") + context_.lastElement + ">");
      }
    }
  }

  // Records the first failure that has no message yet and stops expat; later events are
  // ignored.
  void Stop(const std::string& message) noexcept {
    if (failed_) return;
    failed_ = true;
    if (context_.result.error.empty()) {
      try {
        context_.result.error =
            "line " + std::to_string(ClampLine(XML_GetCurrentLineNumber(parser_))) + ": " + message;
      } catch (...) {
        context_.result.error.clear();  // the read still fails, with the message of no memory
      }
    }
    XML_StopParser(parser_, XML_FALSE);
  }

  // Turns the exception in flight into the failure.
  void StopForException() noexcept {
    try {
      throw;
    } catch (const ReadFailure&) {
      Stop(std::string());  // the message is in the context
    } catch (const std::bad_alloc&) {
      Stop("out of memory");
    } catch (const std::exception& e) {
      try {
        Stop(std::string("handler failed: ") + e.what());
      } catch (...) {
        Stop("handler failed");
      }
    } catch (...) {
      Stop("handler failed");
    }
  }

 private:
  // The element's name as document bytes.
  const char* ElementBytes(const char* name) {
    const std::size_t n = std::strlen(name);
    if (IsAscii(name, n)) return name;
    nameScratch_.clear();
    AppendDocumentBytes(name, n, nameScratch_);
    return nameScratch_.c_str();
  }

  SAXLocator Locator(int line) const {
    SAXLocator at;
    at.line = line;
    at.column = ClampLine(XML_GetCurrentColumnNumber(parser_));
    return at;
  }

  // The attributes as document bytes, for the element handlers and the checks of the rarer
  // elements.
  const SAXAttributes& HandlerAttributes(const char** atts) {
    attributes_.Clear();
    for (const char** a = atts; a != nullptr && a[0] != nullptr; a += 2) {
      std::string name;
      std::string value;
      AppendDocumentBytes(a[0], std::strlen(a[0]), name);
      AppendDocumentBytes(a[1], std::strlen(a[1]), value);
      attributes_.Add(std::move(name), std::move(value));
    }
    return attributes_;
  }

  // element: a literal of the format's names, which outlives the read.
  void Started(const char* element, int line) {
    context_.lastLine = line;
    context_.lastElement = element;
  }

  // <Model> for a document, <Node> for a fragment.
  void TakeDocumentElement(const char* element, const char** atts, int line) {
    const char* expected = context_.fragment ? "Node" : "Model";
    Started(expected, line);
    if (std::strcmp(element, expected) != 0) {
      context_.Fail(line, std::string("the document element must be <") + expected + ">, not <" +
                              element + ">");
    }
    context_.result.top = MakeNode(nullptr, element, atts, line);
    frames_.push_back(Frame{context_.result.top.get(), Holds::kNodeContent});
    // Only a document, and only directly inside <Model>, may describe the solver.
    if (!context_.fragment) solver_.reset(MakeSolverHandler(*context_.setup));
  }

  void TakeNodeContent(HostNode* owner, const char* element, const char** atts, int line) {
    if (std::strcmp(element, "Node") == 0) {
      Started("Node", line);
      HostNode* child = MakeNode(owner, element, atts, line).get();  // held by owner
      frames_.push_back(Frame{child, Holds::kNodeContent});
      return;
    }
    if (std::strcmp(element, "Key") == 0) {
      Started("Key", line);
      const SAXAttributes& attributes = HandlerAttributes(atts);
      CheckAttributes(element, attributes, line, {"value"});
      FI::ObjectPtr<KeyEntry> key = KeyEntry::Create(attributes.Find("value"));
      {
        std::lock_guard<ModelMutex> lock(owner->Mutex());
        owner->MutableExtrasLocked().keys.push_back(std::move(key));
      }
      frames_.push_back(Frame{owner, Holds::kNothing});
      return;
    }
    if (std::strcmp(element, "Link") == 0) {
      Started("Link", line);
      const SAXAttributes& attributes = HandlerAttributes(atts);
      CheckAttributes(element, attributes, line, {"target"}, {"name"});
      AddLink(owner, attributes.Find("target"), attributes.Find("name"), line);
      frames_.push_back(Frame{owner, Holds::kNothing});
      return;
    }
    if (std::strcmp(element, "Alias") == 0) {
      Started("Alias", line);
      const SAXAttributes& attributes = HandlerAttributes(atts);
      CheckAttributes(element, attributes, line, {"name", "path"});
      {
        std::lock_guard<ModelMutex> lock(owner->Mutex());
        owner->MutableExtrasLocked().aliases.push_back(
            NodeAlias{attributes.Find("name"), attributes.Find("path")});
      }
      frames_.push_back(Frame{owner, Holds::kNothing});
      return;
    }
    // Any other element fails here, so the last element taken is always a name of the format.
    Started("Solver", line);
    if (solver_ != nullptr && frames_.size() == 1 &&
        solver_->HandleElement(element, HandlerAttributes(atts), Locator(line))) {
      chain_.Open(solver_.get());
      frames_.push_back(Frame{nullptr, Holds::kHandled});
      return;
    }
    context_.Fail(line, std::string("unexpected element <") + element + ">");
  }

  // The node an element describes, appended to owner's children when there is an owner:
  // "name" is required; every other attribute is kept in document order.
  FI::ObjectPtr<HostNode> MakeNode(HostNode* owner, const char* element, const char** atts,
                                   int line) {
    const char* name = nullptr;
    builder_.Clear();
    for (const char** a = atts; a[0] != nullptr; a += 2) {
      const char* attribute = a[0];
      if (attribute[0] == 'n' && std::strcmp(attribute, "name") == 0) {
        name = a[1];
        continue;
      }
      builder_.Begin();
      AppendText(attribute);
      AppendText(a[1]);
    }
    if (name == nullptr || *name == '\0') {
      context_.Fail(line, std::string("<") + element + "> without a name");
    }
    std::string_view nameBytes(name);
    if (!IsAscii(name, nameBytes.size())) {
      nodeName_.clear();
      AppendDocumentBytes(name, nameBytes.size(), nodeName_);
      nameBytes = nodeName_;
    }
    NodeAttributes attributes = builder_.Make();
    // Released after the lock: should Append run out of memory, the node goes here, unlocked.
    FI::ObjectPtr<HostNode> node;
    std::lock_guard<ModelMutex> lock(context_.core->Mutex());
    node = HostNode::CreateLocked(context_.core, nameBytes, std::move(attributes));
    if (owner != nullptr) {
      owner->MutableChildrenLocked().Append(node, false);  // a second reference
      node->SetParentLocked(owner);
    }
    return node;
  }

  // Appends a name or value of expat's as document bytes, with its end.
  void AppendText(const char* text) {
    std::string& out = builder_.Text();
    std::size_t n = 0;
    bool ascii = true;
    for (; text[n] != '\0'; ++n) ascii = ascii && static_cast<unsigned char>(text[n]) < 0x80;
    if (ascii) {
      out.append(text, n + 1);  // with its NUL
    } else {
      AppendDocumentBytes(text, n, out);
      builder_.EndText();
    }
  }

  // Requires exactly the listed attributes (the optional ones may be missing).
  void CheckAttributes(const char* element, const SAXAttributes& attributes, int line,
                       std::initializer_list<const char*> required,
                       std::initializer_list<const char*> optional = {}) {
    for (const char* name : required) {
      if (attributes.Find(name) == nullptr) {
        context_.Fail(line, std::string("<") + element + "> without " + name);
      }
    }
    for (int i = 0; i < attributes.Count(); ++i) {
      const std::string name = attributes.Name(i);
      bool known = false;
      for (const char* r : required) known = known || name == r;
      for (const char* o : optional) known = known || name == o;
      if (!known) {
        context_.Fail(line, "unexpected attribute " + name + " on <" + element + ">");
      }
    }
  }

  void AddLink(HostNode* owner, const std::string& target, const char* name, int line) {
    {
      std::lock_guard<ModelMutex> lock(owner->Mutex());
      // A document finds targets in the tree read so far, a fragment in the model.
      HostNode* from = context_.fragment ? context_.core->root : context_.result.top.get();
      HostNode* found = FindLocked(from, target);
      if (found != nullptr && !context_.IsPlaceholder(found)) {
        Link(owner, found, name, line);
        return;
      }
      if (context_.fragment || name == nullptr) {
        context_.Fail(line, "<Link> target \"" + target + "\" names no node");
      }
    }
    // A node the document describes later: a placeholder holds the place until it is read.
    FI::ObjectPtr<HostNode> placeholder;
    std::lock_guard<ModelMutex> lock(owner->Mutex());
    placeholder = HostNode::CreateLocked(context_.core, name);
    context_.placeholders.push_back(placeholder);
    context_.placeholderSet.insert(placeholder.get());
    ChildList& children = owner->MutableChildrenLocked();
    context_.pending.push_back(
        ReadContext::PendingLink{owner, children.Size(), target, name, line});
    children.Append(placeholder, true);  // not the last reference
    ++context_.result.links;
  }

  // Appends a link to found, whose name must be the link's name when it has one. Needs the
  // model lock.
  void Link(HostNode* owner, HostNode* found, const char* name, int line) {
    if (name != nullptr && found->NameLocked() != name) {
      context_.Fail(line, std::string("<Link> name \"") + name +
                              "\" differs from the name of its target \"" +
                              found->NameLocked() + "\"");
    }
    owner->MutableChildrenLocked().Append(FI::ObjectPtr<HostNode>::Retain(found), true);
    ++context_.result.links;
  }

  ReadContext& context_;
  XML_Parser parser_;
  std::vector<Frame> frames_;  // the open elements that were taken
  int depth_ = 0;              // open elements, taken or skipped
  int skipDepth_ = 0;          // open elements of a skipped subtree
  bool failed_ = false;
  std::unique_ptr<ElementHandler> solver_;  // offered what <Model> holds, after the nodes
  HandlerChain chain_;
  NodeAttributes::Builder builder_;
  SAXAttributes attributes_;
  std::string nameScratch_;
  std::string nodeName_;
  std::string textScratch_;
};

// expat callbacks: each runs one event on the reader unless it has already failed. Nothing may
// be thrown through the C parser, so an exception stops the reader instead.
template <class Event>
void Deliver(void* data, Event event) {
  auto* reader = static_cast<Reader*>(data);
  if (reader->Failed()) return;
  try {
    event(*reader);
  } catch (...) {
    reader->StopForException();
  }
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** atts) {
  Deliver(data, [&](Reader& reader) { reader.Start(name, atts); });
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  Deliver(data, [&](Reader& reader) { reader.End(name); });
}

void XMLCALL OnText(void* data, const XML_Char* s, int length) {
  Deliver(data, [&](Reader& reader) { reader.Text(s, length); });
}

// Used by expat releases without the amplification limits: entity declarations are refused.
void XMLCALL OnEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int,
                          const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
  static_cast<Reader*>(data)->Stop("entity declarations are not accepted");
}

// Runs expat over the source's pieces; failures go to the context's message.
void Parse(DocumentSource& source, ReadContext& context) {
  FI::detail::ExpatParser expat(OnEntityDecl);
  const XML_Parser parser = expat.get();
  Reader reader(context, parser);
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);

  // Piece by piece: expat copies what it is given into its own buffer, so a whole document
  // given at once would be held twice.
  XML_Status status = XML_STATUS_OK;
  bool first = true;
  while (status == XML_STATUS_OK) {
    const char* data = nullptr;
    std::size_t length = 0;
    if (!source.Next(data, length)) {
      if (context.result.error.empty()) context.result.error = "line 0: the document cannot be read";
      return;
    }
    const bool last = length == 0;
    // A UTF-8 byte-order mark would read as three ISO-8859-1 characters before the markup.
    if (first && length >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
      data += 3;
      length -= 3;
    }
    first = false;
    if (length > static_cast<std::size_t>(INT_MAX)) throw std::bad_alloc();  // no such piece
    if (length > 0 || last) {
      status = XML_Parse(parser, data, static_cast<int>(length), last ? 1 : 0);
    }
    if (last) break;
  }
  if (!reader.Failed() && status != XML_STATUS_OK) {
    const char* what = XML_ErrorString(XML_GetErrorCode(parser));
    context.result.error = "line " +
                           std::to_string(ClampLine(XML_GetCurrentLineNumber(parser))) +
                           ": " + (what != nullptr ? what : "malformed document");
  } else if (reader.Failed() && context.result.error.empty()) {
    context.result.error = "line 0: out of memory";
  }
}

ReadResult Read(DocumentSource& source, ReadContext& context) {
  try {
    Parse(source, context);
  } catch (const std::bad_alloc&) {
    if (context.result.error.empty()) context.result.error = "line 0: out of memory";
  }
  if (context.result.error.empty() && !context.result.top) {
    context.result.error = "line 1: no document element";
  }
  if (context.result.error.empty() && !context.pending.empty()) {
    std::vector<FI::ObjectPtr<HostNode>> replaced;  // placeholders, released unlocked
    try {
      std::lock_guard<ModelMutex> lock(context.core->Mutex());
      context.ResolvePending(replaced);
    } catch (const std::bad_alloc&) {
      context.result.error = "line 0: out of memory";
    }
  }
  if (!context.result.error.empty() && context.result.top) {
    // A partly read tree may hold links back into itself: drop them so it can be freed.
    std::vector<FI::ObjectPtr<HostNode>> dropped;
    {
      std::lock_guard<ModelMutex> lock(context.core->Mutex());
      DropLinksBelowLocked(context.result.top.get(), dropped);
    }
    dropped.clear();
    context.result.top.reset();
    context.result.links = 0;
  }
  return std::move(context.result);
}

}  // namespace

std::size_t DocumentSource::UpToLastTag(const char* data, std::size_t length) {
  for (std::size_t end = length; end > 0; --end) {
    if (data[end - 1] == '>') return end;
  }
  return length;
}

bool TextSource::Next(const char*& data, std::size_t& length) {
  data = text_.data() + offset_;
  length = text_.size() - offset_;
  if (length > kDocumentPiece) length = UpToLastTag(data, kDocumentPiece);
  offset_ += length;
  return true;
}

ReadResult ReadModelDocument(DocumentSource& source, ModelCore* core,
                             std::shared_ptr<SolverSetup>& setup) {
  ReadContext context;
  context.core = core;
  context.setup = &setup;
  return Read(source, context);
}

ReadResult ReadNodeFragment(const std::string& xml, ModelCore* core) {
  ReadContext context;
  context.core = core;
  context.fragment = true;
  TextSource source(xml);
  return Read(source, context);
}

}  // namespace FIHost::detail
