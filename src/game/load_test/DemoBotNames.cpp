/*
 * Turns an account number into a repeatable name. For seeds a fresh generator for each try, Make
 * spends its draws on table entries and a pattern, and the result is compared in lower case with
 * the names in use. Nothing is stored between calls, so the same account and the same taken set
 * give the same name.
 */
#include "game/load_test/DemoBotNames.h"

#include <fmt/format.h>

#include "util/SubtractiveRandom.h"

namespace tdw {

// The tables are indexed by draws of a seeded generator: their sizes and order fix the names.
const std::array<std::string_view, 47> DemoBotNames::FirstNames{
    "Abrin", "Belkar", "Cevra", "Dovren", "Enzel", "Fidra",  "Gurav",  "Hemra",   "Ilvet",   "Jorva",
    "Kelvo", "Lurek",  "Merva", "Nosar",  "Ozlan", "Pavek",  "Rusel",  "Sorum",   "Tavin",   "Ulvar",
    "Vedra", "Yasel",  "Zoral", "Arvet",  "Bodre", "Cuvel",  "Dirak",  "Ezva",    "Falen",   "Gonza",
    "Haral", "Irsen",  "Kovar", "Lemis",  "Muran", "Nalvi",  "Okral",  "Pirav",   "Remza",   "Sulvan",
    "Tervo", "Zof",    "Oyk",   "Kavrent", "Selvino", "Yavel", "Zirna"};

const std::array<std::string_view, 39> DemoBotNames::Handles{
    "StormGull", "BoneFang", "GreyKeel",  "Murkwake", "Squallbeak", "Reefgnaw",   "Driftmaw", "Brinehook",
    "Gullbane",  "Coralfist", "Kelpjaw",  "Wavecleft", "Ruskar",    "Dalvur",     "Mervak",   "Poyzan",
    "Lodrik",    "Kayrel",   "Tufrak",    "Yelvan",   "Borzak",     "Karvel",     "Sirvan",   "Tenzer",
    "Halvur",    "Oskan",    "Vurgan",    "Zalmor",   "DeepHowl",   "NightOar",   "RustCleat", "FogLantern",
    "Skyrudder", "Ashmast",  "Bilgerat",  "Hullbiter", "Spraywing", "Reefclaw",   "Tarnvik"};

const std::array<std::string_view, 13> DemoBotNames::Plates{"06", "07", "16", "34", "35", "41", "42",
                                                            "53", "55", "61", "01", "27", "38"};

const std::array<std::string_view, 10> DemoBotNames::Years{"1903", "1905", "1907", "1967", "98",
                                                           "99",   "2001", "2003", "2005", "2007"};

namespace {

// Changes only A to Z, without regard to locale; the entries of a taken set must be lowered the
// same way to match.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// For account 300000 and try 0 the product 2375700000 exceeds the signed range and becomes
// -1919267296.
int32_t DemoBotNames::Seed(int32_t accountId, int i) {
  // Unsigned arithmetic wraps by definition; the bits are those of the signed wrap.
  const uint32_t s = static_cast<uint32_t>(accountId) * 7919u + static_cast<uint32_t>(i) * 104729u;
  return static_cast<int32_t>(s);
}

std::string DemoBotNames::Make(util::SubtractiveRandom& r) {
  // First name, handle and pattern are drawn in this order every time, even when the pattern drops
  // one of them; skipping an unused draw would change the names of existing accounts.
  const std::string_view first = FirstNames[static_cast<size_t>(r.Next(static_cast<int32_t>(FirstNames.size())))];
  const std::string_view handle = Handles[static_cast<size_t>(r.Next(static_cast<int32_t>(Handles.size())))];
  const int pattern = r.Next(10);
  // Draws only when called, so patterns without a plate take nothing more from the generator.
  auto plate = [&] { return Plates[static_cast<size_t>(r.Next(static_cast<int32_t>(Plates.size())))]; };
  std::string name;
  // Two of the ten values share the first form, which makes it twice as likely as the others; 9
  // falls to the bare handle.
  switch (pattern) {
    case 0:
    case 1: name = fmt::format("{}{}", first, plate()); break;
    case 2: name = Lower(first) + "_" + Lower(handle); break;
    case 3: name = fmt::format("{}{}", handle, plate()); break;
    case 4: name = fmt::format("{}Reis", first); break;
    case 5: name = fmt::format("x{}x", handle); break;
    case 6: name = fmt::format("{}{}", first, Years[static_cast<size_t>(r.Next(static_cast<int32_t>(Years.size())))]); break;
    case 7: name = fmt::format("{}_{}", handle, first); break;
    case 8: name = fmt::format("{}{}", Lower(first), r.Next(10, 100)); break;
    default: name = std::string(handle); break;
  }
  // "Squallbeak_Kavrent" has 18 characters and becomes "Squallbeak_Kavre". Cutting here means that
  // For checks the final form.
  if (name.size() > MaxLength) name.resize(MaxLength);
  return name;
}

std::string DemoBotNames::For(int32_t accountId, const std::unordered_set<std::string>* taken) {
  for (int i = 0; i < Tries; ++i) {
    util::SubtractiveRandom r(Seed(accountId, i));
    std::string candidate = Make(r);
    if (!taken || !taken->contains(Lower(candidate))) return candidate;
  }
  // Account 990000007 gives "Kaptan7"; accounts a multiple of 100000 apart share this name.
  return fmt::format("Kaptan{}", accountId % 100000);
}

}  // namespace tdw
