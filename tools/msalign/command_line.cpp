/*
 * Turns the arguments into an Invocation in one left-to-right pass: the first word picks the
 * command, the rest are options or the single input file. Extract's options are recognized only
 * under that command, so list rejects them as unknown. Checks that span several options wait until
 * the pass is over, since options may come in any order.
 */
#include "command_line.h"

#include "tool_error.h"

namespace msalign {
namespace {

[[noreturn]] void usageFault(const std::string& message) { throw ToolError(BAD_USAGE, message); }

// Stores the value of an option that takes one, refusing a second occurrence.
void takeValue(const std::vector<std::string>& args, std::size_t& i, std::string& value, bool& seen) {
  const std::string& flag = args[i];
  if (seen) usageFault("option '" + flag + "' given twice");
  if (i + 1 >= args.size()) usageFault("option '" + flag + "' needs a value");
  // The next word is taken whatever it looks like: "-o --all" sets the output to "--all" and
  // leaves the flag unset. Advancing i keeps the caller's loop from reading the value again.
  value = args[++i];
  seen = true;
}

void checkExtract(const Invocation& inv) {
  const int selectors = int(inv.hasId) + int(inv.hasScans) + int(inv.all);
  if (selectors == 0) usageFault("extract needs --id, --scans or --all");
  if (selectors > 1) usageFault("--id, --scans and --all exclude each other");
  if (!inv.hasOutput) usageFault("extract needs -o");
}

}  // namespace

Invocation parseCommandLine(const std::vector<std::string>& args) {
  Invocation inv;
  if (args.empty()) usageFault("missing command");
  const std::string& command = args[0];
  if (command == "-h" || command == "--help") return inv;
  if (command == "list") {
    inv.command = Command::List;
  } else if (command == "extract") {
    inv.command = Command::Extract;
  } else {
    usageFault("unknown command '" + command + "'");
  }

  bool hasFile = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool isExtract = inv.command == Command::Extract;
    if (arg == "-h" || arg == "--help") {
      // A fresh Invocation drops what was parsed so far, its default command being Help. Faults in
      // earlier arguments have already thrown.
      return Invocation{};
    } else if (isExtract && arg == "--id") {
      takeValue(args, i, inv.id, inv.hasId);
    } else if (isExtract && arg == "--scans") {
      takeValue(args, i, inv.scans, inv.hasScans);
    } else if (isExtract && arg == "-o") {
      takeValue(args, i, inv.output, inv.hasOutput);
    } else if (isExtract && arg == "--all") {
      if (inv.all) usageFault("option '--all' given twice");
      inv.all = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not get here: its size is 1, so it is taken as the file.
      usageFault("unknown option '" + arg + "' for " + command);
    } else if (hasFile) {
      usageFault("unexpected argument '" + arg + "'");
    } else {
      inv.file = arg;
      hasFile = true;
    }
  }
  if (!hasFile) usageFault(command + " needs an msalign FILE");
  if (inv.command == Command::Extract) checkExtract(inv);
  return inv;
}

}  // namespace msalign
