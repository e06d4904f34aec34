// fiq: loads a model document into the in-memory host and queries it with path expressions,
// or explores it in a shell.
#include <clocale>
#include <exception>
#include <fstream>
#include <iostream>
#include <new>
#include <unistd.h>

#include "FI.h"
#include "FIHost.h"
#include "Console.h"
#include "FileText.h"
#include "FiqOptions.h"
#include "Interrupt.h"
#include "LineInput.h"
#include "QueryCommand.h"
#include "Shell.h"
#include "TextEncoding.h"

namespace {

int RunShell(FIHost::Model& model, const fiq::FiqOptions& options, fiq::Console& console) {
  fiq::ShellOptions shellOptions;
  shellOptions.stopOnError = options.stopOnError;
  shellOptions.variables = options.variables;
  fiq::Shell shell(model, console, shellOptions);
  const bool terminal = isatty(STDIN_FILENO) != 0;
  // On a terminal, Ctrl-C drops the line being typed or stops a wait; it never ends the shell.
  if (terminal) fiq::CatchInterrupts();
  std::unique_ptr<fiq::LineInput> input =
      terminal ? fiq::MakeTerminalInput(console,
                                        [&shell](const std::string& before) {
                                          return shell.Complete(before);
                                        })
               : fiq::MakePlainInput(std::cin, std::cout, false);
  if (terminal) {
    FIAttribute name;
    model.Root()->GetName(name);
    console.Out(std::string("fiq shell on the model ") + name.c_str() +
                " (help lists the commands, quit or Ctrl-D leaves)\n");
  }
  return shell.Run(*input, terminal);
}

// The first bytes of the document, where its XML declaration is.
std::string DocumentStart(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char head[1024];
  file.read(head, sizeof head);
  return std::string(head, static_cast<std::size_t>(file.gcount()));
}

// The paths and variable values of the command line, typed in the terminal's encoding, in the
// document's. False with a message when one cannot be carried there.
bool ToDocumentEncoding(fiq::FiqOptions& options, const fiq::TextEncoding& encoding,
                        fiq::Console& console) {
  auto convert = [&](std::string& text) {
    std::string converted;
    if (encoding.FromTerminal(text, converted)) {
      text.swap(converted);
      return true;
    }
    console.Err("fiq: '" + text + "' holds characters that the model's encoding (" +
                encoding.DocumentEncoding() + ") cannot carry\n");
    return false;
  };
  for (std::string& path : options.paths) {
    if (!convert(path)) return false;
  }
  for (auto& variable : options.variables) {
    if (!convert(variable.first) || !convert(variable.second)) return false;
  }
  return true;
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
  // Names keep the document's bytes; they print in the terminal's encoding. JSON escapes what
  // is not UTF-8 itself, so it is written as it is.
  const fiq::TextEncoding encoding(fiq::DeclaredEncoding(DocumentStart(options.model)));
  if (!ToDocumentEncoding(options, encoding, console)) return fiq::kExitUsage;
  if (!options.json) console.SetEncoding(&encoding);
  const int status = options.shell
                         ? RunShell(*model, options, console)
                         : fiq::RunQueries(*model, options, console, encoding.OutputEncoding());
  console.SetEncoding(nullptr);
  return status;
}

int Main(int argc, char** argv) {
  // The terminal's character encoding, for line editing and for names; numbers keep the C
  // locale's form.
  std::setlocale(LC_CTYPE, "");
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
