// Reads model documents (<Model>) and node fragments (<Node>) into detached trees of nodes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "HostNode.h"

namespace FIHost::detail {

struct SolverSetup;

/// What a read produced: the top node (null on failure) and the number of links in its tree,
/// or a message that starts with "line N: ".
struct ReadResult {
  FI::ObjectPtr<HostNode> top;
  std::size_t links = 0;
  std::string error;
};

/// Hands a document to the reader piece by piece, so that neither the reader nor a file being
/// read holds all of its text again. Pieces of about kDocumentPiece bytes end just after a '>'
/// where they can: expat then never sees a token cut in two, whose reading at the end of a
/// piece differs in rare invalid documents (junk after the document element) from its reading
/// in one piece.
class DocumentSource {
 public:
  static constexpr std::size_t kDocumentPiece = std::size_t{256} << 10;

  virtual ~DocumentSource() = default;
  /// The next piece, which stays valid until the next call; length 0 at the end. False when
  /// the rest cannot be read (the read then fails).
  virtual bool Next(const char*& data, std::size_t& length) = 0;

 protected:
  /// How much of a piece of length bytes to hand over: up to just after its last '>', or all
  /// of it when it has none.
  static std::size_t UpToLastTag(const char* data, std::size_t length);
};

/// A document in memory.
class TextSource final : public DocumentSource {
 public:
  explicit TextSource(const std::string& text) : text_(text) {}
  bool Next(const char*& data, std::size_t& length) override;

 private:
  const std::string& text_;
  std::size_t offset_ = 0;
};

/// A whole model document. Its <Solver> element goes to the solver's reader, which fills
/// setup. Link targets are found from the root being read; a named link whose target is not
/// read yet is found once the whole document is (Save writes links to nodes that come later).
ReadResult ReadModelDocument(DocumentSource& source, ModelCore* core,
                             std::shared_ptr<SolverSetup>& setup);

/// A <Node> fragment for core's model. Link targets are found from the model's root.
ReadResult ReadNodeFragment(const std::string& xml, ModelCore* core);

}  // namespace FIHost::detail
