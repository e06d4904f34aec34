// fiq: loads a model document into the in-memory host and queries it with path expressions,
// or explores it in a shell.
#include <exception>
#include <iostream>
#include <new>
#include <unistd.h>

#include "FI.h"
#include "FIHost.h"
#include "Console.h"
#include "FileText.h"
#include "FiqOptions.h"
#include "LineInput.h"
#include "QueryCommand.h"
#include "Shell.h"

namespace {

int RunShell(FIHost::Model& model, fiq::Console& console) {
  fiq::Shell shell(model, console);
  const bool terminal = isatty(STDIN_FILENO) != 0;
  std::unique_ptr<fiq::LineInput> input =
      terminal ? fiq::MakeTerminalInput(std::cin, std::cout,
                                        [&shell](const std::string& before) {
                                          return shell.Complete(before);
                                        })
               : fiq::MakePlainInput(std::cin, std::cout, false);
  if (terminal) {
    FIAttribute name;
    model.Root()->GetName(name);
    console.Out(std::string("fiq shell on the model ") + name.c_str() +
                " (help lists the commands, quit or end of input leaves)\n");
  }
  return shell.Run(*input, terminal);
}

int Run(int argc, char** argv, fiq::Console& console) {
  fiq::FiqOptions options;
  std::string error;
  if (!fiq::ParseArguments(argc, argv, options, error)) {
    console.Err("fiq: " + error + "\nTry 'fiq --help' for more information.\n");
    return fiq::kExitUsage;
  }
  if (options.help) {
    console.Out(fiq::HelpText());
    return fiq::kExitOk;
  }
  if (options.version) {
    console.Out(fiq::VersionText());
    return fiq::kExitOk;
  }
  // Opening the file first gives the system's reason when it cannot be read.
  const std::string problem = fiq::ReadProblem(options.model);
  if (!problem.empty()) {
    console.Err("fiq: cannot open " + options.model + ": " + problem + "\n");
    return fiq::kExitUsage;
  }
  std::unique_ptr<FIHost::Model> model = FIHost::LoadModelFile(options.model, error);
  if (!model) {
    console.Err("fiq: cannot load " + options.model + ": " + error + "\n");
    return fiq::kExitUsage;
  }
  return options.shell ? RunShell(*model, console) : fiq::RunQueries(*model, options, console);
}

int Main(int argc, char** argv) {
  fiq::Console console(std::cout, std::cerr);
  const int status = Run(argc, argv, console);
  // Results that did not reach their destination (a full disk, a closed pipe) are a failure.
  const std::string failure = console.OutFailure();
  if (!failure.empty()) {
    console.Err("fiq: cannot write standard output: " + failure + "\n");
    return fiq::kExitUsage;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "fiq: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "fiq: " << e.what() << "\n";
  }
  return fiq::kExitUsage;
}
