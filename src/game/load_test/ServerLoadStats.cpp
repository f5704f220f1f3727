/*
 * Gathers the time of each server step and, when an interval is over, condenses them into one
 * sample that is logged as a line of text. OnFrame drives it: it stores step times, builds mean,
 * percentile, maximum and histogram from them, adds the transport's counters and then resets
 * itself for the next interval. Parse is the reverse of Line and gives a reader the same sample,
 * up to the rounding of the text. FrameHistogram merges the histograms of many samples, because
 * percentiles of single intervals cannot be combined into one for the whole run.
 */
#include "game/load_test/ServerLoadStats.h"

#include <fmt/format.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/load_test/LoadTestMode.h"
#include "game/player/OnlineAccountRegistry.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {

// Writes the pairs as "166:10,167:2", without spaces, because Parse ends the field at the first
// space. An empty histogram becomes "-" so that the field still has a value.
std::string HistogramText(const std::vector<std::pair<uint32_t, uint32_t>>& h) {
  std::string out;
  for (const auto& [bucket, frames] : h) {
    if (!out.empty()) out += ',';
    out += fmt::format("{}:{}", bucket, frames);
  }
  return out.empty() ? "-" : out;
}

// The allocator's own account, for telling a growing live heap from free room the allocator
// keeps: the totals (in use, free, the top chunk, mapped apart) and, per arena, its size from
// the system and the free bytes in its bins. Arena 0 is the main thread's; the others are the
// threads' arenas in the order those threads first allocated.
std::string AllocatorLine() {
#if defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();
  std::string out = fmt::format("[LoadTest] allocator: in use {} KiB, free {} KiB (top {} KiB), arenas {} KiB, mapped {} KiB in {}",
                                m.uordblks / 1024, m.fordblks / 1024, m.keepcost / 1024, m.arena / 1024,
                                m.hblkhd / 1024, m.hblks);
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  if (!f) return out;
  malloc_info(0, f);
  // The memory stream sets buf and len when it is flushed or closed, so buf is read only after
  // this. The buffer then belongs to this function, which frees it at the end.
  std::fclose(f);
  // Per heap: <heap nr="N"> ... <total type="rest" count="C" size="S"/> ... <system type="current" size="S"/>
  const char* p = buf;
  out += "; per arena (system KiB / free KiB in chunks):";
  while ((p = std::strstr(p, "<heap nr=\"")) != nullptr) {
    // The searched text is 10 characters long, so p + 10 is the first digit of the number; atoi
    // stops at the closing quote.
    const int nr = std::atoi(p + 10);
    const char* end = std::strstr(p, "</heap>");
    if (!end) break;
    unsigned long long restCount = 0, restSize = 0, current = 0;
    // The test against end keeps a heap without this element from picking up the figures of the
    // next heap.
    if (const char* r = std::strstr(p, "<total type=\"rest\""); r && r < end)
      std::sscanf(r, "<total type=\"rest\" count=\"%llu\" size=\"%llu\"", &restCount, &restSize);
    if (const char* c = std::strstr(p, "<system type=\"current\""); c && c < end)
      std::sscanf(c, "<system type=\"current\" size=\"%llu\"", &current);
    out += fmt::format(" {}:{}/{}({})", nr, current / 1024, restSize / 1024, restCount);
    p = end;
  }
  std::free(buf);
  return out;
#else
  return {};
#endif
}

// "b:c,b:c" or "-"; false on anything else.
bool ParseHistogram(std::string_view text, std::vector<std::pair<uint32_t, uint32_t>>& out) {
  out.clear();
  if (text == "-") return true;
  while (!text.empty()) {
    const size_t comma = std::min(text.find(','), text.size());
    const std::string one(text.substr(0, comma));
    unsigned bucket = 0, frames = 0;
    char tail = 0;
    // The extra %c catches leftovers: "167:2" converts two items, "167:2x" three and "167" only
    // one, and just the first is accepted.
    if (std::sscanf(one.c_str(), "%u:%u%c", &bucket, &frames, &tail) != 2) return false;
    out.emplace_back(bucket, frames);
    // The last pair has no comma after it, so the step is capped at what is left of the text.
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  return true;
}

}  // namespace

// The names and the order of the first twelve fields must match the format in Parse, which reads
// them in one pass. The fields after them are looked up by name.
std::string LoadStatsSample::Line() const {
  return fmt::format(
      "{} seconds={:.2f} frames={} mean_ms={:.3f} p99_ms={:.3f} max_ms={:.3f} connections={} online={} connects={} "
      "peer_disconnects={} sent_bytes_per_client_s={:.0f} rss_kb={} queued_kb={}",
      ServerLoadStats::LinePrefix, seconds, frames, meanMs, p99Ms, maxMs, connections, online, connects,
      peerDisconnects, sentBytesPerClientSecond, residentKb, queuedKb) +
         fmt::format(" warm={} hist={}", warm ? 1 : 0, HistogramText(histogram));
}

bool LoadStatsSample::Parse(std::string_view line, LoadStatsSample& out) {
  auto at = line.find(ServerLoadStats::LinePrefix);
  if (at == std::string_view::npos) return false;
  // sscanf needs a terminated string, which a string_view does not promise, hence the copy.
  std::string rest(line.substr(at + ServerLoadStats::LinePrefix.size()));
  LoadStatsSample s;
  unsigned long long connects = 0, disconnects = 0, rss = 0, queued = 0;
  int n = std::sscanf(rest.c_str(),
                      " seconds=%lf frames=%d mean_ms=%lf p99_ms=%lf max_ms=%lf connections=%d online=%d connects=%llu "
                      "peer_disconnects=%llu sent_bytes_per_client_s=%lf rss_kb=%llu queued_kb=%llu",
                      &s.seconds, &s.frames, &s.meanMs, &s.p99Ms, &s.maxMs, &s.connections, &s.online, &connects,
                      &disconnects, &s.sentBytesPerClientSecond, &rss, &queued);
  // All twelve fields must convert; a line cut short is refused and out keeps its old content,
  // since it is assigned only at the very end.
  if (n != 12) return false;
  s.queuedKb = queued;
  s.connects = connects;
  s.peerDisconnects = disconnects;
  s.residentKb = rss;
  // Later fields, absent from the lines of older servers.
  if (auto w = rest.find(" warm="); w != std::string::npos) s.warm = rest.compare(w + 6, 1, "1") == 0;
  if (auto h = rest.find(" hist="); h != std::string::npos) {
    std::string_view text(rest);
    text.remove_prefix(h + 6);
    text = text.substr(0, std::min(text.find_first_of(" \r\n"), text.size()));
    if (!ParseHistogram(text, s.histogram)) return false;
  }
  out = s;
  return true;
}

void FrameHistogram::Add(const std::vector<std::pair<uint32_t, uint32_t>>& buckets) {
  for (const auto& [bucket, frames] : buckets) {
    // The cap also bounds the resize below, so a huge bucket number read from a log line cannot
    // ask for a huge vector.
    const size_t b = std::min<size_t>(bucket, LoadStatsSample::HistogramBuckets);
    if (counts_.size() <= b) counts_.resize(b + 1, 0);
    counts_[b] += frames;
    frames_ += frames;
  }
}

uint64_t FrameHistogram::CountAtMost(double ms) const {
  uint64_t n = 0;
  // The small allowance absorbs rounding: 3 * 0.1 is slightly more than 0.3 in floating point, and
  // without it CountAtMost(0.3) would leave out bucket 3.
  for (size_t b = 0; b < counts_.size() && static_cast<double>(b) * LoadStatsSample::BucketMs <= ms + 1e-9; ++b) n += counts_[b];
  return n;
}

double FrameHistogram::PercentileMs(double fraction) const {
  if (frames_ == 0) return 0;
  // With 250 frames and a fraction of 0.99 the product is 247.5, so the 248th shortest frame is
  // wanted. The clamp makes a fraction of 0 mean the shortest frame.
  uint64_t rank = static_cast<uint64_t>(std::ceil(fraction * static_cast<double>(frames_)));
  rank = std::clamp<uint64_t>(rank, 1, frames_);
  uint64_t seen = 0;
  for (size_t b = 0; b < counts_.size(); ++b) {
    seen += counts_[b];
    if (seen >= rank) return static_cast<double>(b) * LoadStatsSample::BucketMs;
  }
  return static_cast<double>(counts_.size()) * LoadStatsSample::BucketMs;
}

// Takes the vector by value because nth_element reorders it, while OnFrame still needs its own
// list for the histogram.
FrameTimeSummary FrameTimeSummary::Of(std::vector<double> ms) {
  FrameTimeSummary s;
  if (ms.empty()) return s;
  s.meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  s.maxMs = *std::max_element(ms.begin(), ms.end());
  // Nearest rank: the smallest value that at least 99% of the frames do not exceed.
  size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(ms.size())));
  // Turns the rank into an index from zero: 150 frames give 148.5, rounded up to rank 149, index
  // 148.
  rank = std::clamp<size_t>(rank, 1, ms.size()) - 1;
  std::nth_element(ms.begin(), ms.begin() + static_cast<long>(rank), ms.end());
  s.p99Ms = ms[rank];
  return s;
}

void ServerLoadStats::Begin(engine::World& world) {
  // Both ServerLogger::Start and the first OnFrame may call this; a second call must not restart
  // the interval.
  if (begun_) return;
  begun_ = true;
  intervalStart_ = world.time().unscaledTime;
  frameMs_.reserve(1024);
  const char* allocator = std::getenv("TDW_ALLOCATOR_FIGURES");
  allocatorFigures_ = allocator && std::strcmp(allocator, "1") == 0;
}

uint64_t ServerLoadStats::ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0;
  int n = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  if (n != 2) return 0;
  // The kernel gives statm in pages and the second number is the resident part: 25600 pages of
  // 4096 bytes are 102400 KiB.
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

void ServerLoadStats::OnFrame(engine::World& world) {
  if (!begun_) Begin(world);
  // Called inside a step: it records the step before it. The first has none.
  if (skipFirst_) skipFirst_ = false;
  else frameMs_.push_back(world.frameTimings().LastStepMs());
  const double now = world.time().unscaledTime;
  // The interval ends on the first frame at or past the limit, so its real length is kept in the
  // sample and used for the rates.
  if (now - intervalStart_ < IntervalSeconds) return;

  auto* server = world.FindService<net::NetworkServer>();
  const net::TransportStats t = server && server->transport() ? server->transport()->Stats() : net::TransportStats{};
  LoadStatsSample s;
  s.seconds = now - intervalStart_;
  s.frames = static_cast<int>(frameMs_.size());
  auto summary = FrameTimeSummary::Of(frameMs_);
  s.meanMs = summary.meanMs;
  s.p99Ms = summary.p99Ms;
  s.maxMs = summary.maxMs;
  s.warm = warmAtStart_;
  {
    std::vector<uint32_t> buckets;
    buckets.reserve(frameMs_.size());
    // Rounds up to the bucket's upper edge: 16.62 ms goes to bucket 167. The allowance keeps a
    // frame of exactly 16.7 ms in 167 when the division lands a hair above it.
    for (double ms : frameMs_)
      buckets.push_back(static_cast<uint32_t>(
          std::clamp(std::ceil(ms / LoadStatsSample::BucketMs - 1e-9), 0.0, double{LoadStatsSample::HistogramBuckets})));
    // Sorting puts equal buckets side by side, so comparing with the last pair is enough to count
    // them, and the pairs come out in rising order.
    std::sort(buckets.begin(), buckets.end());
    for (uint32_t b : buckets) {
      if (!s.histogram.empty() && s.histogram.back().first == b) ++s.histogram.back().second;
      else s.histogram.emplace_back(b, 1);
    }
  }
  s.connections = server ? static_cast<int>(server->connections().size()) : 0;
  s.online = OnlineAccountRegistry::OnlineAccountCount();
  s.connects = t.connects;
  s.peerDisconnects = t.peerDisconnects;
  // The transport counts bytes as a running total, so the difference from the last interval is
  // used: 1500000 bytes in 5 s over 30 connections are 10000 per client and second. With no
  // connection the rate stays 0.
  if (s.connections > 0 && s.seconds > 0)
    s.sentBytesPerClientSecond = static_cast<double>(t.bytesSent - last_.bytesSent) / s.seconds / s.connections;
  s.residentKb = ResidentKb();
  if (server && server->transport()) {
    size_t queued = 0;
    for (const auto& [id, c] : server->connections()) queued += server->transport()->QueuedBytes(id);
    s.queuedKb = queued / 1024;
  }
  engine::Log::Info("{}", s.Line());
  if (allocatorFigures_ && ++intervalsSinceAllocator_ >= 6) {
    intervalsSinceAllocator_ = 0;
    // The account walks every arena's free lists under its lock: its own cost is given.
    const auto start = std::chrono::steady_clock::now();
    const std::string line = AllocatorLine();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    engine::Log::Info("{}; taken in {:.2f} ms", line, ms);
  }

  // From here on the state belongs to the next interval. The transport totals are kept because the
  // next rate is taken against them.
  last_ = t;
  frameMs_.clear();
  intervalStart_ = now;
  // Read at the end of one interval for the next, so an interval in which the warm-up finished is
  // still reported as not warm.
  warmAtStart_ = world.Service<ServerWarmth>().warm;
}


}  // namespace tdw
