/*
 * Sends one text to chat groups. The text is split into parts by each platform's limit, and each
 * part is posted with retries allowed by DecideRetry. There are pauses between parts and between
 * groups, and the Waiter's close ends the work at the next check. SendToGroups skips groups that
 * are not sendable and, given a draw mark, groups already recorded for that issue. It reports a
 * status for each row and records a group on its first delivered part. OutcomeText turns a group's
 * outcome into that row's status text.
 */
#include "push/group_send.h"

#include <ctime>
#include <optional>

#include "base/text.h"
#include "push/http_post.h"
#include "push/message.h"
#include "push/sent_record.h"
#include "push/split_text.h"
#include "push/verdict.h"

namespace push {
namespace {

TimeOfDay LocalTimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the local copy rather than shared static storage.
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

// One part, tried once more when the rules allow; why it failed, or nothing
// when it arrived.
std::optional<std::string> SendPiece(const Group& group, std::string_view part, Waiter& waiter,
                                     const SendOptions& options) {
  // Attempts count from 1 for DecideRetry; the loop ends only through a return.
  for (int attempts = 1;; ++attempts) {
    // Signed messages carry the time of their own attempt.
    const Message message = BuildMessage(group, part, std::chrono::system_clock::now());
    const Verdict verdict =
        JudgeAnswer(group, PostJson(message.url, message.body, waiter, options.timeout));
    if (verdict.kind == Verdict::Kind::kDelivered) return std::nullopt;
    const RetryDecision decision = DecideRetry(verdict, attempts);
    // Closing is checked both before and after the pause, so a close during the wait ends without
    // another post.
    if (!decision.retry || waiter.Closing()) return verdict.reason;
    waiter.Pause(decision.wait);
    if (waiter.Closing()) return verdict.reason;
  }
}

}  // namespace

GroupOutcome SendToGroup(const Group& group, std::string_view text, Waiter& waiter,
                         const SendOptions& options, const std::function<void()>& onFirstDelivery) {
  const std::vector<std::string> parts = SplitText(text, LimitOf(group.platform));
  GroupOutcome outcome;
  outcome.parts = parts.size();
  for (const std::string& part : parts) {
    // A failure breaks the loop, so a delivered part means this is not the first part and the
    // pause falls only between parts.
    if (outcome.delivered > 0) waiter.Pause(options.partPause);
    if (waiter.Closing()) {
      outcome.failure = ClosedText();
      break;
    }
    if (std::optional<std::string> failure = SendPiece(group, part, waiter, options)) {
      // A close cuts the request short: its time-out is none of the platform's.
      if (waiter.Closing()) *failure = ClosedText();
      // An empty reason is replaced by a general failure text.
      outcome.failure = failure->empty() ? "发送未成功" : std::move(*failure);
      break;
    }
    // The callback runs once, on the first delivered part, so a group whose later parts fail is
    // still recorded as sent.
    if (++outcome.delivered == 1 && onFirstDelivery) onFirstDelivery();
  }
  return outcome;
}

std::string OutcomeText(const GroupOutcome& outcome, const Group& group, TimeOfDay at) {
  // A text that splits into no parts has nothing to send.
  if (outcome.parts == 0) return NothingToSendText();
  if (outcome.failure.empty()) return SentText(at);
  std::string reason = outcome.failure;
  // A failure of a text sent in several parts names the part that failed: 2 parts delivered of 4
  // gives "第 3/4 段".
  if (outcome.parts > 1) {
    reason += "（第 " + std::to_string(outcome.delivered + 1) + "/" +
              std::to_string(outcome.parts) + " 段）";
  }
  return FailedText(reason, group);
}

base::Status SendToGroups(const std::vector<Group>& groups, std::string_view text,
                          const std::optional<DrawMark>& draw, Waiter& waiter,
                          const SendOptions& options, const StatusSink& status) {
  // A blank text marks each sendable row as having nothing to send, reads no record and returns
  // Ok.
  if (base::Trim(text).empty()) {
    for (size_t row = 0; row < groups.size(); ++row) {
      if (IsSendable(groups[row])) status(row, NothingToSendText());
    }
    return base::Ok{};
  }
  SentRecord record;
  if (draw) {
    base::Result<SentRecord> read = ReadSentRecord(draw->record);
    // If the record cannot be read, every sendable row is marked failed and the error is returned
    // before anything is sent.
    if (!read) {
      for (size_t row = 0; row < groups.size(); ++row) {
        if (IsSendable(groups[row])) status(row, FailedText(read.error().message, groups[row]));
      }
      return read.error();
    }
    record = std::move(read.value());
  }

  base::Status result = base::Ok{};
  bool first = true;
  for (size_t row = 0; row < groups.size(); ++row) {
    const Group& group = groups[row];
    if (!IsSendable(group)) continue;
    if (draw) {
      const auto sent = record.find(draw->RecordName(group.name));
      // A group already recorded with this issue under its record name is skipped without a pause,
      // because first changes only for groups that are sent.
      if (sent != record.end() && sent->second == draw->issue) continue;
    }
    if (!first) waiter.Pause(options.groupPause);
    first = false;
    // Closed: the groups still to come get nothing and are not recorded.
    if (waiter.Closing()) break;
    status(row, SendingText());
    auto remember = [&] {
      if (!draw) return;
      base::Status written = RecordSent(draw->record, draw->RecordName(group.name), draw->issue);
      // A failed record write is kept as the result, but sending goes on; a later failure replaces
      // an earlier one.
      if (!written) result = written;
    };
    const GroupOutcome outcome = SendToGroup(group, text, waiter, options, remember);
    // The options' clock is used when it is set, else the local time of day.
    status(row, OutcomeText(outcome, group, options.clock ? options.clock() : LocalTimeOfDay()));
  }
  return result;
}

}  // namespace push
