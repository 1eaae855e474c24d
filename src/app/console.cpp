/*
 * Reads text commands line by line and drives a ui::DrivenWindow with them, so the program can run
 * without a display. Each line is checked as UTF-8, and its first word is looked up in the command
 * table. The entry's ArgumentShape cuts the rest of the line into arguments. RunCommand then
 * checks a leading control name before the command's function runs. Queries write exactly one
 * line; actions write nothing unless they fail. A failure writes an "error:" line and makes the
 * session's status 1. RunConsoleSession sets the clock, starts the program over the window and
 * runs the console until quit or the end of input.
 */
#include "app/console.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/codepage.h"
#include "ui/memory_window.h"

namespace app {
namespace {

// Dereferences the lookup without a check. Every command that calls this takes NAME first, and
// RunCommand refuses unknown names before such a command runs.
ui::ControlKind KindOf(const std::string& name) { return ui::FindControl(name)->kind; }

using base::Error;
using base::Ok;
using base::Status;

// A wait longer than a day is a typo; with the one-second timers running it
// would also tick for hours of real time.
constexpr long long kMaxWaitMs = 24LL * 60 * 60 * 1000;

// What a command runs with.
struct Call {
  ui::DrivenWindow& window;
  std::ostream& out;
  // Shared with the Console, so the quit command ends Run after the current line.
  bool& quit;
  // Arguments as cut by the command's shape. For NAME commands args[0] is the control, so the
  // command's own parameters start at args[1].
  const Args& args;
  std::string name;  // the control a command on a control names first
};

using Run = Status (*)(Call&);

struct Command {
  std::string_view word;
  // Its parameter names cut the line, and a leading "NAME" tells RunCommand to check a control
  // name.
  ArgumentShape shape;
  Run run;
};

// Queries answer with exactly one line.
Status Answer(const Call& call, std::string_view text) {
  // Escaped and flushed per answer, so a process reading the output line by line gets each answer
  // before it sends the next command.
  call.out << EscapeText(text) << '\n' << std::flush;
  return Ok{};
}

Status AnswerNumber(const Call& call, int number) { return Answer(call, std::to_string(number)); }

Status AnswerFlag(const Call& call, bool value) { return Answer(call, value ? "1" : "0"); }

// Puts no separator before the first part or after the last; an empty list gives an empty line.
std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += separator;
    joined += parts[i];
  }
  return joined;
}

// Always yields at least one part. For example, "" gives one empty part, and "a\t\tb" gives "a",
// "" and "b". Insert relies on this count to check a row's width.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// Queries.

Status Text(Call& c) { return Answer(c, c.window.Text(c.name)); }

Status Checked(Call& c) { return AnswerFlag(c, c.window.Checked(c.name)); }

Status Index(Call& c) { return AnswerNumber(c, c.window.CurrentIndex(c.name)); }

Status Items(Call& c) {
  // Charts answer from the control's declared column table rather than from the window's contents.
  if (KindOf(c.name) == ui::ControlKind::TrendChart ||
      KindOf(c.name) == ui::ControlKind::LineChart) {
    // A chart shows its column captions where a combo box shows items.
    std::vector<std::string> captions;
    for (const ui::Column& column : ui::FindControl(c.name)->columns) {
      captions.push_back(column.caption);
    }
    return Answer(c, Join(captions, '\t'));
  }
  std::vector<std::string> items;
  for (int i = 0, count = c.window.ItemCount(c.name); i < count; ++i) {
    items.push_back(c.window.ItemText(c.name, i));
  }
  return Answer(c, Join(items, '\t'));
}

Status Count(Call& c) {
  // Only combo boxes, list views and the two charts have a count. Every other kind falls out of
  // the switch to the error below.
  switch (KindOf(c.name)) {
    case ui::ControlKind::ComboBox:
      return AnswerNumber(c, c.window.ItemCount(c.name));
    case ui::ControlKind::ListView:
    case ui::ControlKind::TrendChart:
    case ui::ControlKind::LineChart:
      return AnswerNumber(c, c.window.RowCount(c.name));
    case ui::ControlKind::Window:
    case ui::ControlKind::Label:
    case ui::ControlKind::TransparentLabel:
    case ui::ControlKind::EditBox:
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioBox:
    case ui::ControlKind::Button:
    case ui::ControlKind::ImageButton:
    case ui::ControlKind::PictureBox:
    case ui::ControlKind::HtmlViewer:
    case ui::ControlKind::Timer:
    case ui::ControlKind::GroupBox:
    case ui::ControlKind::Panel:
    case ui::ControlKind::TabControl:
    case ui::ControlKind::ProgressBar:
      break;
  }
  return Error{c.name + " is neither a combo box nor a list view"};
}

Status Cell(Call& c) {
  // IntArgument turns a non-number into an error that names ROW or COL, so a bad argument never
  // reaches the window.
  auto row = IntArgument("ROW", c.args[1]);
  if (!row) return row.error();
  auto column = IntArgument("COL", c.args[2]);
  if (!column) return column.error();
  return Answer(c, c.window.Cell(c.name, row.value(), column.value()));
}

Status RowChecked(Call& c) {
  auto row = IntArgument("ROW", c.args[1]);
  if (!row) return row.error();
  return AnswerFlag(c, c.window.RowChecked(c.name, row.value()));
}

Status CurrentRow(Call& c) { return AnswerNumber(c, c.window.CurrentRow(c.name)); }

Status Enabled(Call& c) { return AnswerFlag(c, c.window.Enabled(c.name)); }

Status Selected(Call& c) { return AnswerFlag(c, c.window.Selected(c.name)); }

Status Page(Call& c) { return AnswerNumber(c, c.window.CurrentPage(c.name)); }

Status Interval(Call& c) { return AnswerNumber(c, c.window.Interval(c.name)); }

Status Address(Call& c) { return Answer(c, c.window.Address(c.name)); }

Status Picture(Call& c) {
  // The placeholder picture answers "placeholder"; any other picture answers its digit, for
  // example "digit:7".
  ui::Picture picture = c.window.PictureOf(c.name);
  return Answer(c, picture.digit == ui::Picture::kPlaceholder
                       ? std::string("placeholder")
                       : "digit:" + std::to_string(picture.digit));
}

// When there is no clipboard text, the answer is an empty line, the same as for empty text.
Status Clipboard(Call& c) { return Answer(c, c.window.ClipboardText().value_or("")); }

Status LastMessage(Call& c) {
  const auto& messages = c.window.Messages();
  // Only the newest message is reported, as its caption and text separated by a tab. With no
  // messages the answer is an empty line.
  if (messages.empty()) return Answer(c, "");
  return Answer(c, messages.back().caption + '\t' + messages.back().text);
}

Status Now(Call& c) { return Answer(c, FormatClock(c.window.Now())); }

// Actions.

Status Set(Call& c) {
  // The text is unescaped before use. A text that UnescapeText refuses fails the command and
  // leaves the box unchanged.
  auto text = UnescapeText(c.args[1]);
  if (!text) return text.error();
  c.window.SetText(c.name, text.value());
  return Ok{};
}

Status Type(Call& c) {
  auto text = UnescapeText(c.args[1]);
  if (!text) return text.error();
  c.window.Type(c.name, text.value());  // refused characters are the box's rule
  return Ok{};
}

Status Check(Call& c) {
  // Only the exact texts 0 and 1 are accepted, so "true" or "01" is refused.
  if (c.args[1] != "0" && c.args[1] != "1") {
    return Error{"check wants 0 or 1, not " + std::string(c.args[1])};
  }
  c.window.SetChecked(c.name, c.args[1] == "1");
  return Ok{};
}

Status Select(Call& c) {
  auto index = IntArgument("INDEX", c.args[1]);
  if (!index) return index.error();
  // Choose is used rather than a bare index change, so selecting an item behaves as a user's
  // choice would.
  c.window.Choose(c.name, index.value());
  return Ok{};
}

Status AddItem(Call& c) {
  auto text = UnescapeText(c.args[1]);
  if (!text) return text.error();
  c.window.AddItem(c.name, text.value());
  return Ok{};
}

Status ClearItems(Call& c) {
  c.window.ClearItems(c.name);
  return Ok{};
}

Status Insert(Call& c) {
  auto position = IntArgument("POS", c.args[1]);
  if (!position) return position.error();
  auto text = UnescapeText(c.args[2]);
  if (!text) return text.error();
  // Checked after the text is unescaped but before any row is inserted, so a wrong control kind
  // leaves the control unchanged.
  if (KindOf(c.name) != ui::ControlKind::ListView &&
      KindOf(c.name) != ui::ControlKind::TrendChart &&
      KindOf(c.name) != ui::ControlKind::LineChart) {
    return Error{c.name + " is not a list view"};
  }
  auto cells = Split(text.value(), '\t');
  // Check the width first, so a bad row is refused whole.
  const auto* entry = ui::FindControl(c.name);
  // Fewer cells than columns are allowed, and the remaining cells stay as InsertRow made them.
  // More cells than columns refuse the row.
  if (entry && cells.size() > entry->columns.size()) {
    return Error{c.name + " has " + std::to_string(entry->columns.size()) + " columns, not " +
                 std::to_string(cells.size())};
  }
  // The index InsertRow returns is used for the cells, rather than POS itself.
  int row = c.window.InsertRow(c.name, position.value());
  for (std::size_t column = 0; column < cells.size(); ++column) {
    c.window.SetCell(c.name, row, static_cast<int>(column), cells[column]);
  }
  return Ok{};
}

Status DeleteRows(Call& c) {
  c.window.DeleteAllRows(c.name);
  return Ok{};
}

Status SetRow(Call& c) {
  auto row = IntArgument("ROW", c.args[1]);
  if (!row) return row.error();
  c.window.SetCurrentRow(c.name, row.value());
  return Ok{};
}

Status CheckRow(Call& c) {
  auto row = IntArgument("ROW", c.args[1]);
  if (!row) return row.error();
  if (c.args[2] != "0" && c.args[2] != "1") {
    return Error{"checkrow wants 0 or 1, not " + std::string(c.args[2])};
  }
  c.window.CheckRow(c.name, row.value(), c.args[2] == "1");
  return Ok{};
}

Status Click(Call& c) {
  c.window.Click(c.name);
  return Ok{};
}

Status Event(Call& c) {
  // EVENT arrives as one argument, so an event's own parameter is split off at the first space.
  // For example, "progress 40" gives the event "progress" and the argument "40".
  std::string_view event = c.args[1];
  std::string_view argument;
  if (auto space = event.find(' '); space != std::string_view::npos) {
    argument = event.substr(space + 1);
    event = event.substr(0, space);
  }
  if (event == "progress") {
    auto percent = IntArgument("N", argument);
    if (!percent) return percent.error();
    c.window.Fire(c.name, ui::Event::Progress, percent.value());
    return Ok{};
  }
  if (event == "header") {
    auto column = IntArgument("COL", argument);
    if (!column) return column.error();
    c.window.Fire(c.name, ui::Event::HeaderClick, column.value());
    return Ok{};
  }
  ui::Event kind;
  if (event == "rowclick") {
    kind = ui::Event::RowClick;
  } else if (event == "activate") {
    kind = ui::Event::RowActivate;
  } else {
    return Error{"unknown event: " + std::string(event) +
                 " (progress N, header COL, rowclick, activate)"};
  }
  // The lengths differ only if a space was found. So "rowclick 3" was cut to "rowclick" and is
  // refused here.
  if (event.size() != c.args[1].size()) return Error{std::string(event) + " takes no argument"};
  c.window.Fire(c.name, kind);
  return Ok{};
}

Status Tick(Call& c) {
  // Refused unless the control is a timer, so a tick never reaches another kind of control.
  if (KindOf(c.name) != ui::ControlKind::Timer) return Error{c.name + " is not a timer"};
  c.window.Tick(c.name);
  return Ok{};
}

Status SetPage(Call& c) {
  auto page = IntArgument("INDEX", c.args[1]);
  if (!page) return page.error();
  c.window.SetCurrentPage(c.name, page.value());
  return Ok{};
}

Status SetClipboard(Call& c) {
  // setclipboard has no NAME parameter, so its text is args[0].
  auto text = UnescapeText(c.args[0]);
  if (!text) return text.error();
  c.window.SetClipboardText(text.value());
  return Ok{};
}

Status Clock(Call& c) {
  auto time = ParseClock(c.args[0]);
  if (!time) return Error{"not a time YYYY-MM-DDTHH:MM:SS: " + std::string(c.args[0])};
  c.window.SetClock(*time);
  return Ok{};
}

Status Wait(Call& c) {
  auto ms = NumberArgument("MS", c.args[0]);
  if (!ms) return ms.error();
  // Zero is allowed, and kMaxWaitMs is 86400000. For example, 90000000 ms, which is 25 hours, is
  // refused.
  if (ms.value() < 0 || ms.value() > kMaxWaitMs) {
    return Error{"MS must be 0 to " + std::to_string(kMaxWaitMs)};
  }
  // Moves the window's clock forward by MS instead of sleeping for that long.
  c.window.AdvanceClock(std::chrono::milliseconds(ms.value()));
  return Ok{};
}

Status Grab(Call& c) {
  auto file = UnescapeText(c.args[0]);
  if (!file) return file.error();
  // The window's own status becomes the command's status, so a failed grab reads as an error line.
  return c.window.Grab(file.value());
}

Status Quit(Call& c) {
  // Only sets the shared flag; Execute and Run read it after the command returns.
  c.quit = true;
  return Ok{};
}

constexpr bool kTextMayBeOmitted = true;

// A command whose first parameter is NAME works on a control: the name is
// checked before the command runs, so a typo reads as such rather than as the
// window's error.
const std::vector<Command>& Commands() {
  // Built once, on first use. FindCommand takes the first entry that matches, so a repeated word
  // would never be reached.
  static const std::vector<Command> commands{
      // Queries.
      {"text", {{"NAME"}}, Text},
      {"checked", {{"NAME"}}, Checked},
      {"index", {{"NAME"}}, Index},
      {"items", {{"NAME"}}, Items},
      {"count", {{"NAME"}}, Count},
      {"cell", {{"NAME", "ROW", "COL"}}, Cell},
      {"rowchecked", {{"NAME", "ROW"}}, RowChecked},
      {"currentrow", {{"NAME"}}, CurrentRow},
      {"enabled", {{"NAME"}}, Enabled},
      {"selected", {{"NAME"}}, Selected},
      {"page", {{"NAME"}}, Page},
      {"interval", {{"NAME"}}, Interval},
      {"address", {{"NAME"}}, Address},
      {"picture", {{"NAME"}}, Picture},
      {"clipboard", {}, Clipboard},
      {"lastmessage", {}, LastMessage},
      {"now", {}, Now},
      // Actions.
      {"set", {{"NAME", "TEXT"}, kTextMayBeOmitted}, Set},
      {"type", {{"NAME", "TEXT"}, kTextMayBeOmitted}, Type},
      {"check", {{"NAME", "0|1"}}, Check},
      {"select", {{"NAME", "INDEX"}}, Select},
      {"additem", {{"NAME", "TEXT"}, kTextMayBeOmitted}, AddItem},
      {"clearitems", {{"NAME"}}, ClearItems},
      {"insert", {{"NAME", "POS", "CELLS"}, kTextMayBeOmitted}, Insert},
      {"deleterows", {{"NAME"}}, DeleteRows},
      {"setrow", {{"NAME", "ROW"}}, SetRow},
      {"checkrow", {{"NAME", "ROW", "0|1"}}, CheckRow},
      {"click", {{"NAME"}}, Click},
      {"event", {{"NAME", "EVENT"}}, Event},
      {"tick", {{"NAME"}}, Tick},
      {"setpage", {{"NAME", "INDEX"}}, SetPage},
      {"setclipboard", {{"TEXT"}, kTextMayBeOmitted}, SetClipboard},
      {"clock", {{"YYYY-MM-DDTHH:MM:SS"}}, Clock},
      {"wait", {{"MS"}}, Wait},
      {"grab", {{"FILE"}}, Grab},
      {"quit", {}, Quit},
  };
  return commands;
}

// Scans the table in order and returns nullptr for a word it does not hold.
const Command* FindCommand(std::string_view word) {
  const auto& commands = Commands();
  auto found = std::find_if(commands.begin(), commands.end(),
                            [word](const Command& command) { return command.word == word; });
  return found == commands.end() ? nullptr : &*found;
}

Status RunCommand(const Command& command, Call& call) {
  // Only shapes whose first parameter is NAME take a control name. The name is copied into
  // call.name so commands need not read args[0] again.
  if (!command.shape.params.empty() && command.shape.params.front() == "NAME") {
    call.name = std::string(call.args.front());
    if (ui::FindControl(call.name) == nullptr) return Error{"unknown control: " + call.name};
  }
  return command.run(call);
}

}  // namespace

// Keeps references only, so the window and the stream must outlive the console.
Console::Console(ui::DrivenWindow& window, std::ostream& out) : window_(window), out_(out) {}

// Returns the cut arguments, or an error for a line that is not UTF-8 or starts with an unknown
// word. Anything CutLine refuses is returned as its error.
base::Result<ParsedLine> Console::Parse(std::string_view line) const {
  if (!base::IsValidUtf8(line)) return Error{"the line is not UTF-8"};
  std::string_view word = CommandWord(line);
  const Command* command = FindCommand(word);
  if (command == nullptr) return Error{"unknown command: " + std::string(word)};
  return CutLine(line, command->shape);
}

bool Console::Execute(std::string_view line) {
  // A trailing carriage return is dropped, so input with CRLF line ends works. A line that is then
  // empty is skipped and counts as no failure.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return !quit_;

  auto run = [&]() -> Status {
    auto parsed = Parse(line);
    if (!parsed) return parsed.error();
    Call call{window_, out_, quit_, parsed.value().args, {}};
    try {
      // The command is looked up again by the word that Parse returned.
      return RunCommand(*FindCommand(parsed.value().word), call);
    } catch (const std::exception& e) {
      // The window refuses what does not fit the control (wrong kind, row or
      // column out of range); a handler's failure lands here as well.
      return Error{e.what()};
    }
  };

  // failed_ is never cleared, so one failed line makes Run return 1 even when later lines succeed.
  if (auto status = run(); !status) {
    failed_ = true;
    out_ << "error: " << EscapeText(status.error().message) << '\n' << std::flush;
  }
  // Returns false once quit has run, so a caller that feeds lines itself knows to stop.
  return !quit_;
}

int Console::Run(std::istream& in, const std::function<void()>& afterCommand) {
  std::string line;
  // quit_ is checked before reading, so no line after quit is taken from the stream.
  while (!quit_ && std::getline(in, line)) {
    Execute(line);
    // Runs after every line, whether it failed or not.
    if (afterCommand) afterCommand();
  }
  return failed_ ? 1 : 0;
}

int RunConsoleSession(const Options& options, ui::DrivenWindow& window, std::istream& in,
                      std::ostream& out, const std::function<void()>& afterCommand) {
  // Set before the program starts, so the start-up sequence already sees the chosen time.
  if (options.clock) window.SetClock(*options.clock);
  Program program(options.dataDir);
  Console console(window, out);
  // The start-up sequence runs unless --no-start was given. The program is started before any
  // command is read.
  program.Start(window, !options.noStart);
  return console.Run(in, afterCommand);
}

int RunConsoleSession(const Options& options, std::istream& in, std::ostream& out) {
  // The window outlives the program state that refers to it.
  ui::MemoryWindow window;
  // No afterCommand is passed, so nothing runs between lines.
  return RunConsoleSession(options, window, in, out, {});
}

}  // namespace app
