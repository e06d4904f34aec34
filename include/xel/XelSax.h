// SAX handler framework over an XML reader: a tree of element handlers that take elements and
// hand the nested ones to handlers they add.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "xelutils_export.h"
#include "xel/FIAttribute.h"

/// The attributes of one start tag, names and values as byte strings.
class XELUTILS_EXPORT SAXAttributes {
 public:
  int Count() const { return static_cast<int>(names_.size()); }
  const char* Name(int i) const { return names_[i].c_str(); }
  const char* Value(int i) const { return values_[i].c_str(); }
  /// The value of the named attribute, or null when absent.
  const char* Find(const char* name) const;
  void Add(std::string name, std::string value);
  void Clear();

 private:
  std::vector<std::string> names_;
  std::vector<std::string> values_;
};

/// Where the reader stands in the document.
struct SAXLocator {
  int line = 0;
  int column = 0;
};

/// One handler of the chain. A handler takes an element by returning true from HandleElement;
/// a handler that expects nested elements first gives new heap handlers to AddHandler (which
/// takes ownership), and those are offered the elements nested in the taken one. A taken
/// element's text goes to the taking handler's HandleText, its end to HandleEndElement.
/// An element that no handler takes is skipped with its whole subtree, and reported to the
/// handler whose nested handlers were asked, through ExtraElement.
class XELUTILS_EXPORT ElementHandler {
 public:
  explicit ElementHandler(bool flag = false);
  virtual ~ElementHandler();
  ElementHandler(const ElementHandler&) = delete;
  ElementHandler& operator=(const ElementHandler&) = delete;

  virtual void HandleEndElement(const char* name);
  /// Character data of a taken element; may come in several pieces.
  virtual void HandleText(const char* text, std::size_t length);
  virtual bool HandleElement(const char* name, const SAXAttributes& attributes,
                             const SAXLocator& locator);
  virtual void ResetAttributes();
  virtual void ExtraAttributes(const char* name, const SAXAttributes& attributes);
  virtual void ExtraElement(const char* name, const SAXAttributes& attributes,
                            const SAXLocator& locator);
  virtual void SevereError(const char* message, const SAXLocator& locator);
  virtual void TraceMessage(const char* message);

  /// Takes ownership of handler; it is offered the elements nested in the element being taken.
  void AddHandler(ElementHandler* handler);
  /// Fills out with the named attribute's value (null when absent) and returns out.
  static FIAttribute& GetAttributeValue(const char* name, const SAXAttributes& attributes,
                                        FIAttribute& out);

  /// Implementation detail of the reader: handlers added since the last call.
  std::vector<ElementHandler*> TakeAdded();

 private:
  friend class SAXContentHandlerImpl;
  std::vector<ElementHandler*> added_;   // not yet handed to the reader's frame
  std::vector<std::unique_ptr<ElementHandler>> owned_;
};

/// The top of a handler chain: holds the first handler and adds it when constructed.
class XELUTILS_EXPORT TopHandler : public ElementHandler {
 public:
  explicit TopHandler(ElementHandler* first);
  ElementHandler* First() const { return first_; }

 private:
  ElementHandler* first_;
};

/// Reader status values. 0 is success; every other value is a failure.
enum SAXStatus {
  SAX_OK = 0,
  SAX_MALFORMED = 1,        ///< the text is not well-formed XML (or has a forbidden construct)
  SAX_HANDLER_FAILED = 2,   ///< a handler raised an exception; the parse stopped
  SAX_TOO_DEEP = 3,         ///< elements nested deeper than the reader's limit
  SAX_NO_MEMORY = 4,        ///< memory ran out
  SAX_INVALID_ARGUMENT = 5, ///< no handler or no text
};

/// The content handler: owns its TopHandler (and so every handler added below it) and routes
/// the reader's events to the chain.
class XELUTILS_EXPORT SAXContentHandlerImpl {
 public:
  /// Takes ownership of top.
  explicit SAXContentHandlerImpl(TopHandler* top);
  ~SAXContentHandlerImpl();
  SAXContentHandlerImpl(const SAXContentHandlerImpl&) = delete;
  SAXContentHandlerImpl& operator=(const SAXContentHandlerImpl&) = delete;

  /// Reads a whole document; returns a SAXStatus. Names and text are delivered as the document's
  /// bytes (read as ISO-8859-1, so any byte 0x20-0xFF round-trips). External entities are never
  /// loaded and entity expansion is bounded.
  int Parse(const char* text, std::size_t length);
  int Parse(const std::string& text) { return Parse(text.data(), text.size()); }

  /// The reader's message and position for the last failure (empty after success).
  const std::string& ErrorMessage() const { return errorMessage_; }
  int ErrorLine() const { return errorLine_; }

  /// Deepest element nesting accepted before the parse fails with SAX_TOO_DEEP.
  static constexpr int kMaxDepth = 10000;

  struct State;  // routing state of one parse

 private:
  std::unique_ptr<TopHandler> top_;
  std::string errorMessage_;
  int errorLine_ = 0;
};
