// The font loader fed damaged tables: a seeded, repeatable loop of random tables, truncated
// and mutated good ones. Whatever the bytes, loading reads nothing outside the file (the
// sanitizer build checks) and the font answers as an independent reading of the bytes says.
#include "support.h"

#include <random>

using namespace controls_test;

namespace
{

constexpr int kRounds = 1500;

uint16_t at16(const std::vector<uint8_t>& bytes, size_t i)
{
    return static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8));
}

// What the table means, read straight from the bytes: the records lying wholly inside the
// file, up to the announced count.
struct Expected
{
    explicit Expected(const std::vector<uint8_t>& bytes)
    {
        if (bytes.size() < 20)
            return;
        const size_t count = std::min<size_t>(at16(bytes, 10), (bytes.size() - 20) / 16);
        for (size_t i = 0; i < count; ++i)
        {
            const size_t r = 20 + 16 * i;
            GlyphRecord g{at16(bytes, r),      at16(bytes, r + 2), at16(bytes, r + 4),
                          at16(bytes, r + 6),  at16(bytes, r + 8), at16(bytes, r + 10),
                          at16(bytes, r + 12), at16(bytes, r + 14)};
            records.push_back(g);
            height = std::max<int32>(height, g.height);
        }
    }
    GlyphRecord glyph(char c) const
    {
        for (size_t i = records.size(); i-- > 0;)
            if (static_cast<char>(records[i].charCode & 0xFF) == c)
                return records[i];
        return records.empty() ? GlyphRecord{} : records[0];
    }
    std::vector<GlyphRecord> records;
    int32 height = 0;
};

std::vector<uint8_t> damagedTable(std::mt19937& random)
{
    // Plain modulo of the generator's raw output, so that the rounds are the same with
    // every standard library.
    auto below = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    std::vector<uint8_t> bytes;
    switch (below(3))
    {
    case 0: // random bytes of random length
        bytes.resize(below(200));
        for (auto& b : bytes)
            b = static_cast<uint8_t>(random());
        break;
    case 1: // a good table cut anywhere
        bytes = glyphTableBytes(testGlyphs());
        bytes.resize(below(static_cast<uint32_t>(bytes.size()) + 1));
        break;
    default: // a good table with some bytes changed, the count among them now and then
        bytes = glyphTableBytes(testGlyphs());
        for (uint32_t n = below(6); n > 0; --n)
            bytes[below(static_cast<uint32_t>(bytes.size()))] = static_cast<uint8_t>(random());
        if (below(2) == 0)
        {
            bytes[10] = static_cast<uint8_t>(random());
            bytes[11] = static_cast<uint8_t>(random());
        }
        break;
    }
    return bytes;
}

} // namespace

TEST(GlyphrackMutations, DamagedTablesLoadAsTheirBytesSay)
{
    TestBundle bundle;
    bundle.setPlistString("GlyphrackInfo_20000", "font");
    bundle.writePng("font.png", 32, 16, [](int x, int) { return kGlyphColors[x / 8]; });
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);

    std::mt19937 random(20000);
    for (int round = 0; round < kRounds; ++round)
    {
        const std::vector<uint8_t> bytes = damagedTable(random);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << bytes.size() << " bytes");
        bundle.writeResource("font.tab", bytes);
        const Expected expected(bytes);

        auto* font = new CGlyphrackResource(20000, 0);
        ASSERT_EQ(font->getRecordCount(), expected.records.size());
        ASSERT_EQ(font->getFontHeight(), expected.height);
        double width = 0;
        for (char c : everyByte)
        {
            const GlyphRecord got = font->getGlyph(c);
            const GlyphRecord want = expected.glyph(c);
            ASSERT_EQ(std::memcmp(&got, &want, sizeof(GlyphRecord)), 0) << int(c);
            width += double(want.advance) - double(want.overhang);
        }
        ASSERT_EQ(font->getStringWidth(everyByte), width);
        ASSERT_LE(font->countFittingChars(everyByte, 1000), everyByte.size());

        PictureRecorder context;
        font->drawString(&context, everyByte, static_cast<int32>(round % 3), 250, 10);
        ASSERT_EQ(context.pictures.size(), expected.records.empty() ? 0u : everyByte.size());
        for (size_t i = 0; i < context.pictures.size(); ++i)
            ASSERT_EQ(context.pictures[i].dest.getWidth(), expected.glyph(everyByte[i]).width);
        font->forget();
    }
}
