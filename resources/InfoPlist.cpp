/*
 * Builds the text of the bundle's property list in two steps. bundlePlistEntries gathers the keys
 * and values in order, with one entry per font from windowFonts, and writePlist turns such a list
 * into XML, escaping both halves of each pair.
 */
#include "InfoPlist.h"

#include "BitmapFont.h"

#include "controls/GuiResources.h"

namespace Veltrane
{
namespace Resources
{
namespace
{

const char* const kEntities[][2] = {
    {"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\"", "&quot;"}, {"'", "&apos;"}};

std::string escapeXml(const std::string& text)
{
    std::string result;
    // Each input character is read once and its replacement goes straight to the result, so the
    // ampersand that begins a replacement is not escaped again.
    for (char c : text)
    {
        const char* replacement = nullptr;
        for (const auto& entity : kEntities)
            if (c == entity[0][0])
                replacement = entity[1];
        if (replacement)
            result += replacement;
        else
            result += c;
    }
    return result;
}

} // namespace

PlistEntries bundlePlistEntries(const std::string& version)
{
    PlistEntries entries = {
        {"CFBundleDevelopmentRegion", "English"},
        {"CFBundleExecutable", Gui::kProductName},
        {"CFBundleIdentifier", "example.quellmark.veltrane"},
        {"CFBundleInfoDictionaryVersion", "6.0"},
        {"CFBundleName", Gui::kProductName},
        {"CFBundlePackageType", "BNDL"},
        {"CFBundleShortVersionString", version},
        {"CFBundleSignature", "????"},
        {"CFBundleVersion", version},
    };
    // loadFont in the window preview rebuilds this key from the font's id, so a change to the
    // prefix must be made in both places.
    for (const BitmapFontRecipe& font : windowFonts())
        entries.push_back({"GlyphrackInfo_" + std::to_string(font.id), font.baseName});
    return entries;
}

std::string writePlist(const PlistEntries& entries)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<plist version=\"1.0\">\n"
                       "<dict>\n";
    for (const auto& [key, value] : entries)
    {
        text += "\t<key>" + escapeXml(key) + "</key>\n";
        text += "\t<string>" + escapeXml(value) + "</string>\n";
    }
    text += "</dict>\n</plist>\n";
    return text;
}

} // namespace Resources
} // namespace Veltrane
