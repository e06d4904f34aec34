// Host model interfaces: nodes (Entry), member tables, attribute records, cursors, and the display
// part that the host may use while it serves a request. FI::ObjectPtr (xel/ObjectPtr.h) holds them.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>

#include "xelutils_export.h"
#include "xel/FIAttribute.h"
#include "xel/ObjectPtr.h"

/// Kind of a node notification: used as the registration kind with a node and as the value
/// passed to reference listeners.
enum FINotifyType {
  FINotifyDeleted = 0,   ///< the node reports its own deletion
  FINotifyInvalid = 1,   ///< the node or an ancestor reports a structural change
  FINotifyChanged = 2,   ///< the node (or nearest accepting ancestor) reports a data change
};

/// A host handler: called with the client pointer given to AttachNotify and the kind that fired.
typedef void (*FINotifyHandler)(void* client, FINotifyType kind);

namespace FI {

class Solver;

/// The display part of an iterator or collection: the host reads and writes its two tables
/// while it serves a request made through that object.
class XELUTILS_EXPORT Display {
 public:
  virtual ~Display();
  virtual bool SetA(std::uint32_t value, int key) = 0;
  virtual std::uint32_t GetA(int key) = 0;
  virtual bool SetB(std::uint32_t value, int key) = 0;
  virtual std::uint32_t GetB(int key) = 0;
};

class Entry;
using EntryPtr = ObjectPtr<Entry>;

/// The sequences EntryTable::CreateCursor gives a cursor over (its mode argument).
constexpr int kCursorKeyEntries = 1;
constexpr int kCursorChildren = 2;
/// Where EntryCursor::Seek, SeekName and SeekEntry start (their origin argument).
constexpr int kSeekFirst = 0;
constexpr int kSeekCurrent = 1;
constexpr int kSeekLast = 2;

/// A position among a node's children (kCursorChildren), key entries (kCursorKeyEntries), or an
/// attribute record's (name, value) pairs. Seek origins: kSeekFirst, kSeekCurrent, kSeekLast.
class XELUTILS_EXPORT EntryCursor {
 public:
  /// Seek statistics: a cursor move made private by the library counts element min(n, 19),
  /// n being the share count the cursor reported.
  static int S_refcount_on_seek[20];

  /// Equal for cursors of one kind.
  virtual const std::type_info& GetTypeInfo() const = 0;
  /// Returns the new count.
  virtual int AddRef() = 0;
  virtual int Release() = 0;
  /// false: the same cursor, shared (+1); true: a private copy at the same position (+1).
  virtual EntryCursor* Clone(bool deep) = 0;
  /// A move past either end fails and leaves the cursor AtEnd with no entry.
  virtual bool Seek(int origin, int offset) = 0;
  virtual bool SeekName(int origin, const std::string& name) = 0;
  virtual bool SeekEntry(int origin, const EntryPtr& entry) = 0;
  virtual bool AtBegin() = 0;
  virtual bool AtEnd() = 0;
  /// 0 for the same position of the same sequence; otherwise a stable sign.
  virtual int Compare(EntryCursor* other) = 0;
  /// The attribute name at an attribute cursor (null elsewhere).
  virtual FIAttribute& GetKeyName(FIAttribute& out) = 0;
  /// The entry at the cursor, empty when none (empty at an attribute cursor).
  virtual EntryPtr& GetCurrent(EntryPtr& out) = 0;
  /// The value at an attribute cursor (null elsewhere).
  virtual FIAttribute& GetCurrent(FIAttribute& out) = 0;

 protected:
  virtual ~EntryCursor();
};

/// The members of a node.
class XELUTILS_EXPORT EntryTable {
 public:
  virtual int AddRef() = 0;
  virtual int Release() = 0;
  /// mode kCursorChildren: over the children; kCursorKeyEntries: over the key entries. *out
  /// receives a new reference, or null (then false).
  virtual bool CreateCursor(EntryCursor** out, int mode) = 0;
  /// Consumes one leading step of text (an alias of the node or a child's name): fills path
  /// (null when text names nothing) and points rest after the separating full stop, or sets it
  /// null when the text is used up.
  virtual bool Resolve(const char* text, FIAttribute& path, const char** rest) = 0;

 protected:
  virtual ~EntryTable();
};

/// A node's attribute record: a cursor over its (name, value) pairs.
class XELUTILS_EXPORT EntryRecord {
 public:
  virtual int AddRef() = 0;
  virtual int Release() = 0;
  virtual bool CreateCursor(EntryCursor** out) = 0;

 protected:
  virtual ~EntryRecord();
};

/// A model node. The out-pointers of GetEntry and GetTable receive a new reference or null.
/// The node requests pass their inputs through untouched; their meanings are the host's.
class XELUTILS_EXPORT Entry {
 protected:
  virtual ~Entry();

 public:
  virtual int AddRef() = 0;
  virtual int Release() = 0;
  virtual FIAttribute& GetName(FIAttribute& out) = 0;
  /// null when absent. Key entries answer "value".
  virtual FIAttribute& GetAttribute(const FIAttribute& name, FIAttribute& value) = 0;
  virtual FIAttribute& NodeRequestA(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& result) = 0;
  virtual bool GetEntry(EntryRecord** out) = 0;
  virtual bool HasChildren() = 0;
  virtual bool GetTable(EntryTable** out) = 0;
  /// false when the node does not accept registrations of this kind.
  virtual bool AttachNotify(void* client, FINotifyType kind, FINotifyHandler handler) = 0;
  virtual bool DettachNotify(void* client, FINotifyType kind) = 0;
  /// 0 for the same node, else a stable sign.
  virtual int Compare(const EntryPtr& other) = 0;
  virtual FIAttribute& NodeRequestB(const FIAttribute& a, FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestC(const FIAttribute& a, FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestE(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestG(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  /// A display before each wrapped request, null after it.
  virtual void SetDisplay(Display* display) = 0;
  /// *out receives the host solver (not counted; it lives as long as the model), or false.
  virtual bool GetSolver(int kind, Solver** out) = 0;
};

/// A shared pointer holding nothing, copied to reset entry pointers.
XELUTILS_EXPORT const EntryPtr& GetEmptyEntryPtr();

}  // namespace FI
