// Damaged and hostile file contents: deterministic mutations of small valid
// files fed to every reader. Nothing may crash or hang, numbers that reach
// the calculation stay finite, and a table is either fully read or untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "shell/designfile.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "tests/support/design.h"
#include "tests/support/files.h"

namespace mavrel {
namespace {

using testutil::ScratchDir;
using testutil::Spit;

// Small fixed generator: the same cases on every platform and run.
class Rng {
public:
    // Mixing the seed and adding 1 keeps seed 0 from starting at state 0, which xorshift would
    // never leave.
    explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // A 64-bit xorshift step with shifts 13, 7 and 17.
    std::uint64_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    // A bound of 0 returns 0 instead of dividing by zero. The slight modulo bias does not matter
    // here.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

private:
    std::uint64_t s_;
};

// Pieces to insert: field and line delimiters, exponent parts, numbers beyond double or float
// range, stray non-ASCII bytes, a NUL, and key fragments of the settings file.
const std::string kPieces[] = {"\"",         ",",
                               "\r",         "\n",
                               "\r\n",       " ",
                               "\t",         "e",
                               "E+",         "-",
                               ".",          "1e308",
                               "-1e39",      "99999999999999999999999999999",
                               "\x81",       "\x82\xa0",
                               "\xff",       std::string(1, '\0'),
                               "=",          "[",
                               "BW=",        "Nin=",
                               "DairyStage="};

std::string Mutate(const std::string& base, Rng& rng) {
    std::string s = base;
    // Each input gets one to four edits.
    const int edits = 1 + static_cast<int>(rng.below(4));
    for (int e = 0; e < edits; ++e) {
        switch (rng.below(6)) {
            case 0:  // bit flip
                if (!s.empty()) s[rng.below(s.size())] ^= static_cast<char>(1u << rng.below(8));
                break;
            case 1:  // random byte
                if (!s.empty()) s[rng.below(s.size())] = static_cast<char>(rng.below(256));
                break;
            case 2: {  // insertion of a delimiter, a huge number or a stray byte
                const std::string& piece = kPieces[rng.below(std::size(kPieces))];
                // The position may equal the size, so a piece can also land at the very end.
                s.insert(rng.below(s.size() + 1), piece);
                break;
            }
            case 3:  // truncation
                // The cut may leave an empty string.
                s.resize(rng.below(s.size() + 1));
                break;
            case 4:  // deletion of a run
                if (!s.empty()) {
                    const std::size_t at = rng.below(s.size());
                    // Deletes up to 7 bytes. erase stops at the end of the string, so a run near
                    // the end is just cut shorter.
                    s.erase(at, rng.below(8));
                }
                break;
            default:  // a very long run of digits or letters
                // Inserts a run of 1000 to 20999 copies of '9' or 'x'.
                s.insert(rng.below(s.size() + 1), std::string(1000 + rng.below(20000), rng.below(2) ? '9' : 'x'));
                break;
        }
    }
    return s;
}

// Checks only lead-byte lengths and continuation bytes. Overlong forms and surrogates are not
// rejected. For example, 0xE3 shifted right by 4 is 14, so a 3-byte sequence is expected.
bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

// Three records: a name in the legacy code page, a quoted name with a comma and a number with an
// exponent, and an unquoted record whose values run across a line break.
const std::string kFeedFixture =
    "\"\x8a\xa3\x91\x90\",88.5,10.2,5.1,50.3,2.22,1.82,.35,0.22,30.1,35.2,60.4,45\r\n"
    "\"a,b\",8.85E+01,1,2,3,4,5,6,7,8,9,10,11\r\n"
    "plain,1,2,3,4,5,6,\r\n7,8,9,10,11,12\r\n";

// A table as the rest of the program may rely on it.
void ExpectConsistent(const FeedTable& t) {
    for (int i = 1; i <= kFeedCount; ++i) {
        const FeedRecord& f = t[i];
        ASSERT_TRUE(ValidUtf8(f.Name)) << i;
        for (int k = kDM; k <= kPrice; ++k) {
            ASSERT_TRUE(std::isfinite(f.Values[static_cast<std::size_t>(k)])) << i << " " << k;
            if (!f.used()) {
                // An unused record must have every value at zero.
                ASSERT_EQ(f.Values[static_cast<std::size_t>(k)], 0) << i;
            }
        }
        if (!f.used()) {
            // An unused record must also have no Single bit set.
            ASSERT_FALSE(f.Single.any()) << i;
        }
    }
}

// A name is written back only if it has no double quote and fits CP932.
bool Writable(const std::string& name) { return name.find('"') == std::string::npos && FitsCp932(name); }

TEST(Robustness, FeedFileMutations) {
    std::vector<std::string> inputs;
    // Every prefix of the fixture, from empty to complete.
    for (std::size_t n = 0; n <= kFeedFixture.size(); ++n) inputs.push_back(kFeedFixture.substr(0, n));
    Rng rng(20240601);
    for (int i = 0; i < 1500; ++i) inputs.push_back(Mutate(kFeedFixture, rng));
    for (int i = 0; i < 200; ++i) {
        // Blocks of 0 to 299 random bytes.
        std::string bytes(rng.below(300), '\0');
        for (char& c : bytes) c = static_cast<char>(rng.below(256));
        inputs.push_back(bytes);
    }

    int accepted = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string& in = inputs[i];
        SCOPED_TRACE(i);  // the inputs are the same on every run
        const Result<FeedTable> t = ParseFeedFile(in);
        if (!t) {
            // Every refusal must be a format error with a message.
            ASSERT_EQ(t.kind(), ErrorKind::kBadFormat);
            ASSERT_FALSE(t.message().empty());
            continue;
        }
        ++accepted;
        ASSERT_FALSE(t->rec[0].used());
        ExpectConsistent(*t);

        // What was read and can be written reads back the same.
        bool writable = true;
        for (int k = 1; k <= kFeedCount; ++k) writable = writable && Writable((*t)[k].Name);
        if (!writable) continue;
        const Result<FeedTable> back = ParseFeedFile(FormatFeedFile(*t));
        ASSERT_TRUE(back) << back.message();
        int j = 1;
        for (int k = 1; k <= kFeedCount; ++k) {
            const FeedRecord& f = (*t)[k];
            // Only used records with positive dry matter reach the written file. j therefore walks
            // the read-back table in order, skipping the other records of the original.
            if (!f.used() || !(f.Values[kDM] > 0)) continue;
            ASSERT_EQ((*back)[j].Name, f.Name);
            for (int v = kDM; v <= kPrice; ++v) ASSERT_EQ((*back)[j].Values[v], f.Values[v]) << k << " " << v;
            ++j;
        }
        // The slots after the last record written back must be empty.
        for (; j <= kFeedCount; ++j) ASSERT_FALSE((*back)[j].used()) << j;
    }
    EXPECT_GT(accepted, 50);                                    // the mutations also reach the success path
    EXPECT_LT(accepted, static_cast<int>(inputs.size()) - 50);  // and the failure path
}

TEST(Robustness, SettingsMutations) {
    Settings first;
    ApplyFirstRunValues(first);
    // A negative Nin is put in the fixture, so a negative number gets mutated too.
    first.Cow.Nin = -1;
    const std::string fixture = FormatSettings(first);
    Rng rng(77);
    for (int i = 0; i < 2000; ++i) {
        // The first passes use each prefix of the fixture, and the later passes use mutations.
        const std::string in = i < static_cast<int>(fixture.size()) ? fixture.substr(0, static_cast<std::size_t>(i))
                                                                    : Mutate(fixture, rng);
        SCOPED_TRACE(i);
        Settings s = first;
        // Parsing starts from the first-run values in s.
        s = ParseSettings(in, s);
        const CowDefaults& c = s.Cow;
        for (double v : {c.BW, c.San, c.Milk, c.Fat}) ASSERT_TRUE(std::isfinite(v));
        for (float v : {c.DG, c.DairyStage, c.Fetus, c.Dafter, c.TMR, s.Mt, s.Ml, s.Gt, s.Gl, s.Kt, s.Kl, s.Ct, s.Cl}) {
            ASSERT_TRUE(std::isfinite(v));
        }
        ASSERT_TRUE(ValidUtf8(s.UserName) && ValidUtf8(s.FoodFile) && ValidUtf8(s.SekkeiFile));
        // Writing is stable: what was written once reads and writes the same.
        const std::string once = FormatSettings(s);
        Settings again;
        again = ParseSettings(once, again);
        // The second write is compared only when all three names fit CP932, since other names
        // cannot be written back as they read.
        if (FitsCp932(s.UserName) && FitsCp932(s.FoodFile) && FitsCp932(s.SekkeiFile)) {
            ASSERT_EQ(FormatSettings(again), once);
        }
    }
}

TEST(Robustness, DesignRecordsAndFiles) {
    DesignRecord header;
    header.text = "設計";
    header.num = {600, 3, 25, 3.5f, 0, 1, 1, 0, 1, 5, 0, 0, 0, 0};
    DesignRecord row;
    row.text = "乾草";
    row.num = {88.5f, 10, 5, 50, 2.2f, 1.8f, 0.35f, 0.22f, 30, 35, 60, 12.5f, 20, 1000};
    // The fixture is a header, 20 rows and another header.
    std::string fixture = EncodeDesignRecord(header);
    for (int i = 0; i < 20; ++i) fixture += EncodeDesignRecord(row);
    fixture += EncodeDesignRecord(header);

    Rng rng(4242);
    for (int i = 0; i < 3000; ++i) {
        // Random records of up to 119 bytes must decode to valid text and finite numbers.
        std::string bytes(rng.below(120), '\0');
        for (char& c : bytes) c = static_cast<char>(rng.below(256));
        const DesignRecord r = DecodeDesignRecord(bytes);
        ASSERT_TRUE(ValidUtf8(r.text));
        for (float v : r.num) ASSERT_TRUE(std::isfinite(v));
    }

    ScratchDir dir;
    auto m = std::make_unique<Model>();
    m->ActiveDesignFile = dir.file("d.mvp");
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        Spit(m->ActiveDesignFile, Mutate(fixture, rng));
        // Designs 1 and 2, and a random number up to 300 that may lie past the last design. Each
        // must apply without an error.
        for (int n : {1, 2, 1 + static_cast<int>(rng.below(300))}) {
            const Result<std::string> title = testutil::ApplyStoredDesign(*m, n);
            ASSERT_TRUE(title) << title.message();
            ASSERT_TRUE(ValidUtf8(*title));
            const CowState& c = m->cow;
            for (double v : {c.BW, c.San, c.Milk, c.Fat, static_cast<double>(c.DG)}) ASSERT_TRUE(std::isfinite(v));
            for (int s = 1; s <= kSlotCount; ++s) {
                for (double v : m->ration[s].Values) ASSERT_TRUE(std::isfinite(v));
                ASSERT_TRUE(std::isfinite(m->ration[s].Amount));
            }
        }
        const Result<DesignTitles> titles = ListDesignTitles(m->ActiveDesignFile);
        ASSERT_TRUE(titles) << titles.message();
        for (const auto& t : *titles) ASSERT_TRUE(ValidUtf8(t));
    }
}

TEST(Robustness, CodePageOnRandomBytes) {
    Rng rng(99);
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(rng.below(40), '\0');
        for (char& c : bytes) c = static_cast<char>(rng.below(256));
        const std::string utf8 = FromCp932(bytes);
        ASSERT_TRUE(ValidUtf8(utf8));
        // Each input byte may grow to at most three UTF-8 bytes.
        ASSERT_LE(utf8.size(), bytes.size() * 3);
        const std::size_t max = rng.below(45);
        const std::string cut = CutCp932(bytes, max);
        // The cut is no longer than max and is a prefix of the input.
        ASSERT_LE(cut.size(), max);
        ASSERT_EQ(bytes.compare(0, cut.size(), cut), 0);
        // Random bytes read as text must at least be writable as they read,
        // or be refused: never a partial conversion.
        if (auto cp = ToCp932(utf8)) {
            ASSERT_TRUE(ValidUtf8(FromCp932(*cp)));
        }
    }
}

}  // namespace
}  // namespace mavrel
