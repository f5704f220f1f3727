/*
 * Scores a feature set with a logistic model and explains the score by its largest contributions.
 * Each world holds one Params, and the static functions use the current world's. EnsureLoaded
 * tries once per world to replace the initial weights with those of the model file, and has to run
 * before scoring for the file to count. A file that fails a check leaves the parameters as they
 * were.
 */
#include "game/bot_detection/BotScoreModel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <utility>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "util/Json.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

// A scale of practically zero would make the division blow up; 1 is used instead, so the feature's
// plain distance from its mean is weighted.
double ScaleOf(float s) { return std::fabs(s) < 0.000001f ? 1.0 : static_cast<double>(s); }

// All or nothing: a missing key, a list of another length or a single entry that is not a number
// gives no value at all, so a partly read list never reaches the model.
std::optional<std::array<float, BotFeatures::Count>> ThirteenNumbers(const util::Json& root, const char* key) {
  const util::Json* list = util::FindMember(root, key);
  if (!list || !list->is_array() || list->size() != BotFeatures::Count) return std::nullopt;
  std::array<float, BotFeatures::Count> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    if (!(*list)[i].is_number()) return std::nullopt;
    out[i] = (*list)[i].get<float>();
  }
  return out;
}

}  // namespace

float BotScoreModel::Params::Score(const BotFeatures& x) const {
  // Sums the bias and the weighted, standardised features, then maps the sum to 0..100. A sum of 0
  // gives 50, about 0.405 gives 60 and about 1.386 gives 80.
  double z = bias;
  for (int i = 0; i < BotFeatures::Count; ++i)
    z += static_cast<double>(weight[i]) * (static_cast<double>(x[i]) - mean[i]) / ScaleOf(scale[i]);
  return static_cast<float>(100.0 / (1.0 + std::exp(-z)));
}

std::vector<std::string> BotScoreModel::Params::TopReasons(const BotFeatures& x, int count) const {
  // These are the same terms that Score adds up, and must stay so for the reasons to match the
  // score. The bias is left out because it belongs to no feature.
  std::array<std::pair<int, double>, BotFeatures::Count> c{};
  for (int i = 0; i < BotFeatures::Count; ++i)
    c[i] = {i, static_cast<double>(weight[i]) * (static_cast<double>(x[i]) - mean[i]) / ScaleOf(scale[i])};
  std::stable_sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> out;
  const int most = std::min(count, BotFeatures::Count);
  for (const auto& [i, contribution] : c) {
    // The list is sorted downwards, so the first contribution of 0.05 or less ends the search.
    // With 1.2, 0.3 and 0.04 and a count of 4, two reasons come back; the result may be empty.
    if (static_cast<int>(out.size()) >= most || contribution <= 0.05) break;
    // Invariant numbers: the console reads the same text whatever the machine's locale.
    out.push_back(std::string(BotFeatures::Names[i]) + "=" + util::ToText(x[i], "0.###") + " (+" +
                  util::ToText(contribution, "0.##") + ")");
  }
  return out;
}

std::string BotScoreModel::Params::DescribeJson() const {
  std::string out = "{\"source\":" + ServerAuditLog::JsonString(Source) +
                    ",\"trainedAt\":" + ServerAuditLog::JsonString(TrainedAt) + ",\"features\":[";
  for (int i = 0; i < BotFeatures::Count; ++i) {
    if (i) out += ',';
    out += "{\"name\":" + ServerAuditLog::JsonString(BotFeatures::Names[i]) +
           ",\"weight\":" + util::ToText(weight[i], "0.###") + "}";
  }
  return out + "]}";
}

// Checks everything before assigning anything, so the means, scales and weights always come from
// the same source.
void BotScoreModel::Params::LoadFile(const std::string& path) {
  const std::optional<std::string> text = engine::ReadFileText(path);
  std::string error;
  std::optional<util::Json> root = text ? util::ParseJson(*text, error) : std::nullopt;
  if (!text) error = "dosya açılamadı";
  // A root of JSON null passes here and is turned down below for its missing lists, with the other
  // warning.
  if (!root || !(root->is_object() || root->is_null())) {
    // A read or parse failure already has its own text; this one is for a file that parsed to
    // something other than an object.
    if (root) error = "bir JSON nesnesi değil";
    engine::Log::Warning("[BotDetection] bot_model.json okunamadı, gömülü ağırlıklar kullanılıyor: {}", error);
    return;
  }
  const auto m = root->is_object() ? ThirteenNumbers(*root, "mean") : std::nullopt;
  const auto s = root->is_object() ? ThirteenNumbers(*root, "scale") : std::nullopt;
  const auto w = root->is_object() ? ThirteenNumbers(*root, "weight") : std::nullopt;
  if (!m || !s || !w) {
    engine::Log::Warning("[BotDetection] bot_model.json geçersiz (alan sayısı uyuşmuyor) — gömülü ağırlıklar kullanılıyor.");
    return;
  }
  mean = *m;
  scale = *s;
  weight = *w;
  const util::Json* b = util::FindMember(*root, "bias");
  // A missing bias becomes 0 and does not keep the previous value, which was paired with other
  // weights.
  bias = b && b->is_number() ? b->get<float>() : 0.0f;
  Source = "bot_model.json";
  const util::Json* t = util::FindMember(*root, "trainedAt");
  TrainedAt = t && t->is_string() ? t->get<std::string>() : std::string();
  engine::Log::Info("[BotDetection] Model dosyadan yüklendi: {}", path);
}

BotScoreModel::Params& BotScoreModel::For(engine::World& world) {
  return world.Service<Params>();
}

const BotScoreModel::Params& BotScoreModel::Current() {
  // Used while no world is current, so scoring and describing work even then.
  static const Params builtIn;
  engine::World* w = engine::World::Current();
  return w ? For(*w) : builtIn;
}

void BotScoreModel::EnsureLoaded() {
  engine::World* w = engine::World::Current();
  if (!w) return;
  Params& p = For(*w);
  if (p.loaded) return;
  // Set before the attempt, so a missing or rejected file is not tried again in this world; a file
  // put there later is not picked up by this function.
  p.loaded = true;
  p.root = w->persistentDataPath().string();
  if (p.root.empty()) return;
  const std::string path = ModelPath();
  std::error_code ec;
  // The error_code form does not throw. With no file the initial weights stay in use and nothing
  // is logged.
  if (!std::filesystem::exists(path, ec)) return;
  p.LoadFile(path);
}

std::string BotScoreModel::ModelPath() {
  engine::World* w = engine::World::Current();
  if (!w || w->persistentDataPath().empty()) return {};
  return (w->persistentDataPath() / kFileName).string();
}

float BotScoreModel::Score(const BotFeatures& x) { return Current().Score(x); }
std::vector<std::string> BotScoreModel::TopReasons(const BotFeatures& x, int count) {
  return Current().TopReasons(x, count);
}
std::string BotScoreModel::DescribeJson() { return Current().DescribeJson(); }

}  // namespace tdw
