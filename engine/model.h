// The working data model: one instance per process, owned by the application
// and passed by reference to every window. Plain records and fixed-size arrays;
// index 0 of the feed list and the ration is a scratch record, results are
// indexed from 1 so that the numbers match the grids and the files.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/rationlimits.h"
#include "platform/numtext.h"

namespace mavrel {

constexpr int kFeedCount = 300;  // feed records 1..300
constexpr int kSlotCount = 20;   // ration slots 1..20
constexpr int kBasalLast = 10;   // slots 1..10 basal, 11..20 production
constexpr int kDesignCount = 300;

// LactationStage
enum : std::int16_t { kDry = 0, kEarlyLactation = 1, kMidLateLactation = 2 };
// PregnancyStage: -1 none chosen, 0..2
enum : std::int16_t { kNoPregnancy = -1 };

// Texts of the codes, in code order (list position == code).
extern const std::array<std::string_view, 3> kLactationStageTexts;
extern const std::array<std::string_view, 3> kPregnancyStageTexts;
extern const std::array<std::string_view, 4> kFetusTypeTexts;

// Indices into FeedValues (column 0 is FeedNumber, only used by scratch record 0).
enum FeedColumn : int { kFeedNumber = 0, kDM = 1, kCP, kDCP, kTDN, kDE, kME, kCa, kP, kCF, kADF, kNDF, kPrice };
constexpr int kFeedValueCount = 12;

// Row labels of the nutrients, rows 1..8 of NutrientBalance.
enum Nutrient : int { nDM = 1, nCP, nDCP, nTDN, nDE, nME, nCa, nP };
enum BalanceColumn : int { kRequirement = 1, kSupply = 2, kSufficiency = 3 };
enum RationPart : int { kBasal = 1, kProduction = 2, kTotal = 3 };
enum AuxIndex : int { kNR = 1, kDMBW = 2, kTDNBW = 3, kDCPW = 4 };

using FeedValues = std::array<double, 13>;  // [0] FeedNumber, [1..12] values

// The cow's numbers a design file holds in single precision (CowState::Single).
enum CowNumber : int { kCowBW = 0, kCowSan, kCowMilk, kCowFat };
constexpr int kCowNumberCount = 4;

struct CowState {
    double BW = 0;
    double San = 0;
    double Milk = 0;
    double Fat = 0;
    float DG = 0;
    std::int16_t DairyStage = 0;
    std::int16_t Nin = 0;
    std::int16_t Fetus = 0;
    std::int16_t TMR = 0;
    std::int16_t Dafter = 0;
    // Which of BW, San, Milk and Fat hold a single-precision value (read from
    // a design file) rather than a typed double: the text rule of numtext.h.
    std::bitset<kCowNumberCount> Single;

    double number(CowNumber n) const { return n == kCowBW ? BW : n == kCowSan ? San : n == kCowMilk ? Milk : Fat; }
    int digits(CowNumber n) const { return TextDigits(Single[static_cast<std::size_t>(n)]); }

    bool operator==(const CowState&) const = default;
};

// BW, San, Milk or Fat as every box, report and file shows it.
std::string CowNumberText(const CowState& c, CowNumber n);
// Stores a typed value (a double). A value that reads as the text the number
// already shows keeps the stored one, so that a box merely tabbed through or
// confirmed changes nothing.
void StoreTypedCowNumber(CowState& c, CowNumber n, double value);

struct CowDefaults {
    double BW = 0;
    double San = 0;
    double Milk = 0;
    double Fat = 0;
    float DG = 0;
    float DairyStage = 0;
    float Fetus = 0;
    float Dafter = 0;
    float TMR = 0;
    std::int16_t Nin = 0;
};

struct FeedRecord {
    std::string Name;     // UTF-8; empty = unused record
    FeedValues Values{};  // meaningless while Name is empty (blank)
    // Values held in single precision (read from a file) are written back with
    // 7 significant digits, typed ones (double) with 15.
    std::bitset<13> Single;

    int digits(int column) const { return TextDigits(Single[static_cast<std::size_t>(column)]); }
    bool used() const { return !Name.empty(); }
    void clear() {
        Name.clear();
        Values.fill(0);
        Single.reset();
    }
};

struct FeedTable {
    std::array<FeedRecord, kFeedCount + 1> rec;  // [0] scratch
    FeedRecord& operator[](int i) { return rec[static_cast<std::size_t>(i)]; }
    const FeedRecord& operator[](int i) const { return rec[static_cast<std::size_t>(i)]; }
};

// A ration slot's numbers after its 12 values, as bits of RationSlot::Single.
enum SlotColumn : int { kAmountColumn = 13, kPackSizeColumn = 14, kPackPriceColumn = 15 };

struct RationSlot {
    std::string Name;     // UTF-8; empty = unused slot
    FeedValues Values{};  // [1..12]; [12] price per kg derived from the pack fields
    double Amount = 0;    // kg per day (column 13)
    double PackSize = 0;
    double PackPrice = 0;
    // Which numbers hold a single-precision value (from a design or feed file,
    // or the grid's amount) rather than a double: bits 1..12 the values, then
    // kAmountColumn, kPackSizeColumn and kPackPriceColumn.
    std::bitset<16> Single;

    // Values 1..12, Amount, PackSize or PackPrice by column; 0 for others.
    double number(int column) const;
    int digits(int column) const {
        return TextDigits(column >= 0 && column < 16 && Single[static_cast<std::size_t>(column)]);
    }
    bool used() const { return !Name.empty(); }
};

// A slot number (by column) as every window, report and file shows it.
std::string SlotNumberText(const RationSlot& s, int column);
// Stores a typed PackSize or PackPrice (a double); as for the cow, a value
// that reads as the text already shown keeps the stored one.
void StoreTypedPackField(RationSlot& s, int column, double value);

struct RationTable {
    std::array<RationSlot, kSlotCount + 1> slot;  // [0] scratch
    RationSlot& operator[](int i) { return slot[static_cast<std::size_t>(i)]; }
    const RationSlot& operator[](int i) const { return slot[static_cast<std::size_t>(i)]; }
};

// 8 x 3, indexed [Nutrient][BalanceColumn]. The ME requirement is held in
// single precision (stored already rounded to float).
struct NutrientBalance {
    double cell[9][4] = {};
    double& at(int n, int c) { return cell[n][c]; }
    double at(int n, int c) const { return cell[n][c]; }
    static constexpr bool single(int n, int c) { return n == nME && c == kRequirement; }
};

// The nutritive ratio of the production part is held in single precision.
struct AuxiliaryIndices {
    double cell[4][5] = {};  // [RationPart][AuxIndex]
    double& at(int p, int i) { return cell[p][i]; }
    double at(int p, int i) const { return cell[p][i]; }
    static constexpr bool single(int p, int i) { return p == kProduction && i == kNR; }
};

// 0 DailyCost (single precision), 1 NR, 2 DM/BW, 3 LDM/DM, 4 CP, 5 DCP, 6 TDN,
// 7 DE, 8 ME, 9 Ca, 10 P, 11 CF, 12 ADF, 13 NDF.
using RationSummary = std::array<double, 14>;
constexpr bool SummarySingle(std::size_t i) { return i == 0; }
// 0 total amount fed, 1..12 FeedValues of the ration as one mixed feed.
using MixComposition = std::array<float, 13>;

struct Settings {
    std::string UserName;
    std::string FoodFile;
    std::string SekkeiFile;
    CowDefaults Cow;
    std::int16_t FoodFileSave = 0;  // 1: do not save the feed file at exit
    std::int16_t ClipOption = 0;
    float Mt = 0, Ml = 0;  // main window, twips
    float Gt = 0, Gl = 0;  // sufficiency graph
    float Kt = 0, Kl = 0;  // auxiliary index table
    float Ct = 0, Cl = 0;  // clip
    // The least-cost, loading-sheet and milk-sweep windows, left and top in
    // twips like the four above (0, 0: never placed); own section.
    struct Place {
        float left = 0, top = 0;
    };
    Place LeastCostPlace, MixerPlace, MilkSweepPlace;
    std::int16_t SekkeiTop = 0;
    RationLimits LeastCost;  // limits of the least-cost window, own section
    // Milk price of the milk-yield sweep window, yen per kg; own section.
    std::optional<double> MilkPrice;
};

// The highest milk price a sweep takes, yen per kg; a price above it is no
// price anyone is paid, and its income figures would overflow.
inline constexpr double kMaxMilkPrice = 10000;

struct PrintHeader {
    std::string Year, Month, Day, Owner;
};

struct Model {
    CowState cow;
    FeedTable feeds;
    RationTable ration;
    NutrientBalance balance;
    AuxiliaryIndices aux;
    RationSummary summary{};
    MixComposition mix{};
    Settings settings;

    // Values of the current run.
    std::string SettingsFilePath;
    std::string ActiveFeedFile;
    std::string ActiveDesignFile;
    std::string DesignerName;
    std::int16_t FeedTableModified = 0;
    std::int16_t DesignUnsaved = 0;
    std::int16_t ShowNutritiveRatio = 0;
    PrintHeader printHeader;
    std::int16_t ReportKind = 0;
    std::int16_t PrintChoice = 0;

    // Copies CowDefaults into CowState, codes rounded to 16-bit integers; the
    // settings hold doubles, so no number is marked single.
    void applyCowDefaults();
};

// Drops the trailing run of characters with code 0..32; multibyte characters
// (full-width blank included) are never blank.
std::string TrimTrailingBlanks(std::string_view text);

}  // namespace mavrel
