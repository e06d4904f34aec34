// Writes the answers file of the differential test: for every path of the corpus (one escaped
// path a line) and each model named on the command line, the model's file name, the escaped
// path and AnswerFor's fields, tab-separated. Built by hand against the library whose answers
// are to be kept (see README.md beside it); not part of the build.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "FIHost.h"
#include "PathAnswers.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: WriteAnswers CORPUS MODEL...\n";
    return 2;
  }
  std::vector<std::string> paths;
  std::ifstream corpus(argv[1]);
  for (std::string line; std::getline(corpus, line);) paths.push_back(differential::Unescape(line));
  for (int m = 2; m < argc; ++m) {
    std::string error;
    auto model = FIHost::LoadModelFile(argv[m], error);
    if (!model) {
      std::cerr << argv[m] << ": " << error << "\n";
      return 1;
    }
    std::string name = argv[m];
    name = name.substr(name.find_last_of('/') + 1);
    for (const std::string& path : paths) {
      std::cout << name << "\t" << differential::Escape(path) << "\t"
                << differential::AnswerFor(model->Root(), path) << "\n";
    }
  }
  return 0;
}
