/*
 * Holds packets back in two queues, one for each direction, until a due time worked out from a
 * slowly wandering delay. Send stamps and queues a packet; Poll moves the clock, passes what is
 * due to the inner transport, collects what that received, stamps it too and hands out what is
 * due. Both directions depend on Poll being called regularly, since nothing leaves a queue outside
 * it.
 */
#include "net/LatencySimulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tdw::net {

double LatencyDelaySeconds(const LatencySettings& s, double now) {
  // A smooth drift (two incommensurate waves) rather than white noise: a real link's delay
  // wanders, it does not jump from packet to packet.
  const double phase = 2 * std::numbers::pi * s.jitterSpeed * now;
  // The weights add up to 1, so the delay stays within latencyMs * (1 ± jitter): 98 to 102 ms for
  // 100 ms and 0.02. At now = 0 the drift is 0.4 * sin(1.3), about 0.385, which gives 100.77 ms.
  const double drift = 0.6 * std::sin(phase) + 0.4 * std::sin(phase * 2.618 + 1.3);
  const double ms = s.latencyMs * (1 + std::clamp(s.jitter, 0.0, 1.0) * drift);
  return std::max(0.0, ms) / 1000.0;
}

LatencySimulation::LatencySimulation(std::shared_ptr<Transport> wrapped, LatencySettings settings)
    : wrapped_(std::move(wrapped)), settings_(settings) {}

std::unique_ptr<ClientTransport> LatencySimulation::CreateClient() {
  return std::make_unique<LatencyClientTransport>(wrapped_->CreateClient(), settings_);
}

LatencyClientTransport::LatencyClientTransport(std::unique_ptr<ClientTransport> inner, const LatencySettings& settings)
    : inner_(std::move(inner)), settings_(settings), random_(settings.seed) {}

bool LatencyClientTransport::Connect(const std::string& host, uint16_t port) {
  out_.clear();
  in_.clear();
  queuedBytes_ = 0;
  return inner_->Connect(host, port);
}

void LatencyClientTransport::Disconnect() {
  out_.clear();
  in_.clear();
  queuedBytes_ = 0;
  inner_->Disconnect();
}

double LatencyClientTransport::DueFor(Channel channel, double& lastReliable) {
  double due = now_ + LatencyDelaySeconds(settings_, now_);
  if (channel == Channel::Reliable) {
    // If the delay has just shrunk, a packet worked out as due at 10.101 after one due at 10.102
    // is raised to 10.102; equal times leave in queue order.
    due = std::max(due, lastReliable);
    lastReliable = due;
  }
  return due;
}

bool LatencyClientTransport::Lost(Channel channel) {
  return channel == Channel::Unreliable && settings_.unreliableLoss > 0 && random_.ValueDouble() < settings_.unreliableLoss;
}

bool LatencyClientTransport::Scrambled(Channel channel, bool previousUnreliable) {
  return channel == Channel::Unreliable && previousUnreliable && settings_.unreliableScramble > 0 &&
         random_.ValueDouble() < settings_.unreliableScramble;
}

bool LatencyClientTransport::Send(std::span<const uint8_t> packet, Channel channel) {
  // Checked here because the inner Send runs later, in Poll, when the caller can no longer be told
  // of a refusal.
  if (packet.size() > inner_->MaxPacketSize(channel)) return false;
  if (Lost(channel)) return true;  // lost on the way, as UDP would
  Outgoing o{DueFor(channel, lastReliableOut_), channel, std::vector<uint8_t>(packet.begin(), packet.end())};
  queuedBytes_ += o.data.size();
  if (Scrambled(channel, !out_.empty() && out_.back().channel == Channel::Unreliable)) {
    // Overtakes the unreliable packet before it.
    o.due = std::min(o.due, out_.back().due);
    // Poll looks only at the front of the queue, so the earlier due time is taken: a packet due at
    // 5.12 placed before one due at 5.10 would hold that one back as well.
    out_.insert(out_.end() - 1, std::move(o));
  } else {
    out_.push_back(std::move(o));
  }
  return true;
}

void LatencyClientTransport::Poll(double now, std::vector<TransportEvent>& out) {
  now_ = now;
  // What was sent and is due now leaves, in queue order.
  while (!out_.empty() && out_.front().due <= now) {
    Outgoing& o = out_.front();
    queuedBytes_ -= o.data.size();
    inner_->Send(o.data, o.channel);
    out_.pop_front();
  }
  scratch_.clear();
  inner_->Poll(now, scratch_);
  for (auto& e : scratch_) {
    // Connects and disconnects count as reliable, so they are neither lost nor swapped with the
    // data around them.
    const Channel ch = e.type == TransportEvent::Type::Data ? e.channel : Channel::Reliable;
    if (Lost(ch)) continue;
    Incoming i{DueFor(ch, lastReliableIn_), std::move(e)};
    const bool prevUnreliable = !in_.empty() && in_.back().event.type == TransportEvent::Type::Data &&
                                in_.back().event.channel == Channel::Unreliable;
    if (Scrambled(ch, prevUnreliable)) {
      i.due = std::min(i.due, in_.back().due);
      in_.insert(in_.end() - 1, std::move(i));
    } else {
      in_.push_back(std::move(i));
    }
  }
  // Runs after the new events are queued, so with no latency an event passes through in the same
  // poll.
  while (!in_.empty() && in_.front().due <= now) {
    out.push_back(std::move(in_.front().event));
    in_.pop_front();
  }
}

size_t LatencyClientTransport::QueuedBytes() const { return queuedBytes_ + inner_->QueuedBytes(); }

}  // namespace tdw::net
