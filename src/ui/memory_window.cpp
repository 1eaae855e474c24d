/*
 * Keeps the main form's controls as plain state, one Control per MainForm() entry keyed by name,
 * and drives them the way a user would. Each accessor reaches its control through Find or FindFor,
 * which reject unknown names and operations the control's kind lacks. The input methods (Click,
 * Type, Choose, CheckRow) respect the enabled flag and then call the bound handler through
 * RunHandler. The clock is clockBase_ plus steady time elapsed since clockAnchor_. RunDueTimers
 * moves that clock from one timer due time to the next and ticks each timer, and WaitUntil sleeps
 * on a condition variable until Wake, the next due time or its deadline.
 */
#include "ui/memory_window.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace ui {
namespace {

using std::chrono::milliseconds;

// Shifts epoch milliseconds by the zone's offset east of UTC (tm_gmtoff, in seconds), so the value
// counts local wall-clock time. With an offset of 3600, 12:00 UTC becomes 13:00. localtime_r is
// the POSIX reentrant call.
LocalTime RealLocalTime() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  auto sinceEpoch = std::chrono::duration_cast<milliseconds>(now.time_since_epoch()) +
                    std::chrono::seconds(local.tm_gmtoff);
  return LocalTime(sinceEpoch);
}

}  // namespace

// Each control starts from its definition's initial state. entry keeps the address of the
// definition being iterated, so that definition must stay alive as long as the window does.
MemoryWindow::MemoryWindow()
    : clockBase_(RealLocalTime()), clockAnchor_(std::chrono::steady_clock::now()) {
  for (const ControlDefinition& entry : MainForm()) {
    Control control;
    control.entry = &entry;
    control.text = entry.text;
    control.checked = entry.checked;
    control.items = entry.items;
    control.currentIndex = entry.selectedItem;
    control.selected = entry.initiallySelected;
    // The group is worked out once here. CheckRadio compares these strings, so radio boxes with
    // equal groups, empty ones included, act as one group.
    if (entry.kind == ControlKind::RadioBox) control.group = RadioGroup(entry);
    if (entry.kind == ControlKind::Timer) timerNames_.push_back(entry.name);
    // emplace does not replace an existing key, so if a name appears twice the first definition
    // keeps it.
    controls_.emplace(entry.name, std::move(control));
  }
}

MemoryWindow::~MemoryWindow() = default;

// An unknown name goes to ThrowNoControl and never reaches the dereference.
MemoryWindow::Control& MemoryWindow::Find(const std::string& name) {
  auto found = controls_.find(name);
  if (found == controls_.end()) ThrowNoControl(name);
  return found->second;
}

const MemoryWindow::Control& MemoryWindow::Find(const std::string& name) const {
  auto found = controls_.find(name);
  if (found == controls_.end()) ThrowNoControl(name);
  return found->second;
}

// The non-const overload reuses the const lookup. Casting away const is sound here because *this
// is itself non-const.
MemoryWindow::Control& MemoryWindow::FindFor(const std::string& name, Operation operation) {
  return const_cast<Control&>(std::as_const(*this).FindFor(name, operation));
}

const MemoryWindow::Control& MemoryWindow::FindFor(const std::string& name,
                                                   Operation operation) const {
  const Control& control = Find(name);
  RequireOperation(*control.entry, operation);
  return control;
}

bool MemoryWindow::HasControl(const std::string& name) const { return controls_.contains(name); }

ControlKind MemoryWindow::KindOf(const std::string& name) const { return Find(name).entry->kind; }

bool MemoryWindow::Visible() const { return visible_; }

MemoryWindow::Control::Row* MemoryWindow::RowAt(Control& control, int row) {
  return const_cast<Control::Row*>(RowAt(std::as_const(control), row));
}

const MemoryWindow::Control::Row* MemoryWindow::RowAt(const Control& control, int row) const {
  // A negative or past-the-end row gives nullptr, which callers treat as nothing to do or as a
  // default value.
  if (row < 0 || row >= static_cast<int>(control.rows.size())) return nullptr;
  return &control.rows[static_cast<std::size_t>(row)];
}

// Unchecks every radio box in the group, this one included, and then checks this one, so the group
// ends with exactly one checked.
void MemoryWindow::CheckRadio(Control& radio) {
  for (auto& [name, other] : controls_) {
    if (other.entry->kind == ControlKind::RadioBox && other.group == radio.group) {
      other.checked = false;
    }
  }
  radio.checked = true;
}

void MemoryWindow::RunHandler(const std::string& name, Event event, int arg) {
  Control& control = Find(name);
  auto found = control.handlers.find(event);
  // A missing or empty handler is skipped without error.
  if (found == control.handlers.end() || !found->second) return;
  // A copy, so that a handler may rebind itself while it runs.
  Handler handler = found->second;
  handler(arg);
}

void MemoryWindow::Click(const std::string& name) {
  Control& control = Find(name);
  // A disabled control ignores the click completely, and its handler does not run.
  if (!control.enabled) return;
  switch (control.entry->kind) {
    case ControlKind::ImageButton:
      if (control.entry->toggle) control.selected = !control.selected;
      break;
    case ControlKind::CheckBox:
      control.checked = !control.checked;
      break;
    case ControlKind::RadioBox:
      CheckRadio(control);
      break;
    case ControlKind::Window:
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
    case ControlKind::EditBox:
    case ControlKind::ComboBox:
    case ControlKind::Button:
    case ControlKind::ListView:
    case ControlKind::PictureBox:
    case ControlKind::HtmlViewer:
    case ControlKind::Timer:
    case ControlKind::GroupBox:
    case ControlKind::Panel:
    case ControlKind::TabControl:
    case ControlKind::ProgressBar:
    case ControlKind::TrendChart:
    case ControlKind::LineChart:
      break;  // a click changes nothing of theirs; the handler runs all the same
  }
  RunHandler(name, Event::Click, 0);
}

bool MemoryWindow::Type(const std::string& name, const std::string& text) {
  Control& control = FindFor(name, Operation::Edit);
  // A disabled box accepts nothing, so the call reports that all text was taken only when there
  // was none to take.
  if (!control.enabled) return text.empty();
  // The text is moved into TypeInto, which applies the entry's input rules, and must be assigned
  // back. allTaken is false when the rules refused some of the input.
  Typed typed = TypeInto(*control.entry, std::move(control.text), text);
  control.text = std::move(typed.text);
  return typed.allTaken;
}

void MemoryWindow::Choose(const std::string& name, int index) {
  // The index is stored even when the control is disabled. An out-of-range index becomes -1, and
  // the handler gets that -1: Choose(name, 7) on three items fires ItemChosen with -1.
  SetCurrentIndex(name, index);
  if (Find(name).enabled) RunHandler(name, Event::ItemChosen, CurrentIndex(name));
}

void MemoryWindow::CheckRow(const std::string& name, int row, bool checked) {
  Control& control = Find(name);
  // The rule is checked before the row, so a kind without row checkboxes throws even for a row
  // that does not exist.
  RequireRowCheckBoxes(*control.entry);
  Control::Row* target = RowAt(control, row);
  if (!control.enabled || target == nullptr) return;
  target->checked = checked;
  RunHandler(name, Event::RowCheck, row);
}

void MemoryWindow::Fire(const std::string& name, Event event, int arg) {
  // Unlike the input methods, Fire ignores the enabled flag.
  RunHandler(name, event, arg);
}

void MemoryWindow::Tick(const std::string& timer) {
  Control& control = FindFor(timer, Operation::Time);
  // While ticking is set, RunDueTimers and WaitUntil skip this timer, so a pause inside its own
  // handler cannot tick it again. The earlier value is restored on every exit, so in a nested Tick
  // the outer call's flag stays true.
  bool wasTicking = std::exchange(control.ticking, true);
  try {
    RunHandler(timer, Event::Tick, 0);
  } catch (...) {
    control.ticking = wasTicking;
    throw;
  }
  control.ticking = wasTicking;
}

void MemoryWindow::Close() {
  // closing_ ends the RunDueTimers loop and stops AdvanceClock's final move of the clock.
  closing_ = true;
  visible_ = false;
}

bool MemoryWindow::Closing() const { return closing_; }

void MemoryWindow::SetClock(LocalTime now) {
  clockBase_ = now;
  // Re-anchoring makes Now() equal `now` at this instant. Timer due times are left as they are, so
  // setting the clock far ahead makes every running timer due.
  clockAnchor_ = std::chrono::steady_clock::now();
}

void MemoryWindow::MoveClockTo(LocalTime time) {
  // The clock only ever moves forward here. If real time has already passed `time`, nothing
  // changes.
  if (time > Now()) SetClock(time);
}

LocalTime MemoryWindow::Now() const {
  auto elapsed = std::chrono::steady_clock::now() - clockAnchor_;
  // With a base of 10:00:00.000 and 1.5 s of steady time elapsed, this gives 10:00:01.500,
  // truncated to whole milliseconds.
  return clockBase_ + std::chrono::duration_cast<milliseconds>(elapsed);
}

void MemoryWindow::RunDueTimers(LocalTime until) {
  // Every pass scans the timers again, because a handler may change intervals, start timers or
  // close the window.
  while (!closing_) {
    Control* next = nullptr;
    const std::string* nextName = nullptr;
    for (const std::string& name : timerNames_) {
      Control& timer = controls_.at(name);
      // An interval of 0 means the timer is stopped.
      if (timer.interval <= 0 || timer.ticking || timer.due > until) continue;
      // Because the test is a strict <, the earlier timer in form order wins a tie.
      if (next == nullptr || timer.due < next->due) {
        next = &timer;
        nextName = &name;
      }
    }
    if (next == nullptr) return;
    // The clock reaches the due time before the tick, so the handler sees Now() no earlier than
    // its due time.
    MoveClockTo(next->due);
    // Ticks missed while the clock was held up (a tick that paused) are
    // merged into one, as the platform does.
    LocalTime now = Now();
    // The reschedule happens before the tick, so a handler that calls SetInterval overrides it.
    // Example: with interval 100 and due 1000, the next due is 1100. If now is 1350, 1100 is not
    // later, so due becomes 1450 and one tick stands for 1100, 1200 and 1300.
    next->due += milliseconds(next->interval);
    if (next->due <= now) next->due = now + milliseconds(next->interval);
    Tick(*nextName);
  }
}

void MemoryWindow::AdvanceClock(milliseconds duration) {
  // A negative duration counts as zero. Timers due up to the target tick first, and only then does
  // the clock land on the target.
  LocalTime target = Now() + std::max(duration, milliseconds(0));
  RunDueTimers(target);
  if (!closing_) MoveClockTo(target);
}

// Only timers already due at the current clock tick; the clock is not moved ahead.
void MemoryWindow::ProcessEvents() { RunDueTimers(Now()); }

void MemoryWindow::Pause(milliseconds duration) { AdvanceClock(duration); }

bool MemoryWindow::WaitUntil(const std::function<bool()>& done, milliseconds limit) {
  // The limit is measured in real steady time, not on the window's own clock.
  auto deadline = std::chrono::steady_clock::now() + std::max(limit, milliseconds(0));
  for (;;) {
    ProcessEvents();
    if (done()) return true;
    auto now = std::chrono::steady_clock::now();
    // Returns false on timeout, or when the window closed before done() held.
    if (now >= deadline || closing_) return false;
    auto wakeAt = deadline;
    LocalTime clock = Now();
    for (const std::string& name : timerNames_) {
      const Control& timer = controls_.at(name);
      if (timer.interval <= 0 || timer.ticking) continue;
      // A due time in the past gives zero, so an overdue timer wakes the wait at once. The
      // difference on the window clock is applied to steady time.
      wakeAt = std::min(wakeAt, now + std::max(timer.due - clock, milliseconds(0)));
    }
    std::unique_lock lock(wakeMutex_);
    // Because of the predicate, a Wake that came before this wait still ends it and spurious
    // wakeups are ignored. Resetting woken_ lets the next pass block again.
    wakeCondition_.wait_until(lock, wakeAt, [this] { return woken_; });
    woken_ = false;
  }
}

void MemoryWindow::Wake() {
  {
    std::lock_guard lock(wakeMutex_);
    // The flag is set under the mutex, so the waiter cannot test it and start sleeping in between
    // and miss the notify.
    woken_ = true;
  }
  wakeCondition_.notify_all();
}

std::string MemoryWindow::Text(const std::string& name) const {
  const Control& control = FindFor(name, Operation::ReadText);
  if (control.entry->kind == ControlKind::ComboBox) {
    // A combo box reports its chosen item, or "" when nothing is chosen.
    return ItemText(name, control.currentIndex);
  }
  // A progress bar's text comes from ProgressText applied to its stored percent.
  if (control.entry->kind == ControlKind::ProgressBar) return ProgressText(control.progress);
  return control.text;
}

void MemoryWindow::SetText(const std::string& name, const std::string& text) {
  // Goes around the input rules and the enabled flag, unlike Type.
  FindFor(name, Operation::WriteText).text = text;
}

void MemoryWindow::AppendText(const std::string& name, const std::string& text) {
  // Needs the Edit operation but applies no TypeInto rules and no enabled check.
  FindFor(name, Operation::Edit).text += text;
}

bool MemoryWindow::Checked(const std::string& name) const {
  return FindFor(name, Operation::Check).checked;
}

void MemoryWindow::SetChecked(const std::string& name, bool checked) {
  Control& control = FindFor(name, Operation::Check);
  if (checked && control.entry->kind == ControlKind::RadioBox) {
    // Checking a radio box unchecks the rest of its group. Unchecking one only clears it, which
    // can leave the group with none checked.
    CheckRadio(control);
  } else {
    control.checked = checked;
  }
}

int MemoryWindow::CurrentIndex(const std::string& name) const {
  return FindFor(name, Operation::Items).currentIndex;
}

void MemoryWindow::SetCurrentIndex(const std::string& name, int index) {
  Control& control = FindFor(name, Operation::Items);
  // An index outside the items selects nothing, as on the platform.
  bool inRange = index >= 0 && index < static_cast<int>(control.items.size());
  control.currentIndex = inRange ? index : -1;
}

void MemoryWindow::ClearItems(const std::string& name) {
  Control& control = FindFor(name, Operation::Items);
  control.items.clear();
  // An emptied list has nothing to select, so the index is reset.
  control.currentIndex = -1;
}

void MemoryWindow::AddItem(const std::string& name, const std::string& text) {
  // Adding an item leaves the current index unchanged.
  FindFor(name, Operation::Items).items.push_back(text);
}

int MemoryWindow::ItemCount(const std::string& name) const {
  return static_cast<int>(FindFor(name, Operation::Items).items.size());
}

std::string MemoryWindow::ItemText(const std::string& name, int index) const {
  const Control& control = FindFor(name, Operation::Items);
  if (index < 0 || index >= static_cast<int>(control.items.size())) return "";
  return control.items[index];
}

bool MemoryWindow::Enabled(const std::string& name) const {
  return FindFor(name, Operation::Enable).enabled;
}

void MemoryWindow::SetEnabled(const std::string& name, bool enabled) {
  FindFor(name, Operation::Enable).enabled = enabled;
}

bool MemoryWindow::Selected(const std::string& name) const {
  return FindFor(name, Operation::Select).selected;
}

void MemoryWindow::SetSelected(const std::string& name, bool selected) {
  FindFor(name, Operation::Select).selected = selected;
}

int MemoryWindow::CurrentPage(const std::string& name) const {
  return FindFor(name, Operation::Pages).page;
}

void MemoryWindow::SetCurrentPage(const std::string& name, int page) {
  Control& control = FindFor(name, Operation::Pages);
  // The page is validated before it is stored, so a rejected page leaves the current one in place.
  RequirePage(*control.entry, page);
  control.page = page;
}

int MemoryWindow::InsertRow(const std::string& name, int position) {
  Control& control = FindFor(name, Operation::Rows);
  int count = static_cast<int>(control.rows.size());
  // An out-of-range position appends: with three rows, -1 or 9 becomes 3. The returned value is
  // the position actually used.
  if (position < 0 || position > count) position = count;
  control.rows.insert(control.rows.begin() + position, Control::Row{});
  // The current row follows its row, as the platform's selection does.
  if (control.currentRow >= position) ++control.currentRow;
  return position;
}

void MemoryWindow::SetCell(const std::string& name, int row, int column, const std::string& text) {
  Control::Row* target = RowAt(FindFor(name, Operation::Rows), row);
  if (target == nullptr || column < 0) return;
  std::vector<std::string>& cells = target->cells;
  // Cells grow to fit. Column 4 on a row with two cells resizes it to five, and the gaps are empty
  // strings.
  if (column >= static_cast<int>(cells.size())) cells.resize(column + 1);
  cells[column] = text;
}

std::string MemoryWindow::Cell(const std::string& name, int row, int column) const {
  const Control::Row* target = RowAt(FindFor(name, Operation::Rows), row);
  if (target == nullptr) return "";
  const std::vector<std::string>& cells = target->cells;
  if (column < 0 || column >= static_cast<int>(cells.size())) return "";
  return cells[column];
}

int MemoryWindow::RowCount(const std::string& name) const {
  return static_cast<int>(FindFor(name, Operation::Rows).rows.size());
}

void MemoryWindow::DeleteAllRows(const std::string& name) {
  Control& control = FindFor(name, Operation::Rows);
  control.rows.clear();
  // Removing all rows also clears the current row.
  control.currentRow = -1;
}

int MemoryWindow::CurrentRow(const std::string& name) const {
  return FindFor(name, Operation::Rows).currentRow;
}

void MemoryWindow::SetCurrentRow(const std::string& name, int row) {
  Control& control = FindFor(name, Operation::Rows);
  bool inRange = row >= 0 && row < static_cast<int>(control.rows.size());
  control.currentRow = inRange ? row : -1;
}

bool MemoryWindow::RowChecked(const std::string& name, int row) const {
  // Uses Find plus the row-checkbox rule instead of FindFor, the same way CheckRow does.
  const Control& control = Find(name);
  RequireRowCheckBoxes(*control.entry);
  const Control::Row* target = RowAt(control, row);
  return target != nullptr && target->checked;
}

void MemoryWindow::SetRowChecked(const std::string& name, int row, bool checked) {
  Control& control = Find(name);
  RequireRowCheckBoxes(*control.entry);
  // Unlike CheckRow, this ignores the enabled flag and runs no handler.
  if (Control::Row* target = RowAt(control, row)) target->checked = checked;
}

int MemoryWindow::RowMark(const std::string& name, int row) const {
  const Control::Row* target = RowAt(FindFor(name, Operation::Marks), row);
  return target == nullptr ? -1 : target->mark;
}

void MemoryWindow::SetRowMark(const std::string& name, int row, int column) {
  if (Control::Row* target = RowAt(FindFor(name, Operation::Marks), row)) {
    // Negative columns other than kGapRowMark fall to -1: -5 is stored as -1, while kGapRowMark is
    // kept. Non-negative columns are stored without a bound check.
    target->mark = column < 0 && column != kGapRowMark ? -1 : column;
  }
}

int MemoryWindow::Progress(const std::string& name) const {
  return FindFor(name, Operation::Progress).progress;
}

void MemoryWindow::SetProgress(const std::string& name, int percent) {
  FindFor(name, Operation::Progress).progress = ClampPercent(percent);
}

Picture MemoryWindow::PictureOf(const std::string& name) const {
  return FindFor(name, Operation::Picture).picture;
}

void MemoryWindow::SetPicture(const std::string& name, Picture picture) {
  Control& control = FindFor(name, Operation::Picture);
  // The picture is checked before it is stored, so a rejected one leaves the old picture in place.
  RequirePicture(name, picture);
  control.picture = picture;
}

std::string MemoryWindow::Address(const std::string& name) const {
  return FindFor(name, Operation::Browse).address;
}

void MemoryWindow::Navigate(const std::string& name, const std::string& address) {
  FindFor(name, Operation::Browse).address = address;
}

void MemoryWindow::ClearBrowserCookies(const std::string& name, const std::string& host) {
  // The lookup is done only to enforce the Browse rule. Requests are recorded in order, and
  // duplicates are kept.
  FindFor(name, Operation::Browse);
  cookieClearings_.push_back({name, host});
}

const std::vector<MemoryWindow::CookieClearing>& MemoryWindow::CookieClearings() const {
  return cookieClearings_;
}

int MemoryWindow::Interval(const std::string& name) const {
  return FindFor(name, Operation::Time).interval;
}

void MemoryWindow::SetInterval(const std::string& name, int milliseconds) {
  Control& control = FindFor(name, Operation::Time);
  // The parameter hides the milliseconds alias, hence the full std::chrono name below. A negative
  // value stops the timer. A positive one restarts the countdown from Now(): with Now at 5000 and
  // interval 250, the timer is due at 5250.
  control.interval = std::max(milliseconds, 0);
  if (control.interval > 0) control.due = Now() + std::chrono::milliseconds(control.interval);
}

void MemoryWindow::SetVisible(bool visible) { visible_ = visible; }

void MemoryWindow::Bind(const std::string& name, Event event, Handler handler) {
  // Replaces any earlier handler for this event. An empty handler unbinds, since RunHandler skips
  // it.
  Find(name).handlers[event] = std::move(handler);
}

void MemoryWindow::MessageBox(const std::string& caption, const std::string& text) {
  // Records the message and returns at once; nothing waits for an answer.
  messages_.push_back({caption, text});
}

const std::vector<MemoryWindow::Message>& MemoryWindow::Messages() const { return messages_; }

std::optional<std::string> MemoryWindow::AskFilePath(const std::string& /*caption*/) {
  // The stored answer is used once. Later calls get nullopt until SetNextFilePath runs again.
  return std::exchange(nextFilePath_, std::nullopt);
}

void MemoryWindow::SetNextFilePath(std::string path) { nextFilePath_ = std::move(path); }

base::Status MemoryWindow::Grab(const std::filesystem::path& /*file*/) {
  return base::Error{"the window in memory has no picture; run the console with --qt"};
}

// Stays nullopt until SetClipboardText is first called.
std::optional<std::string> MemoryWindow::ClipboardText() const { return clipboard_; }

void MemoryWindow::SetClipboardText(const std::string& text) { clipboard_ = text; }

}  // namespace ui
