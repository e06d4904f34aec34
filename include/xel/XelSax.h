// SAX handler framework over an XML reader: a tree of element handlers that take elements and
// hand the nested ones to handlers they add.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "xelutils_export.h"
#include "xel/FIAttribute.h"

/// The attributes of one start tag, names and values as byte strings, in document order.
class XELUTILS_EXPORT SAXAttributes {
 public:
  int Count() const { return static_cast<int>(names_.size()); }
  const char* Name(int i) const { return names_[i].c_str(); }
  const char* Value(int i) const { return values_[i].c_str(); }
  /// The value of the named attribute, or null when absent (or name is null).
  const char* Find(const char* name) const;
  void Add(std::string name, std::string value);
  void Clear();

 private:
  std::vector<std::string> names_;
  std::vector<std::string> values_;
};

/// Where the reader stands in the document (line from 1, column from 0).
struct SAXLocator {
  int line = 0;
  int column = 0;
};

/// One handler of the chain.
///
/// Routing: a handler takes an element by returning true from HandleElement. The handlers it
/// gives to AddHandler during that call (and any it added earlier and has not yet had taken)
/// become the candidates for the elements nested directly in the taken one: each nested element
/// is offered to them in the order they were added, and the first that returns true takes it.
/// A taken element's text goes to the taking handler's HandleText, its end to its
/// HandleEndElement. A nested element that no candidate takes is reported through ExtraElement
/// to the handler that took the enclosing element (the TopHandler for the document element),
/// and is skipped with its whole subtree.
///
/// Ownership: AddHandler takes ownership. Once the reader has taken the handlers a handler
/// added, the SAXContentHandlerImpl owns them and they live until it is destroyed; handlers
/// added but never taken are deleted with the handler that added them.
///
/// The reader calls HandleElement, HandleText, HandleEndElement, ExtraElement and SevereError;
/// ResetAttributes, ExtraAttributes and TraceMessage are for handlers' own use. Any exception
/// a handler throws stops the parse (SAX_HANDLER_FAILED, or SAX_NO_MEMORY for std::bad_alloc).
class XELUTILS_EXPORT ElementHandler {
 public:
  /// The flag is kept for compatibility and has no effect (callers give false).
  explicit ElementHandler(bool flag = false);
  virtual ~ElementHandler();
  ElementHandler(const ElementHandler&) = delete;
  ElementHandler& operator=(const ElementHandler&) = delete;

  /// End of an element this handler took.
  virtual void HandleEndElement(const char* name);
  /// Character data of a taken element (not of its nested elements); may come in several
  /// pieces.
  virtual void HandleText(const char* text, std::size_t length);
  /// Offers an element; true takes it. The default takes nothing.
  virtual bool HandleElement(const char* name, const SAXAttributes& attributes,
                             const SAXLocator& locator);
  virtual void ResetAttributes();
  virtual void ExtraAttributes(const char* name, const SAXAttributes& attributes);
  /// An element nested in one this handler took that no candidate took; it is skipped.
  virtual void ExtraElement(const char* name, const SAXAttributes& attributes,
                            const SAXLocator& locator);
  /// The parse failed while this handler had the innermost taken element (or, for the
  /// TopHandler, outside any); the message is the reader's.
  virtual void SevereError(const char* message, const SAXLocator& locator);
  /// Writes the message and a line feed to the debug output.
  virtual void TraceMessage(const char* message);

  /// Takes ownership of handler; it is offered the elements nested in the element being taken.
  /// Null, and this handler itself, are ignored.
  void AddHandler(ElementHandler* handler);
  /// Fills out with the named attribute's value as a string (null when absent) and returns out.
  static FIAttribute& GetAttributeValue(const char* name, const SAXAttributes& attributes,
                                        FIAttribute& out);

  /// Implementation detail of the reader: hands over the handlers added since the last call
  /// (the caller owns them).
  std::vector<ElementHandler*> TakeAdded();

 private:
  std::vector<ElementHandler*> added_;  // owned until taken
};

/// The top of a handler chain: holds the first handler and adds it when constructed, so the
/// first handler is offered the document element.
class XELUTILS_EXPORT TopHandler : public ElementHandler {
 public:
  explicit TopHandler(ElementHandler* first);
  ElementHandler* First() const { return first_; }

 private:
  ElementHandler* first_;
};

/// Reader status values. 0 is success; every other value is a failure, with ErrorMessage()
/// and ErrorLine() telling what and where.
enum SAXStatus {
  SAX_OK = 0,
  SAX_MALFORMED = 1,        ///< not well-formed XML, or entity expansion beyond the limits
  SAX_HANDLER_FAILED = 2,   ///< a handler raised an exception; the parse stopped
  SAX_TOO_DEEP = 3,         ///< elements nested deeper than kMaxDepth
  SAX_NO_MEMORY = 4,        ///< memory ran out (in the reader or as std::bad_alloc in a handler)
  SAX_INVALID_ARGUMENT = 5, ///< no handler, no text, or Parse called from within a parse
  /// Never answered by Parse: a reader of one kind of document answers it for a well-formed
  /// document whose document element is not the one it reads (its first handler took nothing).
  SAX_WRONG_DOCUMENT = 6,
};

/// The content handler: owns its TopHandler and every handler added below it, and routes the
/// reader's events to the chain. One parse at a time.
class XELUTILS_EXPORT SAXContentHandlerImpl {
 public:
  /// Takes ownership of top (may be null: Parse then answers SAX_INVALID_ARGUMENT).
  explicit SAXContentHandlerImpl(TopHandler* top);
  /// Destroys every handler, the most recently added first; never recursively.
  ~SAXContentHandlerImpl();
  SAXContentHandlerImpl(const SAXContentHandlerImpl&) = delete;
  SAXContentHandlerImpl& operator=(const SAXContentHandlerImpl&) = delete;

  /// Reads a whole document; returns a SAXStatus. Names and text are delivered as the
  /// document's bytes: the text is read as ISO-8859-1 whatever it declares, so any byte
  /// 0x20-0xFF round-trips, UTF-8 or not (a character reference above 0xFF is delivered as its
  /// UTF-8 bytes; a leading UTF-8 byte-order mark is dropped). External entities are never
  /// loaded and entity expansion is bounded. No exception leaves Parse.
  int Parse(const char* text, std::size_t length);
  int Parse(const std::string& text) { return Parse(text.data(), text.size()); }
  /// As Parse, feeding the reader pieces of at most pieceSize bytes (0 counts as 1).
  int ParseInPieces(const char* text, std::size_t length, std::size_t pieceSize);

  /// The reader's message and line for the last failure (empty and 0 after success).
  const std::string& ErrorMessage() const { return errorMessage_; }
  int ErrorLine() const { return errorLine_; }

  /// Deepest element nesting accepted (the document element is depth 1); one level more stops
  /// the parse with SAX_TOO_DEEP.
  static constexpr int kMaxDepth = 10000;

  struct State;  // routing state of one parse

 private:
  int Run(const char* text, std::size_t length, std::size_t pieceSize);

  std::unique_ptr<TopHandler> top_;
  std::vector<ElementHandler*> rootCandidates_;       // offered the document element
  std::vector<std::unique_ptr<ElementHandler>> handlers_;  // every handler taken from a chain
  std::string errorMessage_;
  int errorLine_ = 0;
  bool parsing_ = false;
};
