// The C++ API a client reaches for first: value types over the library's interfaces that own what
// they hold, take and give std::string, report errors that say what went wrong, and release
// everything on their own.
//
//   fi::Model model = fi::Model::load_file("plant.xml");
//   for (const fi::Node& unit : model.root().select("Units.*"))
//     std::cout << unit.path() << " " << unit["type"] << "\n";
//
// Lifetimes: every object made from a model (nodes, ranges, references, selections, solvers)
// keeps the model alive. Objects are used by one thread at a time, except a Run, whose wait,
// pause, resume and stop may be called from any thread, and a Solver's stop.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fi_cpp_export.h"

class FIIterator;
class FIReference;
class FICollection;
class FISolver;
namespace FI {
class Entry;
}
namespace FIHost {
class Model;
}

namespace fi {

/// Any failure the API reports; what() says what went wrong.
class FI_CPP_EXPORT Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~Error() override;
};

/// A path that does not parse; what() is the parser's message ("Parse error, ... <path>").
class FI_CPP_EXPORT ParseError : public Error {
 public:
  using Error::Error;
  ~ParseError() override;
};

/// A model or document that cannot be read; what() names the file or the fault.
class FI_CPP_EXPORT LoadError : public Error {
 public:
  using Error::Error;
  ~LoadError() override;
};

namespace detail {
struct ModelCore;
struct ListenerHub;
struct SolverState;

/// Internal: the walk behind a Nodes range. Next moves to the first position on its first call
/// and to the following ones after, and answers the iterator standing there (borrowed, valid until
/// the next call), or null once the walk has ended. Declared here so that a step of a range is
/// one call.
class FI_CPP_EXPORT NodeCursor {
 public:
  virtual ~NodeCursor();
  virtual FIIterator* Next() = 0;
};
}  // namespace detail

class Node;
class Nodes;
class Reference;
class Solver;

/// A model: the in-memory host loaded from a model document, or any host's root node. Copies
/// share the model.
class FI_CPP_EXPORT Model {
 public:
  /// Loads a model document file; LoadError with the reader's message when it cannot.
  static Model load_file(const std::string& path);
  /// Loads a model document from text; LoadError with the reader's message when it cannot.
  static Model load(const std::string& document);
  /// Wraps the root node of any host (a reference is held on it); Error for a null root.
  static Model wrap(FI::Entry* root);

  /// A position on the root node.
  Node root() const;
  /// The in-memory host, for changing the model as a host would (its edits notify references
  /// and selections); null for a wrapped root.
  FIHost::Model* host() const;
  /// The root node (borrowed).
  FI::Entry* root_entry() const;

 private:
  explicit Model(std::shared_ptr<detail::ModelCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::ModelCore> core_;
};

/// A position in the model tree: a node, the way down from the position it was made from, and
/// per-level variables that paths can read (%name). Copies are independent positions. A
/// position moved past the last sibling stands on no node (false in a boolean context).
class FI_CPP_EXPORT Node {
 public:
  Node(const Node& other);
  Node& operator=(const Node& other);
  Node(Node&& other) noexcept;
  Node& operator=(Node&& other) noexcept;
  ~Node();

  /// Whether the position stands on a node.
  explicit operator bool() const;

  /// The node's name; "" on no node.
  std::string name() const;
  /// The names from the starting node down, each with its key in parentheses ("Units.Pump(P-1)").
  std::string path() const;
  /// The key values joined by ", "; "" for a node without keys.
  std::string key() const;
  /// Levels descended from the starting node.
  int depth() const;
  bool has_children() const;

  /// An attribute's text, or nullopt when the node has no such attribute.
  std::optional<std::string> get(const std::string& attribute) const;
  /// An attribute's text, or "" when absent.
  std::string operator[](const std::string& attribute) const;
  /// Writes an attribute through the host; Error with the host's message when it refuses.
  void set(const std::string& attribute, const std::string& value);
  void set(const std::string& attribute, const char* value);
  void set(const std::string& attribute, int value);
  void set(const std::string& attribute, double value);

  /// The moves; each answers whether it was made (a refused move changes nothing, except
  /// to_next past the last sibling, which leaves the position on no node).
  bool to_parent();
  bool to_child(int index);
  bool to_first_child();
  bool to_last_child();
  bool to_next();
  bool to_previous();
  bool to_first();
  bool to_last();
  /// Moves to the first match of path; false, without moving, when nothing matches.
  /// ParseError when the path does not parse.
  bool move_to(const std::string& path);
  /// A new position on the first match of path, or nullopt; ParseError as move_to.
  std::optional<Node> find(const std::string& path) const;
  /// Every node path selects, in document order, as a range (streamed: one at a time);
  /// ParseError when the path does not parse or names a variable that is not set.
  Nodes select(const std::string& path) const;
  /// The children, as a range.
  Nodes children() const;

  /// Sets a variable at this level; paths read it as %name.
  void set_variable(const std::string& name, const std::string& value);
  /// A variable as seen from this level (the deepest setting wins), or nullopt.
  std::optional<std::string> variable(const std::string& name) const;

  /// The markup of the subtree below the node (mode 0: reserved attributes; 1: every one).
  std::string dump(int mode = 0) const;
  /// A durable reference on the node; Error on no node.
  Reference reference() const;
  /// A control of the node's solver; Error when the node gives none.
  Solver solver() const;

  /// The same position (same node reached the same way).
  bool operator==(const Node& other) const;
  bool operator!=(const Node& other) const { return !(*this == other); }

  /// The iterator underneath (borrowed), for calls this API does not offer.
  FIIterator* raw() const { return iterator_; }

 private:
  friend class Model;
  friend class Nodes;
  friend class Reference;
  friend class Selection;
  Node(std::shared_ptr<detail::ModelCore> core, FIIterator* iterator, bool owned) noexcept;
  void Release() noexcept;

  std::shared_ptr<detail::ModelCore> core_;
  FIIterator* iterator_ = nullptr;
  bool owned_ = true;
};

/// A single-pass range of positions (the matches of a path or the children of a node). The
/// position it yields is borrowed and moves on with the range: copy it to keep it.
class FI_CPP_EXPORT Nodes {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Node;
    using difference_type = std::ptrdiff_t;
    using pointer = const Node*;
    using reference = const Node&;

    iterator() = default;
    const Node& operator*() const { return range_->current_; }
    const Node* operator->() const { return &range_->current_; }
    iterator& operator++() {
      range_->Advance();
      return *this;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.Done() == b.Done(); }
    friend bool operator!=(const iterator& a, const iterator& b) { return !(a == b); }

   private:
    friend class Nodes;
    explicit iterator(Nodes* range) : range_(range) {}
    bool Done() const { return range_ == nullptr || range_->done_; }
    Nodes* range_ = nullptr;
  };

  Nodes(Nodes&& other) noexcept;
  Nodes& operator=(Nodes&& other) noexcept;
  ~Nodes();

  /// Starts the walk (once; a second begin continues where the first left off).
  iterator begin();
  iterator end() { return iterator(); }
  /// Copies of every remaining position.
  std::vector<Node> to_vector();

 private:
  friend class Node;
  Nodes(std::shared_ptr<detail::ModelCore> core, std::unique_ptr<detail::NodeCursor> cursor);
  void Advance() {
    if (done_) return;
    current_.iterator_ = cursor_ ? cursor_->Next() : nullptr;
    done_ = current_.iterator_ == nullptr;
  }

  std::unique_ptr<detail::NodeCursor> cursor_;
  Node current_;
  bool started_ = false;
  bool done_ = false;
};

/// What a reference listener is told.
enum class Event {
  deleted = 0,  ///< the node is gone
  invalid = 1,  ///< the node or an ancestor changed its structure (or the node is gone)
  changed = 2,  ///< data of the node, or of its nearest tracked ancestor, changed
};

/// A durable handle on one node: it follows the node through renames and moves of its
/// ancestors (looking it up again by its path) and knows when it is gone. Move-only; its
/// listeners are withdrawn when it goes.
class FI_CPP_EXPORT Reference {
 public:
  using Listener = std::function<void(Event)>;

  Reference(Reference&& other) noexcept;
  Reference& operator=(Reference&& other) noexcept;
  ~Reference();

  /// Whether the node is still there (a stale reference looks it up again first).
  bool alive();
  /// The text views of the last position reached, as Node's.
  std::string name() const;
  std::string path() const;
  std::string key() const;
  /// An attribute's text, or nullopt when absent or when the node is gone.
  std::optional<std::string> get(const std::string& attribute);
  /// Writes an attribute through the host; Error with the host's message ("Node deleted" when
  /// the node is gone).
  void set(const std::string& attribute, const std::string& value);
  /// A position on the node, or nullopt when it is gone.
  std::optional<Node> node();
  /// A control of the node's solver; Error when the node gives none.
  Solver solver();

  /// Calls listener for every notice of kind; returns an id for off(). Listeners are called on
  /// the thread that changes the model, in the order they were added. Error when the reference
  /// cannot be told of that kind (its node is gone, or no node on its way accepts notices).
  int on(Event kind, Listener listener);
  /// Withdraws a listener; false for an unknown id.
  bool off(int id);

  /// The reference underneath (borrowed).
  FIReference* raw() const { return reference_; }

 private:
  friend class Node;
  Reference(std::shared_ptr<detail::ModelCore> core, FIReference* reference);
  void Release() noexcept;

  std::shared_ptr<detail::ModelCore> core_;
  FIReference* reference_ = nullptr;
  std::shared_ptr<detail::ListenerHub> hub_;
};

/// What restoring a selection found.
struct RestoreReport {
  int status = 0;                    ///< 0, or the reader's failure status
  std::string message;               ///< the reader's message on failure
  std::vector<Node> found;           ///< the selected nodes found again, in selection order
  std::vector<std::string> missing;  ///< the recorded paths of those not found
  bool ok() const { return status == 0; }
};

/// An ordered selection of nodes that survives model changes and is saved as text. Move-only.
class FI_CPP_EXPORT Selection {
 public:
  Selection();
  /// Every child of node.
  static Selection of_children(const Node& node);
  /// The nodes that a selection document's paths name from base; LoadError when the document
  /// is not well-formed.
  static Selection from_document(const Node& base, const std::string& document);
  Selection(Selection&& other) noexcept;
  Selection& operator=(Selection&& other) noexcept;
  ~Selection();

  /// The number of selected elements (found or not).
  std::size_t size() const;
  /// Appends node; false when it is already selected (or lies on the way to a selected node).
  bool add(const Node& node);
  /// Takes node out; false when it was not selected.
  bool remove(const Node& node);
  bool contains(const Node& node) const;
  /// The 0-based list position of node, or -1.
  int index_of(const Node& node) const;
  void clear();
  /// Looks every node up again (after the model changed).
  void refresh();
  /// The selected nodes that are found, in selection order.
  std::vector<Node> nodes() const;

  /// The backup text.
  std::string backup() const;
  /// Writes the backup text to a file; Error when it cannot be written.
  void backup_to(const std::string& file) const;
  /// Replaces the content with a backup, anchored at anchor's top node. A text that is not a
  /// well-formed backup leaves the content as it was (the report says why).
  RestoreReport restore(const Node& anchor, const std::string& text);
  /// The same from a file; LoadError when it cannot be read.
  RestoreReport restore_from(const Node& anchor, const std::string& file);

  /// The collection underneath (borrowed).
  FICollection* raw() const { return collection_; }

 private:
  explicit Selection(FICollection* adopted, std::shared_ptr<detail::ModelCore> core);
  void Release() noexcept;

  FICollection* collection_ = nullptr;  // one reference held
  std::shared_ptr<detail::ModelCore> core_;
};

/// A solver message; lower severities are more serious.
enum class Severity { fatal = 0, error = 1, warning = 2, information = 3, trace = 4 };

struct Message {
  Severity severity = Severity::information;
  int system = 0;
  int number = 0;
  std::string text;
};

/// How a run ended, with the messages that passed the filter.
struct Outcome {
  bool succeeded = false;
  std::vector<Message> messages;
  explicit operator bool() const { return succeeded; }
};

/// Where a filter rule applies.
enum class Channel { notices = 1, results = 2, both = 3 };
/// How a rule compares: drop messages less serious than the rule's severity (severity rules
/// only), equal to its value, or different from it.
enum class Match { above = 0, equal = 1, not_equal = 2 };

/// The solver's message filter as a value: rules that drop messages; a message passes a channel
/// when no rule for that channel drops it.
class FI_CPP_EXPORT Filter {
 public:
  enum class Kind { all = 1, severity = 2, system = 3, number = 4 };
  struct Rule {
    Kind kind;
    int value;
    Match match;
    Channel channel;
  };

  Filter& suppress_all(Channel channel = Channel::both);
  Filter& severity(Severity severity, Match match = Match::above,
                   Channel channel = Channel::both);
  Filter& system(int system, Match match, Channel channel = Channel::both);
  Filter& number(int number, Match match, Channel channel = Channel::both);
  const std::vector<Rule>& rules() const { return rules_; }
  bool operator==(const Filter& other) const;

 private:
  std::vector<Rule> rules_;
};

/// An asynchronous run: wait for it, pause, resume or stop it. Copies share the run.
class FI_CPP_EXPORT Run {
 public:
  /// Waits until the run has ended; true when it has, false after timeout.
  bool wait(std::chrono::milliseconds timeout) const;
  /// Waits until the run has ended (a paused run does not end until it is resumed or stopped).
  void wait() const;
  bool done() const;
  /// How it ended; nullopt while it goes on.
  std::optional<Outcome> outcome() const;
  void pause() const;
  void resume() const;
  void stop() const;

 private:
  friend class Solver;
  Run(std::shared_ptr<detail::SolverState> state, std::uint64_t ticket)
      : state_(std::move(state)), ticket_(ticket) {}
  std::shared_ptr<detail::SolverState> state_;
  std::uint64_t ticket_;
};

/// A control of a node's solver. Move-only; when it goes it stops a run in progress and
/// withdraws its callbacks.
class FI_CPP_EXPORT Solver {
 public:
  using MessageCallback = std::function<void(const std::vector<Message>&)>;
  using EndCallback = std::function<void(const Outcome&)>;

  Solver(Solver&& other) noexcept;
  Solver& operator=(Solver&& other) noexcept;
  ~Solver();

  void initialize();
  /// The host's check before a run (unfiltered).
  std::vector<Message> check();
  /// A synchronous solve; it failed when an error or fatal message came back.
  Outcome solve();
  /// A synchronous integration over span.
  Outcome integrate(double span);
  /// Starts a solve or integration on the solver's thread.
  Run start_solve();
  Run start_integrate(double span);
  /// Runs the last started run again from where it started.
  Run restart();
  void pause();
  void resume();
  void stop();

  /// Calls callback with the messages an asynchronous run reports while it works (on the
  /// solver's thread); returns an id for off().
  int on_message(MessageCallback callback);
  /// Calls callback when an asynchronous run ends (on the solver's thread).
  int on_end(EndCallback callback);
  bool off(int id);

  void set_filter(const Filter& filter);
  const Filter& filter() const { return filter_; }

  /// The control underneath (borrowed).
  FISolver* raw() const;

 private:
  friend class Node;
  friend class Reference;
  Solver(std::shared_ptr<detail::ModelCore> core, Reference owner, FISolver* control);
  Run Start(const std::function<void()>& start);
  void Release() noexcept;

  std::shared_ptr<detail::ModelCore> core_;
  std::unique_ptr<Reference> owner_;  // the reference the control was made through
  std::shared_ptr<detail::SolverState> state_;
  Filter filter_;
};

}  // namespace fi
