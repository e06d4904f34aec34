// fi::Selection: adding and removing positions, backups to text and file, restores that report
// what they found again, and the loaders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ApiTestSupport.h"

namespace apitest {
namespace {

using Strings = std::vector<std::string>;

class Selection : public ApiTest {};

// Same as Paths, but for the vector that nodes() and a restore report hold.
Strings PathsOf(const std::vector<fi::Node>& nodes) {
  Strings paths;
  for (const fi::Node& node : nodes) paths.push_back(node.path());
  return paths;
}

TEST_F(Selection, AddsRemovesAndKeepsItsOrder) {
  fi::Model model = fi::Model::load(kPlant);
  fi::Node root = model.root();
  fi::Selection selection;
  // add() returns false for a node already selected. Order is the order of adding, not of the
  // document, and index_of gives that position.
  EXPECT_TRUE(selection.add(*root.find("Streams.S2")));
  EXPECT_TRUE(selection.add(*root.find("Units.Mixer")));
  EXPECT_TRUE(selection.add(*root.find("Streams.S1.Flow")));
  EXPECT_FALSE(selection.add(*root.find("Units.Mixer")));  // already selected
  EXPECT_EQ(selection.size(), 3u);
  EXPECT_EQ(PathsOf(selection.nodes()), (Strings{"Plant.Streams.S2", "Plant.Units.Mixer", "Plant.Streams.S1.Flow"}));
  EXPECT_EQ(selection.index_of(*root.find("Units.Mixer")), 1);
  EXPECT_FALSE(selection.contains(*root.find("Units.Reactor")));
  EXPECT_TRUE(selection.remove(*root.find("Units.Mixer")));
  EXPECT_FALSE(selection.remove(*root.find("Units.Mixer")));
  EXPECT_EQ(PathsOf(selection.nodes()), (Strings{"Plant.Streams.S2", "Plant.Streams.S1.Flow"}));
  selection.clear();
  EXPECT_EQ(selection.size(), 0u);
  // Mixer is the last unit, so to_next leaves `nowhere` on no node, and adding it must throw.
  fi::Node nowhere = *root.find("Units.Mixer");
  nowhere.to_next();
  EXPECT_THROW(selection.add(nowhere), fi::Error);
}

TEST_F(Selection, RestoreReportsWhatItFoundAndWhatIsGone) {
  fi::Model model = fi::Model::load(kPlant);
  fi::Node root = model.root();
  fi::Selection selection;
  for (const char* path : {"Units.Mixer", "Streams.S1.Flow", "Units.Reactor.Temperature"}) {
    selection.add(*root.find(path));
  }
  const std::string text = selection.backup();

  fi::Selection same;
  // A fresh selection restored from the backup finds every element in the order they were added.
  fi::RestoreReport report = same.restore(root, text);
  EXPECT_TRUE(report.ok());
  EXPECT_EQ(PathsOf(report.found),
            (Strings{"Plant.Units.Mixer", "Plant.Streams.S1.Flow", "Plant.Units.Reactor.Temperature"}));
  EXPECT_EQ(report.missing, Strings{});

  FIHost::Model& host = *model.host();
  // With Reactor removed and Mixer renamed, only S1.Flow is found again. The other two are
  // reported missing by their old paths but stay in the selection, so its size is still 3.
  host.Remove(host.Find("Units.Reactor"));
  host.Rename(host.Find("Units.Mixer"), "M-1");
  fi::Selection changed;
  report = changed.restore(root, text);
  EXPECT_TRUE(report.ok());
  EXPECT_EQ(PathsOf(report.found), Strings{"Plant.Streams.S1.Flow"});
  EXPECT_EQ(report.missing, (Strings{"Plant.Units.Mixer", "Plant.Units.Reactor.Temperature"}));
  EXPECT_EQ(changed.size(), 3u);  // the elements not found are still selected

  // A truncated backup gives a failed report with a message and leaves the selection as it was.
  report = changed.restore(root, "<CollectionBackup><Pathnode id=\"Plant\">");
  EXPECT_FALSE(report.ok());
  EXPECT_FALSE(report.message.empty());
  EXPECT_EQ(changed.size(), 3u);  // a text that is not a backup changes nothing
}

TEST_F(Selection, BackupFilesAndLoaders) {
  fi::Model model = fi::Model::load(kPlant);
  fi::Node root = model.root();
  // of_children is expected to list Streams' children as S2 then S1, the reverse of the document.
  fi::Selection units = fi::Selection::of_children(*root.find("Streams"));
  EXPECT_EQ(PathsOf(units.nodes()), (Strings{"Plant.Streams.S2", "Plant.Streams.S1"}));

  const std::string file = ::testing::TempDir() + "api_selection_backup.xml";
  units.backup_to(file);
  fi::Selection read;
  fi::RestoreReport report = read.restore_from(root, file);
  // The file is removed before checking, so the second restore_from must fail with LoadError on
  // the missing file.
  std::remove(file.c_str());
  EXPECT_TRUE(report.ok());
  EXPECT_EQ(PathsOf(report.found), PathsOf(units.nodes()));
  EXPECT_THROW(read.restore_from(root, file), fi::LoadError);
  EXPECT_THROW(units.backup_to(::testing::TempDir() + "no/such/folder/backup.xml"), fi::Error);

  // from_document reads each Item's Path relative to `root`; an incomplete document throws
  // LoadError.
  fi::Selection listed = fi::Selection::from_document(
      root, "<Selection><Items><Item><Path>Units.Mixer</Path></Item>"
            "<Item><Path>Streams.S2</Path></Item></Items></Selection>");
  EXPECT_EQ(PathsOf(listed.nodes()), (Strings{"Plant.Units.Mixer", "Plant.Streams.S2"}));
  EXPECT_THROW(fi::Selection::from_document(root, "<Selection>"), fi::LoadError);
}

}  // namespace
}  // namespace apitest
