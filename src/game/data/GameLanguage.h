#pragma once
// The eight languages of the game's texts, in the order of the localisation table's columns.
#include <array>
#include <cstdint>
#include <string_view>

namespace tdw {

enum class GameLanguage : int32_t {
  Turkish = 0,
  English = 1,
  Portuguese = 2,
  German = 3,
  Italian = 4,
  French = 5,
  Spanish = 6,
  Romanian = 7,
};

inline constexpr int kGameLanguageCount = 8;

inline constexpr bool IsGameLanguage(int value) { return value >= 0 && value < kGameLanguageCount; }

// Column names of the localisation table, by language value.
inline constexpr std::array<std::string_view, kGameLanguageCount> kLanguageColumns = {
    "turkish", "english", "portuguese", "german", "italian", "french", "spanish", "romanian"};

// The number culture of each language (its decimal and group separators), by language value.
inline constexpr std::array<std::string_view, kGameLanguageCount> kLanguageCultures = {
    "tr-TR", "en-US", "pt-BR", "de-DE", "it-IT", "fr-FR", "es-ES", "ro-RO"};

}  // namespace tdw
