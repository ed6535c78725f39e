// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/output_pacing.h>

#include <algorithm>
#include <cmath>

namespace quorin {

double OutputPacing::backlog(long now_ms) const {
    if (bytes_per_ms_ <= 0) return 0;
    return std::max(0.0, backlog_bytes_ - double(now_ms - backlog_ms_) * bytes_per_ms_);
}

double OutputPacing::pace(long now_ms) const {
    if (bytes_per_ms_ <= 0 || outstanding_ == 0) return bytes_per_ms_;
    // The oldest answer owed is due once the line has carried what went before it and the
    // round trip has passed; until then it says nothing new, nor once it is given up on (lost).
    const Request& oldest = owed_[0];
    const long waited = now_ms - oldest.asked_ms;
    const double due = oldest.bytes_before / bytes_per_ms_ + double(round_trip_ms_ + PACING_SLACK_MS);
    if (oldest.bytes_before < double(PACING_MEASURED_BYTES) || double(waited) <= due || waited >= patience_ms())
        return bytes_per_ms_;
    return std::min(bytes_per_ms_, oldest.bytes_before / double(waited));
}

bool OutputPacing::may_miss(long ms, long now_ms) const {
    const double at = pace(now_ms);
    return at > 0 && at * double(ms) < PACING_LARGEST_FRAME;
}

bool OutputPacing::reaches_within(std::size_t bytes, long ms, long now_ms) const {
    const double at = pace(now_ms);
    return at <= 0 || backlog(now_ms) + double(bytes) <= at * double(ms);
}

bool OutputPacing::may_send(long now_ms) const {
    return !answer_awaited(now_ms) && backlog(now_ms) <= bytes_per_ms_ * PACING_SLACK_MS;
}

void OutputPacing::sent(std::size_t bytes, bool asked, long now_ms) {
    backlog_bytes_ = backlog(now_ms) + double(bytes);
    backlog_ms_ = now_ms;
    sent_total_ += double(bytes);
    if (!asked) return;
    if (outstanding_ == MOST_OWED) {
        std::copy(owed_.begin() + 1, owed_.end(), owed_.begin());
        --outstanding_;
    }
    owed_[outstanding_++] = {now_ms, backlog_bytes_, sent_total_};
    asked_ms_ = now_ms;
}

void OutputPacing::answered(long now_ms) {
    ever_answered_ = true;
    if (outstanding_ == 0) return;  // an answer to nothing: ignored
    const Request answered = owed_[0];
    std::copy(owed_.begin() + 1, owed_.begin() + std::ptrdiff_t(outstanding_), owed_.begin());
    --outstanding_;
    round_trip_ms_ = std::max(0L, now_ms - answered.asked_ms);
    // Everything sent up to the request has been taken, in the time it took; what was sent
    // after it is on its way from now.
    if (answered.bytes_before >= double(PACING_MEASURED_BYTES))
        bytes_per_ms_ = answered.bytes_before / double(std::max(1L, now_ms - answered.asked_ms));
    backlog_bytes_ = sent_total_ - answered.sent_before;
    backlog_ms_ = now_ms;
}

long OutputPacing::patience_ms() const {
    if (!ever_answered_) return PACING_FIRST_ANSWER_MS;
    return round_trip_ms_ + std::clamp(round_trip_ms_, PACING_FIRST_ANSWER_MS, PACING_LOST_ANSWER_MS);
}

long OutputPacing::leaving_wait_ms(long now_ms) const {
    if (outstanding_ == 0) return 0;
    return std::clamp(asked_ms_ + patience_ms() - now_ms, 0L, PACING_LEAVING_MS);
}

int OutputPacing::wait_ms(long now_ms) const {
    if (may_send(now_ms)) return -1;
    long wait = 0;
    if (outstanding_ > 0) wait = asked_ms_ + patience_ms() - now_ms;
    if (bytes_per_ms_ > 0) wait = std::max(wait, long(std::ceil(backlog(now_ms) / bytes_per_ms_)) - PACING_SLACK_MS);
    return int(std::max(0L, wait));
}

}  // namespace quorin
