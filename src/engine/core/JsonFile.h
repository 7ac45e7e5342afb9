#pragma once
// The one reader of the game's data files: scenes, templates, configuration, scripts. It
// is strict, so a bad file is refused with a message that names it and is never half
// read, and no file can make it hang or run out of stack: folders, devices and pipes are
// refused unopened, and size and nesting have fixed limits.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace ember {

// Larger files are refused unread; the largest scene is a few hundred kilobytes.
inline constexpr std::uintmax_t kMaxDataFileBytes = 16u << 20;
// Deeper nesting of lists and objects is refused; the deepest scene nests 14 levels.
inline constexpr int kMaxJsonDepth = 256;
// Messages quote at most this many characters of a bad value.
inline constexpr std::size_t kQuotedChars = 40;

// The bytes of a regular file of at most maxBytes; LoadError naming the file otherwise.
std::string readDataFile(const std::filesystem::path& file,
                         std::uintmax_t maxBytes = kMaxDataFileBytes);

// JSON text: syntax errors, numbers beyond a double, nesting deeper than kMaxJsonDepth and
// a key given twice in one object are each a LoadError starting "label: ".
nlohmann::json parseJson(std::string_view text, const std::string& label);
nlohmann::json readJsonFile(const std::filesystem::path& file);

// A LoadError "label: path: unknown key "k" (known: ...)" for the first member of
// `object` that is not one of `known`. `path` is the object's key path, empty at the top.
void refuseUnknownKeys(const nlohmann::json& object, std::initializer_list<std::string_view> known,
                       const std::string& label, const std::string& path = "");

// `text` in double quotes, cut to kQuotedChars characters ("..." after a cut) and with
// control characters replaced, for messages that echo what they refuse.
std::string quote(std::string_view text);
// A JSON value as written, cut likewise; a text shows quoted.
std::string excerpt(const nlohmann::json& value);

}  // namespace ember
